/*
 * Checks ContractStore against the tables themselves: a save writes header, lines, schedule and
 * attachments as one unit, or nothing. Content builds an unsaved contract, and Save takes it by
 * pointer and fills in the new ids and the final bill number, so a second save of the same object
 * is an update. Failures are forced by making the database refuse one kind of write, and
 * competition from other seats is played by rows from Book. The remaining tests cover the settling
 * of reservations, the latest contract of a board and the suggestion list.
 */
#include "sales/ContractStore.h"

#include "ContractFixture.h"
#include "sales/ContractEditorLogic.h"

namespace {

class ContractStoreTest : public ContractFixture {
 protected:
  // A contract of the fixture's client with one line per board, a schedule
  // item and an attachment row.
  ContractContent Content(const QList<int>& boards) {
    // The header id keeps its default of -1 and the line ids stay 0, which marks all of it as not
    // yet stored.
    ContractContent c;
    c.header.billId = QStringLiteral("C202612140001");
    c.header.signedAt = Day(0, 15);
    c.header.clientId = client_;
    c.header.salespersonId = salesperson_;
    c.header.pubStart = Day(1);
    c.header.pubEnd = Day(30);
    // Fixed at two lines of 1000, however many boards are passed.
    c.header.total = 2000;
    for (const int b : boards) {
      ContractLine l;
      l.billboardId = b;
      // Made from the row id, so it can differ from the code given to Board().
      l.code = QStringLiteral("A%1").arg(b);
      l.price = 1000;
      l.quantity = 1;
      l.total = 1000;
      c.lines.push_back(l);
    }
    ScheduleItem s;
    s.desp = QStringLiteral("全款");
    s.date = Day(1);
    s.amount = 2000;
    c.schedule.push_back(s);
    c.attachments.push_back({0, QStringLiteral("合同扫描.pdf"), QStringLiteral("pdf"),
                             QStringLiteral("20261214150000.pdf")});
    return c;
  }
  // Built after the base fixture's members, so the data module exists, but before SetUp has run.
  ContractStore store{f.Dm()};
};

TEST_F(ContractStoreTest, SavesHeaderLinesScheduleAndAttachmentsTogether) {
  const int a = Board("A1"), b = Board("A2");
  ContractContent c = Content({a, b});
  const auto r = store.Save(&c, App().para.billNumberTemplate);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_FALSE(r.renumbered);
  ASSERT_GT(c.header.id, 0);
  // Read as type, finished flag, hint flag, then year, quarter and month of signing. Quarter and
  // month are text with a leading zero.
  EXPECT_EQ(Value("select BillType || '/' || FinStu || '/' || SHHintBZ || '/' || OcrYear || '/' "
                  "|| OcrQuarter || '/' || OcrMonth from TContract where ID = ?",
                  {c.header.id}),
            "0/0/0/2026/04/12");
  EXPECT_EQ(Value("select count(*) from TContractDetail where MainID = ?", {c.header.id}), "2");
  // A schedule row carries both the bill number and the contract id, and both have to match the
  // header just written.
  EXPECT_EQ(Value("select BillID || '/' || MainID from TContractDetailSK"),
            QStringLiteral("C202612140001/%1").arg(c.header.id));
  EXPECT_EQ(Value("select FileName from TContractFJ where MainID = ?", {c.header.id}),
            "20261214150000.pdf");
  for (const ContractLine& l : c.lines) EXPECT_GT(l.id, 0);
  EXPECT_GT(c.schedule[0].id, 0);
  EXPECT_GT(c.attachments[0].id, 0);

  ContractHeader read;
  ASSERT_EQ(store.Read(c.header.id, &read), ReadResult::Found);
  EXPECT_EQ(read.clientName, "杭州绿源食品有限公司");
  EXPECT_EQ(read.contactName, "李红");
  // Read joins the two numbers with the mobile first.
  EXPECT_EQ(read.phone, "13900000001 0571-88000001");
  EXPECT_EQ(read.salespersonName, "王建国");
}

TEST_F(ContractStoreTest, QuarterFollowsTheSigningMonth) {
  // Months 3 and 4 lie on either side of a quarter's edge, and 1 and 12 are the ends of the year.
  const int months[] = {1, 2, 3, 4, 9, 12};
  const char* quarters[] = {"01", "01", "01", "02", "03", "04"};
  for (int i = 0; i < 6; ++i) {
    // A new board each round, because all six contracts cover the same days and a shared board
    // would come back as a conflict.
    ContractContent c = Content({Board(QStringLiteral("A%1").arg(i))});
    // Emptied so that each save draws a free number of its own.
    c.header.billId.clear();
    c.header.signedAt = Dates::FromDate(QDate(2026, months[i], 15));
    ASSERT_TRUE(store.Save(&c, App().para.billNumberTemplate).ok);
    EXPECT_EQ(Value("select OcrQuarter from TContract where ID = ?", {c.header.id}), quarters[i])
        << months[i];
  }
}

// A failure anywhere in the save leaves nothing behind: no header, no lines.
TEST_F(ContractStoreTest, FailureMidSaveLeavesNothing) {
  const int board = Board("A1");
  // Refusing the attachment row makes the save fail while it is under way, so whatever it had
  // written by then has to be undone.
  f.Refuse("refuse", "before insert", "TContractFJ", "disk full");
  ContractContent c = Content({board});
  const ContractContent before = c;
  const auto r = store.Save(&c, App().para.billNumberTemplate);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("disk full"));
  for (const char* table : {"TContract", "TContractDetail", "TContractDetailSK", "TContractFJ"})
    EXPECT_EQ(Count(table), 0) << table;
  // The caller's object must be rolled back as well. With ids left over from the failed attempt,
  // the next save of the same object would take it for a stored contract.
  EXPECT_EQ(c.header.id, -1);
  EXPECT_EQ(c.lines[0].id, 0);

  // The same for a stored contract: its rows stay as they were.
  f.Allow("refuse", "TContractFJ");
  ASSERT_TRUE(store.Save(&c, App().para.billNumberTemplate).ok);
  c.lines[0].price = 2000;
  // Without this flag the store would leave the line alone, and the price check below would prove
  // nothing.
  c.lines[0].changed = true;
  // The id is noted before the list is cleared, since it is what tells the store which row to
  // delete.
  c.removedSchedule << c.schedule[0].id;
  c.schedule.clear();
  // Now the header update is refused. The old price of 1000 and the schedule row must both be back
  // afterwards.
  f.Refuse("refuse", "before update", "TContract", "locked");
  EXPECT_FALSE(store.Save(&c, App().para.billNumberTemplate).ok);
  EXPECT_DOUBLE_EQ(Value("select Price from TContractDetail").toDouble(), 1000);
  EXPECT_EQ(Count("TContractDetailSK"), 1);
}

TEST_F(ContractStoreTest, WritesOnlyWhatTheEditChangedAndRemoved) {
  const int a = Board("A1"), b = Board("A2"), c3 = Board("A3");
  ContractContent c = Content({a, b});
  ASSERT_TRUE(store.Save(&c, App().para.billNumberTemplate).ok);
  // Renamed elsewhere meanwhile: an untouched line keeps the new name.
  f.Exec("update TContractDetail set GGPNameNew = '新名' where GGPID = ?", {a});
  // The id has to be taken before the erase, which drops the line that holds it.
  c.removedLines << c.lines[1].id;
  c.lines.erase(c.lines.begin() + 1);
  // An id of 0 is enough to have the line inserted; it needs no changed flag.
  ContractLine added;
  added.billboardId = c3;
  c.lines.push_back(added);
  ASSERT_TRUE(store.Save(&c, App().para.billNumberTemplate).ok);
  EXPECT_EQ(f.Rows("select GGPID from TContractDetail order by ID"),
            QStringList({QString::number(a), QString::number(c3)}));
  EXPECT_EQ(Value("select GGPNameNew from TContractDetail where GGPID = ?", {a}), "新名");
}

// Only this client's open reservations of the billboards on this contract
// count as dealt.
TEST_F(ContractStoreTest, SettlesOnlyTheReservationsTheContractTakes) {
  const int onContract = Board("A1"), elsewhere = Board("A2");
  const int other = Client("别家", 0);
  // The reservation's MainID holds the client. In DealStu, 0 is open, 1 is dealt and 3 is
  // cancelled.
  auto reserve = [&](int clientId, int board, int dealt) {
    return static_cast<int>(f.Insert(
        "insert into TPreHoldDetail (MainID, GGPID, PreHoldEnd, DealStu) values (?, ?, ?, ?)",
        {clientId, board, Day(20), dealt}));
  };
  const int mine = reserve(client_, onContract, 0);
  const int mineElsewhere = reserve(client_, elsewhere, 0);
  const int cancelled = reserve(client_, onContract, 3);
  const int theirs = reserve(other, onContract, 0);
  // The fixture's client starts as type 1, so it is set back to 0 here to show that the save
  // raises it.
  f.Exec("update TBuy set ClientType = 0 where ID = ?", {client_});
  ContractContent c = Content({onContract});
  ASSERT_TRUE(store.Save(&c, App().para.billNumberTemplate).ok);
  auto state = [&](int id) {
    return Value("select DealStu from TPreHoldDetail where ID = ?", {id});
  };
  // Each of the other three misses one condition: another board, no longer open, or another
  // client.
  EXPECT_EQ(state(mine), "1");
  EXPECT_EQ(state(mineElsewhere), "0");
  EXPECT_EQ(state(cancelled), "3");
  EXPECT_EQ(state(theirs), "0");
  EXPECT_EQ(Value("select ClientType from TBuy where ID = ?", {client_}), "1");
  EXPECT_EQ(Value("select ClientType from TBuy where ID = ?", {other}), "0");
}

TEST_F(ContractStoreTest, BillNumberIsSettledInsideTheSave) {
  const int board = Board("A1");
  // Taken meanwhile by another contract: the next free number.
  Book(board, Day(100), Day(120), 1, "C202612140001");
  ContractContent c = Content({board});
  auto r = store.Save(&c, App().para.billNumberTemplate);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.renumbered);
  EXPECT_EQ(r.previousBillId, "C202612140001");
  EXPECT_EQ(c.header.billId, "C202612140002");
  // The schedule row has the new number too, so the number must be settled before the rows that
  // repeat it are written.
  EXPECT_EQ(Value("select BillID from TContractDetailSK"), "C202612140002");

  // Never empty, also with a template that has no counter, and bound: an
  // apostrophe breaks nothing.
  ContractContent d = Content({Board("A2")});
  d.header.billId.clear();
  r = store.Save(&d, QStringLiteral("HT'[YYYY]"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // The template alone gives HT'2026, and the save adds a four-digit counter to it.
  EXPECT_EQ(d.header.billId, "HT'20260001");

  // A stored contract keeps its number, which receipts point at.
  f.Exec("update TContract set BillID = 'C202612140002' where ID = ?", {d.header.id});
  // The object still holds the old number, so the header is read again before saving.
  ASSERT_EQ(store.Read(d.header.id, &d.header), ReadResult::Found);
  r = store.Save(&d, App().para.billNumberTemplate);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.renumbered);
  EXPECT_EQ(d.header.billId, "C202612140002");
}

// Another seat booked the last sub-position since the editor checked: the
// save puts it to the user instead of booking the board twice.
TEST_F(ContractStoreTest, ABookingSavedMeanwhileIsPutToTheUser) {
  const int board = Board("A1"), free = Board("A2");
  const int accepted = Book(board, Day(2), Day(3), 1, "XA");
  ContractContent c = Content({free, board});
  // Acceptance is stored per pair of board and contract, so agreeing to XA says nothing about XB.
  c.acceptedConflicts.insert({board, accepted});
  const int meanwhile = Book(board, Day(20), Day(40), 1, "XB");

  auto r = store.Save(&c, App().para.billNumberTemplate);
  EXPECT_FALSE(r.ok);
  // One entry per board, although two contracts overlap it. The list also names XA, which was
  // accepted, so the user sees the whole occupancy; the free board is not reported.
  ASSERT_EQ(r.conflicts.size(), 1u);
  EXPECT_EQ(r.conflicts[0].billboardId, board);
  EXPECT_EQ(r.conflicts[0].code, "A1");
  EXPECT_EQ(r.conflicts[0].result.ListText(),
            "合同：XA 合同期间 2026-12-16~2026-12-17\n合同：XB 合同期间 2027-01-03~2027-01-23\n");
  EXPECT_EQ(c.header.id, -1);
  // Just the two bookings; the refused contract left no header.
  EXPECT_EQ(Value("select count(*) from TContract"), "2");

  c.acceptedConflicts.insert({board, meanwhile});
  r = store.Save(&c, App().para.billNumberTemplate);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(Value("select count(*) from TContractDetail where MainID = ?", {c.header.id}), "2");

  // A writer that planned the occupancy itself saves over any booking.
  ContractContent planned = Content({board});
  planned.overbookingAccepted = true;
  EXPECT_TRUE(store.Save(&planned, App().para.billNumberTemplate).ok);
}

TEST_F(ContractStoreTest, LatestContractOfABoardIsItsNewestLine) {
  const int board = Board("A1"), never = Board("A2");
  Book(board, Day(-100), Day(-50));
  // Stored later but covering earlier days, so picking by period would return the other contract.
  const int newest = Book(board, Day(-300), Day(-200));
  bool ok = false;
  EXPECT_EQ(store.LatestContractOfBoard(board, &ok), newest);
  EXPECT_TRUE(ok);
  // No contract and a failed query both return nothing; ok is what tells them apart. Renaming the
  // table below forces the failure.
  EXPECT_EQ(store.LatestContractOfBoard(never, &ok), std::nullopt);
  EXPECT_TRUE(ok);
  f.Exec("alter table TContractDetail rename to Gone");
  EXPECT_EQ(store.LatestContractOfBoard(board, &ok), std::nullopt);
  EXPECT_FALSE(ok);
}

TEST_F(ContractStoreTest, SuggestionsAreTheDistinctStoredValues) {
  for (const char* place : {"档案室", " ", "", "财务室", "档案室"}) {
    // The added letter gives the board a code even when the place is blank. Of the five values,
    // the two blank ones are left out and the repeated one appears once.
    ContractContent c = Content({Board(QString::fromUtf8(place) + u'A')});
    c.header.billId.clear();
    c.header.storedAt = QString::fromUtf8(place);
    ASSERT_TRUE(store.Save(&c, App().para.billNumberTemplate).ok);
  }
  EXPECT_EQ(store.Suggestions(ContractStore::Suggestion::StoragePlace),
            QStringList({"档案室", "财务室"}));
}

}  // namespace

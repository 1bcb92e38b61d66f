/*
 * Drives the contract editor without a window, against the fixture's database, and compares return
 * values, message texts and stored rows. A typical test creates billboards, books some of them for
 * other contracts, opens a contract, runs line, schedule or attachment commands and then saves.
 * Questions and file choices take replies queued on the prompter, and dialogs are replaced by
 * functions set on the editor or on nav, so both must be in place before the command that asks.
 * Further editors built on the same f.Dm() see what the first one stored, which is how reopening,
 * copying and simultaneous editing are tested. The clock stands at 2026-12-14 15:00:00, so
 * contract numbers, periods and stored file names can be compared as literals.
 */
#include "sales/ContractEditorLogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ContractFixture.h"
#include "billboards/ChosenBoardsFile.h"
#include "common/reports/Report.h"
#include "sales/ContractStore.h"

namespace {

// Tests that need one editor use the member below. Tests that loop over cases or reopen a contract
// build their own on the same f.Dm(), because an editor keeps its lines and header between
// commands.
class ContractEditorLogicTest : public ContractFixture {
 protected:
  ContractEditorLogic logic{f.Dm()};

  // at() throws on a wrong index, so a line that was not added fails the test instead of reading
  // past the end of the list.
  const ContractLine& Line(int i) { return logic.Lines().at(i); }
};

// ---------------------------------------------------------------- conflicts

// The final period is checked at saving, whatever the lines were checked
// against when they were added: here they are added over days 100..110,
// where nothing else books them, and the period then becomes 0..30.
TEST_F(ContractEditorLogicTest, SavingChecksEveryLineOverTheFinalPeriod) {
  // Days are counted from today and may be negative. Both end days are occupied: a booking that
  // ends on day 0 meets a period that starts on day 0, while one that ends on day -1 does not.
  struct Other {
    int start, end, sonPos;
  };
  struct Case {
    const char* what;
    int capacity;
    int wanted;
    std::vector<Other> others;
    // Empty means that saving must go through without a question.
    std::vector<int> reported;  // indexes into others
  };
  // A conflict arises when, on some day of the period, the positions booked by others plus those
  // wanted exceed the capacity. With capacity 2, bookings over 5..8 and 7..9 share days 7 and 8,
  // so 2 + 1 > 2 and both are named. Bookings over 1..4 and 5..9 never meet, so the peak is 1 + 1
  // = 2 and nothing is reported. A line that wants both positions gives 1 + 2 = 3 and conflicts
  // with a single booking.
  const Case cases[] = {
      {"nothing else", 1, 1, {}, {}},
      {"wholly inside the period", 1, 1, {{10, 12, 1}}, {0}},
      {"ends the day before", 1, 1, {{-20, -1, 1}}, {}},
      {"ends on the first day", 1, 1, {{-20, 0, 1}}, {0}},
      {"starts on the last day", 1, 1, {{30, 60, 1}}, {0}},
      {"starts the day after", 1, 1, {{31, 60, 1}}, {}},
      {"capacity 2, one other", 2, 1, {{5, 8, 1}}, {}},
      {"capacity 2, two others on the same days", 2, 1, {{5, 8, 1}, {7, 9, 1}}, {0, 1}},
      {"capacity 2, two others on different days", 2, 1, {{1, 4, 1}, {5, 9, 1}}, {}},
      {"capacity 2, the line takes both", 2, 2, {{5, 8, 1}}, {0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one database and their saved contracts stay in it, so each case gets its own
    // billboard code and contract numbers. With a common board, an earlier case's contract would
    // count as a booking in the next one.
    const QString code = QStringLiteral("K%1").arg(++n);
    const int board = Board(code, {{"SonPosCount", c.capacity}});
    std::vector<QString> bills;
    for (const Other& o : c.others) {
      bills.push_back(QStringLiteral("X%1-%2").arg(n).arg(bills.size()));
      Book(board, Day(o.start, 10), Day(o.end, 10), o.sonPos, bills.back());
    }
    ContractEditorLogic editor(f.Dm());
    NewContract(editor, 100, 110);
    AnswerLine(editor, [&](LineEntry* e) { *e = Entry(board, code, 1000, 1, c.wanted); });
    ASSERT_TRUE(editor.AddLine(nullptr));
    // Changing the period after the line was added leaves saving as the only check that can find
    // the conflict.
    SetPeriod(editor, 0, 30);
    prompter.Clear();
    // Taken after the bookings and just before saving, so that only the contract under test can
    // change the count.
    const int before = Count("TContract");
    if (c.reported.empty()) {
      EXPECT_TRUE(editor.Save(nullptr));
      EXPECT_TRUE(prompter.Log().isEmpty());
      continue;
    }
    // Declining must stop the save and leave the editor usable: the same editor is saved again
    // further down with the opposite answer.
    prompter.Reply(false);
    EXPECT_FALSE(editor.Save(nullptr));
    ASSERT_EQ(prompter.Log().size(), 1);
    const QString question = prompter.LastText();
    EXPECT_TRUE(question.startsWith("选定广告位[ " + code +
                                    " ]的已签定档期与当前合同的期间有冲突，有冲突的合同号为：\n"));
    EXPECT_TRUE(question.endsWith("是否允许冲突存在，并继续保存合同？"));
    for (size_t i = 0; i < bills.size(); ++i) {
      // Checks both directions: a booking that takes part in the conflict must be named, and one
      // that does not must be absent from the text.
      const bool listed =
          std::find(c.reported.begin(), c.reported.end(), int(i)) != c.reported.end();
      // The text after the number closes the match, so a number that merely begins with the same
      // characters cannot satisfy it.
      EXPECT_EQ(question.contains("合同：" + bills[i] + " 合同期间 "), listed)
          << bills[i].toStdString();
    }
    EXPECT_EQ(Count("TContract"), before);
    // Only after the confirmation.
    prompter.Reply(true);
    EXPECT_TRUE(editor.Save(nullptr));
    EXPECT_EQ(Count("TContract"), before + 1);
  }
}

// The conflicts of several lines are gathered into one question, so the user answers once per
// save. A3 has no other booking and must not appear in the text. Today is 2026-12-14, so days 3
// and 4 print as 12-17 and 12-18, and days 20 and 40 as 01-03 and 01-23. The second booking is
// printed with its full dates although it runs past the end of the period on day 30.
TEST_F(ContractEditorLogicTest, OneQuestionListsEveryConflictingLine) {
  const int a = Board("A1"), b = Board("A2"), free = Board("A3");
  Book(a, Day(3), Day(4), 1, "XA");
  Book(b, Day(20), Day(40), 1, "XB");
  NewContract(logic, 100, 110);
  for (const auto& [board, code] : {std::pair{a, "A1"}, {b, "A2"}, {free, "A3"}})
    ASSERT_TRUE(AddLine(logic, Entry(board, code, 1000, 1)));
  SetPeriod(logic, 0, 30);
  prompter.Clear();
  prompter.Reply(false);
  EXPECT_FALSE(logic.Save(nullptr));
  EXPECT_EQ(prompter.LastText(),
            "选定广告位[ A1 ]的已签定档期与当前合同的期间有冲突，有冲突的合同号为：\n"
            "合同：XA 合同期间 2026-12-17~2026-12-18\n\n"
            "选定广告位[ A2 ]的已签定档期与当前合同的期间有冲突，有冲突的合同号为：\n"
            "合同：XB 合同期间 2027-01-03~2027-01-23\n\n"
            "是否允许冲突存在，并继续保存合同？");
}

TEST_F(ContractEditorLogicTest, AReadErrorIsNoAnswerAndNothingIsSaved) {
  const int board = Board("A1");
  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(board, "A1", 1000, 1)));
  // Makes the queries on the booking table fail. A failed conflict check must not pass for "no
  // conflict": the save stops with the read error as its only message.
  f.Exec("alter table TContractDetail rename to TContractDetailGone");
  prompter.Clear();
  EXPECT_FALSE(logic.Save(nullptr));
  ASSERT_EQ(prompter.Log().size(), 1);
  EXPECT_TRUE(prompter.LastText().startsWith("读取数据发生错误！"));
  EXPECT_EQ(Count("TContract"), 0);
}

TEST_F(ContractEditorLogicTest, AddingALineChecksItAtOnce) {
  const int busy = Board("A1");
  // An invalid QVariant stores NULL, which is a missing count and not a count of zero.
  const int uncounted = Board("A2", {{"SonPosCount", QVariant()}});
  const int own = Book(busy, Day(5), Day(6));
  Q_UNUSED(own);
  NewContract(logic);
  // The same entry is tried twice. Declining the conflict leaves the list empty, and accepting it
  // adds the line despite the booking.
  prompter.Reply(false);
  EXPECT_FALSE(AddLine(logic, Entry(busy, "A1", 1000, 1)));
  EXPECT_TRUE(logic.Lines().empty());
  prompter.Reply(true);
  EXPECT_TRUE(AddLine(logic, Entry(busy, "A1", 1000, 1)));
  // A billboard without a sub-position count cannot be checked: not added.
  prompter.Clear();
  EXPECT_FALSE(AddLine(logic, Entry(uncounted, "A2", 1000, 1)));
  EXPECT_EQ(prompter.LastText(), "广告位[A2]：该广告位没有设置子位置数，无法检查档期冲突！");
  EXPECT_EQ(logic.Lines().size(), 1u);
}

// A stored contract is never its own conflict.
TEST_F(ContractEditorLogicTest, AStoredContractDoesNotConflictWithItself) {
  // The stored contract fills the board's single position over its own period. If its rows were
  // counted when it is saved again, 1 + 1 would exceed 1 and a question would appear.
  const int board = Board("A1");
  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(board, "A1", 1000, 1)));
  ASSERT_TRUE(logic.Save(nullptr));
  ContractEditorLogic again(f.Dm());
  ContractEditorLogic::OpenRequest r;
  r.id = logic.Header().id;
  ASSERT_TRUE(again.Open(nullptr, r));
  prompter.Clear();
  EXPECT_TRUE(again.Save(nullptr));
  EXPECT_TRUE(prompter.Log().isEmpty());
}

// ---------------------------------------------------------------- opening

TEST_F(ContractEditorLogicTest, NewContractProposesANumberAndTodaysPeriod) {
  // An empty request means a new contract. The number is C, the date and a four-digit counter that
  // begins at 0001. The period runs from now to 30 days later, and PeriodDays counts both end
  // days, hence 31.
  ASSERT_TRUE(logic.Open(nullptr, {}));
  EXPECT_TRUE(logic.IsNew());
  EXPECT_EQ(logic.Header().billId, "C202612140001");
  EXPECT_EQ(logic.Start().value, Now());
  EXPECT_EQ(logic.End().value, Now().addDays(30));
  EXPECT_EQ(logic.Header().invoice, 0);
  EXPECT_EQ(logic.PeriodDays(), 31);
}

// Opening fails in two ways: for a row whose BillType marks another kind of document, and for an
// id that has no row. The first must tell the user why.
TEST_F(ContractEditorLogicTest, RefusesWhatIsNoSalesContract) {
  const int order = static_cast<int>(
      f.Insert("insert into TContract (BillID, BillType) values ('P202612140001', 1)"));
  ContractEditorLogic::OpenRequest r;
  r.id = order;
  EXPECT_FALSE(logic.Open(nullptr, r));
  EXPECT_EQ(prompter.LastText(), "该单据不是广告发布合同，不能在合同编辑中打开！");
  r.id = order + 100;
  EXPECT_FALSE(logic.Open(nullptr, r));
}

// The number proposed at opening is not reserved, so two new contracts start with the same one.
// Uniqueness is settled at saving: the first keeps 0001, the second is stored as 0002, and its
// user is told about the change because the window showed another number.
TEST_F(ContractEditorLogicTest, TwoEditorsNeverSaveTheSameNumber) {
  const int a = Board("A1"), b = Board("A2");
  ContractEditorLogic first(f.Dm()), second(f.Dm());
  NewContract(first);
  NewContract(second);
  EXPECT_EQ(first.Header().billId, second.Header().billId);
  ASSERT_TRUE(AddLine(first, Entry(a, "A1", 1000, 1)));
  ASSERT_TRUE(AddLine(second, Entry(b, "A2", 1000, 1)));
  ASSERT_TRUE(first.Save(nullptr));
  prompter.Clear();
  ASSERT_TRUE(second.Save(nullptr));
  EXPECT_EQ(first.Header().billId, "C202612140001");
  EXPECT_EQ(second.Header().billId, "C202612140002");
  EXPECT_EQ(prompter.LastText(),
            "业务号C202612140001已被其他合同使用，本合同已保存为C202612140002。");
  EXPECT_EQ(Value("select count(distinct BillID) from TContract"), "2");
}

// A copy is a new contract with today's number and signing date, but with the client, salesperson,
// content, period and lines of its source. Payment schedule and attachments stay behind.
TEST_F(ContractEditorLogicTest, CopyTakesHeaderAndWholeLinesButNoSchedule) {
  const int a = Board("A1", {{"SonPosCount", 2}});
  NewContract(logic, 1, 60);
  logic.Header().content = "春节促销";
  logic.Header().otherFees = 200;
  ASSERT_TRUE(AddLine(logic, Entry(a, "A1", 800, 2, 2)));
  logic.editScheduleItem = [](QWidget*, QString& d, QDateTime&, double& amount, double) {
    d = "全款";
    amount = 100;
    return true;
  };
  // otherFees was written straight into the header, which recomputes nothing. The totals must be
  // brought up to date before the schedule item is added, since the amount still open depends on
  // them.
  logic.Recalculate();
  ASSERT_TRUE(logic.AddScheduleItem(nullptr));
  ASSERT_TRUE(logic.Save(nullptr));

  // Moves only the editor's clock. Today() still gives 2026-12-14, so the copy is numbered for the
  // 17th while its period is still expected at days 1 and 60 of the original date.
  Dates::SetClockOverride(Now().addDays(3));
  ContractEditorLogic copy(f.Dm());
  ContractEditorLogic::OpenRequest r;
  r.copyFrom = logic.Header().billId;
  ASSERT_TRUE(copy.Open(nullptr, r));
  EXPECT_TRUE(copy.IsNew());
  EXPECT_EQ(copy.Header().billId, "C202612170001");
  EXPECT_EQ(Dates::ToDate(copy.Header().signedAt), Today().addDays(3));
  EXPECT_EQ(copy.Header().clientId, client_);
  EXPECT_EQ(copy.Header().salespersonName, "王建国");
  EXPECT_EQ(copy.Header().content, "春节促销");
  EXPECT_EQ(copy.Start().value.date(), Today().addDays(1));
  EXPECT_EQ(copy.End().value.date(), Today().addDays(60));
  ASSERT_EQ(copy.Lines().size(), 1u);
  const ContractLine& l = copy.Lines()[0];
  // Id 0 marks a line that is not stored yet. Keeping the source's id would tie the copied line to
  // the other contract's row.
  EXPECT_EQ(l.id, 0);
  EXPECT_EQ(l.subPositions, 2);
  EXPECT_DOUBLE_EQ(l.listPrice, 1000);
  EXPECT_DOUBLE_EQ(l.ratio, 0.8);
  EXPECT_EQ(l.name, "牌A1");
  // 800 for 2 months on 2 sub-positions gives 800 * 2 * 2 = 3200, and the copied other fees of 200
  // make the contract total 3400. The quantity is copied as it stands and not derived again from
  // the period of 60 days.
  EXPECT_DOUBLE_EQ(l.total, 3200);
  EXPECT_DOUBLE_EQ(copy.Header().total, 3400);
  EXPECT_TRUE(copy.Schedule().empty());
  EXPECT_TRUE(copy.Attachments().empty());
}

TEST_F(ContractEditorLogicTest, CartBoardsBecomePricedLines) {
  const int byMonth = Board("A1"), byDay = Board("A2", {{"Unit", 0}, {"Price", 50.0}});
  ContractEditorLogic::OpenRequest r;
  r.fromCart = true;
  // The list holds one board twice and an id that does not exist. Both are dropped without
  // stopping the rest, so four ids give two lines.
  r.cartBoards = {byMonth, byDay, byMonth, 999};
  ASSERT_TRUE(logic.Open(nullptr, r));
  EXPECT_EQ(prompter.LastText(),
            "自动添加的广告位，请选择发布期限后，点结束时间右边的按钮"
            "【数量全部重算】重算费用！");
  ASSERT_EQ(logic.Lines().size(), 2u);
  // 31 / 30 is rounded to two decimals, so the monthly board costs 1000 * 1.03 = 1030. The daily
  // board costs 50 * 31 = 1550, and together they make 2580.
  EXPECT_DOUBLE_EQ(Line(0).quantity, 1.03);  // 31 days by month
  EXPECT_DOUBLE_EQ(Line(0).total, 1030);
  EXPECT_DOUBLE_EQ(Line(1).quantity, 31);
  EXPECT_DOUBLE_EQ(Line(1).total, 1550);
  EXPECT_EQ(Line(0).subPositions, 1);
  EXPECT_DOUBLE_EQ(logic.Header().total, 2580);

  // A conflict the user declines keeps the window from opening.
  Book(byMonth, Day(2), Day(3));
  ContractEditorLogic declined(f.Dm());
  prompter.Reply(false);
  EXPECT_FALSE(declined.Open(nullptr, r));
}

TEST_F(ContractEditorLogicTest, ReservedBoardsOfAProspectiveClient) {
  const int a = Board("A1"), b = Board("A2");
  // The first board is reserved twice and must still give one line.
  for (const int board : {a, b, a})
    f.Exec("insert into TPreHoldDetail (MainID, GGPID, DealStu) values (?, ?, 0)",
           {client_, board});
  ContractEditorLogic::OpenRequest r;
  r.presetClient = client_;
  r.reservedBoards = true;
  ASSERT_TRUE(logic.Open(nullptr, r));
  EXPECT_EQ(logic.Header().clientName, "杭州绿源食品有限公司");
  EXPECT_EQ(logic.Header().phone, "0571-88000001 13900000001");
  ASSERT_EQ(logic.Lines().size(), 2u);
  // A reserved board comes in with quantity 1 and costs 1000. Cart boards, in contrast, are priced
  // over the period, where the same board would cost 1030.
  EXPECT_DOUBLE_EQ(Line(1).total, 1000);
  prompter.Clear();
  // Running the command again finds both boards on the contract. It adds nothing, returns false
  // and names each skipped board once.
  EXPECT_FALSE(logic.AddReservedBoards(nullptr));
  EXPECT_EQ(prompter.LastText(), "牌A1已添加，已跳过！\n牌A2已添加，已跳过！");
}

// ---------------------------------------------------------------- line commands

TEST_F(ContractEditorLogicTest, AddAndModifyRefuseABillboardAlreadyOnTheContract) {
  // One billboard may stand on a contract only once. Adding it again is refused, and so is
  // changing another line to it, but a line may be modified while it keeps its own board.
  const int a = Board("A1"), b = Board("A2");
  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(a, "A1", 900, 2)));
  EXPECT_DOUBLE_EQ(Line(0).listPrice, 1000);  // the billboard's price
  // The ratio is the entered price over the board's list price: 900 / 1000.
  EXPECT_DOUBLE_EQ(Line(0).ratio, 0.9);
  EXPECT_EQ(Line(0).name, "牌A1");
  EXPECT_EQ(Line(0).areaClass, "西湖区");
  EXPECT_FALSE(AddLine(logic, Entry(a, "A1", 900, 2)));
  EXPECT_EQ(prompter.LastText(), "您选择的广告位：[A1:人民路A1]已经添加！\n");
  ASSERT_TRUE(AddLine(logic, Entry(b, "A2", 1000, 1)));

  AnswerLine(logic, [&](LineEntry* e) { *e = Entry(a, "A1", 1000, 1); });
  EXPECT_FALSE(logic.ModifyLine(nullptr, 1));
  EXPECT_EQ(Line(1).billboardId, b);
  AnswerLine(logic, [&](LineEntry* e) {
    e->quantity = 3;
    // Production fees are kept in whole yuan, so 12.5 becomes 13. The total given here already
    // contains the rounded fee: 1000 * 3 + 13 = 3013.
    e->makeFee = 12.5;
    e->total = 3013;
  });
  ASSERT_TRUE(logic.ModifyLine(nullptr, 1));
  EXPECT_DOUBLE_EQ(Line(1).quantity, 3);
  EXPECT_EQ(Line(1).makeFee, 13);
  EXPECT_DOUBLE_EQ(logic.Header().receivable, 1800 + 3013);

  // Two replies are queued for two calls: the first deletion is declined and leaves the line, the
  // second removes it and takes its 1800 off the receivable amount.
  prompter.Reply(false).Reply(true);
  EXPECT_FALSE(logic.DeleteLine(nullptr, 0));
  EXPECT_TRUE(logic.DeleteLine(nullptr, 0));
  EXPECT_EQ(prompter.LastText(), "您确认取消对指定广告牌的发布吗？");
  EXPECT_DOUBLE_EQ(logic.Header().receivable, 3013);
}

TEST_F(ContractEditorLogicTest, ClassImportSkipsWhatIsOnTheContract) {
  const int a = Board("B1", {{"ClassCode", "0002"}});
  Board("B2", {{"ClassCode", "0002"}, {"Price", 300.0}});
  Board("B3", {{"ClassCode", "0002"}});
  Board("C1", {{"ClassCode", "00020001"}});  // a sub-class is another class
  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(a, "B1", 1000, 1)));
  // Stands in for the class chooser. Only the lowest level may be offered, which the expectation
  // inside checks when the command calls it.
  nav.chooseBillboardClass = [](QString* code, bool leafOnly) {
    EXPECT_TRUE(leafOnly);
    *code = "0002";
    return true;
  };
  prompter.Clear();
  ASSERT_TRUE(logic.ImportClass(nullptr));
  EXPECT_EQ(prompter.Texts(), QStringList{"牌B1已添加，已跳过！"});
  ASSERT_EQ(logic.Lines().size(), 3u);
  // New lines follow the existing one, each with quantity 1 at the board's own price: 1000 + 300 +
  // 1000 = 2300.
  EXPECT_EQ(Line(1).code, "B2");
  EXPECT_DOUBLE_EQ(Line(1).quantity, 1);
  EXPECT_DOUBLE_EQ(Line(1).total, 300);
  EXPECT_DOUBLE_EQ(logic.Header().receivable, 2300);
}

TEST_F(ContractEditorLogicTest, ClassImportDropsTheConflictingBoardsWhenDeclined) {
  const int busy = Board("B1", {{"ClassCode", "0002"}});
  Board("B2", {{"ClassCode", "0002"}});
  Book(busy, Day(1), Day(2), 1, "XB");
  NewContract(logic);
  nav.chooseBillboardClass = [](QString* code, bool) {
    *code = "0002";
    return true;
  };
  // Declining drops the busy board only. The import still succeeds with the other one, whereas a
  // declined conflict among cart boards makes Open fail.
  prompter.Reply(false);
  ASSERT_TRUE(logic.ImportClass(nullptr));
  ASSERT_EQ(logic.Lines().size(), 1u);
  EXPECT_EQ(Line(0).code, "B2");
}

TEST_F(ContractEditorLogicTest, BatchAddPricesEveryLineForThePeriod) {
  const int month = Board("A1"), day = Board("A2", {{"Unit", 0}, {"Price", 50.0}});
  const int year = Board("A3", {{"Unit", 2}, {"Price", 36500.0}});
  NewContract(logic, 0, 14);  // 15 days
  ASSERT_TRUE(AddLine(logic, Entry(year, "A3", 36500, 1)));
  // Builds a line as the chooser would hand it over, with a price 10 percent below the list price
  // so that the two cannot be mixed up unnoticed.
  auto chosen = [](int id, const QString& code, int unit, double price, int subPositions) {
    ChosenBoardLine c;
    c.billboardId = id;
    c.code = code;
    c.address = "人民路" + code;
    c.name = "牌" + code;
    c.unit = unit;
    c.listPrice = price;
    c.price = price * 0.9;
    c.subPositions = subPositions;
    return c;
  };
  nav.chooseBillboardLines = [&](std::vector<ChosenBoardLine>* lines) {
    *lines = {chosen(month, "A1", 1, 1000, 1), chosen(day, "A2", 0, 50, 2),
              chosen(year, "A3", 2, 36500, 1)};
    return true;
  };
  prompter.Clear();
  ASSERT_TRUE(logic.BatchAdd(nullptr));
  EXPECT_EQ(prompter.Texts(), QStringList{"您选择的广告位：[A3:人民路A3]已经添加！"});
  ASSERT_EQ(logic.Lines().size(), 3u);
  // Half a month is half a month, not nothing.
  EXPECT_DOUBLE_EQ(Line(1).quantity, 0.5);
  // 15 days are 15 / 30 = 0.5 months, so the line costs 900 * 0.5 = 450. It is the discounted
  // price that counts, not the list price of 1000.
  EXPECT_DOUBLE_EQ(Line(1).total, 450);
  EXPECT_DOUBLE_EQ(Line(1).ratio, 0.9);
  EXPECT_DOUBLE_EQ(Line(2).quantity, 15);
  // For the daily board the period gives 15 units: 45 * 15 * 2 sub-positions = 1350.
  EXPECT_DOUBLE_EQ(Line(2).total, 45 * 15 * 2);
  EXPECT_EQ(Line(2).size, "6x3");

  // The chosen-boards file when the chooser hands back nothing else.
  ContractEditorLogic fromFile(f.Dm());
  NewContract(fromFile, 0, 14);
  ASSERT_TRUE(ChosenBoardsFile::Save(ChosenBoardsFile::PathIn(f.Path()),
                                     {chosen(month, "A1", 1, 1000, 1)}));
  // Returns true but leaves the list empty. That combination sends the editor to the saved file,
  // so the line can only come from there.
  nav.chooseBillboardLines = [](std::vector<ChosenBoardLine>*) { return true; };
  ASSERT_TRUE(fromFile.BatchAdd(nullptr));
  ASSERT_EQ(fromFile.Lines().size(), 1u);
  EXPECT_EQ(fromFile.Lines()[0].code, "A1");
}

TEST_F(ContractEditorLogicTest, BatchChangesRepriceTheSelectedLines) {
  // The first two boards differ where the changes depend on the board: A1 offers three
  // sub-positions and has a list price, A2 has no price and room for only one.
  const int a = Board("A1", {{"SonPosCount", 3}}), b = Board("A2", {{"Price", 0.0}});
  const int c = Board("A3");
  using Field = ContractEditorLogic::BatchField;
  struct Case {
    const char* what;
    Field field;
    double value;
    // lines 0 and 1 selected; expected price, quantity, sub-positions, fees, total of both
    double price[2], quantity[2];
    int subPositions[2];
    double total[2];
  } const cases[] = {
      {"sub-positions, as far as a board offers them",
       Field::SubPositions,
       2.7,
       {500, 500},
       {2, 2},
       {2, 1},
       {2000, 1000}},
      {"unit price", Field::Price, 600, {600, 600}, {2, 2}, {1, 1}, {1200, 1200}},
      {"quantity", Field::Quantity, 3, {500, 500}, {3, 3}, {1, 1}, {1500, 1500}},
      {"publication fee", Field::PublishFee, 100, {500, 500}, {2, 2}, {1, 1}, {1100, 1100}},
      {"production fee, whole yuan",
       Field::MakeFee,
       12.5,
       {500, 500},
       {2, 2},
       {1, 1},
       {1013, 1013}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ContractEditorLogic editor(f.Dm());
    NewContract(editor);
    ASSERT_TRUE(AddLine(editor, Entry(a, "A1", 500, 2)));
    ASSERT_TRUE(AddLine(editor, Entry(b, "A2", 500, 2)));
    ASSERT_TRUE(AddLine(editor, Entry(c, "A3", 700, 1)));
    prompter.Clear();
    prompter.Reply(k.value);
    ASSERT_TRUE(editor.BatchModify(nullptr, k.field, {0, 1}));
    // The first entry is the question for the value. A message about limited lines can follow it,
    // so the last text would not do here.
    EXPECT_EQ(prompter.Log().first().text, ContractEditorLogic::BatchPrompt(k.field));
    for (int i = 0; i < 2; ++i) {
      const ContractLine& l = editor.Lines()[i];
      EXPECT_DOUBLE_EQ(l.price, k.price[i]) << i;
      EXPECT_DOUBLE_EQ(l.quantity, k.quantity[i]) << i;
      EXPECT_EQ(l.subPositions, k.subPositions[i]) << i;
      EXPECT_DOUBLE_EQ(l.total, k.total[i]) << i;
    }
    EXPECT_DOUBLE_EQ(editor.Lines()[2].total, 700);  // not selected
    EXPECT_DOUBLE_EQ(editor.Header().receivable, k.total[0] + k.total[1] + 700);
    if (k.field == Field::Price) {
      // A1 keeps its list price and the new ratio is 600 / 1000. A2 has nothing to compare with,
      // so the entered price becomes its list price as well and the ratio is 1.
      EXPECT_DOUBLE_EQ(editor.Lines()[0].listPrice, 1000);
      EXPECT_DOUBLE_EQ(editor.Lines()[0].ratio, 0.6);
      EXPECT_DOUBLE_EQ(editor.Lines()[1].listPrice, 600);  // the board has no price
      EXPECT_DOUBLE_EQ(editor.Lines()[1].ratio, 1);
    }
    if (k.field == Field::SubPositions) {
      EXPECT_TRUE(prompter.LastText().endsWith("A2"));  // told which line was limited
    }
  }
}

TEST_F(ContractEditorLogicTest, BatchDeleteAndGifts) {
  const int a = Board("A1"), b = Board("A2"), c = Board("A3");
  NewContract(logic);
  for (const auto& [board, code] : {std::pair{a, "A1"}, {b, "A2"}, {c, "A3"}})
    ASSERT_TRUE(AddLine(logic, Entry(board, code, 1000, 1)));
  ASSERT_TRUE(logic.SetGift({0, 2}, true));
  EXPECT_TRUE(Line(0).gift);
  EXPECT_FALSE(Line(1).gift);
  EXPECT_DOUBLE_EQ(logic.Header().receivable, 3000);  // a gift changes no amount
  prompter.Reply(true);
  ASSERT_TRUE(logic.BatchDelete(nullptr, {0, 2}));
  EXPECT_EQ(prompter.LastText(), "您确认删除选定的广告位发布明细记录吗？\n");
  ASSERT_EQ(logic.Lines().size(), 1u);
  EXPECT_EQ(Line(0).code, "A2");
  EXPECT_DOUBLE_EQ(logic.Header().receivable, 1000);
}

TEST_F(ContractEditorLogicTest, PriceDiscountKeepsTheLinesOwnListPrice) {
  const int a = Board("A1", {{"SonPosCount", 2}}), b = Board("A2");
  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(a, "A1", 1000, 2, 2)));
  ASSERT_TRUE(AddLine(logic, Entry(b, "A2", 1000, 1)));
  // The discount must use the list price stored in the line. Taken from the board it would give
  // 1500 * 0.8 = 1200 instead of 800.
  f.Exec("update TGGP set Price = 1500");  // the list price went up since
  prompter.Reply(0.8);
  ASSERT_TRUE(logic.PriceDiscount(nullptr, {}, 0));  // nothing selected: the current line
  EXPECT_DOUBLE_EQ(Line(0).price, 800);
  EXPECT_DOUBLE_EQ(Line(0).ratio, 0.8);
  EXPECT_DOUBLE_EQ(Line(0).total, 800 * 2 * 2);
  EXPECT_DOUBLE_EQ(Line(1).price, 1000);
  prompter.Reply(0.5);
  ASSERT_TRUE(logic.PriceDiscount(nullptr, {0, 1}, 0));
  EXPECT_DOUBLE_EQ(Line(1).price, 500);
}

TEST_F(ContractEditorLogicTest, RecomputeKeepsTheSubPositions) {
  const int month = Board("A1", {{"SonPosCount", 2}});
  const int day = Board("A2", {{"Unit", 0}, {"Price", 50.0}});
  NewContract(logic);
  // A fixed March gives 31 days with both ends counted, which is not a whole number of months and
  // so shows whether the result was rounded.
  logic.SetStart({QDateTime(QDate(2027, 3, 1), QTime(0, 0)), true});
  logic.SetEnd({QDateTime(QDate(2027, 3, 31), QTime(0, 0)), true});
  LineEntry e = Entry(month, "A1", 100, 1, 2);
  e.publishFee = 10;
  ASSERT_TRUE(AddLine(logic, e));
  LineEntry byDay = Entry(day, "A2", 50, 1);
  byDay.unit = 0;
  ASSERT_TRUE(AddLine(logic, byDay));
  // The answer chooses between exact and rounded quantities. It does not cancel the command, which
  // succeeds either way.
  prompter.Reply(false);
  ASSERT_TRUE(logic.RecomputeQuantities(nullptr));
  EXPECT_EQ(prompter.LastText(), "如果单位为 月/年，是否四舍五入归整？");
  EXPECT_DOUBLE_EQ(Line(0).quantity, 1.03);
  // The sub-positions multiply the price but not the publication fee: 100 * 1.03 * 2 + 10 = 216,
  // and 210 once the quantity is rounded to 1. The daily line has 31 units with either answer.
  EXPECT_DOUBLE_EQ(Line(0).total, 100 * 1.03 * 2 + 10);
  EXPECT_DOUBLE_EQ(Line(1).quantity, 31);
  prompter.Reply(true);
  ASSERT_TRUE(logic.RecomputeQuantities(nullptr));
  EXPECT_DOUBLE_EQ(Line(0).quantity, 1);
  EXPECT_DOUBLE_EQ(Line(0).total, 210);
  EXPECT_DOUBLE_EQ(Line(1).quantity, 31);
  EXPECT_DOUBLE_EQ(logic.Header().receivable, 210 + 1550);
}

// ---------------------------------------------------------------- schedule

TEST_F(ContractEditorLogicTest, ScheduleItems) {
  const int board = Board("A1");
  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(board, "A1", 1000, 1)));
  double remainingShown = -1;
  // Replaces the dialog and records the open amount it was offered. It always agrees on 600,
  // whatever remains.
  logic.editScheduleItem = [&](QWidget*, QString& desp, QDateTime& date, double& amount,
                               double remaining) {
    remainingShown = remaining;
    desp = "首期款";
    date = QDateTime(Today().addDays(5), QTime(9, 0));
    amount = 600;
    return true;
  };
  ASSERT_TRUE(logic.AddScheduleItem(nullptr));
  EXPECT_DOUBLE_EQ(remainingShown, 1000);
  // 600 is accepted although only 400 is open. The limit is checked before the dialog and not on
  // the amount entered, so it is the third attempt that is refused, with 1200 already agreed
  // against 1000.
  ASSERT_TRUE(logic.AddScheduleItem(nullptr));
  EXPECT_DOUBLE_EQ(remainingShown, 400);
  prompter.Clear();
  EXPECT_FALSE(logic.AddScheduleItem(nullptr));  // 1200 agreed of 1000
  EXPECT_EQ(prompter.LastText(), "各个收款约定的合计已经大于等于实收费用，请仔细检验！");

  ASSERT_TRUE(logic.Save(nullptr));
  const int id = logic.Header().id;
  // Marks the first item as collected directly in the table. The open editor holds its own copy of
  // the schedule, so the contract has to be loaded again to see it.
  f.Exec(
      "update TContractDetailSK set DealStu = 1 where ID = (select min(ID) from "
      "TContractDetailSK)");
  ContractEditorLogic again(f.Dm());
  ContractEditorLogic::OpenRequest r;
  r.id = id;
  ASSERT_TRUE(again.Open(nullptr, r));
  // The copied function still writes to the same remainingShown.
  again.editScheduleItem = logic.editScheduleItem;
  ASSERT_TRUE(again.Schedule()[0].IsCollected());
  // What was collected stays collected.
  EXPECT_FALSE(again.ModifyScheduleItem(nullptr, 0));
  EXPECT_EQ(prompter.LastText(), "该收款约定已经回款，不能修改！");
  EXPECT_FALSE(again.DeleteScheduleItem(nullptr, 0));
  EXPECT_EQ(prompter.LastText(), "该收款约定已经回款，不能删除！");
  ASSERT_TRUE(again.ModifyScheduleItem(nullptr, 1));
  // The two items add up to 1200 against 1000, yet the dialog is offered 0 and not a negative
  // amount.
  EXPECT_DOUBLE_EQ(remainingShown, 0);
  prompter.Reply(true);
  ASSERT_TRUE(again.DeleteScheduleItem(nullptr, 1));
  EXPECT_EQ(prompter.LastText(), "您确认取删除选定的收款约定吗？");
  ASSERT_TRUE(again.Save(nullptr));
  // One row is left and its DealStu is 1, so saving kept the collected item and removed the other.
  EXPECT_EQ(Value("select count(*) || '/' || sum(DealStu) from TContractDetailSK"), "1/1");
}

// ---------------------------------------------------------------- attachments

TEST_F(ContractEditorLogicTest, AttachmentsGetTheirOwnStoredNames) {
  const int board = Board("A1");
  QTemporaryDir source;
  const QString file = source.filePath("合同扫描件.pdf");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("%PDF-1.4");
    // The source is made executable on purpose: the stored copy must not take over that
    // permission.
    out.setPermissions(out.permissions() | QFileDevice::ExeOwner);
  }
  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(board, "A1", 1000, 1)));
  // Two files in the same second keep apart.
  prompter.Reply(file).Reply(file);
  ASSERT_TRUE(logic.AddAttachment(nullptr));
  ASSERT_TRUE(logic.AddAttachment(nullptr));
  const auto& list = logic.Attachments();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "合同扫描件.pdf");
  EXPECT_EQ(list[0].type, "pdf");
  // The stored name is the time of adding plus the original suffix. The clock stands still, so the
  // second copy would get the same name and overwrite the first if the editor did not look for a
  // free one.
  EXPECT_EQ(list[0].fileName, "20261214150000.pdf");
  EXPECT_NE(list[1].fileName, list[0].fileName);
  const QString stored = logic.AttachmentPath(list[0].fileName);
  EXPECT_TRUE(QFileInfo::exists(stored));
  EXPECT_FALSE(QFileInfo(stored).isExecutable());

  // Opened by the viewer, with the stored copy's path.
  QStringList opened;
  logic.openFile = [&](const QString& path) { opened << path; };
  logic.OpenAttachment(nullptr, 0);
  EXPECT_EQ(opened, QStringList{stored});

  // Removing one deletes its copy only once the contract is saved.
  const QString second = logic.AttachmentPath(list[1].fileName);
  prompter.Reply(true);
  ASSERT_TRUE(logic.DeleteAttachment(nullptr, 1));
  // The file has to outlive the command because the edit can still be abandoned, and the stored
  // contract would then refer to a missing file.
  EXPECT_TRUE(QFileInfo::exists(second));
  ASSERT_TRUE(logic.Save(nullptr));
  EXPECT_FALSE(QFileInfo::exists(second));
  EXPECT_TRUE(QFileInfo::exists(stored));
  EXPECT_EQ(Count("TContractFJ"), 1);
}

// Files are copied as soon as they are added, before any save, so Cancel has to delete what this
// edit copied. An empty source file is enough for that.
TEST_F(ContractEditorLogicTest, CancellingRemovesTheCopiesOfTheEdit) {
  QTemporaryDir source;
  const QString file = source.filePath("报价.xlsx");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.close();
  ASSERT_TRUE(logic.Open(nullptr, {}));
  prompter.Reply(file).Reply(file);
  ASSERT_TRUE(logic.AddAttachment(nullptr));
  ASSERT_TRUE(logic.AddAttachment(nullptr));
  const QString a = logic.AttachmentPath(logic.Attachments()[0].fileName);
  const QString b = logic.AttachmentPath(logic.Attachments()[1].fileName);
  ASSERT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b));
  logic.Cancel();
  EXPECT_FALSE(QFileInfo::exists(a));
  EXPECT_FALSE(QFileInfo::exists(b));

  // The source does not exist, so the copy fails. The user gets a message and the command returns
  // false.
  prompter.Reply(source.filePath("gone.txt"));
  EXPECT_FALSE(logic.AddAttachment(nullptr));
  EXPECT_EQ(prompter.LastText(), "复制选定的文件失败！");
}

// A stored name may only be a plain file name inside the attachment folder. Parent steps, absolute
// paths, backslashes and drive prefixes give an empty path, so neither opening nor deleting can
// reach a file elsewhere.
TEST_F(ContractEditorLogicTest, AStoredNameThatIsNoBareFileNameIsNeverOpened) {
  // What the names aim at (a company on the server has no file there: made).
  QFile(f.Path() + "/DB/ZYDB.dat").open(QIODevice::Append);
  const int board = Board("A1");
  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(board, "A1", 1000, 1)));
  ASSERT_TRUE(logic.Save(nullptr));
  for (const char* name : {"../ZYDB.dat", "/etc/passwd", "..\\ZYDB.dat", "C:Korvan.exe", ".."}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(logic.AttachmentPath(name).isEmpty());
    // Leaves one attachment row per round, so index 0 below is the name under test. The row is
    // written directly because adding a file makes the editor choose the name itself.
    f.Exec("delete from TContractFJ");
    f.Exec("insert into TContractFJ (MainID, FJName, FileName) values (?, 'x', ?)",
           {logic.Header().id, QString::fromUtf8(name)});
    ContractEditorLogic again(f.Dm());
    ContractEditorLogic::OpenRequest r;
    r.id = logic.Header().id;
    ASSERT_TRUE(again.Open(nullptr, r));
    QStringList opened;
    again.openFile = [&](const QString& path) { opened << path; };
    again.OpenAttachment(nullptr, 0);
    EXPECT_TRUE(opened.isEmpty());
    prompter.Reply(true);
    ASSERT_TRUE(again.DeleteAttachment(nullptr, 0));
    // Deletion of the copies happens at saving, so this is the step that could remove the target.
    // The check after the loop proves that the file is still there.
    ASSERT_TRUE(again.Save(nullptr));
  }
  EXPECT_TRUE(QFileInfo::exists(f.Path() + "/DB/ZYDB.dat"));
}

// ---------------------------------------------------------------- saving

TEST_F(ContractEditorLogicTest, SavingRefusesAnIncompleteContract) {
  const int board = Board("A1");
  using Field = ContractEditorLogic::Field;
  struct Case {
    const char* what;
    // Breaks one thing in an otherwise complete contract, so the reported field can only come from
    // that change.
    std::function<void(ContractEditorLogic&)> spoil;
    Field field;
    const char* message;
  } const cases[] = {
      {"no client", [](auto& l) { l.ChooseClient(0, {}); }, Field::Client, "请选择客户名称！"},
      {"no salesperson", [](auto& l) { l.ChooseSalesperson(0, {}); }, Field::Salesperson,
       "请选择业务员名称！"},
      {"end before start", [](auto& l) { SetPeriod(l, 10, 9); }, Field::End,
       "结束时间必须在发布时间之后！"},
      {"a start without an end",
       [](auto& l) {
         // Keeps the date and clears only the flag that says it is set. One end without the other
         // is refused, but a contract with neither is accepted, as the test for an unset period
         // shows.
         l.SetEnd({l.End().value, false});
       },
       Field::End, "请设置结束时间！"},
      {"an end without a start",
       [](auto& l) {
         l.SetStart({l.Start().value, false});
       },
       Field::Start, "请设置发布时间！"},
      {"no invoice choice", [](auto& l) { l.Header().invoice = -1; }, Field::Invoice,
       "请选择是否需要开票！"},
      {"no line", [](auto&) {}, Field::Lines, "您需要选择至少一个广告位！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContractEditorLogic editor(f.Dm());
    NewContract(editor);
    // The last case needs a contract without lines, and its spoil function does nothing.
    if (c.field != Field::Lines) {
      ASSERT_TRUE(AddLine(editor, Entry(board, "A1", 1000, 1)));
    }
    c.spoil(editor);
    EXPECT_EQ(editor.Validate().field, c.field);
    prompter.Clear();
    EXPECT_FALSE(editor.Save(nullptr));
    EXPECT_EQ(prompter.LastText(), QString::fromUtf8(c.message));
    EXPECT_EQ(Count("TContract"), 0);
  }
}

// A save that fails half-way leaves nothing, tells the user, and the same
// contract saves once the cause is gone.
TEST_F(ContractEditorLogicTest, AFailedSaveLeavesNothingAndCanBeRepeated) {
  const int a = Board("A1"), b = Board("A2");
  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(a, "A1", 1000, 1)));
  ASSERT_TRUE(AddLine(logic, Entry(b, "A2", 1000, 1)));
  // Refuses only the second board's row. The header and the first line go in before the error, so
  // the empty tables prove that the whole save is rolled back.
  f.Refuse("refuse", "before insert", "TContractDetail", "refused",
           "new.GGPID = " + QString::number(b));
  prompter.Clear();
  EXPECT_FALSE(logic.Save(nullptr));
  EXPECT_TRUE(prompter.LastText().startsWith("存储数据库发生错误！\n"));
  EXPECT_TRUE(prompter.LastText().contains("refused"));
  EXPECT_EQ(Count("TContract"), 0);
  EXPECT_EQ(Count("TContractDetail"), 0);
  // The editor must still count as new. If it kept the id of the rolled-back row, the repeated
  // save would try to update a contract that does not exist.
  EXPECT_TRUE(logic.IsNew());
  f.Allow("refuse", "TContractDetail");
  ASSERT_TRUE(logic.Save(nullptr));
  EXPECT_EQ(Count("TContractDetail"), 2);
}

TEST_F(ContractEditorLogicTest, APeriodNotSetIsStoredAsZeroAndBooksNothing) {
  const int board = Board("A1");
  Book(board, Day(0), Day(300));
  NewContract(logic);
  // Adding the line still happens with a period set and meets the long booking, so that question
  // has to be accepted first.
  prompter.Reply(true);
  ASSERT_TRUE(AddLine(logic, Entry(board, "A1", 1000, 1)));
  logic.SetStart({logic.Start().value, false});
  // The end value now lies before the start. Cleared flags must switch off both the order check
  // and the conflict check, and both columns are stored as 0 whatever the values hold.
  logic.SetEnd({logic.End().value.addDays(-60), false});  // reversed, but not set
  prompter.Clear();
  ASSERT_TRUE(logic.Save(nullptr));
  EXPECT_TRUE(prompter.Log().isEmpty());  // nothing to check without a period
  EXPECT_EQ(f.Rows("select PubStart, PubEnd from TContract where ID = ?", {logic.Header().id}),
            QStringList({"0/0"}));
}

// ---------------------------------------------------------------- printing

TEST_F(ContractEditorLogicTest, PrintingShowsTheFormAndNeverSaves) {
  const int board = Board("A1");
  ASSERT_TRUE(logic.Open(nullptr, {}));
  Report unsaved;
  // A new contract has to be stored before it can be printed. Printing refuses and does not save
  // on its own.
  EXPECT_FALSE(logic.PrepareReport(nullptr, &unsaved));
  EXPECT_EQ(prompter.LastText(), "打印之前，请首先保存当前单据！");

  NewContract(logic);
  ASSERT_TRUE(AddLine(logic, Entry(board, "A1", 1234.5, 1)));
  logic.Header().content = "新品上市";
  ASSERT_TRUE(logic.Save(nullptr));
  const int id = logic.Header().id;

  ContractEditorLogic view(f.Dm());
  ContractEditorLogic::OpenRequest r;
  r.id = id;
  // The contract is opened for viewing: its fields can be changed in memory and printed, but Save
  // returns false.
  r.viewOnly = true;
  ASSERT_TRUE(view.Open(nullptr, r));
  // What the window shows is printed, also when it differs from what is stored.
  view.Header().content = "改过的内容";
  view.SetEnd({view.End().value, false});
  Report report;
  ASSERT_TRUE(view.PrepareReport(nullptr, &report));
  const QString html = report.Html();
  EXPECT_TRUE(html.contains("改过的内容"));
  EXPECT_TRUE(html.contains(logic.Header().billId));
  EXPECT_TRUE(html.contains("1234.50"));
  EXPECT_TRUE(html.contains("壹仟贰佰叁拾肆元伍角"));
  EXPECT_TRUE(html.contains("杭州绿源食品有限公司"));
  // One line padded to the form's nineteen rows, in the report only.
  EXPECT_EQ(html.count(QStringLiteral("pre-wrap;\">　</span>")), 18);
  EXPECT_FALSE(view.Save(nullptr));
  EXPECT_EQ(Value("select PubContent from TContract where ID = ?", {id}), "新品上市");
  EXPECT_EQ(Count("TContractDetail"), 1);
}

}  // namespace

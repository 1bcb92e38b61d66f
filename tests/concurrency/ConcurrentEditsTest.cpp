// Two seats on one company: a record read by one seat and changed or deleted
// by the other before the first one saves.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "billboards/BillboardClasses.h"
#include "billboards/BillboardEditorLogic.h"
#include "billboards/BillboardStore.h"
#include "billboards/RepairStore.h"
#include "datastore/AppSettings.h"
#include "datastore/Dates.h"
#include "datastore/RecordStamp.h"
#include "datastore/RowWriter.h"
#include "leasing/LeaseStore.h"
#include "masterdata/AreaStore.h"
#include "masterdata/ClientStore.h"
#include "masterdata/StaffStore.h"
#include "masterdata/SupplierStore.h"
#include "production/ProductionStore.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"
#include "sales/PictureChangeStore.h"
#include "sales/ProspectStore.h"
#include "support/TempAppFolder.h"

namespace {

// The first seat's editor on one record: it has read the record and saves it
// with a change of its own, answering "" when saved or the error.
using Editor = std::function<QString()>;

// One row of the table drives three tests: create stores the record, open reads it as seat A and
// hands back the save, and seat B's statements run in between. Those statements are run with one
// bound value, the record's ID, so a statement here needs exactly one ?, even where the ID stands
// for a MainID.
struct StoreCase {
  const char* name;
  // Stores the record (as any seat would have) and returns its ID.
  std::function<int(TempAppFolder&)> create;
  // Opens the editor on the record through the store, as seat A.
  std::function<Editor(Database&, int id)> open;
  // What seat B writes meanwhile (? is the record's ID), and how to see that
  // it is still there after seat A's attempt.
  const char* otherChange;
  // Compared with the text "1", so a count works only if it matches a single row. Where seat B's
  // change is a removal, the select turns a count of 0 into 1.
  const char* otherSurvives;  // a select with ? for the ID, answering "1"
  // What seat B deletes (? is the record's ID).
  const char* otherDeletes;
  // A change of seat B to a column the editor never writes (a map marking,
  // a state that follows other records): no conflict. Null: none.
  const char* harmless = nullptr;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing case
// would be shown as the raw bytes of the struct.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

// Counts from 14 December 2026, the date SetUp fixes the clock to, at 09:00. Day(0) is thus six
// hours before the tests' 15:00 "now", Day(1) is 15 December and Day(30) is 13 January 2027.
double Day(int offset) {
  return Dates::FromDateTime(QDateTime(QDate(2026, 12, 14).addDays(offset), QTime(9, 0)));
}

// Fits the create member as it stands and also supplies the client for AddContract. It stores
// ClientType 1; the Prospect case stores its row in the same table with 0.
int AddClient(TempAppFolder& f) {
  const int id = static_cast<int>(
      f.Insert("insert into TBuy (Name, ClientType, UserType) values ('甲公司', 1, 0)"));
  // One contact is there from the start, so the client editor holds a child row when seat B adds a
  // second one.
  f.Exec("insert into TBuyLinker (MainID, Name) values (?, '张三')", {id});
  return id;
}

// Both kinds of order live in TContract: billType 0 gets a billboard line, any other value a
// production item. The default argument is lost when a function is turned into a std::function,
// which is why the cases call this through a lambda rather than naming it directly as they do
// AddClient.
int AddContract(TempAppFolder& f, int billType = 0) {
  const int client = AddClient(f);
  // Stored for both kinds, though only the billboard line refers to it.
  const int board = static_cast<int>(
      f.Insert("insert into TGGP (GGPCode, Address, SonPosCount, UseStu) values ('A1', '人民路', "
               "1, 1)"));
  // The amounts agree with each other: the total of 1000 equals the one line of 1 x 1000 and the
  // single instalment of 1000 below.
  const int id = static_cast<int>(f.Insert(
      "insert into TContract (BillID, BillType, ClientID, SalerID, PubStart, PubEnd, "
      "Total) values (?, ?, ?, 0, ?, ?, 1000)",
      {billType == 0 ? "C202612140001" : "P202612140001", billType, client, Day(1), Day(30)}));
  // The detail table differs by kind, and so does its link column: MainID for billboard lines,
  // ZZMainID for production items.
  if (billType == 0) {
    f.Exec(
        "insert into TContractDetail (MainID, GGPID, GGPCode, Price, Qty, UseSonPos, Total) "
        "values (?, ?, 'A1', 1000, 1, 1, 1000)",
        {id, board});
  } else {
    f.Exec(
        "insert into TWXDetail (ZZMainID, SBillID, ItemTypeName, Qty) values (?, "
        "'P202612140001', '喷绘', 1)",
        {id});
  }
  // Exactly one instalment. The CollectionAgreement editor changes the first schedule item and
  // would have none to take without it, and its survival count of "1" relies on there being no
  // second.
  f.Exec(
      "insert into TContractDetailSK (MainID, BillID, SKDesp, SKDate, SKTotal) values "
      "(?, ?, '全款', ?, 1000)",
      {id, billType == 0 ? "C202612140001" : "P202612140001", Day(1)});
  // The ID in TContract. The Receipt case ignores it, as its record is the receipt.
  return id;
}

// A lease with one line and one instalment, both of 500. The line's price is what seat B raises to
// 600, and the instalment starts with DealStu 0 so that the harmless change to 1 really changes
// something.
int AddLease(TempAppFolder& f) {
  const int supplier =
      static_cast<int>(f.Insert("insert into TProvider (ClientName) values ('乙房东')"));
  const int id = static_cast<int>(
      f.Insert("insert into TLoan (BillID, ProvID, LoanStart, LoanEnd, NeedTotal, Total, FinStu) "
               "values ('L202612140001', ?, ?, ?, 500, 500, 0)",
               {supplier, Day(1), Day(365)}));
  f.Exec(
      "insert into TLoanDetailGGP (MainID, GGPCode, Price, Qty, Total) values (?, 'A1', 500, "
      "1, 500)",
      {id});
  f.Exec(
      "insert into TLoanDetailZF (MainID, BillID, ZFDesp, ZFDate, ZFTotal, DealStu) values "
      "(?, 'L202612140001', '首期', ?, 500, 0)",
      {id, Day(1)});
  return id;
}

// Takes the error by reference on purpose. Callers write the Save call and its error variable as
// two arguments of one call, whose order of evaluation is not fixed; the reference lets the text
// be read here, after Save has filled it. A parameter by value could be copied while still empty.
QString Text(bool ok, const QString& error) { return ok ? QString() : error; }

// The open functions follow one pattern: read now, keep what was read, and return a function that
// alters one text and saves. Nothing is read again at save time by the editor itself, so what it
// holds can be out of date by then, which is the situation under test.
const StoreCase kCases[] = {
    {"Client", AddClient,
     [](Database& db, int id) -> Editor {
       // Held by shared_ptr because the record must outlive this function and std::function needs
       // a copyable target. Copies of the editor share one record, and a second call goes on from
       // what the first save left in it.
       auto client = std::make_shared<ClientRecord>();
       auto contacts = std::make_shared<QList<ContactRecord>>();
       // EXPECT rather than ASSERT: the fatal form returns without a value and cannot be used in a
       // function that returns an Editor.
       EXPECT_EQ(ClientStore(db).Read(id, client.get(), contacts.get()), ReadResult::Found);
       return [&db, client, contacts] {
         // Appends instead of assigning, so a second save from the same editor also has something
         // new to write.
         client->Desp += u'甲';
         QString error;
         return Text(ClientStore(db).Save(client.get(), contacts.get(), {}, &error), error);
       };
     },
     "insert into TBuyLinker (MainID, Name) values (?, '李四')",
     "select count(*) from TBuyLinker where MainID = ? and Name = '李四'",
     "delete from TBuy where ID = ?"},
    {"Billboard",
     [](TempAppFolder& f) {
       const int id = static_cast<int>(
           f.Insert("insert into TGGP (GGPCode, Address, SonPosCount, UseStu) values ('B1', "
                    "'解放路', 1, 1)"));
       // The row seat B deletes. The board's own row stays untouched by that, so the case shows
       // that a change to a child row alone counts as a conflict.
       f.Exec("insert into TGGPFJ (MainID, FJName, FileName) values (?, '实景', 'b1.jpg')", {id});
       return id;
     },
     [](Database& db, int id) -> Editor {
       auto board = std::make_shared<BillboardRecord>();
       EXPECT_EQ(BillboardStore(db).Read(id, board.get()), ReadResult::Found);
       return [&db, board] {
         board->desp += u'甲';
         QString error;
         return Text(BillboardStore(db).Save(board.get(), nullptr, &error), error);
       };
     },
     "delete from TGGPFJ where MainID = ?",
     "select case count(*) when 0 then 1 else 0 end from TGGPFJ where MainID = ?",
     "delete from TGGP where ID = ?",
     "update TGGP set HasBZ = 1, JD = 120.15, WD = 30.28, SelectStu = 1 where ID = ?"},
    {"Contract", [](TempAppFolder& f) { return AddContract(f); },
     [](Database& db, int id) -> Editor {
       // Header, lines, schedule and attachments come from separate reads into one content object,
       // which is then saved as a whole. Seat B adds only an instalment, so the conflict must be
       // noticed although the TContract row has not changed.
       auto c = std::make_shared<ContractContent>();
       ContractStore store(db);
       EXPECT_EQ(store.Read(id, &c->header), ReadResult::Found);
       EXPECT_TRUE(store.ReadLines(id, &c->lines));
       EXPECT_TRUE(store.ReadSchedule(id, &c->schedule));
       EXPECT_TRUE(store.ReadAttachments(id, &c->attachments));
       return [&db, c] {
         c->header.remarks += u'甲';
         const auto r = ContractStore(db).Save(c.get(), QStringLiteral("C[YYYY][MM][DD][IIII]"));
         return Text(r.ok, r.error);
       };
     },
     "insert into TContractDetailSK (MainID, SKDesp, SKTotal) values (?, '尾款', 5)",
     "select count(*) from TContractDetailSK where MainID = ? and SKDesp = '尾款'",
     "delete from TContract where ID = ?",
     // A receipt finished it, the reminder marked it, its costs were entered.
     "update TContract set FinStu = 1, SHHintBZ = 1, CBTotal = 300, ML = 700 where ID = ?"},
    {"CollectionAgreement", [](TempAppFolder& f) { return AddContract(f); },
     [](Database& db, int id) -> Editor {
       // The same stored contract as in the case above, saved through the other store. The header
       // is read for its stamp, which is passed to SaveAgreement along with the schedule; the
       // header's own fields are not edited.
       auto header = std::make_shared<ContractHeader>();
       auto items = std::make_shared<std::vector<ScheduleItem>>();
       EXPECT_EQ(ContractStore(db).Read(id, header.get()), ReadResult::Found);
       EXPECT_TRUE(ContractStore(db).ReadSchedule(id, items.get()));
       return [&db, id, header, items] {
         items->front().desp += u'甲';
         // Set by hand next to the new text, since the test alters the item directly.
         items->front().changed = true;
         QList<int> removed;
         QString error;
         return Text(
             CollectionStore(db).SaveAgreement(id, &header->stamp, items.get(), &removed, &error),
             error);
       };
     },
     "update TContractDetailSK set SKTotal = 400 where MainID = ?",
     "select count(*) from TContractDetailSK where MainID = ? and SKTotal = 400",
     "delete from TContract where ID = ?"},
    {"Receipt",
     [](TempAppFolder& f) {
       // The receipt below names this contract by its bill ID, C202612140001, which is the one
       // AddContract gives for billType 0. The ID returned to the test is the receipt's own.
       AddContract(f);
       return static_cast<int>(
           f.Insert("insert into TContractHK (BillID, MainBillID, BillType, OcrTime, HKTotal) "
                    "values ('I202612140001', 'C202612140001', 1, ?, 100)",
                    {Day(0)}));
     },
     [](Database& db, int id) -> Editor {
       auto receipt = std::make_shared<ReceiptRecord>();
       EXPECT_EQ(CollectionStore(db).ReadReceipt(id, receipt.get()), ReadResult::Found);
       return [&db, receipt] {
         receipt->remarks += u'甲';
         const auto r = CollectionStore(db).SaveReceipt(receipt.get());
         return Text(r.ok(), r.error);
       };
     },
     "update TContractHK set HKTotal = 300 where ID = ?",
     "select count(*) from TContractHK where ID = ? and HKTotal = 300",
     "delete from TContractHK where ID = ?"},
    {"ProductionOrder", [](TempAppFolder& f) { return AddContract(f, 1); },
     [](Database& db, int id) -> Editor {
       // Reads the order stored with billType 1. Seat B's statement touches the item row only,
       // through ZZMainID, while the editor alters the header's remarks.
       auto c = std::make_shared<ProductionOrderContent>();
       ProductionStore store(db);
       EXPECT_EQ(store.Read(id, &c->header), ReadResult::Found);
       EXPECT_TRUE(store.ReadItems(id, &c->items));
       EXPECT_TRUE(store.ReadSchedule(id, &c->schedule));
       return [&db, c] {
         c->header.remarks += u'甲';
         const auto r = ProductionStore(db).Save(c.get());
         return Text(r.ok, r.error);
       };
     },
     // A stage command of the item overview.
     "update TWXDetail set SJStu = 1 where ZZMainID = ?",
     "select count(*) from TWXDetail where ZZMainID = ? and SJStu = 1",
     "delete from TContract where ID = ?"},
    {"Lease", AddLease,
     [](Database& db, int id) -> Editor {
       // Two changes to child rows are told apart here: a new price on a line is a conflict, while
       // a DealStu mark on an instalment must let the save through.
       auto c = std::make_shared<LeaseContent>();
       LeaseStore store(db);
       EXPECT_EQ(store.Read(id, &c->header), ReadResult::Found);
       EXPECT_TRUE(store.ReadLines(id, &c->lines));
       EXPECT_TRUE(store.ReadSchedule(id, &c->schedule));
       return [&db, c] {
         c->header.remarks += u'甲';
         const auto r = LeaseStore(db).Save(c.get());
         return Text(r.ok, r.error);
       };
     },
     "update TLoanDetailGGP set Price = 600 where MainID = ?",
     "select count(*) from TLoanDetailGGP where MainID = ? and Price = 600",
     "delete from TLoan where ID = ?",
     // The payments window marked its instalment paid.
     "update TLoanDetailZF set DealStu = 1 where MainID = ?"},
    {"LeasePayment",
     [](TempAppFolder& f) {
       // The payment refers to the lease by its bill ID, L202612140001, so the lease's own ID is
       // not needed.
       AddLease(f);
       return static_cast<int>(
           f.Insert("insert into TLoanFK (BillID, MainBillID, BillType, OcrTime, HKTotal) values "
                    "('P202612140001', 'L202612140001', 1, ?, 100)",
                    {Day(0)}));
     },
     [](Database& db, int id) -> Editor {
       auto payment = std::make_shared<LeasePayment>();
       EXPECT_EQ(LeaseStore(db).ReadPayment(id, payment.get()), ReadResult::Found);
       return [&db, payment] {
         payment->remarks += u'甲';
         const auto r = LeaseStore(db).SavePayment(payment.get());
         return Text(r.ok, r.error);
       };
     },
     "update TLoanFK set HKTotal = 200 where ID = ?",
     "select count(*) from TLoanFK where ID = ? and HKTotal = 200",
     "delete from TLoanFK where ID = ?"},
    {"Staff",
     [](TempAppFolder& f) {
       return static_cast<int>(
           f.Insert("insert into TEmployee (Name, Code, WorkStu) values ('王五', 'W5', 1)"));
     },
     [](Database& db, int id) -> Editor {
       auto staff = std::make_shared<StaffRecord>();
       EXPECT_EQ(StaffStore(db).Read(id, staff.get()), ReadResult::Found);
       return [&db, staff] {
         staff->desp += u'甲';
         QString error;
         // This Save answers with an enum instead of a bool. Only Saved counts as success; any
         // other result hands on the error text.
         return Text(StaffStore(db).Save(staff.get(), &error) == StaffStore::SaveResult::Saved,
                     error);
       };
     },
     // Another seat changed the person's password.
     "update TEmployee set Pass = 'changed' where ID = ?",
     "select count(*) from TEmployee where ID = ? and Pass = 'changed'",
     "delete from TEmployee where ID = ?"},
    {"Supplier",
     [](TempAppFolder& f) {
       return static_cast<int>(f.Insert("insert into TProvider (ClientName) values ('丙公司')"));
     },
     [](Database& db, int id) -> Editor {
       auto supplier = std::make_shared<SupplierRecord>();
       EXPECT_EQ(SupplierStore(db).Read(id, supplier.get()), ReadResult::Found);
       return [&db, supplier] {
         supplier->Desp += u'甲';
         QString error;
         return Text(SupplierStore(db).Save(supplier.get(), &error), error);
       };
     },
     "update TProvider set Tele = '88886666' where ID = ?",
     "select count(*) from TProvider where ID = ? and Tele = '88886666'",
     "delete from TProvider where ID = ?"},
    {"Repair",
     [](TempAppFolder& f) {
       return static_cast<int>(f.Insert(
           "insert into TXZDetail (GGPID, OcrTime, XZContent) values (0, ?, '换灯管')", {Day(0)}));
     },
     [](Database& db, int id) -> Editor {
       auto repair = std::make_shared<Repairs::Record>();
       EXPECT_EQ(RepairStore(db).Read(id, repair.get()), ReadResult::Found);
       return [&db, repair] {
         repair->desp += u'甲';
         QString error;
         return Text(RepairStore(db).Save(repair.get(), &error), error);
       };
     },
     "update TXZDetail set SGStu = 2 where ID = ?",
     "select count(*) from TXZDetail where ID = ? and SGStu = 2",
     "delete from TXZDetail where ID = ?"},
    {"PictureChange",
     [](TempAppFolder& f) {
       // No contract is stored for the bill ID named here, so the store has to find the record
       // without one. It also starts without photos, which makes the count exactly 1 once seat B
       // has added its own.
       return static_cast<int>(
           f.Insert("insert into TChgRec (MainBillID, OcrTIme, ChgContent, ChgDate, DealStu) "
                    "values ('C202612140001', ?, '换春节画面', ?, 0)",
                    {Day(0), Day(5)}));
     },
     [](Database& db, int id) -> Editor {
       auto change = std::make_shared<PictureChange>();
       auto photos = std::make_shared<QList<PictureChangePhoto>>();
       EXPECT_EQ(PictureChangeStore(db).Read(id, change.get(), photos.get()), ReadResult::Found);
       return [&db, change, photos] {
         change->content += u'甲';
         QString error;
         return Text(PictureChangeStore(db).Save(change.get(), photos.get(), {}, &error), error);
       };
     },
     "insert into TChgRecPic (MainID, FJName, FileName) values (?, '结果', 'r.jpg')",
     "select count(*) from TChgRecPic where MainID = ?", "delete from TChgRec where ID = ?"},
    {"Prospect",
     [](TempAppFolder& f) {
       // A row of TBuy like the Client case's, but with ClientType 0. The harmless change sets it
       // to 1, and the editor opened before that must still be able to save.
       return static_cast<int>(
           f.Insert("insert into TBuy (Name, Mobile, ClientType, UserType) values ('丁公司', "
                    "'13900000000', 0, 0)"));
     },
     [](Database& db, int id) -> Editor {
       // The prospect, its follow-ups and its reservations are read together. Both lists start
       // empty, so the one follow-up seat B inserts gives the count of 1.
       auto client = std::make_shared<ProspectRecord>();
       auto followUps = std::make_shared<QList<FollowUpRecord>>();
       auto holds = std::make_shared<QList<ReservationRecord>>();
       EXPECT_EQ(ProspectStore(db).Read(id, client.get(), followUps.get(), holds.get()),
                 ReadResult::Found);
       return [&db, client, followUps, holds] {
         client->desp += u'甲';
         QString error;
         return Text(
             ProspectStore(db).Save(client.get(), followUps.get(), {}, holds.get(), {}, &error),
             error);
       };
     },
     "insert into TPreClientDetail (MainID, TrackerName, TrackDesp) values (?, '乙', '电话')",
     "select count(*) from TPreClientDetail where MainID = ?", "delete from TBuy where ID = ?",
     // A contract signed with it meanwhile.
     "update TBuy set ClientType = 1 where ID = ?"},
};

// Seat A works on the folder's own database, f.Dm(), and seat B on a second connection to the same
// folder. GoogleTest builds a new fixture for each test, so no case sees the rows of another.
class ConcurrentEditsTest : public ::testing::TestWithParam<StoreCase> {
 protected:
  void SetUp() override {
    // Set before the record is created and opened, so that whatever asks Dates for the time gets
    // the same answer on any day the tests run.
    Dates::SetClockOverride(QDateTime(QDate(2026, 12, 14), QTime(15, 0)));
    other_ = std::make_unique<Database>(f.Path(), AppSettings::Load(f.Path()));
    // A fatal failure here skips the test body, but TearDown still runs and gives the clock back.
    ASSERT_TRUE(other_->Open());
    id_ = GetParam().create(f);
  }
  // The override belongs to the program and not to the fixture, so it would reach into later tests
  // if it were left set.
  void TearDown() override { Dates::SetClockOverride({}); }

  // Seat B's write, on its own connection.
  void Other(const char* sql) {
    QString error;
    // ASSERT leaves only this function, not the test calling it. The test runs on, but is already
    // marked as failed with the database's error.
    ASSERT_TRUE(other_->Execute(QString::fromUtf8(sql), {id_}, &error)) << error.toStdString();
  }

  TempAppFolder f;
  // Declared after the folder and so destroyed before it: the second connection is gone by the
  // time the folder is.
  std::unique_ptr<Database> other_;
  int id_ = 0;
};

TEST_P(ConcurrentEditsTest, AChangeByAnotherSeatIsReportedNotOverwritten) {
  // The editor must be opened before seat B writes; opened afterwards it would already know the
  // new state and there would be no conflict to report.
  const Editor save = GetParam().open(f.Dm(), id_);
  Other(GetParam().otherChange);
  // Compares the whole text, so a save refused for some other reason, such as a locked database,
  // fails the test too.
  EXPECT_EQ(save(), QString::fromUtf8(kRecordChanged));
  EXPECT_EQ(f.Value(GetParam().otherSurvives, {id_}), "1");
  // Opened again, it saves, and saves again from the same editor.
  const Editor reopened = GetParam().open(f.Dm(), id_);
  // The second call succeeds only if the first save brought the editor's record up to date with
  // what it had just stored. Otherwise the editor would take its own save for another seat's
  // change.
  EXPECT_EQ(reopened(), "");
  EXPECT_EQ(reopened(), "");
  // Asked again because two saves have now gone through: an editor that has read seat B's change
  // must not undo it.
  EXPECT_EQ(f.Value(GetParam().otherSurvives, {id_}), "1");
}

TEST_P(ConcurrentEditsTest, ADeletionByAnotherSeatIsReportedNeverSaved) {
  const Editor save = GetParam().open(f.Dm(), id_);
  // Removes only the main row; the statements name no detail table. The save must go by the
  // missing main row, and must report it as gone rather than as changed.
  Other(GetParam().otherDeletes);
  EXPECT_EQ(save(), QString::fromUtf8(kRecordGone));
}

TEST_P(ConcurrentEditsTest, AChangeTheEditorNeverWritesIsNoConflict) {
  // The statement is optional. A case without one has nothing to try here and ends at once as
  // passed.
  if (!GetParam().harmless) return;
  const Editor save = GetParam().open(f.Dm(), id_);
  Other(GetParam().harmless);
  EXPECT_EQ(save(), "");
}

// The case name becomes the end of the test name, as in
// Stores/ConcurrentEditsTest.ADeletionByAnotherSeatIsReportedNeverSaved/Client. GoogleTest
// requires these to be unique and made of letters, digits and underscores, so a name such as
// "Lease payment" would not do.
INSTANTIATE_TEST_SUITE_P(Stores, ConcurrentEditsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Names edited in place (classes, cities): the name the user saw must still
// be the stored one.
struct RenameCase {
  // Shown only in failure messages, so unlike the names in StoreCase it may contain spaces.
  const char* name;
  const char* setUp;   // stores the record with the name "旧名" under key "0001" / 1
  const char* rename;  // seat B's rename to "乙名"
  const char* stored;  // the stored name
  const char* remove;  // seat B's deletion
  // Renames to "甲名" given the name the user last saw; false with the error when that is not the
  // stored one.
  std::function<bool(TempAppFolder&, const QString& seen, QString* error)> renameToMine;
};

// Each case goes through three states of one row. Seat B turns "旧名" into "乙名", so a rename that
// saw "旧名" is refused; one that saw "乙名" goes through and stores "甲名"; after the deletion a rename
// that saw "甲名" is told that the record is gone.
TEST(ConcurrentRenamesTest, ARenameByAnotherSeatIsReportedNotOverwritten) {
  const RenameCase cases[] = {
      {"billboard class",
       "insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) values ('0001', '旧名', "
       "' ', 0)",
       "update TGGPClass set TypeName = '乙名' where TypeCode = '0001'",
       "select TypeName from TGGPClass where TypeCode = '0001'", "delete from TGGPClass",
       [](TempAppFolder& f, const QString& seen, QString* error) {
         return BillboardClassStore(f.Dm()).Rename("0001", seen, "甲名", error);
       }},
      {"supplier class",
       "insert into TProviderClass (TypeCode, TypeName, ParTypeCode, nLeveal) values ('0001', "
       "'旧名', ' ', 0)",
       "update TProviderClass set TypeName = '乙名' where TypeCode = '0001'",
       "select TypeName from TProviderClass where TypeCode = '0001'", "delete from TProviderClass",
       [](TempAppFolder& f, const QString& seen, QString* error) {
         return SupplierStore(f.Dm()).RenameClass("0001", seen, "甲名", error);
       }},
  };
  for (const RenameCase& c : cases) {
    // The cases share one test, so this adds the case's name to any failure inside the loop. An
    // ASSERT that fails ends the whole test, including the cases still to come.
    SCOPED_TRACE(c.name);
    // A new folder per case, declared before the second connection so that the connection is
    // closed first.
    TempAppFolder f;
    f.Exec(c.setUp);
    Database other(f.Path(), AppSettings::Load(f.Path()));
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(other.Execute(c.rename));
    QString error;
    EXPECT_FALSE(c.renameToMine(f, "旧名", &error));
    EXPECT_EQ(error, QString::fromUtf8(kRecordChanged));
    // The refused rename must also have left seat B's name in place.
    EXPECT_EQ(f.Value(c.stored), "乙名");
    EXPECT_TRUE(c.renameToMine(f, "乙名", &error)) << error.toStdString();
    EXPECT_EQ(f.Value(c.stored), "甲名");
    ASSERT_TRUE(other.Execute(c.remove));
    // The name passed is the last one stored, so only the missing row can be the reason for the
    // refusal, and the error must say so.
    EXPECT_FALSE(c.renameToMine(f, "甲名", &error));
    EXPECT_EQ(error, QString::fromUtf8(kRecordGone));
  }
}

TEST(ConcurrentRenamesTest, ACityRenamedByAnotherSeatIsReported) {
  TempAppFolder f;
  // Cities are kept behind a store that opens the folder itself, so two instances play the two
  // seats without a Database object.
  AreaStore mine, theirs;
  ASSERT_TRUE(mine.Open(f.Path()));
  ASSERT_TRUE(theirs.Open(f.Path()));
  ASSERT_TRUE(mine.AddCity("330000", "旧名"));
  int id = 0;
  {
    // AddCity is not asked for an ID, so it is looked up by name. The inner block ends the query
    // before the other seat writes, leaving no select open on this connection meanwhile.
    QSqlQuery q(mine.Db());
    ASSERT_TRUE(q.exec("select id from TCustcity where city = '旧名'") && q.next());
    id = q.value(0).toInt();
  }
  ASSERT_TRUE(theirs.RenameCity(id, "旧名", "乙名"));
  QString error;
  // Still passes the name seen before seat B's rename. The next attempt passes "乙名", the stored
  // one, and succeeds with the same ID.
  EXPECT_FALSE(mine.RenameCity(id, "旧名", "甲名", &error));
  EXPECT_EQ(error, QString::fromUtf8(kRecordChanged));
  EXPECT_TRUE(mine.RenameCity(id, "乙名", "甲名", &error)) << error.toStdString();
}

}  // namespace

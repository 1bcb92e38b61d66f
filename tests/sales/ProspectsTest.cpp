// The follow-up of clients: the list and its latest note, the state that
// follows the follow-up records, the checks before saving, the file written
// in one transaction, deleting a client with its follow-up, reservations and
// their effect on the billboard lists, and turning reservations into a contract.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ContractFixture.h"
#include "billboards/BillboardStore.h"
#include "common/grid/DataGrid.h"
#include "datastore/RowWriter.h"
#include "sales/ContractEditorLogic.h"
#include "sales/IntentionLevelsDialog.h"
#include "sales/ProspectEditor.h"
#include "sales/ProspectFile.h"
#include "sales/ProspectStore.h"
#include "sales/ProspectsWindow.h"

namespace {

// Adds helpers that store prospects, notes and reservations directly in the tables, so that a test
// can create states such as an ended reservation without going through the classes under test.
class ProspectsTest : public ContractFixture {
 protected:
  void SetUp() override {
    ContractFixture::SetUp();
    // The levels belong to the whole application, not to one test, so the old text is kept for
    // TearDown to put back.
    savedLevels_ = App().para.intentionLevels;
    // Clients store their level as a place in this list counted from 0, so 0, 1 and 2 stand for
    // A级, B级 and C级 throughout these tests.
    App().para.intentionLevels = QStringLiteral("A级\nB级\nC级");
  }
  void TearDown() override {
    App().para.intentionLevels = savedLevels_;
    ContractFixture::TearDown();
  }

  // A prospect stored directly: state, next contact and level given.
  int Prospect(const QString& name, int state = 0, double nextTrack = 0, int level = 0,
               const QString& code = {}) {
    // ClientType 0 is a prospect and 1 a formal client. The state is 0 for tracking, 1 for dealt
    // and 2 for given up.
    return static_cast<int>(
        f.Insert("insert into TBuy (Name, Code, Mobile, ClientType, TrackStu, TrackDate, YXClass, "
                 "RecordDate, SalerID) values (?, ?, '13800000000', 0, ?, ?, ?, ?, ?)",
                 {name, code, state, nextTrack, level, Day(-3), salesperson_}));
  }
  // The step is stored as the result of the contact and uses the same numbers as the client's
  // state.
  void Note(int client, double date, const QString& note, int step = 0) {
    f.Exec(
        "insert into TPreClientDetail (MainID, TrackDate, TrackDesp, TrackResult) values (?, ?, "
        "?, ?)",
        {client, date, note, step});
  }
  // Without an end the reservation runs for 20 more days. The board must already exist, because
  // its code is read from the billboard table during the insert.
  int Hold(int client, int board, int deal = 0, double end = 0) {
    return static_cast<int>(f.Insert(
        "insert into TPreHoldDetail (MainID, GGPID, GGPCode, PreHoldStart, PreHoldEnd, DealStu) "
        "values (?, ?, (select GGPCode from TGGP where ID = ?), ?, ?, ?)",
        {client, board, board, Day(-5), end ? end : Day(20), deal}));
  }
  // Keeps the order of the list, so the expected names check the sorting as well.
  QStringList Names(const ProspectFilter& filter) {
    GridDataset rows;
    QString error;
    EXPECT_TRUE(rows.Load(f.Db(), ProspectStore::ListQuery(filter), &error)) << error.toStdString();
    QStringList out;
    for (int r = 0; r < rows.RowCount(); ++r) out << rows.At(r, rows.FieldIndex("Name")).toString();
    return out;
  }
  // A prospect file ready to save: name, mobile, a future next contact.
  static void Fill(ProspectFile& file, const QString& name) {
    file.Client().name = name;
    file.Client().mobile = "13912345678";
    // A next contact after today satisfies the check for clients still being tracked, so tests
    // with follow-up records can save.
    file.Client().nextTrack = Day(3);
  }
  static FollowUpRecord Record(double date, int step, const QString& note = "电话沟通") {
    FollowUpRecord r;
    r.date = date;
    r.step = step;
    r.note = note;
    return r;
  }
  // The codes of the billboards the status list shows as reserved ("仅预留").
  QStringList ReservedBoards() {
    BillboardFilter filter;
    filter.reserve = 2;
    GridDataset rows;
    QString error;
    EXPECT_TRUE(BillboardStore(f.Dm()).LoadStatusList({}, filter, {}, &rows, &error))
        << error.toStdString();
    QStringList out;
    for (int r = 0; r < rows.RowCount(); ++r)
      out << rows.At(r, rows.FieldIndex("GGPCode")).toString();
    // Sorted here so that the tests don't depend on the order of the status list.
    out.sort();
    return out;
  }

  QString savedLevels_;
};

TEST_F(ProspectsTest, ListFiltersAndTheLatestNote) {
  // Due today at 9:00 with level B级 and short code J, so this client is the one that several of
  // the cases below must find.
  const int a = Prospect("甲", 0, Day(0, 9), 1, "J");
  Prospect("乙", 0, Day(1), 0);
  Prospect("丙", 2, Day(-5), 2);
  Prospect("丁", 1, Day(-5), 0);
  // Stored out of order: the latest by date is the one the list shows.
  Note(a, Day(-1, 10), "昨天");
  Note(a, Day(-3), "三天前");
  auto with = [](auto set) {
    ProspectFilter fl;
    set(fl);
    return fl;
  };
  struct Case {
    const char* name;
    ProspectFilter filter;
    QStringList names;
  };
  // The default filter shows clients being tracked, the fixture's formal client among them. For
  // dueNow, 乙 is due tomorrow and so too late, while 丙 and 丁 have dates in the past but are given
  // up and dealt; 甲 alone is left.
  const QList<Case> cases{
      {"tracking: formal clients too", {}, {"乙", "杭州绿源食品有限公司", "甲"}},
      {"due now: tracking and next contact before tomorrow",
       with([](auto& fl) { fl.dueNow = true; }),
       {"甲"}},
      {"all states",
       with([](auto& fl) { fl.state = ProspectFilter::kAllStates; }),
       {"丁", "丙", "乙", "杭州绿源食品有限公司", "甲"}},
      {"given up", with([](auto& fl) { fl.state = 2; }), {"丙"}},
      {"level",
       with([](auto& fl) {
         // 丙 is given up, so without all states the default filter would hide it and the level
         // could find nothing.
         fl.state = ProspectFilter::kAllStates;
         fl.level = 2;
       }),
       {"丙"}},
      {"short code", with([](auto& fl) { fl.client = "j"; }), {"甲"}},
      {"salesperson", with([](auto& fl) { fl.salesperson = "建国"; }), {"乙", "甲"}},
      {"hostile", with([](auto& fl) { fl.client = "' or 1=1 --"; }), {}},
  };
  for (const Case& c : cases) {
    QStringList got = Names(c.filter);
    EXPECT_EQ(got, c.names) << c.name;
  }
  GridDataset rows;
  ASSERT_TRUE(rows.Load(f.Db(), ProspectStore::ListQuery({})));
  for (int r = 0; r < rows.RowCount(); ++r)
    if (rows.At(r, rows.FieldIndex("Name")) == "甲") {
      EXPECT_EQ(rows.At(r, rows.FieldIndex("LastTrackDesp")).toString(), "昨天");
    }
}

TEST_F(ProspectsTest, StateFollowsTheLatestRecord) {
  ProspectFile file(f.Dm());
  // Opening -1 starts a new, empty file that has no row in the database yet.
  ASSERT_EQ(file.Open(-1), ReadResult::Found);
  EXPECT_EQ(file.Client().state, FollowUp::kTracking);
  // The state is never set by hand here: adding, changing or deleting a record makes the file
  // derive it again from the latest one. Step 0 means tracking, 1 dealt and 2 given up.
  file.AddFollowUp(Record(Day(-2), 0));
  file.AddFollowUp(Record(Day(-1), 2, "预算不够"));
  EXPECT_EQ(file.Client().state, FollowUp::kGivenUp);
  file.AddFollowUp(Record(Day(0), 1));
  EXPECT_EQ(file.Client().state, FollowUp::kDealt);

  // Deleting the selected record, not the latest: the latest still decides.
  file.DeleteFollowUp(0);
  ASSERT_EQ(file.FollowUps().size(), 2);
  EXPECT_EQ(file.FollowUps()[0].note, "预算不够");
  EXPECT_EQ(file.Client().state, FollowUp::kDealt);
  // Deleting the latest: the one before it decides again.
  file.DeleteFollowUp(file.LatestFollowUp());
  EXPECT_EQ(file.Client().state, FollowUp::kGivenUp);
  // Changing the deciding record counts as much as adding one: step 0 brings a client who had
  // given up back to tracking.
  file.ChangeFollowUp(0, Record(Day(-1), 0));
  EXPECT_EQ(file.Client().state, FollowUp::kTracking);
  file.DeleteFollowUp(0);
  // With no records left the client counts as being tracked, as in a new file.
  EXPECT_EQ(file.Client().state, FollowUp::kTracking);
}

TEST_F(ProspectsTest, ChecksBeforeSaving) {
  // Owns the short code that the last case tries to use again.
  Prospect("已有", 0, 0, 0, "YY");
  struct Case {
    const char* name;
    std::function<void(ProspectFile&)> change;
    ProspectFile::Field field;
    QString message;
  };
  // The returned field tells the editor which input to correct. The next contact is checked just
  // when the latest record says tracking; without records, or after giving up, today is accepted.
  const QList<Case> cases{
      {"ok", [](ProspectFile&) {}, ProspectFile::Field::None, ""},
      {"no name", [](ProspectFile& p) { p.Client().name = "  "; }, ProspectFile::Field::Name,
       "顾客名称必须输入！"},
      {"no mobile", [](ProspectFile& p) { p.Client().mobile.clear(); }, ProspectFile::Field::Mobile,
       "顾客手机号务必输入！"},
      {"tracking, next contact today",
       [](ProspectFile& p) {
         p.AddFollowUp(Record(Day(0), 0));
         // Even 23:00 today is not enough: the next contact must fall on a later day.
         p.Client().nextTrack = Day(0, 23);
       },
       ProspectFile::Field::NextTrack, "您选择了继续跟踪，但没有正确设置下次跟踪的时间！"},
      {"given up, next contact today",
       [](ProspectFile& p) {
         p.AddFollowUp(Record(Day(0), 2));
         p.Client().nextTrack = Day(0);
       },
       ProspectFile::Field::None, ""},
      {"tracking without records, next contact today",
       [](ProspectFile& p) { p.Client().nextTrack = Day(0); }, ProspectFile::Field::None, ""},
      {"short code of another client", [](ProspectFile& p) { p.Client().code = "YY"; },
       ProspectFile::Field::Code, "简码“YY”已经是顾客“已有”的简码，请修改简码！"},
  };
  for (const Case& c : cases) {
    ProspectFile file(f.Dm());
    ASSERT_EQ(file.Open(-1), ReadResult::Found);
    // Each case starts from a file that passes the check and then changes what it is about, so the
    // reported problem can be traced to that change.
    Fill(file, "新顾客");
    c.change(file);
    const ProspectFile::Problem p = file.Check();
    EXPECT_EQ(p.field, c.field) << c.name;
    EXPECT_EQ(p.message, c.message) << c.name;
  }
}

TEST_F(ProspectsTest, SaveIsOneTransactionAndLeavesSettledReservationsAlone) {
  const int b1 = Board("B1"), b2 = Board("B2"), b3 = Board("B3");
  ProspectFile file(f.Dm());
  ASSERT_EQ(file.Open(-1), ReadResult::Found);
  Fill(file, "绿源");
  // The times are given on purpose: the period must be stored as whole days, which the check on
  // PreHoldStart below relies on.
  file.Client().holdStart = Day(1, 15);
  file.Client().holdEnd = Day(30, 15);
  file.AddFollowUp(Record(Day(0), 0));
  EXPECT_EQ(file.AddReservation(b1), ProspectFile::Added::Yes);
  ReservationRecord shown;
  // The second argument receives the reservation already in the file, so that the message can name
  // its board.
  EXPECT_EQ(file.AddReservation(b1, &shown), ProspectFile::Added::AlreadyThere);
  EXPECT_EQ(ProspectFile::DuplicateText(shown), "您选择的广告位：[B1:人民路B1]已经添加！");
  // No billboard has this id, so nothing is added to the file.
  EXPECT_EQ(file.AddReservation(9999), ProspectFile::Added::BoardGone);

  // A failing reservation row takes the client and its records with it.
  f.Refuse("NoHolds", "before insert", "TPreHoldDetail", "no");
  QString error;
  EXPECT_FALSE(file.Save(&error));
  // The client row is needed before the reservation rows can refer to it, so it has to be rolled
  // back when one of them fails.
  EXPECT_EQ(Value("select count(*) from TBuy where Name = '绿源'"), "0");
  EXPECT_EQ(Count("TPreClientDetail"), 0);
  f.Allow("NoHolds", "TPreHoldDetail");

  // The same object is saved again, so the failed attempt must have left it usable as a new file.
  ASSERT_TRUE(file.Save(&error)) << error.toStdString();
  const int id = file.Client().id;
  EXPECT_EQ(Value("select PreHoldStart from TPreHoldDetail where MainID = ?", {id}).toDouble(),
            Day(1));  // dates without time
  EXPECT_EQ(Value("select TrackResultDesp from TPreClientDetail where MainID = ?", {id}),
            "继续跟踪");

  // A dealt and a cancelled reservation keep their period when the file is saved again.
  const int dealt = Hold(id, b2, ReservationRecord::kDealt, Day(10));
  const int cancelled = Hold(id, b3, ReservationRecord::kCancelled, Day(10));
  ProspectFile again(f.Dm());
  ASSERT_EQ(again.Open(id), ReadResult::Found);
  // The period is kept once for the client and applied to the open reservations: B1 moves to day
  // 60, while the two settled ones stay at day 10.
  again.Client().holdEnd = Day(60);
  ASSERT_TRUE(again.Save(&error)) << error.toStdString();
  for (const int hold : {dealt, cancelled})
    EXPECT_EQ(Value("select PreHoldEnd from TPreHoldDetail where ID = ?", {hold}).toDouble(),
              Day(10));
  EXPECT_EQ(Value("select PreHoldEnd from TPreHoldDetail where MainID = ? and DealStu = 0", {id})
                .toDouble(),
            Day(60));

  // The file of a client deleted meanwhile is not "saved".
  f.Exec("delete from TBuy where ID = ?", {id});
  // The file still holds the id of the deleted client. Saving must notice that the update finds no
  // row, and not report success.
  EXPECT_FALSE(again.Save(&error));
  EXPECT_EQ(error, kRecordGone);
}

TEST_F(ProspectsTest, DealtClientBecomesFormalAndFormalClientsStayFormal) {
  ProspectFile file(f.Dm());
  ASSERT_EQ(file.Open(-1), ReadResult::Found);
  Fill(file, "成交客户");
  file.AddFollowUp(Record(Day(0), 1));
  ASSERT_TRUE(file.Save());
  // Saving a file whose latest record says dealt turns the prospect into a formal client.
  EXPECT_EQ(Value("select ClientType from TBuy where ID = ?", {file.Client().id}), "1");
  ProspectFile reopened(f.Dm());
  ASSERT_EQ(reopened.Open(file.Client().id), ReadResult::Found);
  // Once the deal has been saved, reopening the file gives a read-only one.
  EXPECT_TRUE(reopened.IsReadOnly());

  // A formal client loaded into a new file goes back to tracking, not to prospect.
  ProspectFile loaded(f.Dm());
  ASSERT_EQ(loaded.Open(-1), ReadResult::Found);
  // Fills a file opened as new with a client that is already stored; tracking starts afresh, but
  // the client type stays.
  ASSERT_EQ(loaded.LoadExisting(client_), ReadResult::Found);
  EXPECT_EQ(loaded.Client().state, FollowUp::kTracking);
  EXPECT_EQ(loaded.Client().clientType, 1);
  EXPECT_FALSE(loaded.IsReadOnly());
  loaded.Client().nextTrack = Day(3);
  ASSERT_TRUE(loaded.Save());
  EXPECT_EQ(Value("select ClientType from TBuy where ID = ?", {client_}), "1");

  // Even a file opened before the client turned formal keeps it formal.
  const int p = Prospect("意向");
  ProspectFile stale(f.Dm());
  ASSERT_EQ(stale.Open(p), ReadResult::Found);
  // Changes the type behind the back of the open file, which still remembers a prospect. Writing
  // the remembered type back would undo the change.
  f.Exec("update TBuy set ClientType = 1 where ID = ?", {p});
  stale.Client().nextTrack = Day(3);
  ASSERT_TRUE(stale.Save());
  EXPECT_EQ(Value("select ClientType from TBuy where ID = ?", {p}), "1");
}

TEST_F(ProspectsTest, DeleteTakesFollowUpsAndReservationsOrIsRefused) {
  const int board = Board("B1");
  const int p = Prospect("删除我");
  Note(p, Day(-1), "note");
  Hold(p, board);
  Hold(p, board, ReservationRecord::kCancelled);
  const int other = Prospect("别人");
  Note(other, Day(-1), "keep");
  Hold(other, board);
  ProspectStore store(f.Dm());
  // Notes and reservations don't count as use, since they are deleted with the client.
  EXPECT_EQ(store.CheckDelete(p).use, References::Use::Unused);
  EXPECT_EQ(store.CheckDelete(client_).use, References::Use::Unused);
  Book(board, Day(40), Day(50));  // a contract of the fixture's client
  // The contract made by Book refers to this client, so the same question now gets the opposite
  // answer.
  EXPECT_EQ(store.CheckDelete(client_).use, References::Use::Used);

  // A failing step leaves everything.
  f.Refuse("KeepHolds", "before delete", "TPreHoldDetail", "no");
  // Whichever table the store empties first, the refused reservation rows must bring back the
  // notes and leave the client.
  EXPECT_FALSE(store.Delete(p));
  EXPECT_EQ(Value("select count(*) from TPreClientDetail where MainID = ?", {p}), "1");
  EXPECT_EQ(Value("select count(*) from TBuy where ID = ?", {p}), "1");
  f.Allow("KeepHolds", "TPreHoldDetail");

  ASSERT_TRUE(store.Delete(p));
  for (const char* table : {"TPreClientDetail", "TPreHoldDetail"})
    EXPECT_EQ(Value(QStringLiteral("select count(*) from %1 where MainID = ?").arg(table), {p}),
              "0")
        << table;
  EXPECT_EQ(Value("select count(*) from TBuy where ID = ?", {p}), "0");
  // The other client's rows must survive, which shows that the deletion is limited to one MainID.
  EXPECT_EQ(Value("select count(*) from TPreClientDetail where MainID = ?", {other}), "1");
  EXPECT_EQ(Value("select count(*) from TPreHoldDetail where MainID = ?", {other}), "1");
}

// Follows four reservations from the status list into a contract. B2 ended yesterday and B3 is
// cancelled, so neither marks its board, while B1 still does on its last day.
TEST_F(ProspectsTest, ReservationsMarkBoardsUntilDealtCancelledOrEnded) {
  const int b1 = Board("B1"), b2 = Board("B2"), b3 = Board("B3"), b4 = Board("B4");
  const int p = Prospect("预留客户");
  Hold(p, b1, 0, Day(0));  // ends today: still reserved
  Hold(p, b2, 0, Day(-1));
  Hold(p, b3, ReservationRecord::kCancelled);
  Hold(p, b4);
  EXPECT_EQ(ReservedBoards(), (QStringList{"B1", "B4"}));

  // Turning them into a contract deals the reservations of its billboards
  // and makes the client formal; the boards are then booked, not reserved.
  ContractEditorLogic logic(f.Dm());
  ContractEditorLogic::OpenRequest request;
  request.presetClient = p;
  // Asks the contract editor to start with a line for each board the preset client has reserved.
  request.reservedBoards = true;
  ASSERT_TRUE(logic.Open(nullptr, request));
  // The ended and the cancelled reservation get a line as well, so there are four lines and not
  // two.
  EXPECT_EQ(logic.Lines().size(), 4u);
  // The request fills in the client and the boards; salesperson and period still have to be given
  // before saving.
  logic.ChooseSalesperson(salesperson_, "王建国");
  SetPeriod(logic, 1, 30);
  ASSERT_TRUE(logic.Save(nullptr)) << prompter.Texts().join("\n").toStdString();
  EXPECT_EQ(ReservedBoards(), QStringList());
  EXPECT_EQ(Value("select ClientType from TBuy where ID = ?", {p}), "1");
  // B1, B4 and the ended B2 become dealt; the cancelled reservation keeps its status even though
  // its board is in the contract.
  EXPECT_EQ(Value("select count(*) from TPreHoldDetail where MainID = ? and DealStu = 1", {p}),
            "3");

  // The file opened before shows them dealt once the contract is saved.
  ProspectFile file(f.Dm());
  ASSERT_EQ(file.Open(p), ReadResult::Found);
  // The file lists all reservations whatever their status, the cancelled one included.
  EXPECT_EQ(file.Reservations().size(), 4);
}

TEST_F(ProspectsTest, EditorShortCodeBatchAddAndContract) {
  const int b1 = Board("B1"), b2 = Board("B2");
  Prospect("老客户", 0, 0, 0, "LKH");
  ProspectEditor w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "新增潜在顾客档案");
  // The client has no row yet, so there is no id to hand to a contract.
  EXPECT_FALSE(w.cmdToContract->isEnabled());  // nothing to turn into a contract yet

  // The short code follows the name until the user types into it.
  auto type = [](QLineEdit* edit, const QString& text) {
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
  };
  type(w.editName, "北京");
  // BJ are the pinyin initials of 北京.
  EXPECT_EQ(w.editCode->text(), "BJ");
  type(w.editCode, "LKH");
  type(w.editName, "北京城");
  // The code typed by the user must survive the second change of the name; otherwise it would be
  // replaced by initials again.
  EXPECT_EQ(w.editCode->text(), "LKH");
  w.editMobile->setText("13900001111");
  EXPECT_FALSE(w.SaveData());
  EXPECT_EQ(prompter.LastText(), "简码“LKH”已经是顾客“老客户”的简码，请修改简码！");

  // 批量增加 takes the billboards chosen in the chooser.
  nav.chooseBillboards = [&](QList<int>* ids) {
    *ids = {b2, b1};
    return true;
  };
  w.cmdAddReservations->click();
  EXPECT_EQ(w.reservationGrid->RowCount(), 2);
  // The chooser returns the same two boards. Both are refused, and a single message names them in
  // the order chosen, one line each.
  w.cmdAddReservations->click();
  EXPECT_EQ(prompter.LastText(),
            "您选择的广告位：[B2:人民路B2]已经添加！\n"
            "您选择的广告位：[B1:人民路B1]已经添加！\n");
  EXPECT_EQ(w.reservationGrid->RowCount(), 2);

  // Replaces the code that belongs to the other client, the one thing that stopped the first save.
  w.editCode->setText("BJC");
  ASSERT_TRUE(w.SaveData()) << prompter.LastText().toStdString();
  // The reservations were held in the file until now and are written with the client, whose new id
  // ends up in ActID.
  EXPECT_EQ(Value("select count(*) from TPreHoldDetail where MainID = ?", {w.ActID}), "2");

  // Reopened, 预留转合同 asks the navigator for a contract with the reservations.
  ProspectEditor again;
  // Must be set before ReadyData, which decides by it between a new file and an existing one.
  again.ActID = w.ActID;
  ASSERT_TRUE(again.ReadyData());
  EXPECT_EQ(again.windowTitle(), "修改潜在顾客档案");
  ASSERT_TRUE(again.cmdToContract->isEnabled());
  nav.calls.clear();
  again.cmdToContract->click();
  // The final 1 asks for the reservations to be taken over; the list window's contract button
  // passes 0.
  EXPECT_EQ(nav.calls, QStringList{QStringLiteral("NewContractForClient(%1,1)").arg(w.ActID)});
}

TEST_F(ProspectsTest, NameOfAnExistingClientLoadsIt) {
  Prospect("老客户", 2, 0, 1);
  ProspectEditor w;
  ASSERT_TRUE(w.ReadyData());
  w.editName->setText("老客户");
  // Queued first, because NameLeft asks its question before it returns.
  prompter.Reply(true);
  // Called directly, since setting the text doesn't move the focus out of the field.
  w.NameLeft();
  EXPECT_EQ(prompter.LastText(), "名称为：老客户的顾客已经存在，是否立即调入修改？");
  // Stored as given up, the client goes back to tracking when loaded into a new file. Level 1 is
  // the second entry, B级.
  EXPECT_EQ(w.editState->text(), "正在跟踪");
  EXPECT_EQ(w.cmbLevel->currentText(), "B级");
  // The file now stands for the stored client, so saving will update that row and not add a second
  // client of the same name.
  EXPECT_FALSE(w.File().IsNew());
}

TEST_F(ProspectsTest, ListWindowDeletesAndOpensContracts) {
  const int p = Prospect("潜在甲", 0, Day(-1));
  Note(p, Day(-2), "第一次");
  ProspectsWindow w;
  ASSERT_TRUE(w.ReadyData());
  // The fixture's formal client passes the default filter but isn't shown here, so the window
  // opens with a narrower one. The prospect's contact was due yesterday.
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  w.Grid()->SetCurrentRow(0);
  // Selecting a client loads its notes into the lower grid.
  EXPECT_EQ(w.followUpGrid->RowCount(), 1);
  nav.calls.clear();
  w.cmdContract->click();
  // The final 0 means a contract for the client without its reservations.
  EXPECT_EQ(nav.calls, QStringList{QStringLiteral("NewContractForClient(%1,0)").arg(p)});

  prompter.Reply(true);
  w.cmdDelete->click();
  EXPECT_EQ(prompter.LastText(), "您确认删除选定顾客资料吗？");
  EXPECT_EQ(w.Grid()->RowCount(), 0);
  // The note stored above went with the client.
  EXPECT_EQ(Count("TPreClientDetail"), 0);

  // A read error shows the list's own message.
  f.DropTable("TPreClientDetail");
  // The list query reads the latest note from the dropped table, so running it again must fail and
  // show the message.
  w.Panel()->RunQuery();
  EXPECT_EQ(prompter.LastText(), "读取数据库发生错误！");
}

// Clients store a place in the list and not its text, so a shorter list would leave some of them
// without a level. The stored 2 is the third place, and at least three lines are therefore
// required.
TEST_F(ProspectsTest, IntentionLevelsAreStoredByTheirPlace) {
  Prospect("C级客户", 0, 0, 2);
  IntentionLevelsDialog d;
  ASSERT_TRUE(d.ReadyData());
  EXPECT_EQ(d.memLevels->toPlainText(), "A级\nB级\nC级");
  d.memLevels->setPlainText("A级\nB级");
  EXPECT_FALSE(d.SaveData());
  EXPECT_EQ(prompter.LastText(), "已有顾客的意向等级是第3级，等级列举不能少于3行！");
  // The blank lines at the end must not become levels of their own.
  d.memLevels->setPlainText("A级\nB级\nC级\nD级\nE级\n\n");
  ASSERT_TRUE(d.SaveData());
  EXPECT_EQ(App().para.intentionLevels, "A级\nB级\nC级\nD级\nE级");
  // The save has to reach both the running application and the parameter table, or the two would
  // differ after a restart.
  EXPECT_EQ(Value("select YXClass from TPara"), "A级\nB级\nC级\nD级\nE级");
  ProspectEditor w;
  ASSERT_TRUE(w.ReadyData());
  // An editor opened afterwards offers the new list at once, without the blank lines.
  EXPECT_EQ(w.cmbLevel->count(), 5);
}

}  // namespace

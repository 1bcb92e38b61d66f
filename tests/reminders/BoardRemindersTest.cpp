// The up-picture and expiry reminders: which boards are listed, which
// contract a row is about (its columns, "上画执行" and the row leaving the
// list follow the same one), the filters, and the installers' print rows.
#include <QPushButton>
#include <QTest>

#include "billboards/BillboardStatusFixture.h"
#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "datastore/RowWriter.h"
#include "reminders/BoardReminderWindow.h"
#include "reminders/InstallerList.h"
#include "reminders/ReminderStore.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

namespace {

// The helpers run the store's own queries on the fixture's database, so most tests here judge the
// dataset with no window involved. Loading goes through one function that also checks for success,
// which keeps a failed query from passing as an empty list.
class BoardRemindersTest : public BillboardStatusFixture {
 protected:
  // With the defaults nothing is filtered and the span is ten days counted from today, so Day(9,
  // 23) is the last hour used here that still falls inside and Day(10, 0) is already outside.
  GridDataset UpPicture(const BillboardFilter& filter = {}, int days = 10) {
    return Load(ReminderStore::UpPictureQuery(filter, days));
  }
  GridDataset Expiry(const BillboardFilter& filter = {}, int days = 10) {
    return Load(ReminderStore::ExpiryQuery(filter, days));
  }
  // EXPECT is used because ASSERT needs a function returning void. A failed load therefore marks
  // the test as failed with the database's message, and the caller still gets a dataset to go on
  // with.
  GridDataset Load(const GridQuery& q) {
    GridDataset rows;
    QString error;
    EXPECT_TRUE(rows.Load(f.Db(), q, &error)) << error.toStdString();
    return rows;
  }
  // The advertising text is built from the client's name, so a row that mixes columns of two
  // contracts shows up at once: "甲公司" must come with "甲公司的广告". The contract's ID is returned, not
  // the line's, because marking and the ContractID column work on contracts.
  int ContractFor(int board, double start, double end, const QString& client) {
    const int c = Contract(start, end, Client(client), client + "的广告");
    Line(c, board);
    return c;
  }
};

// The span is half open, from the start of today up to but excluding the start of day 10. Day(0,
// 0) is therefore listed although that hour may have passed, while Day(-1, 23) is not.
TEST_F(BoardRemindersTest, UpPictureListsContractsStartingWithinTheDays) {
  struct Case {
    const char* code;
    double start;
    // Goes into SHHintBZ. Only 1 takes a contract off the list; MARK2 shows that a query testing
    // for "not zero" would lose rows.
    int mark;
    // Goes into UseStu. Only 1 is listed, so both 0 and 2 keep a board out even when its contract
    // is due.
    int enabledState;
    bool listed;
  };
  const QList<Case> cases{
      {"TODAY0", Day(0, 0), 0, 1, true},       {"TODAY23", Day(0, 23), 0, 1, true},
      {"DAY9", Day(9, 23), 0, 1, true},        {"DAY10", Day(10, 0), 0, 1, false},
      {"YESTERDAY", Day(-1, 23), 0, 1, false}, {"MARKED", Day(2), 1, 1, false},
      {"MARK2", Day(2), 2, 1, true},           {"OFF", Day(2), 0, 0, false},
      {"PAUSED", Day(2), 0, 2, false},
  };
  for (const Case& c : cases) {
    const int board = Board(c.code, {{"UseStu", c.enabledState}});
    const int contract = Book(board, c.start, c.start + 30);
    // Booking has no argument for the mark, so it is set afterwards, and by ID so that the other
    // cases' contracts keep theirs.
    f.Exec("update TContract set SHHintBZ = ? where ID = ?", {c.mark, contract});
  }
  const GridDataset rows = UpPicture();
  // A board missing from the list yields an invalid value, which lets one comparison cover both
  // the listed and the unlisted cases.
  for (const Case& c : cases) EXPECT_EQ(ValueOf(rows, c.code, "ID").isValid(), c.listed) << c.code;
}

TEST_F(BoardRemindersTest, UpPictureRowIsAboutTheContractThatIsDue) {
  const int board = Board("B1");
  // An older contract starts in five days; a newer line of the board starts
  // next month, and an earlier-starting one is already up.
  const int due = ContractFor(board, Day(5), Day(60), "甲公司");
  ContractFor(board, Day(40), Day(90), "乙公司");
  const int up = ContractFor(board, Day(2), Day(30), "丙公司");
  f.Exec("update TContract set SHHintBZ = 1 where ID = ?", {up});
  // Entered last but due after the first one, so neither the order of entry nor the highest ID can
  // pass for the order of start dates.
  const int second = ContractFor(board, Day(8), Day(50), "丁公司");

  GridDataset rows = UpPicture();
  // Four contracts hang on this board, two of them unmarked and due within ten days, yet the board
  // gets one row.
  ASSERT_EQ(rows.RowCount(), 1);
  // Days 2, 5, 8 and 40 are the candidates: 2 is marked and 40 is too far off, which leaves 5 as
  // the earliest. All four columns have to come from that same contract.
  EXPECT_EQ(ValueOf(rows, "B1", "ContractID").toInt(), due);
  EXPECT_EQ(ValueOf(rows, "B1", "ClientName").toString(), "甲公司");
  EXPECT_EQ(ValueOf(rows, "B1", "PubContent").toString(), "甲公司的广告");
  EXPECT_EQ(ValueOf(rows, "B1", "PubStart").toDouble(), Day(5));

  // Marking that contract brings the next due one onto the row; marking it
  // too takes the row away.
  ReminderStore store(f.Dm());
  ASSERT_TRUE(store.SetPicturesUp(due, true));
  EXPECT_TRUE(store.PicturesUp(due));
  rows = UpPicture();
  EXPECT_EQ(ValueOf(rows, "B1", "ContractID").toInt(), second);
  ASSERT_TRUE(store.SetPicturesUp(second, true));
  // The contract starting on day 40 is still unmarked but lies outside the ten days, so it must
  // not step in once days 5 and 8 are marked.
  EXPECT_EQ(UpPicture().RowCount(), 0);
  ASSERT_TRUE(store.SetPicturesUp(second, false));
  // Taking the mark back writes 0, which puts the contract among the unmarked ones again.
  EXPECT_EQ(f.Value("select SHHintBZ from TContract where ID = ?", {second}), "0");

  QString error;
  // An update that meets no row is no database error in itself, so the store has to report the
  // missing contract as a failure of its own.
  EXPECT_FALSE(store.SetPicturesUp(99999, true, &error));
  EXPECT_EQ(error, kRecordGone);
}

// The same half-open span as for the pictures, applied to the end date: a contract ending at 23:00
// today is still listed, one that ended at 23:00 yesterday is not.
TEST_F(BoardRemindersTest, ExpiryRowIsAboutTheFirstEndingContract) {
  struct Case {
    const char* code;
    double end;
    bool listed;
  };
  const QList<Case> cases{{"LATER_TODAY", Day(0, 23), true},
                          {"DAY9", Day(9, 20), true},
                          {"DAY10", Day(10, 0), false},
                          {"ENDED", Day(-1, 23), false}};
  for (const Case& c : cases) Book(Board(c.code), Day(-30), c.end);
  Book(Board("OFF", {{"UseStu", 0}}), Day(-30), Day(3));

  // A contract ending in three days with a follow-on already signed: the row
  // shows the ending contract, its client included.
  const int board = Board("RENEWED");
  const int ending = ContractFor(board, Day(-60), Day(3, 18), "老客户");
  // This is the newer line of the board and ends far outside the ten days. A row built from the
  // board's latest contract would show this client beside the other contract's end date.
  ContractFor(board, Day(4), Day(200), "新客户");

  const GridDataset rows = Expiry();
  for (const Case& c : cases) EXPECT_EQ(ValueOf(rows, c.code, "ID").isValid(), c.listed) << c.code;
  EXPECT_FALSE(ValueOf(rows, "OFF", "ID").isValid());
  EXPECT_EQ(ValueOf(rows, "RENEWED", "ContractID").toInt(), ending);
  EXPECT_EQ(ValueOf(rows, "RENEWED", "PubEnd").toDouble(), Day(3, 18));
  EXPECT_EQ(ValueOf(rows, "RENEWED", "ClientName").toString(), "老客户");
}

// Both boards are booked from day 1 to day 5, so they are due for pictures and for expiry alike,
// and each case can be run against both queries with one expected result.
TEST_F(BoardRemindersTest, FiltersMatchTheSuggestedFieldsWithTypedTextBound) {
  const int zhang = Staff("张三");
  Book(Board("HZ1", {{"Address", "文三路"}, {"AreaClass", "西湖区"}, {"SalerID", zhang}}), Day(1),
       Day(5));
  Book(Board("B50%", {{"AreaClass", "滨江区"}, {"DRoute", "2号线"}}), Day(1), Day(5));
  // Each case sets one field and leaves the others at their defaults, so a wrong result points to
  // that field's condition.
  auto with = [](auto set) {
    BillboardFilter fl;
    set(fl);
    return fl;
  };
  struct Case {
    const char* name;
    BillboardFilter filter;
    QStringList codes;
  };
  // The typed percent sign has to match only the code containing it; as a wildcard it would list
  // both boards. The quoted text is likewise compared as a plain code and finds nothing.
  const QList<Case> cases{
      {"place is the suggested area", with([](auto& fl) { fl.place = "滨江区"; }), {"B50%"}},
      {"place is an address", with([](auto& fl) { fl.place = "文三"; }), {"HZ1"}},
      {"percent literal", with([](auto& fl) { fl.code = "%"; }), {"B50%"}},
      {"hostile", with([](auto& fl) { fl.code = "' or 1=1 --"; }), {}},
      {"route", with([](auto& fl) { fl.route = "2号"; }), {"B50%"}},
      {"salesperson", with([](auto& fl) { fl.salesperson = "张"; }), {"HZ1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Codes(UpPicture(c.filter)), c.codes) << c.name;
    EXPECT_EQ(Codes(Expiry(c.filter)), c.codes) << c.name;
  }
}

TEST_F(BoardRemindersTest, InstallerListPicturesAndRows) {
  struct Case {
    QSize size;
    QSize scaled;
  };
  // Pictures are brought to a height of 160 with their proportions kept: 100x300 gives 100 * 160 /
  // 300 = 53. For 1x1000 the width would come to 0.16, so it is held at one pixel. An empty
  // picture stays null.
  const QList<Case> cases{
      {{320, 80}, {640, 160}}, {{100, 300}, {53, 160}}, {{1, 1000}, {1, 160}}, {{0, 0}, {}}};
  for (const Case& c : cases) {
    QImage picture;
    if (!c.size.isEmpty()) {
      picture = QImage(c.size, QImage::Format_RGB32);
      // A new QImage has uninitialised pixels, so it is filled before being scaled.
      picture.fill(Qt::red);
    }
    const QImage scaled = InstallerList::Scaled(picture);
    if (c.scaled.isEmpty())
      EXPECT_TRUE(scaled.isNull());
    else
      EXPECT_EQ(scaled.size(), c.scaled) << c.size.width() << "x" << c.size.height();
  }

  // The print row has its own keys: ID becomes GGpID. The start becomes text without its hour, so
  // Day(3, 9) prints as the date alone.
  const QVariantMap row = InstallerList::Row({{"ID", 7},
                                              {"AreaClass", "西湖区"},
                                              {"GGPCode", "B7"},
                                              {"Address", "人民路"},
                                              {"PubStart", Day(3, 9)},
                                              {"PubContent", "新品"}},
                                             QImage());
  EXPECT_EQ(row.value("GGpID").toInt(), 7);
  EXPECT_EQ(row.value("PubStart").toString(), "2026-12-17");
  EXPECT_FALSE(row.contains("WZImage"));  // no picture: the row prints without one

  // The installers' preferred picture: 上画结果 before 位置图 before 实景照片.
  const int a = Board("A"), b = Board("B"), none = Board("NONE");
  // Only rows with attachment type 0 compete as pictures; among them map type 3 wins over 2, and 2
  // over 1.
  auto attach = [&](int board, int attachmentType, int mapType, const QString& file) {
    f.Exec("insert into TGGPFJ (MainID, FJType, MapType, FileName) values (?, ?, ?, ?)",
           {board, attachmentType, mapType, file});
  };
  // The winner is entered neither first nor last, so a lookup that ignores the map type and goes
  // by order of entry fails.
  attach(a, 0, 1, "real.JPG");
  attach(a, 0, 3, "result.JPG");
  attach(a, 0, 2, "map.JPG");
  attach(a, 1, 3, "other.doc");
  attach(b, 0, 1, "b.JPG");
  QHash<int, QString> files;
  // One call serves all the boards. A board without a picture gets no entry at all, so callers
  // must check for the key.
  ASSERT_TRUE(ReminderStore(f.Dm()).FirstPictures({a, b, none}, &files));
  EXPECT_EQ(files.value(a), "result.JPG");
  EXPECT_EQ(files.value(b), "b.JPG");
  EXPECT_FALSE(files.contains(none));
}

TEST_F(BoardRemindersTest, MarkingFromTheWindowAsksAndTakesTheRowAway) {
  // Has to be set before the window loads, because the window takes its number of days from here.
  App().para.upPictureHintDays = 10;
  const int board = Board("B1");
  const int contract = ContractFor(board, Day(2), Day(30), "甲公司");
  Book(Board("B2"), Day(3), Day(30));
  ScriptedNavigator nav;
  ScriptedPrompter prompter;
  UpPictureRemindersWindow w;
  ASSERT_TRUE(w.ReadyData());
  DataGrid* g = w.Grid();
  ASSERT_EQ(g->RowCount(), 2);
  EXPECT_EQ(w.windowTitle(), "上画提醒");
  EXPECT_EQ(w.objectName(), "frmSHHint");
  ASSERT_TRUE(g->LocateId(board));

  // The answer is queued before the click, since click() runs the handler, question included,
  // before it returns.
  prompter.Reply(false);
  w.cmdMarkUp->click();
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_TRUE(prompter.LastText().startsWith(
      "您确认选定广告位，以及所属合同的其他广告位都已经上画完成吗？\n"));

  prompter.Reply(true);
  w.cmdMarkUp->click();
  EXPECT_EQ(g->RowCount(), 1);
  // The mark is kept on the contract and not on the board, which is why the question speaks of the
  // contract's other boards too.
  EXPECT_EQ(f.Value("select SHHintBZ from TContract where ID = ?", {contract}), "1");

  nav.calls.clear();
  g->SetCurrentRow(0);
  // Emitting the signal stands in for a double-click. Both actions pass the board's ID, although
  // the row is about a contract.
  Q_EMIT g->RowActivated(0);
  w.cmdContract->click();
  const int other = g->CurrentId();
  EXPECT_EQ(nav.calls, QStringList({QStringLiteral("ShowScheduleChart(%1)").arg(other),
                                    QStringLiteral("ShowLatestContract(%1)").arg(other)}));
}

TEST_F(BoardRemindersTest, ExpiryWindowHasNoMarking) {
  App().para.expiryHintDays = 10;
  Book(Board("B1"), Day(-10), Day(2));
  ScriptedNavigator nav;
  ExpiryRemindersWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "广告牌到期提醒");
  EXPECT_EQ(w.objectName(), "frmDQHint");
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  EXPECT_EQ(w.Grid()->Column(w.Grid()->ColumnIndex("PubEnd")).caption, "到期时间");
  // The lookup goes by object name and would find a hidden button too, so the button must not
  // exist in this window.
  EXPECT_EQ(w.findChild<QPushButton*>("cmdMarkUp"), nullptr);
}

}  // namespace

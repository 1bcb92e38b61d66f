// The list-window base with a small client list built on it the way the
// windows of the program are: query with bound filters, read errors, layout
// file, MDI and modal use, a picture to look at, and the 20,000-row figure.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <ctime>
#include <iostream>

#include "common/grid/DataGridHeader.h"
#include "common/grid/GridExport.h"
#include "common/grid/GridLayout.h"
#include "common/grid/ListWindow.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Dates.h"
#include "datastore/SqlDialect.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

// A whole small list window: the clients.
class SampleClientsWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit SampleClientsWindow(QWidget* parent = nullptr) : ListWindow(parent) {
    // The object name also names the layout file: after closing, the tests look for
    // frmDemoClients.Txt in the DB folder.
    setObjectName("frmDemoClients");
    setWindowTitle("客户资料");
    EditName = Panel()->AddFilterEdit("客户名称");
    // The entries are ordered so that index 0 means no restriction and index n stands for the
    // stored ClientType n - 1; BuildQuery depends on this order.
    cmbType = Panel()->AddFilterCombo("客户类型", {"全部", "意向客户", "正式客户"});
    dtRecord = Panel()->AddDateRange("登记时间");
    Panel()->AddCommand("修改(&E)", [this] { Edit(); });
    Grid()->SetColumns({
        GridColumn("ID").Hidden(),
        GridColumn("SortIdx", "序号", 40).RowNumber(),
        GridColumn("Name", "客户名称", 170).FooterText("合计"),
        GridColumn("City", "城市", 60).HideRepeats(),
        GridColumn("Address", "联系地址", 200).FooterCount("0条"),
        GridColumn("Tel", "联系电话", 100),
        GridColumn("ClientType", "客户类型", 70).Lookup({"意向客户", "正式客户"}),
        GridColumn("TrackStu", "跟踪|状态", 60).Lookup({"未跟踪", "跟踪中", "已成交"}),
        GridColumn("TrackDate", "跟踪|日期", 70).Format("yy-MM-dd"),
        GridColumn("RecordDate", "登记日期", 80).Format("yyyy-MM-dd"),
        GridColumn("PreTotal", "预计金额", 90).Format("0.00").FooterSum("0.00"),
    });
    // Value gives the stored number, not the lookup text, so 2 here is the third TrackStu entry,
    // 已成交. Other rows return an empty GridRowColors and keep their normal look.
    Grid()->SetRowColors([this](int row) {
      return Grid()->Value(row, "TrackStu").toInt() == 2
                 ? GridRowColors{QColor(0xD6, 0xEA, 0xFF), {}}
                 : GridRowColors{};
    });
    connect(Grid(), &DataGrid::RowActivated, this, [this] { Edit(); });
  }

  QLineEdit* EditName;
  QComboBox* cmbType;
  DateRangeFilter dtRecord;
  // Collects the ids passed to Edit, standing in for an edit window so a test can see which row
  // was acted on.
  QList<int> edited;

 protected:
  // Builds the statement afresh from the present state of the filter widgets. The "where 1=1" lets
  // each optional filter start with " and", whichever of them are in use, and typed values travel
  // as bound parameters beside the text.
  GridQuery BuildQuery() override {
    GridQuery q(
        "select ID, Name, City, Address, Tel, ClientType, TrackStu, TrackDate, "
        "RecordDate, SalerID * 1000.5 as PreTotal from TBuy where 1=1");
    if (!EditName->text().isEmpty())
      q.Add(" and Name" + Sql::LikeClause(), {Sql::LikeContains(EditName->text())});
    // Choosing 正式客户 is index 2 and asks for ClientType=1; 全部 is index 0 and adds no condition.
    if (cmbType->currentIndex() > 0) q.Add(" and ClientType=?", {cmbType->currentIndex() - 1});
    // While its box is unchecked the date range does not narrow the list: the first query of the
    // filter test still shows the client recorded 500 days ago.
    q.Add(dtRecord.Condition("RecordDate"));
    return q.Add(" order by City, Name");
  }

 private:
  // Reached both from the command and from an activated row. The check comes first because an
  // empty list has no current id to record.
  void Edit() {
    if (!Grid()->HasCurrentRow()) return ShowInfo(this, "没有资料可查看/修改！");
    edited << Grid()->CurrentId();
  }
};

// The same list as a modal chooser.
class SampleClientChooser : public ListDialog {
  Q_OBJECT
 public:
  explicit SampleClientChooser(QWidget* parent = nullptr) : ListDialog(parent) {
    setObjectName("frmDemoClientSelect");
    setWindowTitle("选择客户");
    Panel()->cmdPrint->hide();
    Panel()->AddCommand("选中(&S)", [this] { Select(); });
    Grid()->SetColumns({GridColumn("ID", "编号", 50), GridColumn("Name", "客户名称", 160)});
    connect(Grid(), &DataGrid::RowActivated, this, [this] { Select(); });
  }
  // Stays -1 until a row is chosen, so a caller reads it only after finding IsCancel false.
  int SelID = -1;

 protected:
  GridQuery BuildQuery() override { return GridQuery("select ID, Name from TBuy order by ID"); }

 private:
  // Without a current row the dialog simply stays open. The id is stored before Choose, because
  // Choose ends the dialog as accepted and the caller reads SelID from then on.
  void Select() {
    if (!Grid()->HasCurrentRow()) return;
    SelID = Grid()->CurrentId();
    Choose();
  }
};

// Rows read by a logic class and finished in memory before they are shown.
class SampleCountedWindow : public ListWindow {
 public:
  explicit SampleCountedWindow(QWidget* parent = nullptr) : ListWindow(parent) {
    Grid()->SetColumns({GridColumn("ID").Hidden(), GridColumn("Name", "客户名称", 160),
                        GridColumn("Count", "合同数", 60).FooterSum("0")});
  }

 protected:
  // Takes the place of BuildQuery for a window that needs to work on its rows. A failed load
  // returns false with the text left in error, and the loop is not reached.
  bool LoadRows(GridDataset* rows, QString* error) override {
    if (!rows->Load(Db()->Connection(), GridQuery("select ID, Name, 0 as Count from TBuy"), error))
      return false;
    // Column 2 is Count, by position in the select (ID 0, Name 1). The "0 as Count" in the
    // statement is what gives Set a column to write into; changing the select order would break
    // this index.
    for (int r = 0; r < rows->RowCount(); ++r) rows->Set(r, 2, r % 3);
    return true;
  }
};

// Asks for a column TBuy does not have, so each query fails and the error path can be tested
// without damaging the database.
class BrokenListWindow : public ListWindow {
  Q_OBJECT
 public:
  using ListWindow::ListWindow;

 protected:
  GridQuery BuildQuery() override { return GridQuery("select Nothing from TBuy"); }
};

// Both lists are indexed by remainder, here and in the performance test, so the 6 cities and the
// 10 names must match the divisors used there. The texts are UTF-8 bytes and go through
// QString::fromUtf8.
const char* kCities[] = {"北京", "上海", "广州", "深圳", "杭州", "成都"};
const char* kNames[] = {"星河传媒", "华联超市", "远景地产", "蓝天汽车", "金穗食品",
                        "百川饮料", "东方家电", "银泰百货", "新城置业", "鼎盛酒业"};

// Gives each test its own application folder and database with 31 clients. The prompter records
// messages, so tests can check their text instead of waiting for someone to close a box.
class ListWindowTest : public ::testing::Test {
 protected:
  TempAppFolder app;
  ScriptedPrompter prompter;

  void SetUp() override {
    // A fixed clock makes the date filter and the time-stamped export name predictable. It must be
    // set before Dates::Today is read, as the record dates are counted back from it.
    Dates::SetClockOverride(QDateTime(QDate(2025, 3, 7), QTime(9, 0)));
    const double today = Dates::Today();
    // The tests rely on the pattern: row i gets ID i + 1, ClientType i % 2 and a record date 10 *
    // i days back. Row 5, for example, has ID 6, type 1 and is 50 days old. A TrackDate of 0 is
    // stored for every fourth row.
    for (int i = 0; i < 30; ++i)
      app.Exec(
          "insert into TBuy(Name, City, Address, Tel, ClientType, TrackStu, TrackDate, "
          "RecordDate, SalerID) values(?,?,?,?,?,?,?,?,?)",
          {QStringLiteral("%1%2").arg(QString::fromUtf8(kNames[i % 10])).arg(i / 10 + 1),
           QString::fromUtf8(kCities[i % 6]),
           QStringLiteral("%1市中山路%2号").arg(QString::fromUtf8(kCities[i % 6])).arg(i * 7 + 3),
           QStringLiteral("0%1-6588%2").arg(10 + i % 6).arg(1000 + i), i % 2, i % 3,
           i % 4 ? today - i : 0.0, today - 10 * i, i % 5});
    // The 31st client carries the LIKE wildcards % and _ and a quote, doubled only for the SQL
    // literal. At 500 days old it falls outside the 90-day range, and having no ClientType given
    // it stays out of the type 1 count.
    app.Exec("insert into TBuy(Name, City, RecordDate) values('100%_利''达', '北京', ?)",
             {today - 500});
  }
  // The override is global and would otherwise reach tests that run later in the same process.
  void TearDown() override { Dates::SetClockOverride({}); }
  QString LayoutFile(const QString& name) const { return QDir(app.Path()).filePath("DB/" + name); }
};

TEST_F(ListWindowTest, QueryFiltersWithBoundValuesAndKeepsTheCurrentRow) {
  SampleClientsWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.Grid()->RowCount(), 31);
  EXPECT_EQ(w.Grid()->FooterText(w.Grid()->ColumnIndex("Address")), "31条");

  // Typed text is data, not SQL: % and _ and a quote match literally.
  w.EditName->setText("100%_利'");
  // Return in a filter field runs the query again. Read as wildcards, % and _ could match more
  // than these characters, so finding exactly one row shows that they were escaped.
  QTest::keyClick(w.EditName, Qt::Key_Return);
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  EXPECT_EQ(w.Grid()->CurrentValue("Name").toString(), "100%_利'达");

  // Pasted text of any size is cut to a filter's length, in the filter area
  // and in the title filter row alike; the query still runs.
  SetupGridTitleFilter(w.Grid());
  const QString huge(50000, u'街');
  for (QLineEdit* e : {w.EditName, w.Grid()->Header()->FilterEdit(w.Grid()->ColumnIndex("Tel"))}) {
    e->setText(huge);
    EXPECT_EQ(e->text().size(), kFilterTextLimit);
  }
  QTest::keyClick(w.EditName, Qt::Key_Return);
  EXPECT_TRUE(w.Grid()->IsOpen());
  // The grid is open yet empty: the shortened text was accepted and matched no client, which
  // differs from a failed read.
  EXPECT_EQ(w.Grid()->RowCount(), 0);
  // The text put into the Tel title filter would go on hiding rows and spoil the counts below.
  w.Grid()->ClearFilters();

  w.EditName->clear();
  w.cmbType->setCurrentIndex(2);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // sends the signal itself to start the query.
  Q_EMIT w.cmbType->activated(2);
  // Type 1 belongs to the odd rows among the 30, hence 15.
  EXPECT_EQ(w.Grid()->RowCount(), 15);
  // ID 6 is row 5, which passes both the type filter and the date range, so it must still be
  // current after the next query has replaced the rows.
  w.Grid()->LocateId(6);
  w.dtRecord.check->setChecked(true);  // the last 90 days: rows 0..9
  // Of rows 0 to 9 the odd ones are left: 1, 3, 5, 7 and 9. Row 9 is exactly 90 days old, so the
  // count also fixes the lower bound as inclusive.
  EXPECT_EQ(w.Grid()->RowCount(), 5);
  EXPECT_EQ(w.Grid()->CurrentId(), 6);
  EXPECT_TRUE(prompter.Log().isEmpty());

  // Return on the grid activates the current row, which leads through RowActivated to Edit.
  QTest::keyClick(w.Grid(), Qt::Key_Return);
  EXPECT_EQ(w.edited, QList<int>({6}));
}

TEST_F(ListWindowTest, ReadErrorsShowTheWindowsTextAndEmptyTheGrid) {
  {
    BrokenListWindow w;
    EXPECT_FALSE(w.ReadyData());
    EXPECT_EQ(prompter.Texts(), QStringList({"读取数据发生错误！"}));
    EXPECT_FALSE(w.Grid()->IsOpen());
  }
  // The prompter is shared by the whole test, so its log is emptied before each window; otherwise
  // Texts would still hold the earlier message.
  prompter.Clear();
  {
    BrokenListWindow w;
    w.Panel()->SetReadErrorText("读取数据库发生错误！");
    EXPECT_FALSE(w.ReadyData());
    EXPECT_EQ(prompter.Texts(), QStringList({"读取数据库发生错误！"}));
  }
  prompter.Clear();
  {
    BrokenListWindow w;
    w.Panel()->SetReadErrorText("");
    EXPECT_FALSE(w.ReadyData());
    EXPECT_TRUE(prompter.Log().isEmpty());
  }
  // A window that keeps its rows and shows the database's text instead.
  SampleClientsWindow w;
  ASSERT_TRUE(w.ReadyData());
  // Setting a handler replaces the default treatment of a read error as a whole, including the
  // emptying of the grid; that is why 31 rows are still expected after the failure.
  w.Panel()->SetReadErrorHandler([&](const QString& e) { ShowError(&w, "\n" + e); });
  // Renaming the table makes a query fail that has just worked, with rows already on show. The
  // name is put back before the window is destroyed.
  app.Exec("alter table TBuy rename to TBuyAway");
  EXPECT_FALSE(w.Panel()->RunQuery());
  EXPECT_EQ(w.Grid()->RowCount(), 31);
  ASSERT_EQ(prompter.Log().size(), 1);
  EXPECT_TRUE(prompter.LastText().startsWith("\n"));
  app.Exec("alter table TBuyAway rename to TBuy");
}

TEST_F(ListWindowTest, WindowsMayLoadTheirRowsThemselves) {
  SampleCountedWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.Grid()->RowCount(), 31);
  EXPECT_EQ(w.Grid()->FooterText(2), "30");  // 0+1+2 ten times, then 0
}

TEST_F(ListWindowTest, LayoutIsSavedOnClosingAndRestoredOnOpening) {
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  auto* w = OpenChild<SampleClientsWindow>(&area);
  ASSERT_NE(w, nullptr);
  // Tel is declared as column 5 and moves to display place 2. The column index itself does not
  // change, so reading the place back goes through DisplayOrder.
  w->Grid()->MoveColumn(w->Grid()->ColumnIndex("Tel"), 2);
  w->Grid()->SetColumnWidth(w->Grid()->ColumnIndex("Name"), 230);
  QTest::mouseClick(w->Panel()->cmdExit, Qt::LeftButton);  // 退出(&X)
  // Closing is completed in the event loop, so events must run before the area is expected to be
  // empty. The pointer w is not used after this.
  QApplication::processEvents();
  EXPECT_TRUE(area.subWindowList().isEmpty());

  QFile f(LayoutFile("frmDemoClients.Txt"));
  ASSERT_TRUE(f.exists());

  // A new window starts with the declared order and a Name width of 170, so place 2 for Tel and a
  // width of 230 can only come from the saved file.
  SampleClientsWindow again;
  ASSERT_TRUE(again.ReadyData());
  EXPECT_EQ(FindColumnByCaption(again.Grid(), "联系电话"), again.Grid()->DisplayOrder()[2]);
  EXPECT_EQ(again.Grid()->ColumnWidth(again.Grid()->ColumnIndex("Name")), 230);

  // A fixed name instead of the object name.
  SampleClientsWindow fixed;
  // The name must be set before closing, since closing writes the layout. This window was neither
  // shown nor queried, and the file is still expected.
  fixed.Panel()->SetLayoutFile("GGPStu.Txt");
  fixed.close();
  EXPECT_TRUE(QFile::exists(LayoutFile("GGPStu.Txt")));
}

TEST_F(ListWindowTest, ChooserDialogReturnsTheChosenRow) {
  SampleClientChooser d;
  ASSERT_TRUE(d.ReadyData());
  // The dialog starts as cancelled and only a choice clears the flag, so leaving by the exit
  // button needs no code of its own to count as cancelling.
  EXPECT_TRUE(d.IsCancel);
  d.show();
  d.Grid()->LocateId(4);
  // The dialog is shown first so that the cell has a real position. The rectangle is in viewport
  // coordinates, and the viewport is also the widget that receives an item view's mouse events.
  const QRect cell = d.Grid()->visualRect(d.Grid()->Model()->index(d.Grid()->CurrentRow(), 1));
  QTest::mouseDClick(d.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_FALSE(d.IsCancel);
  EXPECT_EQ(d.SelID, 4);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(QFile::exists(LayoutFile("frmDemoClientSelect.Txt")));

  SampleClientChooser leave;
  ASSERT_TRUE(leave.ReadyData());
  QTest::mouseClick(leave.Panel()->cmdExit, Qt::LeftButton);
  EXPECT_TRUE(leave.IsCancel);
  EXPECT_EQ(leave.result(), QDialog::Rejected);
}

// A list window asking for more room than the screen has keeps its command
// bar on the screen.
TEST_F(ListWindowTest, AWindowLargerThanTheScreenIsFittedToIt) {
  SampleClientChooser d;
  ASSERT_TRUE(d.ReadyData());
  // Size and position are both out of bounds on purpose. They are set before showing, and the fit
  // is checked afterwards on the frame, so the title bar and borders count too.
  d.resize(6000, 5000);
  d.move(300, 200);
  d.show();
  const QRect free = d.screen()->availableGeometry();
  EXPECT_TRUE(free.contains(d.frameGeometry()))
      << d.frameGeometry().width() << "x" << d.frameGeometry().height();
  d.reject();
}

TEST_F(ListWindowTest, ContextMenuAndExportOfTheWindow) {
  SampleClientsWindow w;
  QStringList entries;
  for (QAction* a : w.Panel()->GridMenu()->actions()) entries << a->text();
  EXPECT_EQ(entries, QStringList({"发送Excel", "打印"}));

  QStringList opened;
  // The opener is replaced by one that only notes the path, so the export starts no other program.
  // It is global and refers to the local list, so it must be reset before the test ends.
  SetGridExportOpener([&](const QString& p) { opened << p; });
  w.Panel()->actExcel->trigger();  // before any query: nothing to send
  EXPECT_EQ(prompter.Texts(), QStringList({"查询过程没有执行，没有数据库可以发送！"}));
  ASSERT_TRUE(w.ReadyData());
  QTest::mouseClick(w.Panel()->cmdExcel, Qt::LeftButton);
  SetGridExportOpener({});
  ASSERT_EQ(opened.size(), 1);
  // The name is built from the fixed clock: 2025-03-07 09:00:00 becomes 250307090000.
  EXPECT_TRUE(opened[0].endsWith("DB/tmp250307090000.xlsx"));
}

TEST_F(ListWindowTest, PictureOfTheWindow) {
  QMdiArea area;
  area.resize(1180, 640);
  area.show();
  auto* w = OpenChild<SampleClientsWindow>(&area);
  ASSERT_NE(w, nullptr);
  // The window's parent is its MDI sub-window; that is the widget to maximise and resize inside
  // the area.
  w->parentWidget()->showMaximized();
  w->Grid()->SetMultiSelect(true);
  w->Grid()->TitleClicked(w->Grid()->ColumnIndex("City"));
  w->Grid()->LocateId(9);
  QApplication::processEvents();
  const QString file = "/tmp/grid-list-window.png";
  EXPECT_TRUE(area.grab().save(file));

  // The filter row, scrolled to the right.
  SetupGridTitleFilter(w->Grid());
  w->Grid()->SetFilterText(w->Grid()->ColumnIndex("City"), "北");
  w->parentWidget()->showNormal();
  // The visible columns are declared 940 wide in total, so at 700 the grid has to scroll and the
  // picture can show its right-hand end. The sub-window leaves the maximised state first so that
  // the new size applies.
  w->parentWidget()->resize(700, 420);
  w->Grid()->horizontalScrollBar()->setValue(w->Grid()->horizontalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_TRUE(area.grab().save("/tmp/grid-list-filter.png"));
  std::cout << "pictures: " << file.toStdString() << ", /tmp/grid-list-filter.png\n";
}

// ---------------------------------------------------------------- 20,000 rows

double CpuMs() {
  timespec ts{};
  // Counts the processor time of the whole process, all threads together, so time spent waiting or
  // taken by other programs is left out.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

TEST(ListPerformance, TwentyThousandBillboardsWithFortyColumns) {
  TempAppFolder app;
  {
    QSqlQuery q(app.Db());
    // One transaction holds all 20,000 inserts; a commit for each row would make the preparation
    // very slow.
    ASSERT_TRUE(app.Db().transaction());
    q.prepare(
        "insert into TGGP(ClassCode, GGPCode, GGPName, MideaType, MideaStyle, AreaClass, Address, "
        "Size, GWidth, GHeight, AreaCount, Price, CBPrice, Unit, UseStu, SonPosCount, DRoute, "
        "DPosition, JSDate, YXEnd, Desp, SQ, RLL, CLL, WD, JD) "
        "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < 20000; ++i) {
      const QVariantList v{
          QStringLiteral("0001%1").arg(i % 7, 4, 10, QChar('0')),
          QStringLiteral("GG%1").arg(i, 6, 10, QChar('0')),
          QStringLiteral("%1路口大牌%2").arg(QString::fromUtf8(kCities[i % 6])).arg(i),
          "户外大牌",
          i % 2 ? "单立柱" : "墙体",
          QString::fromUtf8(kCities[(i / 100) % 6]) + "区",
          QStringLiteral("中山路%1号").arg(i),
          "18x6",
          18.0,
          6.0,
          108.0,
          50000.0 + i,
          20000.0 + i,
          i % 3,
          1,
          1 + i % 3,
          QStringLiteral("%1号线").arg(i % 40),
          i % 2 ? "东" : "西",
          45000.0 + i % 700,
          46000.0 + i % 300,
          "备注文字",
          "商圈",
          "高",
          "中",
          39.9 + i * 1e-5,
          116.4 + i * 1e-5};
      // Binding is by position, so the 26 values must stay in the order of the column list in the
      // insert above.
      for (int k = 0; k < v.size(); ++k) q.bindValue(k, v[k]);
      ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(app.Db().commit());
  }
  // The names serve as select list, field names and titles at once. Columns the insert does not
  // fill are read as well, to reach the full width of 40.
  const char* fields[] = {"ID",         "ClassCode",   "GGPCode",  "GGPName",    "MideaType",
                          "MideaStyle", "AreaClass",   "Address",  "Size",       "GWidth",
                          "GHeight",    "AreaCount",   "Price",    "CBPrice",    "Unit",
                          "UseStu",     "SonPosCount", "DRoute",   "DPosition",  "JSDate",
                          "YXEnd",      "Desp",        "SQ",       "RLL",        "CLL",
                          "WD",         "JD",          "SalerID",  "SelectStu",  "HasBZ",
                          "ActStu",     "PosBandID",   "XZDesp",   "Livelyland", "AreaClassPY",
                          "AddressPY",  "MultiPrice",  "Province", "City",       "Area"};
  QList<GridColumn> columns;
  QStringList select;
  for (const char* f : fields) {
    select << f;
    GridColumn c(f, f, 70);
    if (QString(f) == "Price" || QString(f) == "CBPrice") c.Format("0.00").FooterSum("0.00");
    if (QString(f) == "JSDate") c.Format("yy-MM-dd");
    if (QString(f) == "Unit") c.Lookup({"天", "月", "年"});
    if (QString(f) == "AreaClass" || QString(f) == "DRoute") c.HideRepeats();
    columns << c;
  }
  // Index 2 is GGPCode, the same index whose footer is checked at the end; moving a field in the
  // list would shift both.
  columns[2].FooterCount("0条");
  ASSERT_EQ(columns.size(), 40);
  DataGrid grid;
  grid.SetColumns(columns);
  grid.resize(1200, 700);
  grid.show();
  const GridQuery query("select " + select.join(", ") +
                        " from TGGP where 1=1 order by AreaClass, "
                        "DRoute, DPosition, GGPCode");
  ASSERT_TRUE(grid.Open(query));  // warms the page cache
  // This flag belongs to the program-wide App object. It is cleared before the title clicks, for a
  // known start, and again after them so that later tests do not inherit it.
  App().titleSortFlag = false;

  // Wall time and this process's CPU time: on a busy machine the first
  // overstates what the user would wait.
  QElapsedTimer t;
  double cpu = CpuMs();
  // Stores the time since the previous lap and starts the next in the same step, for both clocks.
  // Work placed between two calls is charged to the later one, so the order of these lines decides
  // what is measured.
  auto lap = [&](qint64* wall, double* used) {
    *wall = t.restart();
    const double now = CpuMs();
    *used = now - cpu;
    cpu = now;
  };
  qint64 load, sortText, sortNumber, filter;
  double loadCpu, sortTextCpu, sortNumberCpu, filterCpu;
  t.start();
  ASSERT_TRUE(grid.Open(query));
  // Pending layout and painting are handled before the lap, so they count as part of loading.
  QApplication::processEvents();
  lap(&load, &loadCpu);
  grid.TitleClicked(grid.ColumnIndex("GGPName"));  // text, pinyin order
  lap(&sortText, &sortTextCpu);
  grid.TitleClicked(grid.ColumnIndex("Price"));
  lap(&sortNumber, &sortNumberCpu);
  grid.SetFilterText(grid.ColumnIndex("Address"), "99");
  lap(&filter, &filterCpu);
  App().titleSortFlag = false;

  // The title filter hides rows without dropping them: the loaded count stays at 20,000 while the
  // footer follows the filtered RowCount.
  EXPECT_EQ(grid.LoadedRowCount(), 20000);
  EXPECT_EQ(grid.FooterText(2), QStringLiteral("%1条").arg(grid.RowCount()));
  std::cout << "20000 rows x 40 columns (wall / cpu ms): load " << load << " / " << loadCpu
            << ", sort text " << sortText << " / " << sortTextCpu << ", sort number " << sortNumber
            << " / " << sortNumberCpu << ", title filter " << filter << " / " << filterCpu << "\n";
  ::testing::Test::RecordProperty("load_cpu_ms", static_cast<int>(loadCpu));
  // Far above the measured figures; fails on per-row SQL or quadratic work.
  EXPECT_LT(loadCpu, 1000);
  EXPECT_LT(sortTextCpu, 1000);
  EXPECT_LT(sortNumberCpu, 500);
  EXPECT_LT(filterCpu, 500);
}

}  // namespace

#include "ListWindowTest.moc"

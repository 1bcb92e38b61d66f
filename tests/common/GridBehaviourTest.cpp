// The grid's behaviour as list windows rely on it: title sorting with the
// program-wide direction, footers over filtered rows, the title filter row,
// repeats, current row after a new query, in-grid editing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "common/grid/DataGridHeader.h"
#include "common/grid/GridLayout.h"
#include "support/TempAppFolder.h"

namespace {

// A grid over an in-memory list of boards.
struct Boards {
  DataGrid grid;
  explicit Boards(const QList<QVariantList>& rows = Default()) {
    grid.SetColumns({
        GridColumn("ID").Hidden(),
        GridColumn("AreaClass", "区域", 60).HideRepeats(),
        GridColumn("GGPCode", "广告位编码", 80).FooterText("合计"),
        GridColumn("Address", "详细地址", 120).FooterCount("0条"),
        GridColumn("Unit", "单位", 40).Lookup({"天", "月", "年"}),
        GridColumn("SonPosCount", "子位置|数量", 50).FooterSum("0"),
        GridColumn("Price", "预售价", 70).Format("0.00").FooterSum("0.00"),
    });
    grid.OpenEmpty({"ID", "AreaClass", "GGPCode", "Address", "Unit", "SonPosCount", "Price"});
    for (const QVariantList& r : rows)
      grid.AppendRow({{"ID", r[0]},
                      {"AreaClass", r[1]},
                      {"GGPCode", r[2]},
                      {"Address", r[3]},
                      {"Unit", r[4]},
                      {"SonPosCount", r[5]},
                      {"Price", r[6]}});
    grid.resize(700, 300);
  }
  static QList<QVariantList> Default() {
    return {
        {1, "朝阳", "BJ0003", "天津路12号", 1, 2, 1200.0},
        {2, "朝阳", "BJ0001", "北京路1号", 0, 1, 300.5},
        {3, "海淀", "BJ0002", "上海路8号", 2, 3, 5000.0},
        {4, "海淀", "BJ0010", "北京西路", 1, 1, QVariant()},
        {5, "西城", QVariant(), "安定门", 1, 2, 80.0},
    };
  }
  QStringList Column(const QString& field) const {
    QStringList out;
    const int c = grid.ColumnIndex(field);
    for (int r = 0; r < grid.RowCount(); ++r) out << grid.Text(r, c);
    return out;
  }
};

class GridSort : public ::testing::Test {
 protected:
  void SetUp() override { App().titleSortFlag = false; }
  void TearDown() override { App().titleSortFlag = false; }
};

TEST_F(GridSort, TitleClicksAlternateThroughOneFlagForAllGrids) {
  Boards a, b;
  const int codeA = a.grid.ColumnIndex("GGPCode");
  const int addressB = b.grid.ColumnIndex("Address");

  // A real click on the title of grid a.
  a.grid.show();
  QHeaderView* h = a.grid.horizontalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                    QPoint(h->sectionViewportPosition(codeA) + 10, 5));
  EXPECT_TRUE(App().titleSortFlag);
  EXPECT_EQ(a.Column("GGPCode"), QStringList({"", "BJ0001", "BJ0002", "BJ0003", "BJ0010"}));
  EXPECT_EQ(a.grid.Header()->SortMarkerColumn(), codeA);

  // The next click anywhere, here in grid b, sorts descending and resets the flag.
  b.grid.TitleClicked(addressB);
  EXPECT_FALSE(App().titleSortFlag);
  EXPECT_EQ(b.grid.SortOrder(), Qt::DescendingOrder);
  // Pinyin order of the Chinese locale: an, bei, shang, tian (descending here).
  EXPECT_EQ(b.Column("Address"),
            QStringList({"天津路12号", "上海路8号", "北京西路", "北京路1号", "安定门"}));

  // Back in a: ascending again although a was sorted ascending last time.
  a.grid.TitleClicked(a.grid.ColumnIndex("Price"));
  EXPECT_EQ(a.grid.SortOrder(), Qt::AscendingOrder);
  EXPECT_EQ(a.Column("Price"), QStringList({"", "80.00", "300.50", "1200.00", "5000.00"}));
}

TEST_F(GridSort, SortingKeepsTheCurrentRecordAndSortsLookupsByKey) {
  Boards t;
  t.grid.LocateId(3);
  t.grid.SortBy(t.grid.ColumnIndex("Unit"), Qt::AscendingOrder);
  EXPECT_EQ(t.grid.CurrentId(), 3);
  EXPECT_EQ(t.grid.CurrentValue("GGPCode").toString(), "BJ0002");
  EXPECT_EQ(t.Column("Unit"), QStringList({"天", "月", "月", "月", "年"}));  // keys 0, 1, 2
}

// The sorted column's marker stays in view: neither the sort nor a new query
// scrolls back to the first column, while the current row is still brought
// into view.
TEST_F(GridSort, SortingAndReloadingKeepTheColumnsScrolledTo) {
  QList<QVariantList> many;
  for (int i = 0; i < 40; ++i)
    many << QVariantList{i + 1, "朝阳", QStringLiteral("C%1").arg(i), "A", 1, 1, 100.0 - i};
  Boards t(many);
  t.grid.resize(220, 200);
  t.grid.show();
  QApplication::processEvents();
  QScrollBar* h = t.grid.horizontalScrollBar();
  h->setValue(h->maximum());
  const int scrolled = h->value();
  ASSERT_GT(scrolled, 0);
  t.grid.LocateId(2);
  EXPECT_EQ(h->value(), scrolled);

  t.grid.TitleClicked(t.grid.ColumnIndex("Price"));  // row 2 moves to the bottom
  EXPECT_EQ(h->value(), scrolled);
  EXPECT_EQ(t.grid.CurrentId(), 2);
  EXPECT_TRUE(t.grid.viewport()->rect().intersects(
      t.grid.visualRect(t.grid.Model()->index(t.grid.CurrentRow(), 6))));

  GridDataset again = t.grid.Model()->Dataset();
  t.grid.SetDataset(std::move(again));
  EXPECT_EQ(h->value(), scrolled);
}

TEST_F(GridSort, RowNumberColumnIsNotSortedAndLeavesTheFlag) {
  Boards t;
  t.grid.AddColumn(GridColumn("SortIdx", "序号", 40).RowNumber());
  t.grid.TitleClicked(t.grid.ColumnIndex("SortIdx"));
  EXPECT_FALSE(App().titleSortFlag);
  EXPECT_EQ(t.grid.SortColumn(), -1);
  EXPECT_EQ(t.Column("SortIdx"), QStringList({"1", "2", "3", "4", "5"}));
}

TEST(GridFooter, CountsAndSumsFollowTheFilteredRows) {
  Boards t;
  int customCalls = 0;
  t.grid.AddColumn(GridColumn("Memo", "备注").FooterCustom([&] {
    ++customCalls;
    return QStringLiteral("合计分%1次").arg(t.grid.RowCount());
  }));
  auto footer = [&](const char* field) { return t.grid.FooterText(t.grid.ColumnIndex(field)); };
  EXPECT_EQ(footer("GGPCode"), "合计");
  EXPECT_EQ(footer("Address"), "5条");
  EXPECT_EQ(footer("SonPosCount"), "9");
  EXPECT_EQ(footer("Price"), "6580.50");
  EXPECT_EQ(footer("Memo"), "合计分5次");

  t.grid.SetFilterText(t.grid.ColumnIndex("AreaClass"), "海淀");
  EXPECT_EQ(t.grid.RowCount(), 2);
  EXPECT_EQ(footer("Address"), "2条");
  EXPECT_EQ(footer("SonPosCount"), "4");
  EXPECT_EQ(footer("Price"), "5000.00");  // the empty price counts as 0
  EXPECT_EQ(footer("Memo"), "合计分2次");

  t.grid.AppendRow({{"ID", 6}, {"AreaClass", "海淀"}, {"SonPosCount", 4}, {"Price", 1.25}});
  EXPECT_EQ(footer("SonPosCount"), "8");
  t.grid.RemoveRow(0);
  EXPECT_EQ(footer("Address"), "2条");
  EXPECT_EQ(footer("Price"), "1.25");
  EXPECT_GT(customCalls, 3);
}

TEST(GridFilterRow, TypingUnderATitleFiltersTheLoadedRows) {
  Boards t;
  SetupGridTitleFilter(&t.grid);
  t.grid.show();
  const int unit = t.grid.ColumnIndex("Unit");
  QLineEdit* e = t.grid.Header()->FilterEdit(unit);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(t.grid.Header()->FilterEdit(t.grid.ColumnIndex("ID"))->isVisible(), false);
  // Under its column, below the titles (two title lines: "子位置|...").
  const QHeaderView* h = t.grid.horizontalHeader();
  EXPECT_EQ(e->x(), h->sectionViewportPosition(unit) + 1);
  EXPECT_GE(e->y(), 2 * t.grid.Header()->TitleLineHeight());

  e->insert("月");  // the shown text of a lookup column (keyClicks types ASCII only)
  EXPECT_EQ(t.grid.RowCount(), 3);
  QTest::keyClicks(t.grid.Header()->FilterEdit(t.grid.ColumnIndex("GGPCode")), "bj000");
  EXPECT_EQ(t.Column("GGPCode"), QStringList({"BJ0003"}));  // any case, both filters
  e->clear();
  EXPECT_EQ(t.Column("GGPCode"), QStringList({"BJ0003", "BJ0001", "BJ0002"}));

  // Suggestions: the column's different values.
  e->setFocus();
  QApplication::sendEvent(e, new QFocusEvent(QEvent::FocusIn));
  EXPECT_EQ(t.grid.Model()->DistinctTexts(unit), QStringList({"天", "年", "月"}));
}

TEST(GridFilterRow, EditsFollowColumnsWhenScrolledAndMoved) {
  Boards t;
  SetupGridTitleFilter(&t.grid);
  t.grid.resize(200, 200);  // narrower than the columns: scrolls
  t.grid.show();
  const int price = t.grid.ColumnIndex("Price");
  QLineEdit* e = t.grid.Header()->FilterEdit(price);
  t.grid.horizontalScrollBar()->setValue(t.grid.horizontalScrollBar()->maximum());
  EXPECT_EQ(e->x(), t.grid.horizontalHeader()->sectionViewportPosition(price) + 1);
  t.grid.MoveColumn(price, 1);
  EXPECT_EQ(e->x(), t.grid.horizontalHeader()->sectionViewportPosition(price) + 1);
}

TEST(GridFooter, SitsUnderTheRowsAndHidesNone) {
  QList<QVariantList> many;
  for (int i = 0; i < 60; ++i) many << QVariantList{i + 1, "朝阳", "C", "A", 1, 1, 1.0};
  Boards t(many);
  t.grid.resize(500, 300);
  t.grid.show();
  QApplication::processEvents();
  const QWidget* footer = t.grid.FooterBar();
  const QWidget* rows = t.grid.viewport();
  EXPECT_TRUE(footer->isVisible());
  EXPECT_EQ(footer->geometry().top(), rows->geometry().bottom() + 1);
  EXPECT_EQ(footer->width(), rows->width());
  t.grid.scrollToBottom();
  const QRect last = t.grid.visualRect(t.grid.Model()->index(59, 2));
  EXPECT_LE(last.bottom(), rows->height());  // the last row is reachable above the footer
  EXPECT_GT(last.top(), 0);
}

TEST(GridRows, RepeatsAreBlankOnScreenOnly) {
  Boards t;
  const int area = t.grid.ColumnIndex("AreaClass");
  QStringList shown;
  for (int r = 0; r < t.grid.RowCount(); ++r) shown << t.grid.Model()->ShownText(r, area);
  EXPECT_EQ(shown, QStringList({"朝阳", "", "海淀", "", "西城"}));
  EXPECT_EQ(t.Column("AreaClass"), QStringList({"朝阳", "朝阳", "海淀", "海淀", "西城"}));
}

TEST(GridRows, ColoursComeFromTheWindow) {
  Boards t;
  t.grid.SetRowColors([&](int row) {
    return t.grid.Value(row, "Unit").toInt() == 2 ? GridRowColors{QColor(Qt::cyan), Qt::red}
                                                  : GridRowColors{};
  });
  const auto* m = t.grid.Model();
  EXPECT_EQ(m->data(m->index(2, 2), Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
  EXPECT_EQ(m->data(m->index(2, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(m->data(m->index(0, 2), Qt::BackgroundRole).isValid());
}

TEST(GridRows, SelectedRowsAndIdsInShownOrder) {
  Boards t;
  t.grid.SetMultiSelect(true);
  t.grid.SortBy(t.grid.ColumnIndex("GGPCode"), Qt::DescendingOrder);
  auto* sel = t.grid.selectionModel();
  sel->clearSelection();
  for (int row : {3, 0})
    sel->select(t.grid.Model()->index(row, 1),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(t.grid.SelectedRows(), QList<int>({0, 3}));
  EXPECT_EQ(t.grid.SelectedIds(), QList<int>({4, 2}));  // BJ0010, BJ0001
}

TEST(GridEdit, EditedCellsReachTheWindowWhichMayRefuse) {
  Boards t;
  t.grid.SetColumns({GridColumn("ID").Hidden(), GridColumn("SouPrice", "原价"),
                     GridColumn("PriceZK", "折扣").Format("0.00").Editable(),
                     GridColumn("Price", "单价").Format("0.00").Editable(),
                     GridColumn("SelectStu", "选中").CheckBox().Editable()});
  t.grid.OpenEmpty({"ID", "SouPrice", "PriceZK", "Price", "SelectStu"});
  t.grid.AppendRow(
      {{"ID", 1}, {"SouPrice", 200.0}, {"PriceZK", 1.0}, {"Price", 200.0}, {"SelectStu", 0}});
  // Typing a unit price sets the discount, as the collected list does.
  t.grid.SetEditHandler([&](int row, const QString& field, const QVariant& v) {
    if (field == "Price") {
      if (v.toDouble() < 0) return false;
      t.grid.SetValue(row, "PriceZK", v.toDouble() / t.grid.Value(row, "SouPrice").toDouble());
    }
    return true;
  });
  auto* m = t.grid.Model();
  EXPECT_TRUE(m->setData(m->index(0, 3), "150", Qt::EditRole));
  EXPECT_EQ(t.grid.Value(0, "Price").toDouble(), 150.0);
  EXPECT_EQ(t.grid.Text(0, 2), "0.75");
  EXPECT_FALSE(m->setData(m->index(0, 3), "-5", Qt::EditRole));  // refused: old value back
  EXPECT_EQ(t.grid.Value(0, "Price").toDouble(), 150.0);
  EXPECT_FALSE(m->setData(m->index(0, 3), "abc", Qt::EditRole));  // not a number
  EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);

  // A tick box toggles with one click.
  t.grid.show();
  const QRect cell = t.grid.visualRect(m->index(0, 4));
  QTest::mouseClick(t.grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(t.grid.Value(0, "SelectStu").toInt(), 1);
}

TEST(GridRows, RowsFromALogicClassKeepTheCurrentRecordAndHighlights) {
  Boards t;
  t.grid.SetMultiSelect(true);
  t.grid.LocateId(4);
  GridDataset rows;
  rows.Reset({"ID", "GGPCode", "SonPosCount"});
  for (int id : {5, 4, 3, 9}) rows.AppendRow({id, QStringLiteral("C%1").arg(id), id * 2});
  t.grid.SetDataset(std::move(rows));
  EXPECT_EQ(t.grid.CurrentId(), 4);
  EXPECT_EQ(t.grid.Fields(), QStringList({"ID", "GGPCode", "SonPosCount"}));
  EXPECT_EQ(t.grid.RowValues(1), QVariantMap({{"ID", 4}, {"GGPCode", "C4"}, {"SonPosCount", 8}}));
  t.grid.SelectIds({9, 5, 3});
  EXPECT_EQ(t.grid.SelectedIds(), QList<int>({5, 3, 9}));
  EXPECT_EQ(t.grid.CurrentId(), 4);
  EXPECT_EQ(t.grid.FooterText(t.grid.ColumnIndex("SonPosCount")), "42");
}

TEST(GridRows, DoubleClickAndEnterActivateTheRow) {
  Boards t;
  t.grid.show();
  QList<int> activated;
  QObject::connect(&t.grid, &DataGrid::RowActivated, [&](int row) { activated << row; });
  const QRect cell = t.grid.visualRect(t.grid.Model()->index(2, 2));
  QTest::mouseDClick(t.grid.viewport(), Qt::LeftButton, {}, cell.center());
  t.grid.SetCurrentRow(4);
  QTest::keyClick(&t.grid, Qt::Key_Return);
  EXPECT_EQ(activated, QList<int>({2, 4}));
}

// ---------------------------------------------------------------- geometry

// Counts what a relayout moves: the scroll bars appearing or disappearing,
// the rows' area resized, the title filter edits moved. A layout that never
// comes to rest would keep the test in one call of processEvents forever, so
// past a budget the grid's layout requests are swallowed and the run counts
// as runaway.
class LayoutChanges : public QObject {
 public:
  int count = 0;
  bool runaway = false;
  explicit LayoutChanges(DataGrid* grid) : grid_(grid) {
    for (QObject* o : std::initializer_list<QObject*>{
             grid, grid->viewport(), grid->verticalScrollBar(), grid->horizontalScrollBar(),
             grid->Header()->FilterEdit(grid->ColumnIndex("Address"))})
      o->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == grid_) {
      if (e->type() == QEvent::LayoutRequest && runaway) return true;
      return false;
    }
    switch (e->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Resize:
      case QEvent::Move:
        runaway = runaway || ++count > 2000;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  DataGrid* grid_;
};

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The footer strip and the vertical scroll bar used to push each other: with
// just enough rows to fill the rows' area without the footer, the bar came and
// went on every pass and the program spun. Every row count around the
// boundaries, with and without a horizontal bar, must come to rest.
TEST(GridGeometry, LayoutSettlesAtEveryRowCountAroundTheScrollBarBoundary) {
  for (const QSize size : {QSize(700, 300), QSize(420, 260), QSize(1200, 611), QSize(300, 180)}) {
    Boards probe(QList<QVariantList>{});
    SetupGridTitleFilter(&probe.grid);
    probe.grid.resize(size);
    probe.grid.show();
    Settle();
    const int rowHeight = probe.grid.RowHeight();
    const int footer = probe.grid.FooterBar()->height();
    const int bar = probe.grid.horizontalScrollBar()->sizeHint().height();
    const int rowsArea = probe.grid.viewport()->height() + footer;  // without the footer
    const int lowest = qMax(0, (rowsArea - footer - bar) / rowHeight - 1);
    const int highest = (rowsArea + bar) / rowHeight + 1;
    for (int n = lowest; n <= highest; ++n) {
      SCOPED_TRACE(QStringLiteral("%1x%2, %3 rows")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(n)
                       .toStdString());
      QList<QVariantList> rows;
      for (int i = 0; i < n; ++i) rows << QVariantList{i + 1, "朝阳", "C", "A", 1, 1, 1.0};
      Boards t(rows);
      SetupGridTitleFilter(&t.grid);
      LayoutChanges changes(&t.grid);
      t.grid.resize(size);
      t.grid.show();
      Settle();
      ASSERT_FALSE(changes.runaway);
      changes.count = 0;
      Settle();
      EXPECT_EQ(changes.count, 0);
      // At rest the bar is there exactly when the rows do not fit above the footer.
      QScrollBar* v = t.grid.verticalScrollBar();
      EXPECT_EQ(v->isVisible(), n * rowHeight > t.grid.viewport()->height());
      EXPECT_EQ(v->maximum(), qMax(0, n * rowHeight - t.grid.viewport()->height()));
    }
  }
}

// ---------------------------------------------------------------- on a database

class GridQueryTest : public ::testing::Test {
 protected:
  TempAppFolder app;
  DataGrid grid;
  void SetUp() override {
    app.Exec("delete from TDepart");
    app.Exec("delete from sqlite_sequence where name='TDepart'");
    for (const char* name : {"市场部", "工程部", "财务部", "设计部"})
      app.Exec("insert into TDepart(DepartName) values(?)", {QString::fromUtf8(name)});
    grid.SetColumns({GridColumn("ID", "编号", 50), GridColumn("DepartName", "部门名称", 120)});
  }
  GridQuery Departments(const QString& like = {}) {
    GridQuery q("select ID, DepartName from TDepart where 1=1");
    if (!like.isEmpty()) q.Add(" and DepartName like ?", {"%" + like + "%"});
    return q.Add(" order by ID");
  }
};

TEST_F(GridQueryTest, ANewQueryKeepsTheCurrentRecordAndTheTitleFilter) {
  ASSERT_TRUE(grid.Open(Departments()));
  EXPECT_EQ(grid.CurrentRow(), 0);  // the first row is current
  ASSERT_TRUE(grid.LocateId(3));
  grid.SetFilterText(1, "部");
  app.Exec("insert into TDepart(ID, DepartName) values(0, '行政部')");  // sorts first
  ASSERT_TRUE(grid.Open(Departments()));
  EXPECT_EQ(grid.CurrentId(), 3);
  EXPECT_EQ(grid.CurrentValue("DepartName").toString(), "财务部");
  EXPECT_EQ(grid.RowCount(), 5);
  grid.SetFilterText(1, "工程");
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.CurrentId(), 0);  // the current record was filtered away: none
  EXPECT_FALSE(grid.HasCurrentRow());
  EXPECT_FALSE(grid.LocateId(3));
}

TEST_F(GridQueryTest, BoundValuesAndAFailedQueryThatKeepsTheRows) {
  ASSERT_TRUE(grid.Open(Departments("计")));
  EXPECT_EQ(grid.RowCount(), 1);
  QString error;
  EXPECT_FALSE(grid.Open(GridQuery("select NoSuchField from TDepart"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_TRUE(grid.IsOpen());
  grid.Close();
  EXPECT_FALSE(grid.IsOpen());
  EXPECT_EQ(grid.RowCount(), 0);
}

TEST_F(GridQueryTest, ReloadingKeepsColumnWidthsOrderAndHiddenColumns) {
  grid.SetColumnWidth(1, 222);
  grid.MoveColumn(1, 0);
  grid.SetColumnVisible(0, false);
  ASSERT_TRUE(grid.Open(Departments()));
  ASSERT_TRUE(grid.Open(Departments()));
  EXPECT_EQ(grid.columnWidth(1), 222);
  EXPECT_EQ(grid.DisplayOrder(), QList<int>({1, 0}));
  EXPECT_TRUE(grid.isColumnHidden(0));
  EXPECT_EQ(grid.VisibleColumns(), QList<int>({1}));
}

// Columns declared narrower than what they show ("2099-01-…") open wide
// enough, up to a limit; a restored layout keeps the user's widths.
TEST_F(GridQueryTest, FirstRowsWidenNarrowColumnsUntilALayoutIsRestored) {
  app.Exec("insert into TDepart(DepartName) values(?)", {QString(80, u'长')});
  grid.SetColumns({GridColumn("ID", "编号", 200), GridColumn("DepartName", "部门名称", 20)});
  ASSERT_TRUE(grid.Open(Departments()));
  EXPECT_EQ(grid.ColumnWidth(0), 200);  // never narrower
  EXPECT_EQ(grid.ColumnWidth(1), kFitColumnLimit);
  grid.SetColumnWidth(1, 50);
  ASSERT_TRUE(grid.Open(Departments()));  // only the first load fits
  EXPECT_EQ(grid.ColumnWidth(1), 50);

  DataGrid fresh;
  fresh.SetColumns({GridColumn("ID", "编号", 10), GridColumn("DepartName", "部门名称", 20)});
  ASSERT_TRUE(fresh.Open(Departments(QStringLiteral("部"))));
  const QFontMetrics fm = fresh.viewport()->fontMetrics();
  EXPECT_GE(fresh.ColumnWidth(1), fm.horizontalAdvance(QStringLiteral("市场部")));
  EXPECT_GE(fresh.ColumnWidth(0),
            fresh.Header()->fontMetrics().horizontalAdvance(QStringLiteral("编号")));
  EXPECT_LT(fresh.ColumnWidth(1), kFitColumnLimit);

  QTemporaryDir dir;
  const QString layout = dir.filePath("frmDepart.Txt");
  SaveGridLayout(&grid, layout);
  DataGrid restored;
  restored.SetColumns({GridColumn("ID", "编号", 200), GridColumn("DepartName", "部门名称", 20)});
  LoadGridLayout(&restored, layout);
  ASSERT_TRUE(restored.Open(Departments()));
  EXPECT_EQ(restored.ColumnWidth(1), 50);
}

}  // namespace

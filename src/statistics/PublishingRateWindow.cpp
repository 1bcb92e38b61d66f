/*
 * Shows how much of the billboard stock was booked over a period, as day, month and year tables
 * with a trend chart under each. The count button and a change of class all lead to ReadyData,
 * which computes the three tables in one pass through ComputeInBackground, moves the result into
 * figures_ and calls ShowFigures to fill grids, charts and footer from it. Building the window
 * computes nothing, so the tables have no figures until ReadyData runs. Changing a date does not
 * recompute either.
 */
#include "statistics/PublishingRateWindow.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "billboards/BillboardClasses.h"
#include "billboards/BillboardStatusWindow.h"
#include "common/grid/DataGrid.h"
#include "common/grid/GridExport.h"
#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "statistics/RateTrendChart.h"

using namespace FormKit;

namespace {

const QString kTitle = QStringLiteral("发布率统计");

// With no stock the computed rate is 0 as well; noStock changes just the text, a bare "0" instead
// of the decimals of format.
QString RateText(double rate, bool noStock, const QString& format) {
  return noStock ? QStringLiteral("0") : FormatFloat(rate, format);
}

}  // namespace

PublishingRateWindow::PublishingRateWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmFBLCount"));
  setWindowTitle(kTitle);

  dtStart = DateBox(this, "dtStart");
  dtEnd = DateBox(this, "dtEnd");
  // Both ends count, so the default period is 91 days. That fits in one 92-day slice of the
  // calculation, which then reports progress a single time.
  dtStart->setDate(Dates::CurrentDate().addDays(-90));
  dtEnd->setDate(Dates::CurrentDate());
  editClass = ShownField(this, "editClass");
  editClass->setMinimumWidth(160);
  cmdChooseClass = PickerButton(this, "cmdChooseClass", QStringLiteral("选择广告位分类"));
  cmdClearClass =
      PickerButton(this, "cmdClearClass", QStringLiteral("清除广告位选择"), QStringLiteral("X"));
  cmdCount = Button(this, "统计(&C)", "cmdCount");
  cmdExcel = Button(this, "发送Excel", "cmdExcel");
  cmdExit = Button(this, "退出(&X)", "cmdExit");

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("统计期间"), this));
  top->addWidget(dtStart);
  top->addWidget(new QLabel(QStringLiteral("~"), this));
  top->addWidget(dtEnd);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("广告位分类"), this));
  top->addWidget(editClass);
  top->addWidget(cmdChooseClass);
  top->addWidget(cmdClearClass);
  top->addSpacing(12);
  top->addWidget(cmdCount);
  top->addWidget(cmdExcel);
  top->addWidget(cmdExit);
  top->addStretch();

  tabs = new QTabWidget(this);
  // BuildTab fills in the grid and chart members through the addresses passed. The tabs are added
  // in the order day, month, year, and ExportActiveTab relies on that order.
  tabs->addTab(BuildTab(QStringLiteral("日期"), QStringLiteral("发布率变化趋势分析(按日)"),
                        &dayGrid, &dayChart),
               QStringLiteral("按日统计"));
  tabs->addTab(BuildTab(QStringLiteral("月度"), QStringLiteral("发布率变化趋势分析(按月)"),
                        &monthGrid, &monthChart),
               QStringLiteral("按月统计"));
  tabs->addTab(BuildTab(QStringLiteral("年度"), QStringLiteral("发布率变化趋势分析(按年)"),
                        &yearGrid, &yearChart),
               QStringLiteral("按年统计"));

  lblArea = new QLabel(this);
  lblBoards = new QLabel(this);
  auto* footer = new QHBoxLayout;
  footer->addWidget(new QLabel(QStringLiteral("总面积："), this));
  footer->addWidget(lblArea);
  footer->addSpacing(24);
  footer->addWidget(new QLabel(QStringLiteral("总块数："), this));
  footer->addWidget(lblBoards);
  footer->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tabs, 1);
  layout->addLayout(footer);

  connect(cmdChooseClass, &QToolButton::clicked, this, [this] { ChooseClass(); });
  connect(cmdClearClass, &QToolButton::clicked, this, [this] {
    // SetClass does not recompute, so ReadyData has to follow for the tables to match the class
    // shown.
    SetClass(QString());
    ReadyData();
  });
  // ChooseClass works through the navigator, so its button depends on what the navigator offers.
  // Clearing needs no such check.
  cmdChooseClass->setEnabled(Nav().Offered(Navigator::Destination::Billboards));
  connect(cmdCount, &QPushButton::clicked, this, [this] { ReadyData(); });
  connect(cmdExcel, &QPushButton::clicked, this, [this] { ExportActiveTab(); });
  connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
  resize(sizeHint());
  dayGrid->setFocus();  // the figures first; a focused date box keeps its caret blinking
}

QWidget* PublishingRateWindow::BuildTab(const QString& unitCaption, const QString& chartTitle,
                                        DataGrid** grid, RateTrendChart** chart) {
  // Created without a parent; addTab in the constructor takes the page over, and the grid and
  // chart go with it as its descendants.
  auto* page = new QSplitter(Qt::Vertical);
  *grid = new DataGrid(page);
  const Qt::Alignment centre = Qt::AlignCenter;
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  (*grid)->SetTitleSort(false);
  (*grid)->SetColumns({
      GridColumn("Label", unitCaption, 110).Align(centre),
      GridColumn("Area", QStringLiteral("发布面积(㎡)"), 120).Align(right),
      GridColumn("Boards", QStringLiteral("发布块数"), 100).Align(right),
      GridColumn("AreaRate", QStringLiteral("面积发布率%"), 110).Align(right),
      GridColumn("BoardRate", QStringLiteral("块数发布率%"), 110).Align(right),
  });
  (*grid)->SetKeyField(QStringLiteral("Label"));
  (*grid)->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* send = new QAction(QStringLiteral("发送到&Excel"), *grid);
  // A grid can be right-clicked only while its tab is showing, so the active tab is the one the
  // menu belongs to.
  connect(send, &QAction::triggered, this, [this] { ExportActiveTab(); });
  (*grid)->addAction(send);

  auto* box = new QGroupBox(QStringLiteral("分布率变化趋势图"), page);
  *chart = new RateTrendChart(chartTitle, box);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(*chart);
  // Spare height is shared 2 to 3: of 500 extra pixels the table gets about 200 and the chart 300.
  page->setStretchFactor(0, 2);
  page->setStretchFactor(1, 3);
  return page;
}

// Stores the code that filters the calculation and shows the matching class name. The code itself
// is shown when there is no database, the classes can't be loaded or none has this code; the
// filter applies all the same.
void PublishingRateWindow::SetClass(const QString& code) {
  classCode_ = code;
  QString name = code;
  if (!code.isEmpty() && Db()) {
    QList<ClassRecord> classes;
    if (BillboardClassStore(*Db()).LoadAll(&classes, nullptr))
      for (const ClassRecord& c : classes)
        if (c.Code == code) name = c.Name;
  }
  editClass->setText(name);
}

void PublishingRateWindow::ChooseClass() {
  // The picker works on a copy, so when it returns false classCode_ and the figures stay as they
  // were.
  QString code = classCode_;
  if (!Nav().ChooseBillboardClass(this, &code, false)) return;
  SetClass(code);
  ReadyData();
}

bool PublishingRateWindow::ReadyData() {
  if (!Db()) return false;
  // The inputs are read from the widgets before the work starts, so the calculation uses plain
  // values and does not touch the controls.
  const QDate from = dtStart->date();
  const QDate to = dtEnd->date();
  const QString code = classCode_;
  PublishingRates::ByTime figures;
  QString error;
  // The lambda writes to locals by reference and figures is examined right below, so this needs a
  // call that returns only when the work is over. If the lambda never ran, ok would still be false
  // and count as a read error.
  ComputeInBackground(
      this, *Db(), kTitle,
      [&](const QSqlDatabase& db, const FigureProgress& progress) {
        figures = PublishingRates::RateByTime(db, from, to, code, progress);
        return figures.ok;
      },
      &error);
  // Tested before ok, because a cancelled calculation also has ok false and would otherwise be
  // reported as a read error.
  if (figures.cancelled) return true;  // the tables keep the last figures
  if (!figures.ok) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  // Must come before ShowFigures, which reads the member and not the local.
  figures_ = std::move(figures);
  ShowFigures();
  return true;
}

void PublishingRateWindow::ShowFigures() {
  const PublishingRates::Stock& stock = figures_.stock;
  lblArea->setText(FormatFloat(stock.area, QStringLiteral("0.00")) + QStringLiteral(" ㎡"));
  lblBoards->setText(QString::number(stock.boards) + QStringLiteral(" 块"));

  // AppendRow below picks these by position, and the names must match the columns set in BuildTab.
  const QStringList fields{QStringLiteral("Label"), QStringLiteral("Area"),
                           QStringLiteral("Boards"), QStringLiteral("AreaRate"),
                           QStringLiteral("BoardRate")};
  // What differs between the three tabs. rows points into figures_, so a Table must not outlive
  // the current figures.
  struct Table {
    DataGrid* grid;
    RateTrendChart* chart;
    const std::vector<PublishingRates::Row>* rows;
    bool perDay;
  };
  for (const Table& t : {Table{dayGrid, dayChart, &figures_.days, true},
                         Table{monthGrid, monthChart, &figures_.months, false},
                         Table{yearGrid, yearChart, &figures_.years, false}}) {
    t.grid->OpenEmpty(fields);
    QStringList labels;
    std::vector<double> areaRates, boardRates;
    // The day table shows the day's figures as they are, with rates to one
    // decimal; months and years sum days and show two decimals throughout.
    const QString rateFormat = t.perDay ? QStringLiteral("0.0") : QStringLiteral("0.00");
    // An end date before the start gives no rows but is no error: the tables and charts are
    // emptied while the footer still shows the stock.
    for (const PublishingRates::Row& r : *t.rows) {
      // Day areas are rounded to two decimals, so 12.3456 becomes 12.35. Month and year rows hold
      // sums: 30 boards booked on each of 10 days show as 300.00 board-days, and against a stock
      // of 40 boards the rate is 300 / 400, or 75.00.
      t.grid->AppendRow({
          {fields[0], r.label},
          {fields[1],
           t.perDay ? ValueText(std::round(r.area * 100) / 100) : FormatFloat(r.area, rateFormat)},
          {fields[2], t.perDay ? ValueText(r.boards) : FormatFloat(r.boards, rateFormat)},
          {fields[3], RateText(r.areaRate, t.perDay && stock.area <= 0, rateFormat)},
          {fields[4], RateText(r.boardRate, t.perDay && stock.boards == 0, rateFormat)},
      });
      labels << r.label;
      // The chart gets the unrounded rates; rounding is applied just to the table text.
      areaRates.push_back(r.areaRate);
      boardRates.push_back(r.boardRate);
    }
    // -1 stands for no current row when the table is empty.
    t.grid->SetCurrentRow(t.grid->RowCount() > 0 ? 0 : -1);
    t.chart->SetPoints(labels, areaRates, boardRates);
  }
}

void PublishingRateWindow::ExportActiveTab() {
  // Same order as the tabs were added. currentIndex is -1 when a tab widget has no current tab,
  // hence the lower bound of 0.
  const DataGrid* grids[] = {dayGrid, monthGrid, yearGrid};
  ExportGridToExcel(windowTitle(), grids[std::max(0, tabs->currentIndex())]);
}

QSize PublishingRateWindow::sizeHint() const { return ChildSize({1000, 680}); }

void ShowPublishingRateByTime() { OpenChild<PublishingRateWindow>(); }

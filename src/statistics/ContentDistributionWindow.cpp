/*
 * Counts advertised content over a date range, once by region and once by trade, in two grids on
 * two tabs. The constructor builds both grids from one small table, and ReadyData refills both
 * from the two date boxes, whichever tab is in front. Export and print work on the grid of the
 * current tab, which ActiveGrid finds.
 */
#include "statistics/ContentDistributionWindow.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "billboards/BillboardStatusWindow.h"
#include "common/grid/DataGrid.h"
#include "common/grid/GridExport.h"
#include "common/grid/GridPrint.h"
#include "common/ui/FormKit.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "statistics/SalesFigures.h"

using namespace FormKit;

ContentDistributionWindow::ContentDistributionWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmPubTrdAreaCount"));
  setWindowTitle(QStringLiteral("广告发布内容地区/行业分布统计"));
  dtStart = DateBox(this, "dtStart");
  dtEnd = DateBox(this, "dtEnd");
  // The range first offered ends today and starts 365 days earlier.
  dtStart->setDate(Dates::CurrentDate().addDays(-365));
  dtEnd->setDate(Dates::CurrentDate());
  cmdCount = Button(this, "统计(&C)", "cmdCount");
  cmdExcel = Button(this, "发送Excel", "cmdExcel");
  cmdExit = Button(this, "退出(&X)", "cmdExit");
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("登记时间"), this));
  top->addWidget(dtStart);
  top->addWidget(new QLabel(QStringLiteral("~"), this));
  top->addWidget(dtEnd);
  top->addSpacing(12);
  for (QPushButton* b : {cmdCount, cmdExcel, cmdExit}) top->addWidget(b);
  top->addStretch();

  tabs = new QTabWidget(this);
  // What differs between the two tabs; grid points to the member that receives the new grid.
  struct Tab {
    DataGrid** grid;
    const char* field;
    const char* caption;
    const char* tab;
  };
  // The order here is the tab order, and ActiveGrid relies on it: index 0 is the region, index 1
  // the trade.
  for (const Tab& t : {Tab{&regionGrid, "COrdArea", "地区", "按地区统计"},
                       Tab{&tradeGrid, "COrdTrade", "行业", "按行业统计"}}) {
    auto* grid = new DataGrid(tabs);
    // The rows carry no ID, so the counted region or trade itself serves as the key.
    grid->SetKeyField(QString::fromLatin1(t.field));
    grid->SetColumns({
        GridColumn(QString::fromLatin1(t.field), QString::fromUtf8(t.caption), 240),
        GridColumn("ACount", QStringLiteral("次数"), 80).FooterSum(QStringLiteral("0")),
    });
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* send = new QAction(QStringLiteral("发送Excel"), grid);
    connect(send, &QAction::triggered, this,
            [this] { ExportGridToExcel(windowTitle(), ActiveGrid()); });
    auto* print = new QAction(QStringLiteral("打印"), grid);
    connect(print, &QAction::triggered, this,
            [this] { PrintGrid(ActiveGrid(), windowTitle(), this); });
    grid->addActions({send, print});
    tabs->addTab(grid, QString::fromUtf8(t.tab));
    *t.grid = grid;
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tabs, 1);

  connect(cmdCount, &QPushButton::clicked, this, [this] { ReadyData(); });
  connect(cmdExcel, &QPushButton::clicked, this,
          [this] { ExportGridToExcel(windowTitle(), ActiveGrid()); });
  connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
  resize(sizeHint());
  regionGrid->setFocus();  // the figures first; a focused date box keeps its caret blinking
}

// Any index but 1 gives the region grid, so the result is never null once the window is built.
DataGrid* ContentDistributionWindow::ActiveGrid() const {
  return tabs->currentIndex() == 1 ? tradeGrid : regionGrid;
}

// False only without a database. The two grids are read separately, so a failed read of one does
// not keep the other from showing its figures.
bool ContentDistributionWindow::ReadyData() {
  if (!Db()) return false;
  const QDate from = dtStart->date(), to = dtEnd->date();
  for (auto [grid, by] : {std::pair{regionGrid, SalesFigures::ContentBy::Region},
                          std::pair{tradeGrid, SalesFigures::ContentBy::Trade}}) {
    if (grid->Open(Db()->Connection(), SalesFigures::ContentDistribution(from, to, by))) continue;
    // Opens the grid with its own two fields and no rows, so figures of an earlier range do not
    // stay beside the new dates.
    grid->OpenEmpty({grid->Column(0).field, QStringLiteral("ACount")});
  }
  return true;
}

QSize ContentDistributionWindow::sizeHint() const { return ChildSize({560, 600}); }

void ShowContentDistribution() { OpenChild<ContentDistributionWindow>(); }

/*
 * Lists the billboards that have a free sub-position and offers commands for the current one. The
 * rows come through LoadRows and not from a plain query, because whether a board belongs in the
 * list depends on its occupancy counts. A change in the filter bar runs the panel's query, and the
 * grid's signals then refresh the buttons. The commands hand the current board's id to the
 * Navigator.
 */
#include "reminders/IdleAlarmsWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardStatusWindow.h"
#include "billboards/BillboardStore.h"
#include "common/grid/DataGrid.h"
#include "common/grid/ListWindow.h"
#include "common/ui/Navigator.h"
#include "datastore/Database.h"

IdleAlarmsWindow::IdleAlarmsWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmIdleHint"));
  setWindowTitle(QStringLiteral("广告位空闲报警提示"));

  ListPanel* p = Panel();
  // Enter in a box, a choice in a list and a chosen name run the query.
  using Box = BillboardFilterBar::Box;
  filterBar = new BillboardFilterBar({{Box::Code, QStringLiteral("编码")},
                                      {Box::Place, QStringLiteral("位置")},
                                      {Box::Type, QStringLiteral("类型")},
                                      {Box::Style, QStringLiteral("样式")},
                                      {Box::Size, QStringLiteral("尺寸")},
                                      {Box::Salesperson, QStringLiteral("业务员")},
                                      {Box::Position, QStringLiteral("方位")},
                                      {Box::Route, QStringLiteral("线路")},
                                      {Box::Reserve, QStringLiteral("预留")}},
                                     p);
  filterBar->PlaceIn(p);
  // Further pointers to the bar's own boxes, not copies, so a change made through them is what
  // CurrentFilters reads.
  EditCode = filterBar->code;
  cmbPlace = filterBar->place;
  cmbType = filterBar->type;
  cmbStyle = filterBar->style;
  cmbSize = filterBar->size;
  EditSalesperson = filterBar->salesperson;
  cmbPosition = filterBar->position;
  cmbRoute = filterBar->route;
  cmbReserve = filterBar->reserve;
  connect(filterBar, &BillboardFilterBar::Changed, p, &ListPanel::RunQuery);
  p->SetReadErrorText(QString());  // an empty list, no message

  cmdDetail = p->AddCommand(QStringLiteral("广告位详情"), [this] { ShowDetail(); });
  cmdContract = p->AddCommand(QStringLiteral("广告位最新合同"), [this] { ShowLatestContract(); });
  cmdSchedule = p->AddCommand(QStringLiteral("广告位发布排期状态"), [this] { ShowSchedule(); });
  cmdCart = p->AddCommand(QStringLiteral("+购物车"), [this] { AddToCart(); });
  cmdDetail->setObjectName(QStringLiteral("cmdDetail"));
  cmdContract->setObjectName(QStringLiteral("cmdContract"));
  cmdSchedule->setObjectName(QStringLiteral("cmdSchedule"));
  cmdCart->setObjectName(QStringLiteral("cmdCart"));
  p->cmdPrint->hide();  // printing is in the list's menu

  DataGrid* g = Grid();
  g->setObjectName(QStringLiteral("DBGridEh1"));
  // The field names match those selected by IdleAlarms::ListQuery. FBCount comes from the select
  // as 0 and gets its real value from the counts, so the footer sum depends on that step.
  g->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("ClassCode", QStringLiteral("分类编码")).Hidden(),
      GridColumn("GGPCode", QStringLiteral("广告位编码"), 90).FooterText(QStringLiteral("合计")),
      GridColumn("AreaClass", QStringLiteral("所属区域"), 80).FooterCount(QStringLiteral("0条")),
      GridColumn("GGPName", QStringLiteral("广告位名称"), 170),
      GridColumn("Address", QStringLiteral("广告位地址"), 200),
      GridColumn("DPosition", QStringLiteral("方位"), 50),
      GridColumn("DRoute", QStringLiteral("线路"), 80),
      GridColumn("MideaType", QStringLiteral("分类"), 80),
      GridColumn("MideaStyle", QStringLiteral("样式"), 90),
      GridColumn("Size", QStringLiteral("规格尺寸"), 80),
      GridColumn("Price", QStringLiteral("价格"), 76).Format(QStringLiteral("0.00")),
      GridColumn("UseStu", QStringLiteral("启用状态")).Hidden(),
      GridColumn("SonPosCount", QStringLiteral("子位置|数量"), 44)
          .Format(QStringLiteral("0"))
          .FooterSum(QStringLiteral("0")),
      GridColumn("FBCount", QStringLiteral("子位置|发布中"), 50)
          .Format(QStringLiteral("0"))
          .FooterSum(QStringLiteral("0")),
  });
  // Shared by both grid signals and the direct call below. The contract and cart commands also
  // depend on whether their destination is offered, so a current row alone does not enable them.
  auto updateCommands = [this] {
    const bool row = Grid()->HasCurrentRow();
    for (QPushButton* b : {cmdDetail, cmdSchedule}) b->setEnabled(row);
    EnableIfOffered(cmdContract, Navigator::Destination::Contracts, row);
    EnableIfOffered(cmdCart, Navigator::Destination::Cart, row);
  };
  connect(g, &DataGrid::CurrentRowChanged, this, updateCommands);
  connect(g, &DataGrid::Reloaded, this, updateCommands);
  connect(g, &DataGrid::RowActivated, this, [this] { ShowSchedule(); });
  // Sets the buttons for the grid that is still empty, without waiting for a first signal.
  updateCommands();
  p->LoadLayout();
  resize(sizeHint());
}

QSize IdleAlarmsWindow::sizeHint() const { return ChildSize({1130, 720}); }

// False means that there is no database; how the load itself went does not change the result.
bool IdleAlarmsWindow::ReadyData() {
  if (!Db()) return false;
  filterBar->SetSuggestions(BillboardStore(*Db()).FilterSuggestions());
  // Chosen before the base class loads, so the first list already follows this reservation
  // setting.
  cmbReserve->setCurrentIndex(BillboardStatus::ReserveIncluded);
  ListWindow::ReadyData();
  return true;
}

bool IdleAlarmsWindow::LoadRows(GridDataset* rows, QString* error) {
  // Returns without touching *rows or *error. The constructor set an empty read error text, so a
  // failed read brings no message.
  if (!Db()) return false;
  return BillboardStore(*Db()).LoadIdleAlarms(CurrentFilters(), rows, error);
}

// Reads the boxes anew at each call; the window keeps no filter state of its own.
BillboardFilter IdleAlarmsWindow::CurrentFilters() const { return filterBar->Filter(); }

void IdleAlarmsWindow::ShowDetail() {
  const int id = Grid()->CurrentId();
  // An id of 0 or less stands for no board, and the command then does nothing. The other row
  // commands check the same way.
  if (id > 0) Nav().EditBillboard(this, id);
}

void IdleAlarmsWindow::ShowLatestContract() {
  const int id = Grid()->CurrentId();
  if (id > 0) Nav().ShowLatestContract(this, id);
}

void IdleAlarmsWindow::AddToCart() {
  const int id = Grid()->CurrentId();
  // The braces make a list of one, so just the current row's board is added.
  if (id > 0) Nav().AddToCart(this, {id});
}

// Runs from the button and from activating a row; the second way does not pass the button's
// enabled state, so the id check is what stops it without a board.
void IdleAlarmsWindow::ShowSchedule() {
  const int id = Grid()->CurrentId();
  if (id > 0) Nav().ShowScheduleChart(this, id);
}

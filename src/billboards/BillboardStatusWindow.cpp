/*
 * Builds the status list window and keeps its rows in step with the class tree, the "含下级" box and
 * the filter bar. ReadyTree must run first: it fills the suggestions and the tree and sets
 * treeReady_, without which changes in the controls start no query. After that a change leads to
 * ReadyClassData, and the rows come from LoadRows, which turns the controls into a scope and a
 * filter for BillboardStore. Grid signals lead to UpdateCommands, which decides which buttons
 * apply to the current row. The commands take their billboard from the grid and mostly hand it to
 * the navigator.
 */
#include "billboards/BillboardStatusWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "billboards/BillboardClasses.h"
#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardSlideShow.h"
#include "billboards/BillboardStore.h"
#include "billboards/CustomColumns.h"
#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "common/grid/ListWindow.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"

// ---------------------------------------------------------------- shared pieces

QSize ChildSize(const QSize& wanted) {
  // Without a child area there is nothing to fit into. Otherwise the minimum is applied last and
  // wins over the room: a viewport of 1200 x 700 leaves 1176 x 660, which cuts 1560 x 820 down to
  // that size, while one of 600 x 400 leaves 576 x 360 and still gives 640 x 400.
  if (!App().mdiArea) return wanted;
  const QSize room = App().mdiArea->viewport()->size() - QSize(24, 40);
  return wanted.boundedTo(room).expandedTo({640, 400});
}

void EnableIfOffered(QPushButton* command, Navigator::Destination destination, bool applicable) {
  // The hint depends on the offer alone, so a button that is disabled for want of a current row
  // carries no hint.
  const bool offered = Nav().Offered(destination);
  command->setEnabled(offered && applicable);
  command->setToolTip(offered ? QString() : QStringLiteral("该功能尚未提供"));
}

// ---------------------------------------------------------------- BillboardStatusWindow

namespace {
const char* const kLayoutFile = "GGPStu.Txt";
}  // namespace

BillboardStatusWindow::BillboardStatusWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmGGPStu"));
  setWindowTitle(QStringLiteral("广告牌状态"));

  // Left: the class tree and "含下级".
  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(6, 6, 0, 6);
  leftLayout->setSpacing(3);
  auto* treeTitle = new QLabel(QStringLiteral("广告位分类"), left);
  treeTitle->setStyleSheet(QStringLiteral("font-weight: bold; padding: 2px 2px;"));
  classTree = new BillboardClassTree(BillboardClassTree::Kind::Status, left);
  classTree->setObjectName(QStringLiteral("TreeView1"));
  chkSub = new QCheckBox(QStringLiteral("含下级"), left);
  chkSub->setObjectName(QStringLiteral("chkSub"));
  // Set before the toggled signal is connected below, so the default starts no query.
  chkSub->setChecked(true);
  leftLayout->addWidget(treeTitle);
  leftLayout->addWidget(classTree, 1);
  leftLayout->addWidget(chkSub);

  ListPanel* p = Panel();
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setChildrenCollapsible(false);
  // The panel already sits in the window's own layout. It is taken out first and comes back inside
  // the splitter, which then takes its place as the layout's item.
  layout()->removeWidget(p);
  split->addWidget(left);
  split->addWidget(p);
  // The list takes the extra width when the window grows, while the tree keeps its own.
  split->setStretchFactor(1, 1);
  split->setSizes({170, 1100});
  layout()->addWidget(split);

  // Filters: Enter in a box, a choice in a list and a chosen name run the query.
  using Box = BillboardFilterBar::Box;
  filterBar =
      new BillboardFilterBar({{Box::Code, QStringLiteral("编码")},
                              {Box::AddressOrName, QStringLiteral("位置/名称")},
                              {Box::Type, QStringLiteral("类型")},
                              {Box::Style, QStringLiteral("样式")},
                              {Box::Size, QStringLiteral("尺寸")},
                              {Box::Position, QStringLiteral("方位")},
                              {Box::Route, QStringLiteral("线路")},
                              {Box::Salesperson, QStringLiteral("业务员")},
                              {Box::Client, QStringLiteral("顾客")},
                              {Box::Reserve, QStringLiteral("预留")},
                              {Box::State, QStringLiteral("状态"), BillboardStatus::StateItems()}},
                             p);
  filterBar->PlaceIn(p);
  // These members are second names for the bar's own boxes, not further widgets. They stay valid
  // as long as the bar does.
  EditCode = filterBar->code;
  cmbAddress = filterBar->addressOrName;
  cmbType = filterBar->type;
  cmbStyle = filterBar->style;
  cmbSize = filterBar->size;
  cmbPosition = filterBar->position;
  cmbRoute = filterBar->route;
  EditSalesperson = filterBar->salesperson;
  EditClientName = filterBar->client;
  cmbReserve = filterBar->reserve;
  cmbState = filterBar->state;
  // The three triggers may fire before the tree has been read; ReadyClassData then returns without
  // a query because treeReady_ is still false.
  connect(filterBar, &BillboardFilterBar::Changed, this, [this] { ReadyClassData(); });
  connect(chkSub, &QCheckBox::toggled, this, [this] { ReadyClassData(); });
  connect(classTree, &QTreeWidget::currentItemChanged, this, [this] { ReadyClassData(); });
  p->SetReadErrorHandler([this](const QString& error) {
    ShowError(this, QStringLiteral("\n") + error);  // the list keeps its rows
  });

  // Commands.
  cmdDetail = p->AddCommand(QStringLiteral("广告位详情"), [this] { ShowDetail(); });
  cmdContract = p->AddCommand(QStringLiteral("广告位最新合同"), [this] { ShowLatestContract(); });
  cmdSchedule = p->AddCommand(QStringLiteral("广告位发布排期状态"), [this] { ShowSchedule(); });
  cmdCart = p->AddCommand(QStringLiteral("+购物车"), [this] { AddToCart(); });
  cmdMap = p->AddCommand(QStringLiteral("地图定位"), [this] { LocateOnMap(); });
  cmdClient = p->AddCommand(QStringLiteral("顾客资料"), [this] { ShowClient(); });
  cmdRepair = p->AddCommand(QStringLiteral("休整情况"), [this] { ShowRepairs(); });
  cmdShow = p->AddCommand(QStringLiteral("展示"), [this] { ShowBillboard(); });
  cmdDetail->setObjectName(QStringLiteral("cmdDetail"));
  cmdContract->setObjectName(QStringLiteral("cmdContract"));
  cmdSchedule->setObjectName(QStringLiteral("cmdSchedule"));
  cmdCart->setObjectName(QStringLiteral("cmdCart"));
  cmdMap->setObjectName(QStringLiteral("cmdMap"));
  cmdClient->setObjectName(QStringLiteral("cmdClient"));
  cmdRepair->setObjectName(QStringLiteral("cmdRepair"));
  cmdShow->setObjectName(QStringLiteral("cmdShow"));
  EnableIfOffered(cmdShow, Navigator::Destination::BillboardShow, false);
  p->cmdPrint->hide();  // printing is in the list's menu

  DataGrid* g = Grid();
  g->setObjectName(QStringLiteral("DBGridEh1"));
  // Several rows can be highlighted for the cart and the map, which work on ChosenIds; the other
  // commands use the current row.
  g->SetMultiSelect(true);
  // The columns must exist before the custom settings and the saved layout are applied to them
  // further down.
  DeclareColumns();
  // ActStu holds the state number that MergeCounts wrote into the row, so the colour follows the
  // counts of the last load.
  g->SetRowColors([g](int row) {
    return GridRowColors{
        BillboardStatus::StateColor(g->Value(row, QStringLiteral("ActStu")).toInt()), {}};
  });
  connect(g, &DataGrid::CurrentRowChanged, this, [this] { UpdateCommands(); });
  connect(g, &DataGrid::Reloaded, this, [this] { UpdateCommands(); });
  connect(g, &DataGrid::RowActivated, this, [this] { ShowSchedule(); });

  // The custom columns as the company set them, then the user's layout.
  const CustomColumns custom = CustomColumns::Current();
  ApplyCustomColumns(g, custom);
  // The numbers count from 1 and the array from 0. LoadRows passes this list on, so the select
  // reads just these custom columns: with the first and third shown it holds 1 and 3.
  if (custom.found)
    for (int n = 1; n <= CustomColumns::kCount; ++n)
      if (custom.field[n - 1].show) customShown_ << n;
  p->SetLayoutFile(QString::fromLatin1(kLayoutFile));
  p->LoadLayout();
  // Brings the buttons into line with the grid before its first load, when no signal has done so
  // yet.
  UpdateCommands();

  resize(sizeHint());
}

void BillboardStatusWindow::DeclareColumns() {
  // The column names are the field names of the status select, so a rename there must be repeated
  // here. The texts of ActStu are looked up by position and must stand in the order of the state
  // numbers: free, booked, publishing.
  QList<GridColumn> cols{
      GridColumn("ID").Hidden(),
      GridColumn("SalerName", QStringLiteral("业务员"), 60).Hidden(),
      GridColumn("SortIdx", QStringLiteral("序号"), 36).RowNumber(),
      GridColumn("AreaClass", QStringLiteral("区域"), 60).HideRepeats(),
      GridColumn("DRoute", QStringLiteral("线路"), 76).HideRepeats(),
      GridColumn("DPosition", QStringLiteral("方位"), 46).HideRepeats(),
      GridColumn("ClassCode", QStringLiteral("分类编码")).Hidden(),
      GridColumn("GGPCode", QStringLiteral("广告位编码"), 88).FooterText(QStringLiteral("合计")),
      GridColumn("MideaType", QStringLiteral("类别"), 66),
      GridColumn("MideaStyle", QStringLiteral("样式"), 68),
      GridColumn("GGPName", QStringLiteral("广告位名称"), 150),
      GridColumn("Address", QStringLiteral("详细地址"), 160).FooterCount(QStringLiteral("0条")),
      GridColumn("Size", QStringLiteral("规格尺寸"), 84),
      GridColumn("ActStu", QStringLiteral("状态"), 50)
          .Lookup(QStringList{Occupancy::StateText(Occupancy::State::Free),
                              Occupancy::StateText(Occupancy::State::Booked),
                              Occupancy::StateText(Occupancy::State::Publishing)})
          .Align(Qt::AlignCenter),
      GridColumn("SonPosCount", QStringLiteral("子位置|数量"), 40)
          .Format(QStringLiteral("0"))
          .FooterSum(QStringLiteral("0")),
      GridColumn("FBCount", QStringLiteral("子位置|发布中"), 48)
          .Format(QStringLiteral("0"))
          .FooterSum(QStringLiteral("0")),
      GridColumn("ClientName", QStringLiteral("合同顾客"), 150),
      GridColumn("PubContent", QStringLiteral("发布内容"), 110),
      GridColumn("PubStart", QStringLiteral("合同开始"), 62).Format(QStringLiteral("yy-MM-dd")),
      GridColumn("PubEnd", QStringLiteral("合同截止"), 62).Format(QStringLiteral("yy-MM-dd")),
      GridColumn("XZDesp", QStringLiteral("最近休整"), 80),
      GridColumn("AreaCount", QStringLiteral("面积(㎡)"), 78)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
      GridColumn("XZDate", QStringLiteral("最近修整日期"), 80).Format(QStringLiteral("yy-MM-dd")),
      GridColumn("XZContent", QStringLiteral("最新修整内容"), 120),
      GridColumn("IsZS", QStringLiteral("赠送"), 40)
          .Lookup({QStringLiteral("1")}, {QStringLiteral("赠送")})
          .Align(Qt::AlignCenter),
  };
  // Declared for the whole range of numbers and hidden, so that ApplyCustomColumns finds a column
  // for whichever number the company has switched on.
  for (int n = 1; n <= CustomColumns::kCount; ++n)
    cols << GridColumn(CustomColumns::FieldName(n), QStringLiteral("自定义列%1").arg(n),
                       CustomColumns::kDefaultWidth)
                .Hidden();
  Grid()->SetColumns(cols);
}

bool BillboardStatusWindow::ReadyTree() {
  if (!Db()) return false;
  filterBar->SetSuggestions(BillboardStore(*Db()).FilterSuggestions());
  // Filling the tree changes its current node and so triggers ReadyClassData. The flag holds those
  // queries back until the tree is complete, and it stays false if the classes cannot be read; the
  // one query then runs explicitly below.
  treeReady_ = false;
  if (!classTree->ReadyTree()) return false;
  treeReady_ = true;
  ReadyClassData();  // a read error has been shown; the window still opens
  return true;
}

bool BillboardStatusWindow::HasScope() const {
  // The node for all classes has no class record, so it is asked for separately. With neither, no
  // node is selected and there is nothing to query.
  return classTree->IsAllSelected() || classTree->SelectedClass();
}

BillboardStatus::ClassScope BillboardStatusWindow::CurrentScope() const {
  // For the node of all classes the code stays empty.
  BillboardStatus::ClassScope s;
  if (const ClassRecord* c = classTree->SelectedClass()) s.code = c->Code;
  s.withChildren = chkSub->isChecked();
  return s;
}

BillboardStatus::Filters BillboardStatusWindow::CurrentFilters() const {
  return filterBar->Filter();
}

bool BillboardStatusWindow::ReadyClassData() {
  if (!treeReady_ || !HasScope()) return false;
  return Panel()->RunQuery();
}

bool BillboardStatusWindow::LoadRows(GridDataset* rows, QString* error) {
  if (!Db()) return false;
  // Handing back the rows already shown and reporting success keeps the list unchanged without
  // raising an error message. ReadyClassData makes the same test, but this one also covers calls
  // that do not come through it.
  if (!treeReady_ || !HasScope()) {  // no node: the list stays as it is
    *rows = Grid()->Model()->Dataset();
    return true;
  }
  return BillboardStore(*Db()).LoadStatusList(CurrentScope(), CurrentFilters(), customShown_, rows,
                                              error);
}

void BillboardStatusWindow::UpdateCommands() {
  // The repair button is left out here because ShowRepairs also works without a row.
  const bool row = Grid()->HasCurrentRow();
  cmdDetail->setEnabled(row);
  cmdSchedule->setEnabled(row);
  // ClientID has no column in the grid but is part of the selected rows. It is empty for a board
  // without a contract, which reads as 0 and disables the button.
  cmdClient->setEnabled(row && Grid()->CurrentValue(QStringLiteral("ClientID")).toInt() > 0);
  EnableIfOffered(cmdContract, Navigator::Destination::Contracts, row);
  EnableIfOffered(cmdCart, Navigator::Destination::Cart, row);
  EnableIfOffered(cmdMap, Navigator::Destination::Map, row);
  EnableIfOffered(cmdShow, Navigator::Destination::BillboardShow, row);
}

// ---------------------------------------------------------------- commands

void BillboardStatusWindow::ShowDetail() {
  const int id = Grid()->CurrentId();
  // Guards calls that arrive without a usable current row, since the method is public and does not
  // depend on the button's state.
  if (id <= 0) return;
  Nav().EditBillboard(this, id);  // the list is not reloaded afterwards
}

void BillboardStatusWindow::ShowClient() {
  if (!Grid()->HasCurrentRow()) return;
  const int clientId = Grid()->CurrentValue(QStringLiteral("ClientID")).toInt();
  if (clientId > 0) Nav().EditClient(this, clientId);
}

void BillboardStatusWindow::ShowSchedule() {
  const int id = Grid()->CurrentId();
  if (id > 0) Nav().ShowScheduleChart(this, id);
}

void BillboardStatusWindow::ShowRepairs() {
  // An empty code asks for the repairs of all billboards, which is why a missing row is no reason
  // to return.
  const QString code = Grid()->HasCurrentRow()
                           ? Grid()->CurrentValue(QStringLiteral("GGPCode")).toString()
                           : QString();
  Nav().ShowRepairs(this, code);
}

void BillboardStatusWindow::ShowLatestContract() {
  const int id = Grid()->CurrentId();
  if (id > 0) Nav().ShowLatestContract(this, id);
}

// The highlighted billboards, or the current one when none is highlighted.
QList<int> BillboardStatusWindow::ChosenIds() const {
  // Highlighting goes first: with three rows highlighted the result is those three, even if the
  // current row is a different one. It is empty when there is neither, and the callers then do
  // nothing.
  QList<int> ids = Grid()->SelectedIds();
  if (ids.isEmpty() && Grid()->HasCurrentRow()) ids << Grid()->CurrentId();
  return ids;
}

void BillboardStatusWindow::AddToCart() {
  const QList<int> ids = ChosenIds();
  if (!ids.isEmpty()) Nav().AddToCart(this, ids);
}

void BillboardStatusWindow::ShowBillboard() {
  // The button asks the navigator whether the display is offered, but the display itself is opened
  // directly.
  if (const int id = Grid()->CurrentId(); id > 0) ShowOneBillboard(this, id);
}

void BillboardStatusWindow::LocateOnMap() {
  const QList<int> ids = ChosenIds();
  if (!ids.isEmpty()) Nav().LocateOnMap(this, ids);
}

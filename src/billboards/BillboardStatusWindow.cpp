#include "billboards/BillboardStatusWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "billboards/BillboardClasses.h"
#include "billboards/BillboardStore.h"
#include "billboards/CustomColumns.h"
#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "common/grid/ListWindow.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"

// ---------------------------------------------------------------- ChooserEdit

ChooserEdit::ChooserEdit(QWidget* parent) : QLineEdit(parent), button_(new QPushButton(parent)) {
  button_->setText(QStringLiteral("…"));
  button_->setFixedWidth(26);
  button_->setAutoDefault(false);
  connect(button_, &QPushButton::clicked, this, [this] { Q_EMIT ChooseRequested(); });
}

void ChooserEdit::AddTo(ListPanel* panel, const QString& label) {
  auto* box = new QWidget(parentWidget());
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  setParent(box);
  button_->setParent(box);
  h->addWidget(this);
  h->addWidget(button_);
  panel->AddFilterWidget(box, label);
}

void ChooserEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  Q_EMIT ChooseRequested();
}

QComboBox* AddSuggestionBox(ListPanel* panel, const QString& objectName, const QString& label,
                            int width) {
  auto* c = new QComboBox(panel);
  c->setObjectName(objectName);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setFixedWidth(width);
  panel->AddFilterWidget(c, label);
  return c;
}

void SetSuggestions(QComboBox* box, const QStringList& values) {
  const QString typed = box->currentText();
  box->clear();
  box->addItem(QString());
  box->addItems(values);
  box->setEditText(typed);
}

QSize ChildSize(const QSize& wanted) {
  if (!App().mdiArea) return wanted;
  const QSize room = App().mdiArea->viewport()->size() - QSize(24, 40);
  return wanted.boundedTo(room).expandedTo({640, 400});
}

void EnableIfOffered(QPushButton* command, Navigator::Destination destination, bool applicable) {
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
  chkSub->setChecked(true);
  leftLayout->addWidget(treeTitle);
  leftLayout->addWidget(classTree, 1);
  leftLayout->addWidget(chkSub);

  ListPanel* p = Panel();
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setChildrenCollapsible(false);
  layout()->removeWidget(p);
  split->addWidget(left);
  split->addWidget(p);
  split->setStretchFactor(1, 1);
  split->setSizes({170, 1100});
  layout()->addWidget(split);

  // Filters: Enter in a box and a choice in a list run the query.
  EditCode = p->AddFilterEdit(QStringLiteral("编码"), 90);
  EditCode->setObjectName(QStringLiteral("EditCode"));
  cmbAddress = AddSuggestionBox(p, QStringLiteral("cmbAddress"), QStringLiteral("位置/名称"), 130);
  cmbAddress->setToolTip(QStringLiteral("地址、名称或区域，可输入拼音首字母"));
  cmbType = AddSuggestionBox(p, QStringLiteral("cmbType"), QStringLiteral("类型"), 100);
  cmbStyle = AddSuggestionBox(p, QStringLiteral("cmbStyle"), QStringLiteral("样式"), 100);
  cmbSize = AddSuggestionBox(p, QStringLiteral("cmbSize"), QStringLiteral("尺寸"), 90);
  p->NewFilterRow();
  cmbPosition = AddSuggestionBox(p, QStringLiteral("cmbPosition"), QStringLiteral("方位"), 70);
  cmbRoute = AddSuggestionBox(p, QStringLiteral("cmbRoute"), QStringLiteral("线路"), 100);
  EditSaler = new ChooserEdit(this);
  EditSaler->setObjectName(QStringLiteral("EditSaler"));
  EditSaler->setFixedWidth(80);
  EditSaler->setToolTip(QStringLiteral("双击或点击右侧按钮选择业务员"));
  EditSaler->AddTo(p, QStringLiteral("业务员"));
  EditClientName = new ChooserEdit(this);
  EditClientName->setObjectName(QStringLiteral("EditClientName"));
  EditClientName->setFixedWidth(120);
  EditClientName->setToolTip(
      QStringLiteral("签过合同的顾客（任一合同）；双击或点击右侧按钮选择顾客"));
  EditClientName->AddTo(p, QStringLiteral("顾客"));
  cmbReserve = p->AddFilterCombo(QStringLiteral("预留"), BillboardStatus::ReserveItems());
  cmbReserve->setObjectName(QStringLiteral("cmbReserve"));
  cmbStu = p->AddFilterCombo(QStringLiteral("状态"), BillboardStatus::StateItems());
  cmbStu->setObjectName(QStringLiteral("cmbStu"));

  for (QLineEdit* e : {static_cast<QLineEdit*>(EditSaler), static_cast<QLineEdit*>(EditClientName)})
    connect(e, &QLineEdit::returnPressed, this, [this] { ReadyClassData(); });
  for (QComboBox* c : {cmbAddress, cmbType, cmbStyle, cmbSize, cmbPosition, cmbRoute}) {
    connect(c, &QComboBox::activated, this, [this] { ReadyClassData(); });
    connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this] { ReadyClassData(); });
  }
  connect(chkSub, &QCheckBox::toggled, this, [this] { ReadyClassData(); });
  connect(EditSaler, &ChooserEdit::ChooseRequested, this, [this] { ChooseSaler(); });
  connect(EditClientName, &ChooserEdit::ChooseRequested, this, [this] { ChooseClient(); });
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
  // The dynamic display has no way through the navigator yet.
  cmdShow = p->AddCommand(QStringLiteral("展示"), [] {});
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
  g->SetMultiSelect(true);
  DeclareColumns();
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
  if (custom.found)
    for (int n = 1; n <= CustomColumns::kCount; ++n)
      if (custom.field[n - 1].show) customShown_ << n;
  p->SetLayoutFile(QString::fromLatin1(kLayoutFile));
  p->LoadLayout();
  UpdateCommands();

  resize(sizeHint());
}

void BillboardStatusWindow::DeclareColumns() {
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
  for (int n = 1; n <= CustomColumns::kCount; ++n)
    cols << GridColumn(CustomColumns::FieldName(n), QStringLiteral("自定义列%1").arg(n),
                       CustomColumns::kDefaultWidth)
                .Hidden();
  Grid()->SetColumns(cols);
}

bool BillboardStatusWindow::ReadyTree() {
  if (!Db()) return false;
  const BillboardSuggestions s = BillboardStore(*Db()).FilterSuggestions();
  SetSuggestions(cmbType, s.types);
  SetSuggestions(cmbStyle, s.styles);
  SetSuggestions(cmbAddress, s.areas);
  SetSuggestions(cmbSize, s.sizes);
  SetSuggestions(cmbPosition, s.positions);
  SetSuggestions(cmbRoute, s.routes);
  treeReady_ = false;
  if (!classTree->ReadyTree()) return false;
  treeReady_ = true;
  ReadyClassData();  // a read error has been shown; the window still opens
  return true;
}

bool BillboardStatusWindow::HasScope() const {
  return classTree->IsAllSelected() || classTree->SelectedClass();
}

BillboardStatus::ClassScope BillboardStatusWindow::CurrentScope() const {
  BillboardStatus::ClassScope s;
  if (const ClassRecord* c = classTree->SelectedClass()) s.code = c->Code;
  s.withChildren = chkSub->isChecked();
  return s;
}

BillboardStatus::Filters BillboardStatusWindow::CurrentFilters() const {
  BillboardStatus::Filters f;
  f.code = EditCode->text();
  f.addressOrName = cmbAddress->currentText();
  f.type = cmbType->currentText();
  f.style = cmbStyle->currentText();
  f.position = cmbPosition->currentText();
  f.route = cmbRoute->currentText();
  f.size = cmbSize->currentText();
  f.saler = EditSaler->text();
  f.client = EditClientName->text();
  f.reserve = cmbReserve->currentIndex();
  f.state = cmbStu->currentIndex();
  return f;
}

bool BillboardStatusWindow::ReadyClassData() {
  if (!treeReady_ || !HasScope()) return false;
  return Panel()->RunQuery();
}

bool BillboardStatusWindow::LoadRows(GridDataset* rows, QString* error) {
  if (!Db()) return false;
  if (!treeReady_ || !HasScope()) {  // no node: the list stays as it is
    *rows = Grid()->Model()->Dataset();
    return true;
  }
  return BillboardStore(*Db()).LoadStatusList(CurrentScope(), CurrentFilters(), customShown_, rows,
                                              error);
}

void BillboardStatusWindow::UpdateCommands() {
  const bool row = Grid()->HasCurrentRow();
  cmdDetail->setEnabled(row);
  cmdSchedule->setEnabled(row);
  cmdClient->setEnabled(row && Grid()->CurrentValue(QStringLiteral("ClientID")).toInt() > 0);
  EnableIfOffered(cmdContract, Navigator::Destination::Contracts, row);
  EnableIfOffered(cmdCart, Navigator::Destination::Cart, row);
  EnableIfOffered(cmdMap, Navigator::Destination::Map, row);
}

// ---------------------------------------------------------------- commands

void BillboardStatusWindow::ShowDetail() {
  const int id = Grid()->CurrentId();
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
  QList<int> ids = Grid()->SelectedIds();
  if (ids.isEmpty() && Grid()->HasCurrentRow()) ids << Grid()->CurrentId();
  return ids;
}

void BillboardStatusWindow::AddToCart() {
  const QList<int> ids = ChosenIds();
  if (!ids.isEmpty()) Nav().AddToCart(this, ids);
}

void BillboardStatusWindow::LocateOnMap() {
  const QList<int> ids = ChosenIds();
  if (!ids.isEmpty()) Nav().LocateOnMap(this, ids);
}

void BillboardStatusWindow::ChooseSaler() {
  int id = 0;
  QString name;
  if (!Nav().ChooseStaff(this, &id, &name)) return;
  EditSaler->setText(name);
  ReadyClassData();
}

void BillboardStatusWindow::ChooseClient() {
  int id = 0;
  QString name;
  if (!Nav().ChooseClient(this, &id, &name)) return;
  EditClientName->setText(name);
  ReadyClassData();
}

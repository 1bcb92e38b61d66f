/*
 * Builds the dialog that lists billboards beside a tree of their classes, for upkeep or for
 * picking one or several. Picking a tree node or changing a filter leads through NodeClicked to
 * Reload, which asks BillboardStore for a complete new dataset, and ShowRows puts it into the grid
 * while keeping the user's place. Commands write through the store or open other windows through
 * Nav(), and on success most then reload instead of patching rows. The mode decides which commands
 * show and what a double click does. The free functions at the end run the window modally: they
 * set the mode, fill the tree, show the window and hand the choice back, in that order.
 */
#include "billboards/BillboardsWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "billboards/BillboardClasses.h"
#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardSlideShow.h"
#include "billboards/BillboardStore.h"
#include "billboards/CustomColumns.h"
#include "billboards/PositionBinding.h"
#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "common/grid/GridExport.h"
#include "common/grid/GridLayout.h"
#include "common/grid/GridPrint.h"
#include "common/ui/FlowLayout.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"

using namespace BillboardList;

namespace {

// Names the file for the list grid's column layout: the constructor reads it and done() writes it,
// so both must use the same name.
const char* const kLayoutFile = "GGPMain.Txt";

// Without an open database the path is empty; the constructor runs before ReadyTree has checked
// for a database, so it needs an answer in that case too.
QString AppDir() { return Db() ? Db()->AppDir() : QString(); }

}  // namespace

// ---------------------------------------------------------------- window

BillboardsWindow::BillboardsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGGPMain"));
  setWindowTitle(QStringLiteral("管理广告位"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

  // Left: the class tree with its commands.
  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(3);
  auto* treeTitle = new QLabel(QStringLiteral("广告位分类"), left);
  treeTitle->setStyleSheet(QStringLiteral("font-weight: bold; padding: 2px 2px;"));
  classTree = new BillboardClassTree(BillboardClassTree::Kind::Management, left);
  pnlClassCommands = classTree->CreateCommandBar(left);
  leftLayout->addWidget(treeTitle);
  leftLayout->addWidget(classTree, 1);
  leftLayout->addWidget(pnlClassCommands);

  // Right: filters, the list, the collected list, the commands.
  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(5);
  // BuildFilters creates filterBar, so it has to run before the bar is added to the layout below.
  BuildFilters(right);
  rightLayout->addWidget(filterBar);

  listGrid = new DataGrid(right);
  listGrid->setObjectName(QStringLiteral("DBGridEh1"));
  listGrid->SetMultiSelect(true);
  DeclareColumns();
  SetupGridTitleFilter(listGrid);

  grpSelected = new QGroupBox(QStringLiteral("多选广告位选择列表"), right);
  grpSelected->setObjectName(QStringLiteral("grpSelected"));
  auto* selLayout = new QVBoxLayout(grpSelected);
  selLayout->setContentsMargins(6, 4, 6, 6);
  collectedGrid = new DataGrid(grpSelected);
  collectedGrid->setObjectName(QStringLiteral("DBGridEh2"));
  // Collected rows carry the billboard's ID as GGPID, while rows of the upper list carry it as ID.
  // Code that moves between the two grids has to translate between these names.
  collectedGrid->SetKeyField(QStringLiteral("GGPID"));
  collectedGrid->SetMultiSelect(true);
  collectedGrid->SetTitleSort(false);
  DeclareCollectedColumns();
  // The collected list has no query behind it. It is opened empty with its fields so that
  // AppendLine can add rows, and it lives in memory until Choose saves it or a caller reads
  // SelectedLines.
  collectedGrid->OpenEmpty(CollectedFields());
  auto* selBar = new QHBoxLayout;
  cmdRemoveSelected = new QPushButton(QStringLiteral("删除选中"), grpSelected);
  cmdRemoveSelected->setObjectName(QStringLiteral("cmdRemoveSelected"));
  cmdRemoveSelected->setAutoDefault(false);
  cmdRemoveSelected->setToolTip(QStringLiteral("从选择列表中移去选中的广告位"));
  connect(cmdRemoveSelected, &QPushButton::clicked, this, [this] { RemoveFromSelection(); });
  auto* selHint = new QLabel(
      QStringLiteral(
          "双击上方列表或用右键“批量加入选择”添加；名称、子位置数、折扣和单价可直接修改"),
      grpSelected);
  selHint->setStyleSheet(QStringLiteral("color: #5A6B7D;"));
  selBar->addWidget(selHint, 1);
  selBar->addWidget(cmdRemoveSelected);
  selLayout->addWidget(collectedGrid, 1);
  selLayout->addLayout(selBar);

  auto* body = new QSplitter(Qt::Vertical, right);
  body->setChildrenCollapsible(false);
  body->addWidget(listGrid);
  body->addWidget(grpSelected);
  body->setStretchFactor(0, 5);
  body->setStretchFactor(1, 2);
  body->setSizes({500, 200});
  rightLayout->addWidget(body, 1);

  auto* bar = new QWidget(right);
  // BuildCommands also fills actBatchCustom, which ApplyCustomColumns needs further down, so the
  // buttons must exist before the custom columns are applied.
  BuildCommands(bar);
  rightLayout->addWidget(bar);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setChildrenCollapsible(false);
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({190, 1000});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(split);

  // The list's context menu.
  mnuGrid = new QMenu(this);
  actExcel = mnuGrid->addAction(QStringLiteral("发送Excel"), this, [this] { ExportToExcel(); });
  actPrint = mnuGrid->addAction(QStringLiteral("打印"), this, [this] { Print(); });
  actAddSelection = mnuGrid->addAction(QStringLiteral("批量加入选择"), this,
                                       [this] { AddHighlightedToSelection(); });
  // A scroll area reports the menu position in viewport coordinates, so it is mapped through the
  // viewport; mapping through the grid itself would shift the menu by the header's height.
  connect(listGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { mnuGrid->exec(listGrid->viewport()->mapToGlobal(pos)); });

  connect(listGrid, &DataGrid::RowActivated, this, [this] { RowDoubleClicked(); });
  connect(listGrid, &DataGrid::CurrentRowChanged, this, [this] { UpdateButtons(); });
  // The field name is ignored because SelectStu is the only column DeclareColumns makes editable
  // in this grid. Making another column editable there means telling the fields apart here, or its
  // value would be stored as a tick.
  listGrid->SetEditHandler(
      [this](int row, const QString&, const QVariant& value) { return OnTicked(row, value); });
  connect(collectedGrid, &DataGrid::RowActivated, this, [this] { LocateSelectedLine(); });
  collectedGrid->SetEditHandler([this](int row, const QString& field, const QVariant& value) {
    return OnLineEdited(row, field, value);
  });

  // Filling the tree also moves its current item. While treeReady_ is false those moves load
  // nothing, and ReadyTree makes one explicit call to NodeClicked once the tree is complete.
  connect(classTree, &QTreeWidget::currentItemChanged, this, [this] {
    if (treeReady_) NodeClicked();
  });
  // Class commands add and remove nodes: "增加(&A)" follows whether the node
  // still has no children.
  connect(classTree->model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateButtons(); });
  // Removing the last child turns a class back into one that can take billboards, without the
  // current item changing, so the selection signal alone would leave the button stale.
  connect(classTree->model(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateButtons(); });

  auto* repair = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9), this);
  connect(repair, &QShortcut::activated, this, [this] { RepairCodes(); });

  // The custom columns as the company set them, then the user's layout.
  const CustomColumns custom = CustomColumns::Current();
  // The order matters: the custom columns are set up first and the user's saved layout goes on top
  // of them. The other way round, the company settings would be applied over the user's own.
  ApplyCustomColumns(listGrid, custom, actBatchCustom);
  // customShown_ holds column numbers counted from 1, while the field array counts from 0: if
  // field[2].show is set, 3 is added and the query reads SelfDField3. Custom columns not listed
  // here are not read by LoadManagementList at all.
  for (int n = 1; n <= CustomColumns::kCount; ++n)
    if (custom.found && custom.field[n - 1].show) customShown_ << n;
  LoadGridLayout(listGrid, GridLayoutPath(QString::fromLatin1(kLayoutFile)));
  ApplyRemembered();
  ApplyMode();

  // This is the size the window returns to when it leaves the maximized state set by
  // OpenBillboardsWindow. Without a screen the fallback of 1280 x 900 gives 1280 x 675.
  const QScreen* screen = this->screen();
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 900);
  resize(qMin(1280, avail.width()), avail.height() * 3 / 4);
}

// Creates the filter bar with its boxes and ties them to reloading. The box members assigned here
// are second names for the bar's own widgets, so setting cmbState, for example, changes what
// CurrentFilters returns.
void BillboardsWindow::BuildFilters(QWidget* parent) {
  using Box = BillboardFilterBar::Box;
  filterBar = new BillboardFilterBar({{Box::Code, QStringLiteral("广告位编码")},
                                      {Box::Type, QStringLiteral("类别")},
                                      {Box::Style, QStringLiteral("样式")},
                                      {Box::AddressOrName, QStringLiteral("地址/名称")},
                                      {Box::Size, QStringLiteral("尺寸")},
                                      {Box::Position, QStringLiteral("方位")},
                                      {Box::Route, QStringLiteral("线路")},
                                      {Box::Area, QStringLiteral("区域")},
                                      {Box::EnabledState, QStringLiteral("停用状态")},
                                      {Box::Reserve, QStringLiteral("预留")},
                                      {Box::State, QStringLiteral("状态"), StateItems()}},
                                     parent);
  EditCode = filterBar->code;
  cmbType = filterBar->type;
  cmbStyle = filterBar->style;
  cmbAddress = filterBar->addressOrName;
  cmbSize = filterBar->size;
  cmbPosition = filterBar->position;
  cmbRoute = filterBar->route;
  cmbArea = filterBar->area;
  cmbEnabledState = filterBar->enabledState;
  cmbReserve = filterBar->reserve;
  cmbState = filterBar->state;
  cmdFilter = new QPushButton(QStringLiteral("过滤(&F)"), filterBar);
  cmdFilter->setObjectName(QStringLiteral("cmdFilter"));
  cmdFilter->setAutoDefault(false);
  filterBar->AddWidget(cmdFilter);
  chkMulti = new QCheckBox(QStringLiteral("支持打勾多选"), filterBar);
  chkMulti->setObjectName(QStringLiteral("chkMulti"));
  filterBar->AddWidget(chkMulti);

  // "过滤(&F)", a choice in any list and Enter in any box reload the list.
  connect(cmdFilter, &QPushButton::clicked, this, [this] { NodeClicked(); });
  connect(filterBar, &BillboardFilterBar::Changed, this, [this] { NodeClicked(); });
  // Ticking the box only shows or hides the tick column. Marks already stored in the database stay
  // as they are when the column is hidden.
  connect(chkMulti, &QCheckBox::toggled, this, [this](bool on) {
    listGrid->SetColumnVisible(listGrid->ColumnIndex(QStringLiteral("SelectStu")), on);
  });
}

// Creates the command buttons and their menus. Which of them are visible is decided later by
// ApplyMode, so a new button that belongs to certain modes needs a line there as well.
void BillboardsWindow::BuildCommands(QWidget* bar) {
  // The commands wrap in a narrow window instead of widening it past the screen.
  auto* row = new FlowLayout(bar, 4, 4);
  row->setContentsMargins(0, 2, 0, 0);
  auto button = [&](const char* name, const QString& caption, std::function<void()> fn) {
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(QString::fromLatin1(name));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in a filter box
    // would then press a button besides reloading the list.
    b->setAutoDefault(false);
    // Buttons that only open a menu pass an empty function. Connecting that would throw
    // std::bad_function_call on a click, hence the test.
    if (fn) connect(b, &QPushButton::clicked, this, [fn = std::move(fn)] { fn(); });
    row->addWidget(b);
    return b;
  };
  const QString classHint = QStringLiteral("对于增加和修改功能，请首先选择一个具体的分类");
  cmdAdd = button("cmdAdd", QStringLiteral("增加(&A)"), [this] { Add(); });
  cmdAdd->setToolTip(classHint);
  cmdCopyAdd = button("cmdCopyAdd", QStringLiteral("复制新增"), [this] { CopyAdd(); });
  cmdCopyAdd->setToolTip(classHint);
  cmdEdit = button("cmdEdit", QStringLiteral("修改(&E)"), [this] { Edit(); });
  cmdDelete = button("cmdDelete", QStringLiteral("删除(&D)"), [this] { Delete(); });
  cmdChgClass = button("cmdChgClass", QStringLiteral("变更分类"), [this] { ChangeClass(); });

  cmdBatch = button("cmdBatch", QStringLiteral("批量修改"), {});
  mnuBatch = new QMenu(cmdBatch);
  // The menu follows the order of BatchEntries(), with a separator before the first custom entry
  // and after the delete entry. Each action carries a copy of its caption, and RunBatch finds the
  // entry again by that text, so captions must be unique within the table.
  for (const BatchEntry& e : BatchEntries()) {
    if (e.custom == 1) mnuBatch->addSeparator();
    const QString caption = e.caption;
    QAction* a = mnuBatch->addAction(caption, this, [this, caption] { RunBatch(caption); });
    if (e.input == BatchInput::Delete) mnuBatch->addSeparator();
    if (e.custom > 0) {
      a->setVisible(false);  // until the custom column is in use
      // Gathered in table order and handed to ApplyCustomColumns, which the constructor calls
      // after this method.
      actBatchCustom << a;
    }
  }
  cmdBatch->setMenu(mnuBatch);

  cmdSchedule = button("cmdSchedule", QStringLiteral("排期状态"), [this] { ShowSchedule(); });
  cmdBind = button("cmdBind", QStringLiteral("位置绑定"), {});
  mnuBind = new QMenu(cmdBind);
  mnuBind->addAction(QStringLiteral("指定位置绑定"), this, [this] { BindPosition(); });
  mnuBind->addAction(QStringLiteral("取消绑定"), this, [this] { UnbindPosition(); });
  cmdBind->setMenu(mnuBind);
  cmdRepair = button("cmdRepair", QStringLiteral("休整情况"), [this] { ShowRepairs(); });
  cmdShow = button("cmdShow", QStringLiteral("展示"), [this] {
    if (listGrid->HasCurrentRow()) ShowOneBillboard(this, listGrid->CurrentId());
  });
  cmdSalesperson =
      button("cmdSalesperson", QStringLiteral("指定业务员"), [this] { AssignSalesperson(); });
  cmdSalesperson->hide();
  row->AddStretch();
  cmdSelect = button("cmdSelect", QStringLiteral("选中(&S)"), [this] { Choose(); });
  cmdSelect->setStyleSheet(QStringLiteral("font-weight: bold;"));
  cmdExit = button("cmdExit", QStringLiteral("退出(&X)"), [this] { reject(); });
}

// Declares the list's columns; the names must match the fields that ManagementQuery delivers. Unit
// is stored as a number and shown by its place in the lookup list, so 1 reads as 月, and reordering
// such a list would change the meaning of stored data. FBCount comes from the query as a zero
// placeholder and is filled in by the store.
void BillboardsWindow::DeclareColumns() {
  QList<GridColumn> cols{
      GridColumn("ID").Hidden(),
      GridColumn("SortIdx", QStringLiteral("序号"), 40).RowNumber(),
      GridColumn("SelectStu", QStringLiteral("选中"), 36).CheckBox().Editable().Hidden(),
      GridColumn("ClassCode", QStringLiteral("分类编码")).Hidden(),
      GridColumn("AreaClass", QStringLiteral("区域"), 80)
          .HideRepeats()
          .FooterText(QStringLiteral("合计")),
      GridColumn("DRoute", QStringLiteral("线路"), 70).HideRepeats(),
      GridColumn("DPosition", QStringLiteral("方位"), 46).HideRepeats(),
      GridColumn("GGPCode", QStringLiteral("广告位编码"), 90).FooterCount(QStringLiteral("0")),
      GridColumn("MideaType", QStringLiteral("类别"), 80),
      GridColumn("MideaStyle", QStringLiteral("样式"), 76),
      GridColumn("GGPName", QStringLiteral("广告位名称"), 130),
      GridColumn("Address", QStringLiteral("详细地址"), 170),
      GridColumn("SonPosCount", QStringLiteral("子位置|数量"), 42)
          .Format(QStringLiteral("0"))
          .FooterSum(QStringLiteral("0")),
      GridColumn("FBCount", QStringLiteral("子位置|已发布"), 50)
          .Format(QStringLiteral("0"))
          .FooterSum(QStringLiteral("0")),
      GridColumn("Size", QStringLiteral("规格尺寸"), 80),
      GridColumn("GWidth", QStringLiteral("宽度"), 52).Format(QStringLiteral("0.00")),
      GridColumn("GHeight", QStringLiteral("高度"), 52).Format(QStringLiteral("0.00")),
      GridColumn("AreaCount", QStringLiteral("面积(㎡)"), 64)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.0")),
      GridColumn("Unit", QStringLiteral("单位"), 38)
          .Lookup({QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")})
          .Align(Qt::AlignCenter),
      GridColumn("Price", QStringLiteral("预售价"), 90)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
      GridColumn("SalerName", QStringLiteral("业务员"), 60).Hidden(),
      GridColumn("UseStu", QStringLiteral("启用状态"), 62)
          .Lookup({QStringLiteral("禁用"), QStringLiteral("启用"), QStringLiteral("暂时停用")}),
  };
  // Custom columns start hidden under numbered captions such as 自定义列3; the constructor applies the
  // company's settings to them afterwards.
  for (int n = 1; n <= CustomColumns::kCount; ++n)
    cols << GridColumn(CustomColumns::FieldName(n), QStringLiteral("自定义列%1").arg(n),
                       CustomColumns::kDefaultWidth)
                .Hidden();
  // This lookup has its own key list, so only the stored value 1 is given the text 已标注.
  cols << GridColumn("HasBZ", QStringLiteral("地图标注"), 60)
              .Lookup({QStringLiteral("1")}, {QStringLiteral("已标注")})
       << GridColumn("PosBandName", QStringLiteral("地图位置绑定到"), 120)
       << GridColumn("WD", QStringLiteral("纬度"), 82).Format(QStringLiteral("0.000000"))
       << GridColumn("JD", QStringLiteral("经度"), 82).Format(QStringLiteral("0.000000"))
       << GridColumn("SQ", QStringLiteral("商圈"), 80)
       << GridColumn("RLL", QStringLiteral("人流量"), 90)
       << GridColumn("CLL", QStringLiteral("车流量"), 90)
       << GridColumn("Province", QStringLiteral("所在省"), 60)
       << GridColumn("City", QStringLiteral("市"), 60)
       << GridColumn("Area", QStringLiteral("区县"), 60)
       << GridColumn("YXEnd", QStringLiteral("有效期至"), 76).Format(QStringLiteral("yyyy-MM-dd"))
       << GridColumn("Desp", QStringLiteral("备注"), 120)
       << GridColumn("CBPrice", QStringLiteral("单位成本"), 84)
              .Format(QStringLiteral("0.00"))
              .FooterSum(QStringLiteral("0.00"))
       << GridColumn("JSDate", QStringLiteral("建设日期"), 64).Format(QStringLiteral("yy-MM-dd"));
  listGrid->SetColumns(cols);
}

// Beware of the captions: in a collected line GGPName stands under the address heading and
// GGPNameNew under the name heading, while in the upper list GGPName is the name. The four
// editable columns are the same four that OnLineEdited writes back.
void BillboardsWindow::DeclareCollectedColumns() {
  collectedGrid->SetColumns({
      GridColumn("GGPID").Hidden(),
      GridColumn("AreaClass", QStringLiteral("所属区域"), 80).FooterCount(QStringLiteral("0块")),
      GridColumn("GGPCode", QStringLiteral("广告位编号"), 90),
      GridColumn("GGPNameNew", QStringLiteral("广告位名称"), 130).Editable(),
      GridColumn("GGPName", QStringLiteral("广告位地址"), 170),
      GridColumn("GGPType", QStringLiteral("类别"), 80),
      GridColumn("GGPStyle", QStringLiteral("样式"), 76),
      GridColumn("UseSonPos", QStringLiteral("子位置数"), 60)
          .Format(QStringLiteral("0"))
          .Editable()
          .FooterSum(QStringLiteral("0")),
      GridColumn("Unit", QStringLiteral("单位"), 40)
          .Lookup({QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")})
          .Align(Qt::AlignCenter),
      GridColumn("SouPrice", QStringLiteral("原价"), 76).Format(QStringLiteral("0.00")),
      GridColumn("PriceZK", QStringLiteral("折扣"), 56).Format(QStringLiteral("0.00")).Editable(),
      GridColumn("Price", QStringLiteral("单价"), 76).Format(QStringLiteral("0.00")).Editable(),
  });
}

void BillboardsWindow::SetMode(BillboardList::Mode mode) {
  mode_ = mode;
  ApplyMode();
}

// Brings the controls in line with mode_. It runs once in the constructor and again from SetMode,
// so it sets both the shown and the hidden state of a control instead of relying on an earlier
// one.
void BillboardsWindow::ApplyMode() {
  const bool selecting = IsSelection(mode_);
  IsMulti = BillboardList::IsMulti(mode_);
  pnlClassCommands->setVisible(!selecting);
  cmdAdd->setVisible(!selecting);
  cmdEdit->setVisible(!selecting);
  cmdDelete->setVisible(!selecting);
  cmdBatch->setVisible(!selecting);
  cmdSelect->setVisible(selecting);
  chkMulti->setVisible(IsMulti);
  // Unchecking fires the toggled handler, which hides the tick column again, so ticks cannot be
  // set in a mode that does not use them.
  if (!IsMulti) chkMulti->setChecked(false);
  // The two multi-select modes differ here: ListMulti gathers editable lines in the lower grid,
  // while TickedMulti relies on the marks stored with the billboards and has no lower list.
  grpSelected->setVisible(mode_ == BillboardList::Mode::ListMulti);
  actAddSelection->setVisible(mode_ == BillboardList::Mode::ListMulti);
  // Picking a single board starts with the free ones. OpenBillboardsWindow sets the mode before
  // ReadyTree loads anything, so the first read is already restricted, and this overrides the
  // remembered state.
  if (mode_ == BillboardList::Mode::Single) cmbState->setCurrentIndex(StateFree);
  UpdateButtons();
}

void BillboardsWindow::ApplyRemembered() {
  const auto r = LoadRemembered(RememberedPath(AppDir()));
  // With nothing remembered, the boxes keep the values they were built with.
  if (!r) return;
  cmbState->setCurrentIndex(r->state);
  cmbEnabledState->setCurrentIndex(r->enabledState);
  cmbArea->setEditText(r->area);
  // A stored height of 0 means none is known, and the grid then keeps its own.
  if (r->rowHeight > 0) listGrid->SetRowHeight(r->rowHeight);
}

// Fills the suggestions and the tree and loads the first list. It must succeed before the window
// is shown: after a failure treeReady_ stays false and tree clicks load nothing.
bool BillboardsWindow::ReadyTree() {
  if (!Db()) return false;
  filterBar->SetSuggestions(BillboardStore(*Db()).FilterSuggestions());
  treeReady_ = false;
  if (!classTree->ReadyTree()) return false;
  treeReady_ = true;
  if (HasScope()) NodeClicked();
  UpdateButtons();
  return true;
}

// Accepting, rejecting and closing the dialog all pass through here, so layout and filters are
// remembered after a cancel too. The base call comes last because it ends the modal loop.
void BillboardsWindow::done(int result) {
  SaveGridLayout(listGrid, GridLayoutPath(QString::fromLatin1(kLayoutFile)));
  Remembered r;
  r.state = cmbState->currentIndex();
  r.enabledState = cmbEnabledState->currentIndex();
  r.area = cmbArea->currentText();
  r.rowHeight = listGrid->RowHeight();
  SaveRemembered(RememberedPath(AppDir()), r);
  QDialog::done(result);
}

// ---------------------------------------------------------------- the list

bool BillboardsWindow::HasScope() const {
  return classTree->IsAllSelected() || classTree->SelectedClass();
}

// The fallback is the whole stock, also when nothing usable is selected. Callers therefore test
// HasScope first, as NodeClicked and Reload do, or an empty selection would be taken for all
// billboards.
ClassScope BillboardsWindow::CurrentScope() const {
  if (const ClassRecord* c = classTree->SelectedClass()) return ClassScope::Subtree(c->Code);
  return ClassScope::All();
}

Filters BillboardsWindow::CurrentFilters() const { return filterBar->Filter(); }

// Renews the area suggestions and then the list. AreasOf looks only at billboards attached
// directly to the class, while the list covers its subtree, so under a parent class the list can
// show areas that the box does not suggest.
void BillboardsWindow::NodeClicked() {
  if (!Db() || !HasScope()) return;
  BillboardFilterBar::SetSuggestions(cmbArea, BillboardStore(*Db()).AreasOf(CurrentScope()));
  Reload();
  UpdateButtons();
}

void BillboardsWindow::Reload() {
  // Commands call Reload directly, without passing through NodeClicked, so the database and the
  // scope are tested again here.
  if (!Db() || !HasScope()) return;
  GridDataset rows;
  QString error;
  // A failed read keeps the list as it was, and says so.
  if (!BillboardStore(*Db()).LoadManagementList(CurrentScope(), CurrentFilters(), customShown_,
                                                &rows, &error)) {
    ShowError(this, QStringLiteral("读取数据发生错误！") + u'\n' + error);
    return;
  }
  // The current and highlighted IDs are read as arguments, before ShowRows replaces the dataset
  // they come from. IDs are kept instead of row numbers because the new rows may be fewer or in
  // another order.
  ShowRows(std::move(rows), listGrid->CurrentId(), HighlightedIds());
}

// Shows a new dataset and restores the user's place in it. If keepId is 0 or its billboard has
// dropped out of the list, the first row becomes current; an empty list gets no current row.
void BillboardsWindow::ShowRows(GridDataset rows, int keepId, const QList<int>& keepHighlighted) {
  listGrid->Model()->SetDataset(std::move(rows));
  if (!(keepId > 0 && listGrid->LocateId(keepId)) && listGrid->RowCount() > 0)
    listGrid->SetCurrentRow(0);
  // Several batch changes in a row work on the same highlighted billboards.
  if (keepHighlighted.size() > 1) {
    // Highlighted billboards that are no longer listed drop out of the selection silently. A
    // single highlighted one needs no work here, since the current row has been set above.
    const QSet<int> ids(keepHighlighted.begin(), keepHighlighted.end());
    QItemSelection selection;
    const int last = listGrid->ColumnCount() - 1;
    const int n = listGrid->RowCount();
    for (int row = 0; row < n; ++row) {
      if (!ids.contains(listGrid->Value(row, QStringLiteral("ID")).toInt())) continue;
      int end = row;  // one range per run of highlighted rows
      // With highlighted rows 2, 3, 4 and 7 this yields the ranges 2 to 4 and 7 to 7. Setting row
      // to end lets the loop's own increment go on with the first row after the run.
      while (end + 1 < n && ids.contains(listGrid->Value(end + 1, QStringLiteral("ID")).toInt()))
        ++end;
      selection.select(listGrid->Model()->index(row, 0), listGrid->Model()->index(end, last));
      row = end;
    }
    // Selecting through the model replaces the highlighting but leaves the current row alone, so
    // the place restored above survives.
    listGrid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  }
  UpdateButtons();
}

// The node for all billboards has no class record, so adding is disabled there just as on a class
// with children.
void BillboardsWindow::UpdateButtons() {
  const ClassRecord* c = classTree->SelectedClass();
  const QTreeWidgetItem* node = classTree->currentItem();
  // New billboards go into classes without children only.
  cmdAdd->setEnabled(c && node && node->childCount() == 0);
}

QVariantMap BillboardsWindow::CurrentBoard() const {
  QVariantMap m;
  const int row = listGrid->CurrentRow();
  if (row < 0) return m;
  // Copies the dataset's fields, not the grid's columns, so hidden columns and fields without a
  // column reach LineFromBoard too. Without a current row the map stays empty.
  for (const QString& f : listGrid->Model()->Dataset().Fields())
    m.insert(f, listGrid->Value(row, f));
  return m;
}

QList<int> BillboardsWindow::HighlightedIds() const { return listGrid->SelectedIds(); }

// ---------------------------------------------------------------- commands

void BillboardsWindow::Add() {
  const ClassRecord* c = classTree->SelectedClass();
  // Testing the button as well applies the rule about classes without children here, without
  // stating it a second time.
  if (!c || !cmdAdd->isEnabled()) return;
  // The ID -1 stands for a new billboard.
  if (!Nav().EditBillboard(this, -1, c->Code)) return;
  Reload();
  // The new ID is known only through App() after the editor has saved. The row can be found only
  // if the current class and filters let the new billboard through.
  listGrid->LocateId(App().lastSavedBillboardId);
}

void BillboardsWindow::CopyAdd() {
  if (!HasScope() || !listGrid->HasCurrentRow()) {
    ShowInfo(this, QStringLiteral("没有资料可复制！"));
    return;
  }
  // The class comes from the copied row, not from the tree, so copying also works on the node for
  // all billboards or on a parent class. The source's ID goes along as the last argument.
  const QString classCode = listGrid->CurrentValue(QStringLiteral("ClassCode")).toString();
  if (!Nav().EditBillboard(this, -1, classCode, listGrid->CurrentId())) return;
  Reload();
  listGrid->LocateId(App().lastSavedBillboardId);
}

void BillboardsWindow::Edit() {
  if (!listGrid->HasCurrentRow()) {
    ShowInfo(this, QStringLiteral("没有资料可查看/修改！"));
    return;
  }
  // Both values are read before the editor opens, because Reload replaces the rows they come from.
  const int id = listGrid->CurrentId();
  const QString classCode = listGrid->CurrentValue(QStringLiteral("ClassCode")).toString();
  if (!Nav().EditBillboard(this, id, classCode)) return;
  Reload();
  listGrid->LocateId(id);
}

void BillboardsWindow::RowDoubleClicked() {
  if (!listGrid->HasCurrentRow()) {
    ShowInfo(this, QStringLiteral("没有资料可查看/修改！"));
    return;
  }
  // The same gesture edits in maintenance, collects in ListMulti, and in the other two modes
  // confirms the choice and closes the window.
  switch (mode_) {
    case BillboardList::Mode::Maintenance:
      Edit();
      break;
    case BillboardList::Mode::ListMulti:
      AddCurrentToSelection();
      break;
    case BillboardList::Mode::TickedMulti:
    case BillboardList::Mode::Single:
      Choose();
      break;
  }
}

void BillboardsWindow::ShowSchedule() {
  const int id = listGrid->CurrentId();
  if (id > 0) Nav().ShowScheduleChart(this, id);
}

void BillboardsWindow::ShowRepairs() {
  // Without a current row the repairs window still opens, with an empty code.
  const QString code = listGrid->HasCurrentRow()
                           ? listGrid->CurrentValue(QStringLiteral("GGPCode")).toString()
                           : QString();
  Nav().ShowRepairs(this, code);
}

void BillboardsWindow::Delete() {
  if (!listGrid->HasCurrentRow() || !Db()) {
    ShowInfo(this, QStringLiteral("没有可删除的信息！"));
    return;
  }
  const int id = listGrid->CurrentId();
  const QString code = listGrid->CurrentValue(QStringLiteral("GGPCode")).toString();
  if (!Prompt().Confirm(
          this, QStringLiteral("您确认删除选定广告牌信息[") + code + QStringLiteral("]吗？")))
    return;
  BillboardStore store(*Db());
  // This check serves to give the user the right reason. store.Delete refuses a used billboard on
  // its own, so a use that appears between the two calls ends in the message below instead of a
  // deletion.
  switch (store.CheckDelete(id).use) {
    case References::Use::ReadError:
      ShowError(this, QStringLiteral("删除广告牌资料发生错误!"));
      return;
    case References::Use::Used:
      ShowWarning(this,
                  QStringLiteral("选定广告牌资料已经在合同中使用，不能删除，但可以修改启用状态！") +
                      u'\n' + QStringLiteral("修改为禁用状态后，将不能再选择使用！"));
      return;
    case References::Use::Unused:
      break;
  }
  if (!store.Delete(id)) {
    ShowError(this, QStringLiteral("可能该信息已经被使用，不能删除！"));
    return;
  }
  Reload();
}

void BillboardsWindow::ChangeClass() {
  if (!listGrid->HasCurrentRow() || !Db()) return;
  QString code;
  if (!Nav().ChooseBillboardClass(this, &code, true)) return;
  QList<int> ids = HighlightedIds();
  // With nothing highlighted, the current row alone is moved.
  if (ids.isEmpty()) ids << listGrid->CurrentId();
  // SetClass works row by row and keeps what it wrote before a failure, so the list is read again
  // after an error as well.
  if (!BillboardStore(*Db()).SetClass(ids, code).Ok())
    ShowError(this, QStringLiteral("存储数据过程中出现错误！"));
  Reload();
}

// Runs one batch change: confirm, ask for the value, write it to the highlighted billboards.
// Leaving the text, number or date prompt without a value ends the run before anything is written.
void BillboardsWindow::RunBatch(const QString& caption) {
  const BatchEntry* e = FindBatchEntry(caption);
  if (!e || !Db()) return;
  const bool deleting = e->input == BatchInput::Delete;
  if (!Prompt().Confirm(this, deleting ? BatchDeleteWarning() : BatchWarning())) return;
  const QList<int> ids = HighlightedIds();
  // The current row only supplies the starting value of the number and date prompts; the change
  // itself goes to the highlighted IDs.
  const int row = listGrid->CurrentRow();

  QVariant value;
  switch (e->input) {
    case BatchInput::Delete:
      break;
    case BatchInput::Region:
      // An empty region needs no test here, because WriteBatch writes nothing for it.
      value = Nav().ChooseArea(this);
      break;
    case BatchInput::Text: {
      // A custom column has its caption as prompt, since that is the name the menu shows for it.
      const auto text = Prompt().InputText(this, e->custom ? e->caption : e->prompt,
                                           e->custom ? e->caption : e->prompt);
      if (!text) return;
      value = *text;
      break;
    }
    case BatchInput::Number: {
      const auto v = Prompt().Number(this, e->prompt, e->mask,
                                     BatchInitialNumber(*e, listGrid->Value(row, e->field)));
      if (!v) return;
      value = *v;
      break;
    }
    case BatchInput::Date: {
      const auto d = Prompt().Date(this, BatchInitialDate(listGrid->Value(row, e->field)));
      if (!d) return;
      value = *d;
      break;
    }
  }
  const WriteResult r = BillboardStore(*Db()).WriteBatch(*e, ids, value);
  if (!r.Ok()) ShowError(this, QStringLiteral("存储数据过程中出现错误！"));
  // If the fourth of ten rows fails, the first three stay changed, so the error is shown and the
  // list is still read again. When no row was written the list is left alone, except after a
  // delete.
  if (r.written > 0 || deleting) Reload();
}

void BillboardsWindow::BindPosition() {
  if (!listGrid->HasCurrentRow() || !Db()) return;
  const int id = listGrid->CurrentId();
  int target = 0;
  if (!Nav().ChooseOneBillboard(this, &target)) return;
  QString error;
  // Bind may refuse the pair; the outcome then selects the text shown, with the database's message
  // passed along, and the list is not reloaded.
  const auto outcome = PositionBinding::Bind(*Db(), id, target, &error);
  if (outcome != PositionBinding::Outcome::Bound) {
    ShowWarning(this, PositionBinding::RefusalText(outcome, error));
    return;
  }
  Reload();
  listGrid->LocateId(id);
}

void BillboardsWindow::UnbindPosition() {
  if (!listGrid->HasCurrentRow() || !Db()) return;
  const int id = listGrid->CurrentId();
  // A target of 0 removes the binding.
  if (!BillboardStore(*Db()).SetPositionBinding(id, 0)) return;
  Reload();
  listGrid->LocateId(id);
}

void BillboardsWindow::AssignSalesperson() {
  if (!listGrid->HasCurrentRow() || !Db()) {
    ShowInfo(this, QStringLiteral("请选择至少一面广告牌！"));
    return;
  }
  int salespersonId = 0;
  QString name;
  if (!Nav().ChooseStaff(this, &salespersonId, &name)) return;
  if (!BillboardStore(*Db()).SetSalesperson(HighlightedIds(), salespersonId).Ok())
    ShowError(this, QStringLiteral("保存数据过程中出现错误！"));
  Reload();
}

// Takes the choice and closes the window. In the multi-select modes the choice is stored first,
// and a failure there keeps the window open so that the user can try again.
void BillboardsWindow::Choose() {
  if (!listGrid->HasCurrentRow() || !Db()) {
    ShowInfo(this, QStringLiteral("请选择至少一面广告牌！"));
    return;
  }
  if (IsMulti) {
    // A selection that was not handed over must not look chosen.
    const std::vector<ChosenBoardLine> lines =
        mode_ == BillboardList::Mode::ListMulti ? SelectedLines() : std::vector<ChosenBoardLine>{};
    // The file is written before the marks, and the marks are not touched if that fails.
    // TickedMulti saves an empty list on purpose, which replaces lines left from an earlier
    // choice. MarkSelected then adds the highlighted rows to those already ticked.
    if (!ChosenBoardsFile::Save(ChosenBoardsFile::PathIn(Db()->AppDir()), lines) ||
        !BillboardStore(*Db()).MarkSelected(HighlightedIds()).Ok()) {
      ShowError(this, QStringLiteral("存储数据发生错误！"));
      return;
    }
  }
  SelID = listGrid->CurrentId();
  SelCode = listGrid->CurrentValue(QStringLiteral("GGPCode")).toString();
  SelAddress = listGrid->CurrentValue(QStringLiteral("Address")).toString();
  // OpenBillboardsWindow judges by IsCancel, not by the dialog's result, so the chosen values have
  // to be complete before this flag is cleared.
  IsCancel = false;
  accept();
}

// A tick goes to the database at once and not with 选中(&S), so leaving the window does not take it
// back. The functions that open a multi-select clear old marks first.
bool BillboardsWindow::OnTicked(int row, const QVariant& value) {
  if (!Db()) return false;
  return BillboardStore(*Db()).SetChosen(listGrid->Value(row, QStringLiteral("ID")).toInt(),
                                         value.toInt() != 0);
}

// ---------------------------------------------------------------- collected list

std::vector<ChosenBoardLine> BillboardsWindow::SelectedLines() const {
  std::vector<ChosenBoardLine> lines;
  const QStringList fields = CollectedFields();
  // Lines come out in the order of the grid's rows, with the user's edits, since the cells are the
  // only place where the lines are held.
  for (int row = 0; row < collectedGrid->RowCount(); ++row) {
    QVariantMap v;
    for (const QString& f : fields) v.insert(f, collectedGrid->Value(row, f));
    lines.push_back(LineFromValues(v));
  }
  return lines;
}

bool BillboardsWindow::CollectedHas(int billboardId) const {
  for (int row = 0; row < collectedGrid->RowCount(); ++row)
    if (collectedGrid->Value(row, QStringLiteral("GGPID")).toInt() == billboardId) return true;
  return false;
}

void BillboardsWindow::AppendLine(const ChosenBoardLine& line) {
  // AppendRow returns the index of the new row, which becomes current so that the user sees what
  // was added.
  collectedGrid->SetCurrentRow(collectedGrid->AppendRow(LineValues(line)));
}

void BillboardsWindow::AddCurrentToSelection() {
  if (!listGrid->HasCurrentRow()) return;
  // A billboard can be collected only once. A double click on one already there says so, while the
  // batch command passes over it silently.
  if (CollectedHas(listGrid->CurrentId())) {
    ShowInfo(this, QStringLiteral("选定广告位已经添加！"));
    return;
  }
  AppendLine(LineFromBoard(CurrentBoard()));
}

void BillboardsWindow::AddHighlightedToSelection() {
  const QStringList fields = listGrid->Model()->Dataset().Fields();
  for (const int row : listGrid->SelectedRows()) {
    if (CollectedHas(listGrid->Value(row, QStringLiteral("ID")).toInt())) continue;
    QVariantMap board;
    for (const QString& f : fields) board.insert(f, listGrid->Value(row, f));
    AppendLine(LineFromBoard(board));
  }
}

void BillboardsWindow::RemoveFromSelection() {
  QList<int> rows = collectedGrid->SelectedRows();
  if (rows.isEmpty() && collectedGrid->HasCurrentRow()) rows << collectedGrid->CurrentRow();
  // Rows are removed from the bottom up because each removal shifts the rows below it. For rows 1,
  // 3 and 4 the order is 4, 3, 1; going upward, removing row 1 would move the old row 3 to index 2
  // and the wrong line would go.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (const int row : rows) collectedGrid->RemoveRow(row);
}

void BillboardsWindow::LocateSelectedLine() {
  if (!collectedGrid->HasCurrentRow()) return;
  // The jump works only while the billboard is in the upper list; one collected under another
  // class or filter may not be there now.
  listGrid->LocateId(collectedGrid->CurrentValue(QStringLiteral("GGPID")).toInt());
}

// Rebuilds the whole line from the row, applies the edit to it and writes the result back, because
// changing one field may change others, as with discount and price. A refused edit returns false
// before a cell is touched.
bool BillboardsWindow::OnLineEdited(int row, const QString& field, const QVariant& value) {
  QVariantMap v;
  for (const QString& f : CollectedFields()) v.insert(f, collectedGrid->Value(row, f));
  ChosenBoardLine line = LineFromValues(v);
  if (!ApplyLineEdit(&line, field, value)) return false;
  const QVariantMap after = LineValues(line);
  // These are the editable fields; the remaining cells are not rewritten. A field that
  // ApplyLineEdit starts to change has to be added here, or the grid would go on showing its old
  // value.
  for (const char* f : {"GGPNameNew", "UseSonPos", "PriceZK", "Price"})
    collectedGrid->SetValue(row, QString::fromLatin1(f), after.value(QString::fromLatin1(f)));
  return true;
}

// ---------------------------------------------------------------- the rest

void BillboardsWindow::RepairCodes() {
  if (!Db() || !listGrid->IsOpen()) return;
  QList<int> ids;
  // Takes all rows of the loaded list, highlighted or not, so class and filters decide which codes
  // change. Each successful run appends again: code A01 with ID 57 becomes A0157, and after a
  // second run A015757.
  for (int row = 0; row < listGrid->RowCount(); ++row)
    ids << listGrid->Value(row, QStringLiteral("ID")).toInt();
  if (!BillboardStore(*Db()).RepairCodes(ids).Ok())
    ShowError(this, QStringLiteral("存储数据过程中出现错误！"));
  Reload();
}

void BillboardsWindow::ExportToExcel() { ExportGridToExcel(windowTitle(), listGrid); }

void BillboardsWindow::Print() { PrintGrid(listGrid, windowTitle(), this); }

// ---------------------------------------------------------------- entries

bool OpenBillboardsWindow(QWidget* parent, Mode mode,
                          const std::function<void(BillboardsWindow&)>& done) {
  BillboardsWindow w(parent);
  // The mode comes before ReadyTree because ReadyTree loads the list, which depends on the filter
  // state the mode sets.
  w.SetMode(mode);
  // If the tree cannot be filled the window is never shown, and the caller gets the same false as
  // for a cancel.
  if (!w.ReadyTree()) return false;
  w.setWindowState(w.windowState() | Qt::WindowMaximized);
  w.exec();
  if (w.IsCancel) return false;
  // The callback runs while the window still exists, so it can read the selection fields and the
  // collected lines; after the return they are gone.
  if (done) done(w);
  return true;
}

void ManageBillboards(QWidget* parent) {
  OpenBillboardsWindow(parent, BillboardList::Mode::Maintenance);
}

// Null pointers are accepted for values the caller does not need. On a cancel none of the targets
// is written.
bool ChooseOneBillboard(QWidget* parent, int* id, QString* code, QString* address) {
  return OpenBillboardsWindow(parent, BillboardList::Mode::Single, [&](BillboardsWindow& w) {
    if (id) *id = w.SelID;
    if (code) *code = w.SelCode;
    if (address) *address = w.SelAddress;
  });
}

bool ChooseBillboardLines(QWidget* parent, std::vector<ChosenBoardLine>* lines) {
  if (!Db()) return false;
  // Marks are stored with the billboards and outlast the window, so those of an earlier selection
  // are cleared before a new one starts.
  BillboardStore(*Db()).ClearChosen();
  return OpenBillboardsWindow(parent, BillboardList::Mode::ListMulti, [&](BillboardsWindow& w) {
    if (lines) *lines = w.SelectedLines();
  });
}

bool ChooseTickedBillboards(QWidget* parent, QList<int>* ids) {
  if (!Db()) return false;
  BillboardStore(*Db()).ClearChosen();
  // No callback is needed: the result is the stored marks, read back after the window has closed.
  // Boards ticked under another class or filter therefore count too, even if they were not listed
  // at the end.
  if (!OpenBillboardsWindow(parent, BillboardList::Mode::TickedMulti)) return false;
  bool ok = false;
  const QList<int> marked = BillboardStore(*Db()).MarkedBoards(&ok);
  if (ids) *ids = marked;
  // Tells a failed read from an empty selection: if the marks were read and there are none, the
  // answer is true with an empty list.
  return ok;
}

/*
 * Lists the billboards of a class subtree under a set of filters and, depending on the mode,
 * maintains them or hands a choice to a caller. SetMode and then ReadyTree have to run before
 * exec, as OpenGGPMain does. A tree click or a filter change goes through NodeClicked to Reload,
 * and commands that change stored billboards end in Reload too. In ListMulti mode a second grid
 * collects lines, which Choose saves to a file; in TickedMulti mode the choice travels as marks in
 * the database. Other dialogs are reached through the function objects in dialogs.
 */
#include "media/uGGPMain.h"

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

#include "common/AppState.h"
#include "common/DataGrid.h"
#include "common/GridExport.h"
#include "common/GridLayout.h"
#include "common/GridPrint.h"
#include "common/Prompter.h"
#include "common/uInputAFloat.h"
#include "common/uSelectDate.h"
#include "datastore/TDM.h"
#include "masterdata/uCustAreaSelect.h"
#include "media/GGPClass.h"
#include "media/SelfDefFields.h"
#include "media/uGGPClassSelect.h"
#include "media/uGGPEdit.h"
#include "media/uGGPPQStu.h"
#include "media/uXZList.h"
#include "shell/uOperator.h"

using namespace GGPMain;

namespace {

const char* const kLayoutFile = "GGPMain.Txt";

// Empty while DM() is null, so the constructor and done() can ask for it without a check of their
// own.
QString AppDir() { return DM() ? DM()->AppDir() : QString(); }

// An editable filter list: the stored values as suggestions, any text typed.
QComboBox* FilterCombo(QWidget* parent, const char* name, int width) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  // Without this, Enter would add the typed text to the list of stored suggestions.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumWidth(width);
  c->setMaxVisibleItems(20);
  return c;
}

QComboBox* ChoiceCombo(QWidget* parent, const char* name, const QStringList& items, int current) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->addItems(items);
  c->setCurrentIndex(current);
  return c;
}

// clear() also wipes the edit text, so it is saved first and put back last; text that is not among
// the new items survives. The empty first entry lets the user drop the filter by choosing it.
void SetItems(QComboBox* c, const QStringList& items) {
  const QString text = c->currentText();
  c->clear();
  c->addItem(QString());
  c->addItems(items);
  c->setEditText(text);
}

}  // namespace

// ---------------------------------------------------------------- window

TfrmGGPMain::TfrmGGPMain(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGGPMain"));
  setWindowTitle(QStringLiteral("管理广告位"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

  // The commands call other dialogs only through these function objects, so one can be replaced
  // without touching a command.
  dialogs.editGGP = [](QWidget* p, const QString& classCode, int id, int copyFromId) {
    return EditGGP(p, classCode, id, copyFromId);
  };
  dialogs.selectLeafClass = [](QWidget* p, QString* code) {
    // true limits the choice to classes without children, the same rule UpdateButtons applies to
    // new billboards.
    return SelectGGPClass(p, true, code, nullptr);
  };
  dialogs.selectOperator = [](QWidget* p, int* id, QString* name) {
    return SelectOperator(p, id, name);
  };
  dialogs.selectArea = [](QWidget* p) { return SelectCustArea(p); };
  dialogs.selectOneGGP = [](QWidget* p, int* id) { return SelectOneGGP(p, id); };
  dialogs.inputFloat = [](QWidget* p, const QString& prompt, const QString& mask, double& v) {
    return InputAFloat(prompt, mask, v, p);
  };
  dialogs.selectDate = [](QWidget* p, QDate& d) { return SelectDate(p, d); };
  dialogs.showSchedule = [](QWidget* p, int id) { ShowGGPSchedule(p, id); };
  dialogs.showRepairs = [](QWidget* p, const QString& code) { ShowRepairListForCode(p, code); };

  // Left: the class tree with its commands.
  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(3);
  auto* treeTitle = new QLabel(QStringLiteral("广告位分类"), left);
  treeTitle->setStyleSheet(QStringLiteral("font-weight: bold; padding: 2px 2px;"));
  TreeView1 = new GGPClassTree(GGPClassTree::Kind::Management, left);
  pnlClassCommands = TreeView1->CreateCommandBar(left);
  leftLayout->addWidget(treeTitle);
  leftLayout->addWidget(TreeView1, 1);
  leftLayout->addWidget(pnlClassCommands);

  // Right: filters, the list, the collected list, the commands.
  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(5);
  auto* filterArea = new QFrame(right);
  filterArea->setObjectName(QStringLiteral("filterArea"));
  filterArea->setStyleSheet(
      QStringLiteral("QFrame#filterArea { background: #F4F6F9; border: 1px solid #D5DBE3; "
                     "border-radius: 3px; }"));
  BuildFilters(filterArea);
  rightLayout->addWidget(filterArea);

  DBGridEh1 = new DataGrid(right);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->SetMultiSelect(true);
  DeclareColumns();
  SetupGridTitleFilter(DBGridEh1);

  grpSelected = new QGroupBox(QStringLiteral("多选广告位选择列表"), right);
  grpSelected->setObjectName(QStringLiteral("grpSelected"));
  auto* selLayout = new QVBoxLayout(grpSelected);
  selLayout->setContentsMargins(6, 4, 6, 6);
  DBGridEh2 = new DataGrid(grpSelected);
  DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
  // Collected rows hold the billboard's ID under GGPID and not under ID as the main list does.
  DBGridEh2->SetKeyField(QStringLiteral("GGPID"));
  DBGridEh2->SetMultiSelect(true);
  // Lines stay in the order they were collected, which is also the order SelectedLines returns
  // them in.
  DBGridEh2->SetTitleSort(false);
  DeclareCollectedColumns();
  // Opens the grid with its fields and no rows, so that lines can be appended without a query
  // behind them.
  DBGridEh2->OpenEmpty(CollectedFields());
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
  selLayout->addWidget(DBGridEh2, 1);
  selLayout->addLayout(selBar);

  auto* body = new QSplitter(Qt::Vertical, right);
  body->setChildrenCollapsible(false);
  body->addWidget(DBGridEh1);
  body->addWidget(grpSelected);
  body->setStretchFactor(0, 5);
  body->setStretchFactor(1, 2);
  body->setSizes({500, 200});
  rightLayout->addWidget(body, 1);

  auto* bar = new QWidget(right);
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
  // A scroll area reports this position relative to its viewport, so it is mapped from there;
  // mapping from the grid itself would shift the menu by the header.
  connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { mnuGrid->exec(DBGridEh1->viewport()->mapToGlobal(pos)); });

  connect(DBGridEh1, &DataGrid::RowActivated, this, [this] { RowDoubleClicked(); });
  connect(DBGridEh1, &DataGrid::CurrentRowChanged, this, [this] { UpdateButtons(); });
  DBGridEh1->SetEditHandler(
      [this](int row, const QString&, const QVariant& value) { return OnTicked(row, value); });
  connect(DBGridEh2, &DataGrid::RowActivated, this, [this] { LocateSelectedLine(); });
  DBGridEh2->SetEditHandler([this](int row, const QString& field, const QVariant& value) {
    return OnLineEdited(row, field, value);
  });

  // ReadyTree keeps treeReady_ false while it fills the tree, so changes of the current node
  // during loading do not start queries.
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
    if (treeReady_) NodeClicked();
  });
  // Class commands add and remove nodes: "增加(&A)" follows whether the node
  // still has no children.
  connect(TreeView1->model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateButtons(); });
  connect(TreeView1->model(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateButtons(); });

  auto* repair = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9), this);
  connect(repair, &QShortcut::activated, this, [this] { RepairCodes(); });

  // The custom columns as the company set them, then the user's layout.
  const SelfDefFields custom = SelfDefFields::Load();
  ReSetSelfDfField(DBGridEh1, custom, actBatchCustom);
  // customShown_ holds the numbers of the custom columns in use, counted from 1, while the array
  // counts from 0: column 1 is field[0]. Reload passes the list to LoadList.
  for (int n = 1; n <= SelfDefFields::kCount; ++n)
    if (custom.found && custom.field[n - 1].show) customShown_ << n;
  LoadGridLayout(DBGridEh1, GridLayoutPath(QString::fromLatin1(kLayoutFile)));
  // The remembered filters come before the mode, because Single mode sets the state filter to free
  // billboards and has to win over the remembered state.
  ApplyRemembered();
  ApplyMode();

  const QScreen* screen = this->screen();
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 900);
  // At most 1280 wide and three quarters of the usable height: 1920 by 1040 gives 1280 by 780.
  // Without a screen the assumed 1280 by 900 gives 1280 by 675.
  resize(qMin(1280, avail.width()), avail.height() * 3 / 4);
}

void TfrmGGPMain::BuildFilters(QWidget* area) {
  auto* g = new QGridLayout(area);
  g->setContentsMargins(8, 5, 8, 5);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(4);
  // Each filter takes two grid columns, the label and then its box, so filter 3 of a row lands in
  // columns 6 and 7.
  auto place = [&](int row, int col, const QString& label, QWidget* w) {
    auto* l = new QLabel(label, area);
    l->setBuddy(w);
    g->addWidget(l, row, col * 2, Qt::AlignRight);
    g->addWidget(w, row, col * 2 + 1);
  };
  EditCode = new QLineEdit(area);
  EditCode->setObjectName(QStringLiteral("EditCode"));
  cmbType = FilterCombo(area, "cmbType", 100);
  cmbStyle = FilterCombo(area, "cmbStyle", 100);
  cmbAddress = FilterCombo(area, "cmbAddress", 130);
  cmbSize = FilterCombo(area, "cmbSize", 90);
  cmbPosition = FilterCombo(area, "cmbPosition", 80);
  cmbRoute = FilterCombo(area, "cmbRoute", 100);
  cmbArea = FilterCombo(area, "cmbArea", 100);
  cmbUseStu = ChoiceCombo(area, "cmbUseStu", UseStuItems(), UseEnabled);
  cmbReserve = ChoiceCombo(area, "cmbReserve", ReserveItems(), ReserveIncluded);
  cmbStu = ChoiceCombo(area, "cmbStu", StateItems(), StateAll);
  chkMulti = new QCheckBox(QStringLiteral("支持打勾多选"), area);
  chkMulti->setObjectName(QStringLiteral("chkMulti"));
  cmdFilter = new QPushButton(QStringLiteral("过滤(&F)"), area);
  cmdFilter->setObjectName(QStringLiteral("cmdFilter"));
  cmdFilter->setAutoDefault(false);

  place(0, 0, QStringLiteral("广告位编码"), EditCode);
  place(0, 1, QStringLiteral("类别"), cmbType);
  place(0, 2, QStringLiteral("样式"), cmbStyle);
  place(0, 3, QStringLiteral("地址/名称"), cmbAddress);
  place(0, 4, QStringLiteral("尺寸"), cmbSize);
  place(1, 0, QStringLiteral("方位"), cmbPosition);
  place(1, 1, QStringLiteral("线路"), cmbRoute);
  place(1, 2, QStringLiteral("区域"), cmbArea);
  place(1, 3, QStringLiteral("停用状态"), cmbUseStu);
  place(1, 4, QStringLiteral("预留"), cmbReserve);
  place(1, 5, QStringLiteral("状态"), cmbStu);
  // Row 0 has only five filters, which end at column 9. Column 11, where row 1 has the state list,
  // is therefore free here, and the empty column 13 takes the spare width.
  g->addWidget(cmdFilter, 0, 11);
  g->addWidget(chkMulti, 0, 12);
  g->setColumnStretch(13, 1);

  // "过滤(&F)", a choice in any list and Enter in any box reload the list.
  connect(cmdFilter, &QPushButton::clicked, this, [this] { NodeClicked(); });
  connect(EditCode, &QLineEdit::returnPressed, this, [this] { NodeClicked(); });
  for (QComboBox* c : {cmbType, cmbStyle, cmbAddress, cmbSize, cmbPosition, cmbRoute, cmbArea}) {
    // activated fires only on a user's choice. NodeClicked refills cmbArea itself, so a signal
    // that also follows changes made by code could make it call itself again.
    connect(c, &QComboBox::activated, this, [this] { NodeClicked(); });
    connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this] { NodeClicked(); });
  }
  for (QComboBox* c : {cmbUseStu, cmbReserve, cmbStu})
    connect(c, &QComboBox::activated, this, [this] { NodeClicked(); });
  // The box only shows or hides the tick column. Ticks already stored stay as they are.
  connect(chkMulti, &QCheckBox::toggled, this, [this](bool on) {
    DBGridEh1->SetColumnVisible(DBGridEh1->ColumnIndex(QStringLiteral("SelectStu")), on);
  });
}

void TfrmGGPMain::BuildCommands(QWidget* bar) {
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 2, 0, 0);
  row->setSpacing(4);
  auto button = [&](const char* name, const QString& caption, std::function<void()> fn) {
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    // The buttons that open a menu pass an empty function; calling one would throw, so it is not
    // connected.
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
  for (const BatchEntry& e : BatchEntries()) {
    if (e.custom == 1) mnuBatch->addSeparator();
    const QString caption = e.caption;
    // The action captures the entry's caption as its key, and RunBatch looks the entry up by it.
    // The lookup therefore does not depend on the text the action shows later.
    QAction* a = mnuBatch->addAction(caption, this, [this, caption] { RunBatch(caption); });
    if (e.input == BatchInput::Delete) mnuBatch->addSeparator();
    if (e.custom > 0) {
      a->setVisible(false);  // until the custom column is in use
      // The constructor hands this list to ReSetSelfDfField, so BuildCommands has to run before
      // the custom fields are applied.
      actBatchCustom << a;
    }
  }
  cmdBatch->setMenu(mnuBatch);
  row->addSpacing(8);

  cmdSchedule = button("cmdSchedule", QStringLiteral("排期状态"), [this] { ShowSchedule(); });
  cmdBind = button("cmdBind", QStringLiteral("位置绑定"), {});
  mnuBind = new QMenu(cmdBind);
  mnuBind->addAction(QStringLiteral("指定位置绑定"), this, [this] { BindPosition(); });
  mnuBind->addAction(QStringLiteral("取消绑定"), this, [this] { UnbindPosition(); });
  cmdBind->setMenu(mnuBind);
  cmdRepair = button("cmdRepair", QStringLiteral("休整情况"), [this] { ShowRepairs(); });
  // The display window is not part of the program yet.
  cmdShow = button("cmdShow", QStringLiteral("展示"), {});
  cmdShow->setEnabled(false);
  cmdShow->setToolTip(QStringLiteral("该功能尚未提供"));
  cmdSaler = button("cmdSaler", QStringLiteral("指定业务员"), [this] { AssignSaler(); });
  cmdSaler->hide();
  row->addStretch(1);
  cmdSelect = button("cmdSelect", QStringLiteral("选中(&S)"), [this] { Choose(); });
  cmdSelect->setStyleSheet(QStringLiteral("font-weight: bold;"));
  cmdExit = button("cmdExit", QStringLiteral("退出(&X)"), [this] { reject(); });
}

// Other methods read the rows by these field names. ClassCode is hidden but needed by Edit and
// CopyAdd, and SelectStu stays hidden until chkMulti is ticked.
void TfrmGGPMain::DeclareColumns() {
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
  // Every custom column is declared and hidden at first, with its number as the caption. The
  // constructor applies the stored settings afterwards through ReSetSelfDfField.
  for (int n = 1; n <= SelfDefFields::kCount; ++n)
    cols << GridColumn(SelfDefFields::FieldName(n), QStringLiteral("自定义列%1").arg(n),
                       SelfDefFields::kDefaultWidth)
                .Hidden();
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
  DBGridEh1->SetColumns(cols);
}

void TfrmGGPMain::DeclareCollectedColumns() {
  // The four editable columns are the ones OnLineEdited writes back, so another editable column
  // has to be added there as well.
  DBGridEh2->SetColumns({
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

// Call this before ReadyTree, because the mode can change the state filter that the first list is
// loaded with.
void TfrmGGPMain::SetMode(GGPMain::Mode mode) {
  mode_ = mode;
  ApplyMode();
}

// Can run more than once: the constructor applies the initial mode and SetMode applies the
// caller's. Maintenance shows the class and edit commands; the selection modes show cmdSelect in
// their place.
void TfrmGGPMain::ApplyMode() {
  const bool selecting = IsSelection(mode_);
  IsMulti = GGPMain::IsMulti(mode_);
  pnlClassCommands->setVisible(!selecting);
  cmdAdd->setVisible(!selecting);
  cmdEdit->setVisible(!selecting);
  cmdDelete->setVisible(!selecting);
  cmdBatch->setVisible(!selecting);
  cmdSelect->setVisible(selecting);
  chkMulti->setVisible(IsMulti);
  // Clearing a ticked box also hides the tick column, through the toggled handler.
  if (!IsMulti) chkMulti->setChecked(false);
  grpSelected->setVisible(mode_ == GGPMain::Mode::ListMulti);
  actAddSelection->setVisible(mode_ == GGPMain::Mode::ListMulti);
  // This only sets the starting filter; the user can still choose another state.
  if (mode_ == GGPMain::Mode::Single) cmbStu->setCurrentIndex(StateFree);
  UpdateButtons();
}

// With nothing remembered the defaults from BuildFilters stay. The area is set as plain text
// because its list is filled later, and SetItems keeps that text.
void TfrmGGPMain::ApplyRemembered() {
  const auto r = LoadRemembered(RememberedPath(AppDir()));
  if (!r) return;
  cmbStu->setCurrentIndex(r->state);
  cmbUseStu->setCurrentIndex(r->useStu);
  cmbArea->setEditText(r->area);
  if (r->rowHeight > 0) DBGridEh1->SetRowHeight(r->rowHeight);
}

// Returns false without a database or when the tree cannot be loaded, and the window should then
// not be shown. cmbArea is not filled here, since its entries depend on the selected class.
bool TfrmGGPMain::ReadyTree() {
  if (!DM()) return false;
  const Suggestions s = LoadSuggestions(*DM());
  SetItems(cmbType, s.types);
  SetItems(cmbStyle, s.styles);
  SetItems(cmbAddress, s.areas);
  SetItems(cmbSize, s.sizes);
  SetItems(cmbPosition, s.positions);
  SetItems(cmbRoute, s.routes);
  // Cleared for a repeated call as well, so that reloading the tree does not start a query for
  // each change of node.
  treeReady_ = false;
  if (!TreeView1->ReadyTree()) return false;
  treeReady_ = true;
  // Node changes were ignored during loading, so the first list is requested here if the tree
  // ended up with a selection.
  if (HasScope()) NodeClicked();
  UpdateButtons();
  return true;
}

// accept and reject both end here, so the layout and the filters are saved whether the user chose
// something or cancelled.
void TfrmGGPMain::done(int result) {
  SaveGridLayout(DBGridEh1, GridLayoutPath(QString::fromLatin1(kLayoutFile)));
  Remembered r;
  r.state = cmbStu->currentIndex();
  r.useStu = cmbUseStu->currentIndex();
  r.area = cmbArea->currentText();
  r.rowHeight = DBGridEh1->RowHeight();
  SaveRemembered(RememberedPath(AppDir()), r);
  QDialog::done(result);
}

// ---------------------------------------------------------------- the list

bool TfrmGGPMain::HasScope() const {
  // False until either the node for all billboards or a class is selected.
  return TreeView1->IsAllSelected() || TreeView1->SelectedClass();
}

// Falls back to all billboards when no class is selected, even with no selection at all.
// NodeClicked and Reload therefore test HasScope first.
ClassScope TfrmGGPMain::CurrentScope() const {
  if (const GoodsClass* c = TreeView1->SelectedClass()) return ClassScope::Subtree(c->Code);
  return ClassScope::All();
}

// The last three filters are positions in their lists, so the order of UseStuItems, ReserveItems
// and StateItems has to agree with values such as UseEnabled, ReserveIncluded and StateFree.
Filters TfrmGGPMain::CurrentFilters() const {
  Filters f;
  f.code = EditCode->text();
  f.type = cmbType->currentText();
  f.style = cmbStyle->currentText();
  f.addressOrName = cmbAddress->currentText();
  f.size = cmbSize->currentText();
  f.position = cmbPosition->currentText();
  f.route = cmbRoute->currentText();
  f.area = cmbArea->currentText();
  f.useStu = cmbUseStu->currentIndex();
  f.reserve = cmbReserve->currentIndex();
  f.state = cmbStu->currentIndex();
  return f;
}

void TfrmGGPMain::NodeClicked() {
  if (!DM() || !HasScope()) return;
  // The area suggestions follow the selected class, but the text in the box is kept. An area
  // entered earlier therefore still filters after a move to another class.
  SetItems(cmbArea, AreaList(*DM(), CurrentScope()));
  Reload();
  UpdateButtons();
}

// Reads the list again with the current scope and filters, keeping the user's place. It does not
// refresh the area suggestions; NodeClicked does that.
void TfrmGGPMain::Reload() {
  if (!DM() || !HasScope()) return;
  GridDataset rows;
  // A failed read leaves the list as it was.
  if (!LoadList(DM()->ADOLocal(), CurrentScope(), CurrentFilters(), customShown_, &rows)) return;
  // The current ID and the highlighted IDs are taken from the old rows while the arguments are
  // evaluated, before ShowRows replaces them.
  ShowRows(std::move(rows), DBGridEh1->CurrentId(), HighlightedIds());
}

// Rows are found again by ID, because their positions can change between two reads.
void TfrmGGPMain::ShowRows(GridDataset rows, int keepId, const QList<int>& keepHighlighted) {
  DBGridEh1->Model()->SetDataset(std::move(rows));
  // The kept billboard becomes current if it is still listed. Otherwise the first row does, unless
  // the list is empty.
  if (!(keepId > 0 && DBGridEh1->LocateId(keepId)) && DBGridEh1->RowCount() > 0)
    DBGridEh1->SetCurrentRow(0);
  // Several batch changes in a row work on the same highlighted billboards.
  if (keepHighlighted.size() > 1) {
    const QSet<int> ids(keepHighlighted.begin(), keepHighlighted.end());
    QItemSelection selection;
    const int last = DBGridEh1->ColumnCount() - 1;
    const int n = DBGridEh1->RowCount();
    for (int row = 0; row < n; ++row) {
      if (!ids.contains(DBGridEh1->Value(row, QStringLiteral("ID")).toInt())) continue;
      int end = row;  // one range per run of highlighted rows
      // With rows 2, 3, 4 and 7 highlighted this gives two ranges, 2 to 4 and 7 to 7. Setting row
      // to end makes the loop continue after the run.
      while (end + 1 < n && ids.contains(DBGridEh1->Value(end + 1, QStringLiteral("ID")).toInt()))
        ++end;
      selection.select(DBGridEh1->Model()->index(row, 0), DBGridEh1->Model()->index(end, last));
      row = end;
    }
    // Selecting through the selection model leaves the current row where it was just placed, while
    // the old selection is replaced.
    DBGridEh1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  }
  UpdateButtons();
}

void TfrmGGPMain::UpdateButtons() {
  const GoodsClass* c = TreeView1->SelectedClass();
  const QTreeWidgetItem* node = TreeView1->currentItem();
  // New billboards go into classes without children only.
  cmdAdd->setEnabled(c && node && node->childCount() == 0);
}

// Copies every field of the dataset by name, including those without a visible column. The map is
// empty when no row is current.
QVariantMap TfrmGGPMain::CurrentBoard() const {
  QVariantMap m;
  const int row = DBGridEh1->CurrentRow();
  if (row < 0) return m;
  for (const QString& f : DBGridEh1->Model()->Dataset().Fields())
    m.insert(f, DBGridEh1->Value(row, f));
  return m;
}

QList<int> TfrmGGPMain::HighlightedIds() const { return DBGridEh1->SelectedIds(); }

// ---------------------------------------------------------------- commands

void TfrmGGPMain::Add() {
  const GoodsClass* c = TreeView1->SelectedClass();
  // The enabled state carries the rule that the class has no children, so it is tested here too in
  // case Add is called by other means than the button.
  if (!c || !cmdAdd->isEnabled()) return;
  // -1 asks for a new billboard and 0 means there is none to copy from.
  if (!dialogs.editGGP(this, c->Code, -1, 0)) return;
  Reload();
  // The new ID comes from the application state, since the dialog call returns only whether it
  // saved. The reload has to come first; if the filters exclude the new billboard there is no row
  // to move to.
  DBGridEh1->LocateId(App().lastSavedBillboardId);
}

void TfrmGGPMain::CopyAdd() {
  if (!HasScope() || !DBGridEh1->HasCurrentRow()) {
    ShowInfo(this, QStringLiteral("没有资料可复制！"));
    return;
  }
  // The class comes from the row and not from the tree, so a copy lands in the class of its source
  // even while a parent class or all billboards are shown.
  const QString classCode = DBGridEh1->CurrentValue(QStringLiteral("ClassCode")).toString();
  if (!dialogs.editGGP(this, classCode, -1, DBGridEh1->CurrentId())) return;
  Reload();
  DBGridEh1->LocateId(App().lastSavedBillboardId);
}

void TfrmGGPMain::Edit() {
  if (!DBGridEh1->HasCurrentRow()) {
    ShowInfo(this, QStringLiteral("没有资料可查看/修改！"));
    return;
  }
  const int id = DBGridEh1->CurrentId();
  const QString classCode = DBGridEh1->CurrentValue(QStringLiteral("ClassCode")).toString();
  // A positive ID opens that billboard, and the final 0 means no copy source.
  if (!dialogs.editGGP(this, classCode, id, 0)) return;
  Reload();
  DBGridEh1->LocateId(id);
}

// Activating a row does what the mode is for: edit it, collect it, or choose it. In ListMulti mode
// the window stays open, so that several billboards can be collected before Choose.
void TfrmGGPMain::RowDoubleClicked() {
  if (!DBGridEh1->HasCurrentRow()) {
    ShowInfo(this, QStringLiteral("没有资料可查看/修改！"));
    return;
  }
  switch (mode_) {
    case GGPMain::Mode::Maintenance:
      Edit();
      break;
    case GGPMain::Mode::ListMulti:
      AddCurrentToSelection();
      break;
    case GGPMain::Mode::TickedMulti:
    case GGPMain::Mode::Single:
      Choose();
      break;
  }
}

void TfrmGGPMain::ShowSchedule() {
  const int id = DBGridEh1->CurrentId();
  // An ID that is not positive means there is no billboard whose schedule could be shown.
  if (id > 0) dialogs.showSchedule(this, id);
}

void TfrmGGPMain::ShowRepairs() {
  // The repair list opens even without a current row; it then gets an empty code.
  const QString code = DBGridEh1->HasCurrentRow()
                           ? DBGridEh1->CurrentValue(QStringLiteral("GGPCode")).toString()
                           : QString();
  dialogs.showRepairs(this, code);
}

void TfrmGGPMain::Delete() {
  if (!DBGridEh1->HasCurrentRow() || !DM()) {
    ShowInfo(this, QStringLiteral("没有可删除的信息！"));
    return;
  }
  const int id = DBGridEh1->CurrentId();
  const QString code = DBGridEh1->CurrentValue(QStringLiteral("GGPCode")).toString();
  if (!Prompt().Confirm(
          this, QStringLiteral("您确认删除选定广告牌信息[") + code + QStringLiteral("]吗？")))
    return;
  // The check runs after the confirmation, right before the delete. A billboard used in contracts
  // is kept, and the message points to disabling it instead.
  switch (CheckDelete(*DM(), id)) {
    case DeleteCheck::ReadError:
      ShowError(this, QStringLiteral("删除广告牌资料发生错误!"));
      return;
    case DeleteCheck::UsedInContracts:
      ShowWarning(this,
                  QStringLiteral("选定广告牌资料已经在合同中使用，不能删除，但可以修改启用状态！") +
                      u'\n' + QStringLiteral("修改为禁用状态后，将不能再选择使用！"));
      return;
    case DeleteCheck::Allowed:
      break;
  }
  // The delete can still fail after the check has allowed it, and then gets its own message.
  if (!DeleteBoard(*DM(), id)) {
    ShowError(this, QStringLiteral("可能该信息已经被使用，不能删除！"));
    return;
  }
  Reload();
}

void TfrmGGPMain::ChangeClass() {
  if (!DBGridEh1->HasCurrentRow() || !DM()) return;
  QString code;
  if (!dialogs.selectLeafClass(this, &code)) return;
  // Highlighted rows are changed together; with none highlighted, the current row alone is.
  QList<int> ids = HighlightedIds();
  if (ids.isEmpty()) ids << DBGridEh1->CurrentId();
  if (!SetClass(*DM(), ids, code).Ok()) ShowError(this, QStringLiteral("存储数据过程中出现错误！"));
  // Also runs after a failed write, so the grid shows what is stored.
  Reload();
}

// Finds the entry by its caption, asks for confirmation, obtains a value of the entry's kind and
// writes it to the highlighted billboards. An unknown caption does nothing.
void TfrmGGPMain::RunBatch(const QString& caption) {
  const BatchEntry* e = FindBatchEntry(caption);
  if (!e || !DM()) return;
  const bool deleting = e->input == BatchInput::Delete;
  if (!Prompt().Confirm(this, deleting ? BatchDeleteWarning() : BatchWarning())) return;
  // The target rows are fixed before the value is asked for, so the write goes to the billboards
  // highlighted at the time of confirmation.
  const QList<int> ids = HighlightedIds();
  const int row = DBGridEh1->CurrentRow();

  QVariant value;
  switch (e->input) {
    case BatchInput::Delete:
      break;
    case BatchInput::Region:
      value = dialogs.selectArea(this);
      break;
    case BatchInput::Text: {
      // Custom entries have no fixed prompt in use here; their caption serves as both title and
      // question.
      const auto text = Prompt().InputText(this, e->custom ? e->caption : e->prompt,
                                           e->custom ? e->caption : e->prompt);
      // Cancelling returns before anything is written. An empty text is a value and goes on to the
      // write.
      if (!text) return;
      value = *text;
      break;
    }
    case BatchInput::Number: {
      // The input starts from the current row's value, although the result goes to all highlighted
      // rows.
      double v = BatchInitialNumber(*e, DBGridEh1->Value(row, e->field));
      if (!dialogs.inputFloat(this, e->prompt, e->mask, v)) return;
      value = v;
      break;
    }
    case BatchInput::Date: {
      QDate d = BatchInitialDate(DBGridEh1->Value(row, e->field));
      if (!dialogs.selectDate(this, d)) return;
      value = d;
      break;
    }
  }
  const WriteResult r = WriteBatch(*DM(), *e, ids, value);
  if (!r.Ok()) ShowError(this, QStringLiteral("存储数据过程中出现错误！"));
  // A write that failed part of the way still has a positive count and reloads the list. With
  // nothing written the grid is still correct, except that a delete reloads in any case.
  if (r.written > 0 || deleting) Reload();
}

void TfrmGGPMain::BindPosition() {
  if (!DBGridEh1->HasCurrentRow() || !DM()) return;
  const int id = DBGridEh1->CurrentId();
  int target = 0;
  // By default this opens a second window of this class in Single mode to pick the target.
  if (!dialogs.selectOneGGP(this, &target)) return;
  if (!SetPositionBinding(*DM(), id, target)) return;
  Reload();
  DBGridEh1->LocateId(id);
}

void TfrmGGPMain::UnbindPosition() {
  if (!DBGridEh1->HasCurrentRow() || !DM()) return;
  const int id = DBGridEh1->CurrentId();
  // A target of 0 removes the binding.
  if (!SetPositionBinding(*DM(), id, 0)) return;
  Reload();
  DBGridEh1->LocateId(id);
}

void TfrmGGPMain::AssignSaler() {
  if (!DBGridEh1->HasCurrentRow() || !DM()) {
    ShowInfo(this, QStringLiteral("请选择至少一面广告牌！"));
    return;
  }
  int salerId = 0;
  QString name;
  if (!dialogs.selectOperator(this, &salerId, &name)) return;
  if (!SetSaler(*DM(), HighlightedIds(), salerId).Ok())
    ShowError(this, QStringLiteral("保存数据过程中出现错误！"));
  Reload();
}

// Stores the result in the public fields and closes the window. In the multiple modes it first
// saves what the caller needs, and a failure there keeps the window open.
void TfrmGGPMain::Choose() {
  if (!DBGridEh1->HasCurrentRow() || !DM()) {
    ShowInfo(this, QStringLiteral("请选择至少一面广告牌！"));
    return;
  }
  if (IsMulti) {
    // A selection that was not handed over must not look chosen.
    const std::vector<SelectGGPLine> lines =
        mode_ == GGPMain::Mode::ListMulti ? SelectedLines() : std::vector<SelectGGPLine>{};
    // The file is written first; if that fails, the highlighted rows are not marked.
    if (!SelectGGPFile::Save(SelectGGPFile::PathIn(DM()->AppDir()), lines) ||
        !MarkSelected(*DM(), HighlightedIds()).Ok()) {
      ShowError(this, QStringLiteral("存储数据发生错误！"));
      return;
    }
  }
  // These describe the current row in every mode, but Single mode is where they are the result.
  SelID = DBGridEh1->CurrentId();
  SelCode = DBGridEh1->CurrentValue(QStringLiteral("GGPCode")).toString();
  SelAddress = DBGridEh1->CurrentValue(QStringLiteral("Address")).toString();
  IsCancel = false;
  accept();
}

// Each tick is written to the database at once and is not taken back on cancel. The entry
// functions for multiple selection therefore clear the marks before they open the window.
bool TfrmGGPMain::OnTicked(int row, const QVariant& value) {
  if (!DM()) return false;
  return SetSelectStu(*DM(), DBGridEh1->Value(row, QStringLiteral("ID")).toInt(),
                      value.toInt() != 0);
}

// ---------------------------------------------------------------- collected list

std::vector<SelectGGPLine> TfrmGGPMain::SelectedLines() const {
  // Rebuilds the lines from the grid's values on each call, so edits made in the cells are
  // included.
  std::vector<SelectGGPLine> lines;
  const QStringList fields = CollectedFields();
  for (int row = 0; row < DBGridEh2->RowCount(); ++row) {
    QVariantMap v;
    for (const QString& f : fields) v.insert(f, DBGridEh2->Value(row, f));
    lines.push_back(LineFromValues(v));
  }
  return lines;
}

// Keeps the list free of duplicates; both ways of adding call this before AppendLine, which does
// not check for itself.
bool TfrmGGPMain::CollectedHas(int ggpId) const {
  for (int row = 0; row < DBGridEh2->RowCount(); ++row)
    if (DBGridEh2->Value(row, QStringLiteral("GGPID")).toInt() == ggpId) return true;
  return false;
}

void TfrmGGPMain::AppendLine(const SelectGGPLine& line) {
  // AppendRow returns the index of the new row, which then becomes the current one.
  DBGridEh2->SetCurrentRow(DBGridEh2->AppendRow(LineValues(line)));
}

void TfrmGGPMain::AddCurrentToSelection() {
  if (!DBGridEh1->HasCurrentRow()) return;
  // Adding a single billboard twice is reported to the user, while the batch command skips such
  // rows silently.
  if (CollectedHas(DBGridEh1->CurrentId())) {
    ShowInfo(this, QStringLiteral("选定广告位已经添加！"));
    return;
  }
  AppendLine(LineFromBoard(CurrentBoard()));
}

void TfrmGGPMain::AddHighlightedToSelection() {
  const QStringList fields = DBGridEh1->Model()->Dataset().Fields();
  for (const int row : DBGridEh1->SelectedRows()) {
    // The test runs for each row against the list as it has grown so far, so a billboard added
    // earlier in this loop is seen too.
    if (CollectedHas(DBGridEh1->Value(row, QStringLiteral("ID")).toInt())) continue;
    QVariantMap board;
    for (const QString& f : fields) board.insert(f, DBGridEh1->Value(row, f));
    AppendLine(LineFromBoard(board));
  }
}

void TfrmGGPMain::RemoveFromSelection() {
  QList<int> rows = DBGridEh2->SelectedRows();
  if (rows.isEmpty() && DBGridEh2->HasCurrentRow()) rows << DBGridEh2->CurrentRow();
  // Rows are removed from the bottom up. With rows 1 and 3, removing 3 first leaves row 1 in
  // place; removing 1 first would turn row 3 into row 2.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (const int row : rows) DBGridEh2->RemoveRow(row);
}

void TfrmGGPMain::LocateSelectedLine() {
  if (!DBGridEh2->HasCurrentRow()) return;
  // The main list may be showing another class or filter, in which case the collected billboard
  // has no row there to move to.
  DBGridEh1->LocateId(DBGridEh2->CurrentValue(QStringLiteral("GGPID")).toInt());
}

// Turns the row into a line, applies the edit to it and writes the result back. A refused edit
// returns false and changes no cell here.
bool TfrmGGPMain::OnLineEdited(int row, const QString& field, const QVariant& value) {
  QVariantMap v;
  for (const QString& f : CollectedFields()) v.insert(f, DBGridEh2->Value(row, f));
  SelectGGPLine line = LineFromValues(v);
  if (!ApplyLineEdit(&line, field, value)) return false;
  const QVariantMap after = LineValues(line);
  // All four editable fields are written, not just the edited one, because the values are taken
  // from the line as a whole after the edit.
  for (const char* f : {"GGPNameNew", "UseSonPos", "PriceZK", "Price"})
    DBGridEh2->SetValue(row, QString::fromLatin1(f), after.value(QString::fromLatin1(f)));
  return true;
}

// ---------------------------------------------------------------- the rest

void TfrmGGPMain::RepairCodes() {
  if (!DM() || !DBGridEh1->IsOpen()) return;
  QList<int> ids;
  // Works on all rows listed at the moment, highlighted or not, so the class and the filters
  // decide which billboards are covered.
  for (int row = 0; row < DBGridEh1->RowCount(); ++row)
    ids << DBGridEh1->Value(row, QStringLiteral("ID")).toInt();
  // The qualifier selects the namespace function; the plain name would mean this method.
  if (!GGPMain::RepairCodes(*DM(), ids).Ok())
    ShowError(this, QStringLiteral("存储数据过程中出现错误！"));
  Reload();
}

void TfrmGGPMain::ExportToExcel() { ExportGridToExcel(windowTitle(), DBGridEh1); }

void TfrmGGPMain::Print() { PrintGrid(DBGridEh1, windowTitle(), this); }

// ---------------------------------------------------------------- entries

bool OpenGGPMain(QWidget* parent, Mode mode, const std::function<void(TfrmGGPMain&)>& done) {
  TfrmGGPMain w(parent);
  // The mode is set first, so the list loaded by ReadyTree already uses the mode's filters.
  w.SetMode(mode);
  if (!w.ReadyTree()) return false;
  w.setWindowState(w.windowState() | Qt::WindowMaximized);
  w.exec();
  // A cancelled window and one that could not load both return false, and done is not called for
  // either.
  if (w.IsCancel) return false;
  // Runs while the window still exists, so the callback can read its fields and its collected
  // lines.
  if (done) done(w);
  return true;
}

// The result is ignored, since maintenance hands nothing back.
void ManageGGP(QWidget* parent) { OpenGGPMain(parent, GGPMain::Mode::Maintenance); }

// Each of the three targets may be null, and all keep their values when nothing is chosen.
bool SelectOneGGP(QWidget* parent, int* id, QString* code, QString* address) {
  return OpenGGPMain(parent, GGPMain::Mode::Single, [&](TfrmGGPMain& w) {
    if (id) *id = w.SelID;
    if (code) *code = w.SelCode;
    if (address) *address = w.SelAddress;
  });
}

bool SelectGGPs(QWidget* parent, std::vector<SelectGGPLine>* lines) {
  if (!DM()) return false;
  // Clears the marks of an earlier selection before the list is first read; otherwise they would
  // show up as already ticked.
  ResetSelectStu(*DM());
  return OpenGGPMain(parent, GGPMain::Mode::ListMulti, [&](TfrmGGPMain& w) {
    // The lines come straight from the window's grid, not from the file that Choose has saved.
    if (lines) *lines = w.SelectedLines();
  });
}

// The ticks are kept in the database, so the result is read back after the window has closed.
// Choose also marks the highlighted rows, so these can be part of it.
bool SelectTickedGGPs(QWidget* parent, QList<int>* ids) {
  if (!DM()) return false;
  ResetSelectStu(*DM());
  if (!OpenGGPMain(parent, GGPMain::Mode::TickedMulti)) return false;
  bool ok = false;
  const QList<int> marked = MarkedBoards(*DM(), &ok);
  // *ids is replaced even when reading the marks failed, so the caller should rely on it only when
  // the function returns true.
  if (ids) *ids = marked;
  return ok;
}

/*
 * Filters billboards by class, text, area and free period, collects chosen ones into a proposal,
 * and shows that proposal as slides or writes it out as pictures. The filter widgets start the
 * panel's query, for which LoadRows passes CurrentFilter to ProposalStore. AddChosen reads the
 * chosen rows again by ID and merges them into proposal_; the lower table is only a view of that
 * list, and both outputs take their IDs from it. The constructor builds the widgets, but ReadyData
 * has to run before LoadRows will query anything.
 */
#include "sales/ProposalWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "billboards/BillboardClasses.h"
#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardSlideShow.h"
#include "billboards/BillboardStatusLogic.h"
#include "billboards/BillboardStatusWindow.h"
#include "billboards/BillboardStore.h"
#include "common/grid/DataGrid.h"
#include "common/ui/Desktop.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace {

const QStringList kFixedTypes = {
    "楼顶大牌", "墙面大牌", "三面翻",   "墙面灯箱",   "玻璃墙面", "全彩LED大屏幕", "LCD显示屏",
    "灯箱",     "公交车",   "候车亭",   "单车棚灯箱", "路边灯箱", "灯杆",          "高立柱",
    "楼宇电梯", "地铁车身", "车载电视", "户外电视墙", "电子刷屏", "滚动灯箱",      "灯杆道旗"};
const QStringList kFixedStyles = {"电脑喷绘", "霓虹灯",    "写真灯片", "丝网印刷", "车身贴",
                                  "墙贴",     "LCD显示屏", "DCP显示",  "LED显示",  "写真PP纸",
                                  "网格布",   "电视",      "语音广播", "异型",     "投影"};
const QStringList kFixedPositions = {"正东", "正南", "正北", "正西", "东南", "东北", "西北",
                                     "西南", "南北", "东西", "朝上", "朝下", "环形"};
// One heading for each cell ShowProposal writes, in the same order. The table takes its column
// count from here while ShowProposal writes exactly ten, so the two change together.
const QStringList kProposalHeadings = {"区域", "商圈", "线路",     "方位",     "广告位编码",
                                       "类别", "样式", "详细地址", "规格尺寸", "面积"};
const char* const kNothingToShow = "没有添加用于展示的广告位！";

// The fixed entries a list offers, then the stored values not among them.
QStringList FixedThenStored(const QStringList& fixed, const QStringList& stored) {
  // Each stored value is checked against the growing list, so repeats among the stored ones go
  // too: fixed A, B with stored B, C, C gives A, B, C.
  QStringList all = fixed;
  for (const QString& v : stored)
    if (!all.contains(v)) all << v;
  return all;
}

}  // namespace

ProposalWindow::ProposalWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmSaleTA"));
  setWindowTitle(QStringLiteral("销售提案筛选->展示与输出"));

  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(6, 6, 0, 6);
  auto* treeTitle = new QLabel(QStringLiteral("广告位分类"), left);
  treeTitle->setStyleSheet(QStringLiteral("font-weight: bold; padding: 2px 2px;"));
  classTree = new BillboardClassTree(BillboardClassTree::Kind::Status, left);
  classTree->setObjectName(QStringLiteral("Tree"));
  chkSub = new QCheckBox(QStringLiteral("含下级"), left);
  chkSub->setObjectName(QStringLiteral("chkSub"));
  chkSub->setChecked(true);
  leftLayout->addWidget(treeTitle);
  leftLayout->addWidget(classTree, 1);
  leftLayout->addWidget(chkSub);

  ListPanel* p = Panel();
  auto* group = new QGroupBox(QStringLiteral("筛选广告位"), this);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->setContentsMargins(4, 4, 4, 4);
  // The base window's layout holds the panel. It is taken out and moved into the group box so that
  // the splitter, with the class tree on its left, can fill the window instead.
  layout()->removeWidget(p);
  groupLayout->addWidget(p);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setChildrenCollapsible(false);
  split->addWidget(left);
  split->addWidget(group);
  // Extra width goes to the grid side; the tree side keeps its own.
  split->setStretchFactor(1, 1);
  split->setSizes({170, 1000});
  layout()->addWidget(split);

  // Has to follow the creation of classTree and chkSub, because it connects their signals.
  BuildFilters();

  cmdDetail = p->AddCommand(QStringLiteral("广告位详情"), [this] { ShowDetail(); });
  cmdContract = p->AddCommand(QStringLiteral("广告位最新合同"), [this] { ShowLatestContract(); });
  cmdSchedule = p->AddCommand(QStringLiteral("广告位发布排期状态"), [this] { ShowSchedule(); });
  cmdShowOne = p->AddCommand(QStringLiteral("单独展示"), [this] { ShowOne(); });
  cmdAdd = p->AddCommand(QStringLiteral("↓添加选定"), [this] { AddChosen(); });
  cmdAdd->setStyleSheet(QStringLiteral("font-weight: bold;"));
  cmdDetail->setObjectName(QStringLiteral("cmdDetail"));
  cmdContract->setObjectName(QStringLiteral("cmdContract"));
  cmdSchedule->setObjectName(QStringLiteral("cmdSchedule"));
  cmdShowOne->setObjectName(QStringLiteral("cmdShowOne"));
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  p->cmdExcel->hide();
  p->cmdPrint->hide();

  DataGrid* g = Grid();
  g->setObjectName(QStringLiteral("DBGridEh1"));
  // AddChosen can then take several rows at once.
  g->SetMultiSelect(true);
  g->SetColumns({
      GridColumn("ID", QStringLiteral("ID号")).Hidden(),
      GridColumn("AreaClass", QStringLiteral("区域"), 70),
      GridColumn("SQ", QStringLiteral("商圈"), 70),
      GridColumn("DRoute", QStringLiteral("线路"), 80),
      GridColumn("DPosition", QStringLiteral("方位"), 46),
      GridColumn("ClassCode").Hidden(),
      GridColumn("GGPCode", QStringLiteral("广告位编码"), 90).FooterText(QStringLiteral("合计")),
      GridColumn("MideaType", QStringLiteral("类别"), 70).FooterCount(QStringLiteral("0条")),
      GridColumn("MideaStyle", QStringLiteral("样式"), 70),
      GridColumn("Address", QStringLiteral("详细地址"), 180),
      GridColumn("Size", QStringLiteral("规格尺寸"), 80),
      GridColumn("AreaCount", QStringLiteral("面积(㎡)"), 70).Format(QStringLiteral("0.00")),
      GridColumn("ActStu", QStringLiteral("状态"), 50)
          .Lookup(QStringList{Occupancy::StateText(Occupancy::State::Free),
                              Occupancy::StateText(Occupancy::State::Booked),
                              Occupancy::StateText(Occupancy::State::Publishing)})
          .Align(Qt::AlignCenter),
  });
  // The colour follows the row's ActStu, the state worked out at the time of the query, so it
  // changes only when the rows are loaded again.
  g->SetRowColors([g](int row) {
    return GridRowColors{
        BillboardStatus::StateColor(g->Value(row, QStringLiteral("ActStu")).toInt()), {}};
  });
  connect(g, &DataGrid::RowActivated, this, [this] { AddChosen(); });
  p->SetReadErrorText({});  // a failing query leaves the list empty

  BuildProposalList();
  resize(sizeHint());
}

QSize ProposalWindow::sizeHint() const { return ChildSize({1280, 820}); }

void ProposalWindow::BuildFilters() {
  ListPanel* p = Panel();
  using Box = BillboardFilterBar::Box;
  // ReadyData fills several of these boxes with suggestions and CurrentFilter copies the values of
  // all of them, so adding or removing one here concerns those two methods as well.
  filterBar = new BillboardFilterBar({{Box::Code, QStringLiteral("编码")},
                                      {Box::Place, QStringLiteral("位置")},
                                      {Box::Type, QStringLiteral("类型")},
                                      {Box::Style, QStringLiteral("样式")},
                                      {Box::Position, QStringLiteral("方位")},
                                      {Box::Route, QStringLiteral("线路")},
                                      {Box::Size, QStringLiteral("尺寸")},
                                      {Box::Salesperson, QStringLiteral("业务员")},
                                      {Box::Reserve, QStringLiteral("预留")}},
                                     p);
  filterBar->PlaceIn(p);
  // Set before Changed is connected further down, so this preset starts no query.
  filterBar->reserve->setCurrentIndex(BillboardStatus::ReserveExcluded);

  // Puts a caption and its field into one small widget, so the bar places them as a unit. Adding
  // the field to the layout also makes that widget its parent in place of filterBar.
  auto labelled = [this](const QString& caption, QWidget* field) {
    auto* w = new QWidget(filterBar);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    h->addWidget(new QLabel(caption, w));
    h->addWidget(field);
    filterBar->AddWidget(w);
  };
  cmbBusinessArea = new QComboBox(filterBar);
  cmbBusinessArea->setObjectName(QStringLiteral("cmbSQ"));
  cmbBusinessArea->setEditable(true);
  cmbBusinessArea->setMinimumWidth(90);
  labelled(QStringLiteral("商圈"), cmbBusinessArea);
  editArea = new QLineEdit(filterBar);
  editArea->setObjectName(QStringLiteral("EditAreaCount"));
  // Allows five digits before the point and two after, so at most 99999.99. The point belongs to
  // the mask and stays in the text when nothing is typed, which is why CurrentFilter reads the
  // field through MaskedNumber.
  editArea->setInputMask(QStringLiteral("99999.99"));
  editArea->setFixedWidth(70);
  labelled(QStringLiteral("面积>="), editArea);

  chkPubDate = new QCheckBox(QStringLiteral("满足发布日期"), filterBar);
  chkPubDate->setObjectName(QStringLiteral("cmkPubDate"));
  // The preset runs from tomorrow for 31 days, both ends included: on 1 March it is 2 March to 1
  // April.
  dtPubStart = new QDateEdit(Dates::CurrentDate().addDays(1), filterBar);
  dtPubEnd = new QDateEdit(Dates::CurrentDate().addDays(31), filterBar);
  for (QDateEdit* d : {dtPubStart, dtPubEnd}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  dtPubStart->setObjectName(QStringLiteral("dtPubStart"));
  dtPubEnd->setObjectName(QStringLiteral("dtPubEnd"));
  auto* period = new QWidget(filterBar);
  auto* h = new QHBoxLayout(period);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(3);
  h->addWidget(chkPubDate);
  h->addWidget(dtPubStart);
  h->addWidget(new QLabel(QStringLiteral("至"), period));
  h->addWidget(dtPubEnd);
  filterBar->AddWidget(period);

  connect(filterBar, &BillboardFilterBar::Changed, this, [this] { Panel()->RunQuery(); });
  // Like clicked on the check boxes below, activated comes from the user only, so filling the list
  // or setting a value in code starts no query.
  connect(cmbBusinessArea, &QComboBox::activated, this, [this] { Panel()->RunQuery(); });
  connect(cmbBusinessArea->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { Panel()->RunQuery(); });
  connect(editArea, &QLineEdit::returnPressed, this, [this] { Panel()->RunQuery(); });
  connect(chkPubDate, &QCheckBox::clicked, this, [this] { Panel()->RunQuery(); });
  connect(chkSub, &QCheckBox::clicked, this, [this] { Panel()->RunQuery(); });
  // Unlike clicked and activated, this signal also comes when code moves the current item, for
  // instance while the tree is being filled. LoadRows holds such queries back by way of
  // treeReady_.
  connect(classTree, &QTreeWidget::currentItemChanged, this, [this] { Panel()->RunQuery(); });
}

void ProposalWindow::BuildProposalList() {
  auto* box = new QGroupBox(QStringLiteral("已添加满足条件广告位"), this);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(4, 4, 4, 4);
  proposalGrid = new QTableWidget(0, kProposalHeadings.size(), box);
  proposalGrid->setObjectName(QStringLiteral("StrGridZS"));
  proposalGrid->setHorizontalHeaderLabels(kProposalHeadings);
  proposalGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // RemoveRow works on one current row, so the table offers no wider selection.
  proposalGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  proposalGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  proposalGrid->verticalHeader()->setDefaultSectionSize(22);
  proposalGrid->horizontalHeader()->setStretchLastSection(true);
  // Counted from 0, column 7 is the detailed address, the longest text.
  proposalGrid->setColumnWidth(7, 200);
  v->addWidget(proposalGrid, 1);
  auto* buttons = new QHBoxLayout;
  cmdRemove = new QPushButton(QStringLiteral("删 除 行"), box);
  cmdStart = new QPushButton(QStringLiteral("启动展示"), box);
  cmdPictures = new QPushButton(QStringLiteral("输出图片"), box);
  cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
  cmdStart->setObjectName(QStringLiteral("cmdStart"));
  cmdPictures->setObjectName(QStringLiteral("cmdPictures"));
  buttons->addStretch();
  for (QPushButton* b : {cmdRemove, cmdStart, cmdPictures}) buttons->addWidget(b);
  v->addLayout(buttons);
  connect(cmdRemove, &QPushButton::clicked, this, [this] { RemoveRow(); });
  connect(cmdStart, &QPushButton::clicked, this, [this] { StartDisplay(); });
  connect(cmdPictures, &QPushButton::clicked, this, [this] { WritePictures(); });
  // The box joins the same splitter as the grid, and the sizes are set afterwards so that the
  // second one applies to it.
  Panel()->Body()->addWidget(box);
  Panel()->Body()->setSizes({480, 240});
}

// Fills the suggestions, then the tree, then runs the first query. False means there is no
// database or the tree could not be filled; in the latter case the suggestions are already in
// place.
bool ProposalWindow::ReadyData() {
  if (!Db()) return false;
  const BillboardSuggestions s = BillboardStore(*Db()).FilterSuggestions();
  BillboardFilterBar::SetSuggestions(filterBar->place, s.areas);
  BillboardFilterBar::SetSuggestions(filterBar->size, s.sizes);
  BillboardFilterBar::SetSuggestions(filterBar->route, s.routes);
  BillboardFilterBar::SetSuggestions(filterBar->type, FixedThenStored(kFixedTypes, s.types));
  BillboardFilterBar::SetSuggestions(filterBar->style, FixedThenStored(kFixedStyles, s.styles));
  BillboardFilterBar::SetSuggestions(filterBar->position,
                                     FixedThenStored(kFixedPositions, s.positions));
  BillboardFilterBar::SetSuggestions(cmbBusinessArea, ProposalStore(*Db()).BusinessAreas());
  // Cleared again on each call: a flag left over from an earlier call would let every move of the
  // current item during refilling start a query. If the tree fails it stays false, and LoadRows
  // goes on keeping the rows it has.
  treeReady_ = false;
  if (!classTree->ReadyTree()) return false;
  treeReady_ = true;
  Panel()->LoadLayout();
  // One query for the finished tree, in place of those held back while it was filled.
  Panel()->RunQuery();
  return true;
}

ProposalFilter ProposalWindow::CurrentFilter() const {
  const BillboardFilter b = filterBar->Filter();
  ProposalFilter f;
  // Without a selected class the code stays empty. LoadRows comes here only with a class or the
  // whole tree selected, so there an empty code stands for all classes.
  if (const ClassRecord* c = classTree->SelectedClass()) f.scope.code = c->Code;
  f.scope.withChildren = chkSub->isChecked();
  f.code = b.code;
  f.place = b.place;
  f.type = b.type;
  f.style = b.style;
  f.position = b.position;
  f.route = b.route;
  f.size = b.size;
  f.salesperson = b.salesperson;
  f.reserve = b.reserve;
  f.businessArea = cmbBusinessArea->currentText().trimmed();
  f.minimumArea = MaskedNumber(*editArea);
  // The two dates are copied whether or not the box is checked; Load looks at them only when this
  // is true.
  f.freeThroughPeriod = chkPubDate->isChecked();
  f.periodStart = dtPubStart->date();
  f.periodEnd = dtPubEnd->date();
  return f;
}

// False without a database, leaving the error text untouched.
bool ProposalWindow::LoadRows(GridDataset* rows, QString* error) {
  if (!Db()) return false;
  // While the tree is being filled, or with nothing selected in it, the grid's present rows are
  // handed back as a success. The list therefore stays as it is instead of being emptied or
  // reported as failed.
  if (!treeReady_ || !(classTree->IsAllSelected() || classTree->SelectedClass())) {
    *rows = Grid()->Model()->Dataset();
    return true;
  }
  return ProposalStore(*Db()).Load(CurrentFilter(), rows, error);
}

void ProposalWindow::ShowDetail() {
  // This method and the three after it act on the current row alone, even when several rows are
  // selected; an ID of 0 or below does nothing.
  if (const int id = Grid()->CurrentId(); id > 0) Nav().EditBillboard(this, id);
}

void ProposalWindow::ShowLatestContract() {
  if (const int id = Grid()->CurrentId(); id > 0) Nav().ShowLatestContract(this, id);
}

void ProposalWindow::ShowSchedule() {
  if (const int id = Grid()->CurrentId(); id > 0) Nav().ShowScheduleChart(this, id);
}

void ProposalWindow::ShowOne() {
  if (const int id = Grid()->CurrentId(); id > 0) ShowOneBillboard(this, id);
}

void ProposalWindow::AddChosen() {
  QList<int> ids = Grid()->SelectedIds();
  // The selection comes first; the current row counts only when nothing is selected.
  if (ids.isEmpty() && Grid()->HasCurrentRow()) ids << Grid()->CurrentId();
  if (ids.isEmpty() || !Db()) return;
  QList<ProposalBoard> boards;
  QString error;
  // The rows are read again because the proposal shows the area as its stored text, while the grid
  // formats it as a number. A failure returns before Add, so the proposal keeps exactly the boards
  // it had.
  if (!ProposalStore(*Db()).Boards(ids, &boards, &error)) {
    ShowError(this, QStringLiteral("读取数据发生错误！") + u'\n' + error);
    return;
  }
  // When every chosen board is already listed, Add returns 0 and the table is not rebuilt.
  if (proposal_.Add(boards) > 0) ShowProposal();
}

// Rewrites the whole table from proposal_, so that table row r is list entry r; RemoveRow relies
// on this.
void ProposalWindow::ShowProposal() {
  const QList<ProposalBoard>& boards = proposal_.Boards();
  proposalGrid->setRowCount(static_cast<int>(boards.size()));
  for (int r = 0; r < boards.size(); ++r) {
    const ProposalBoard& b = boards[r];
    const QString cells[] = {b.areaClass, b.businessArea, b.route,   b.position, b.code,
                             b.type,      b.style,        b.address, b.size,     b.area};
    // The table takes ownership of each new item and deletes the one it replaces, so refilling
    // leaks nothing.
    for (int c = 0; c < 10; ++c) proposalGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
}

// The table row serves directly as the list index. Removing row 1 of A, B, C leaves A, C in the
// list; the rebuild then cuts the table to two rows and rewrites row 1 from B to C.
void ProposalWindow::RemoveRow() {
  const int row = proposalGrid->currentRow();
  // currentRow is -1 when the table has no current cell.
  if (row < 0) return;
  proposal_.RemoveAt(row);
  ShowProposal();
}

// The common check for both outputs. It shows the warning itself, so its callers simply stop on
// false.
bool ProposalWindow::ProposalReady() {
  if (!proposal_.IsEmpty()) return true;
  ShowWarning(this, QString::fromUtf8(kNothingToShow));
  return false;
}

void ProposalWindow::StartDisplay() {
  if (ProposalReady()) ShowBillboardSlides(this, proposal_.Ids());
}

void ProposalWindow::WritePictures() {
  // Checked before the folder is asked for, so an empty proposal brings the warning and no folder
  // prompt.
  if (!ProposalReady()) return;
  const QString folder = Prompt().Folder(this, QStringLiteral("选择提案展示图片存放路径"));
  // Without a folder nothing is captured or opened.
  if (folder.isEmpty()) return;
  // Takes the same IDs in the same order as StartDisplay, so the pictures follow the slide show.
  CaptureBillboardSlides(this, proposal_.Ids(), folder);
  ShellOpenFile(folder);
}

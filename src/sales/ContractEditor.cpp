/*
 * Builds the contract dialog and carries data between its widgets and logic_, which holds the
 * header, lines, schedule and attachments being edited. The Show methods copy from the logic into
 * the widgets, and Collect copies the editable header fields back. Commands that depend on typed
 * values therefore collect first, let the logic work, and redraw the parts that changed. The
 * request must be set before ReadyData, which opens the contract and fills the window. The free
 * functions at the end each describe one way of opening in an OpenRequest and run the dialog
 * modally.
 */
#include "sales/ContractEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/grid/GridExport.h"
#include "common/reports/Report.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "sales/ContractStore.h"
#include "sales/PeriodBox.h"

namespace {

// The position is the stored value: ShowHeader and Collect use h.invoice directly as the combo
// index, so 0 is "不开票" and 1 is "需开票". Reordering the list would change what existing contracts
// say.
const QStringList kInvoiceItems{QStringLiteral("不开票"), QStringLiteral("需开票")};
const QStringList kUnitItems{QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")};
const char* const kLineIndex = "LineIndex";  // the line's place in the logic's list

// A maxLength of 0 leaves Qt's own limit in place. Read-only boxes get the window's background so
// that they look different from those the user can type in.
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength = 0, bool readOnly = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) e->setMaxLength(maxLength);
  e->setReadOnly(readOnly);
  if (readOnly) e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
  return e;
}

// An amount box: at most eight whole digits and two decimals ("99999999.99").
QLineEdit* AmountBox(QWidget* parent, const char* name, bool readOnly = false) {
  QLineEdit* e = Edit(parent, name, 0, readOnly);
  // The validator restrains typing only; setText goes past it, so a larger or negative amount from
  // the logic is still displayed. An empty box, "." and "12." all match the pattern too, so
  // Collect can meet an amount that is only half typed.
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\d{0,8}(\\.\\d{0,2})?")), e));
  e->setAlignment(Qt::AlignRight);
  return e;
}

// The list only offers values: any text may be typed, and NoInsert keeps Enter from adding it to
// the list. Collect therefore reads currentText, not the index.
QComboBox* Suggest(QWidget* parent, const char* name, int maxLength) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->lineEdit()->setMaxLength(maxLength);
  return c;
}

QToolButton* Tool(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolTip(hint);
  return b;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit would
  // then click one. Here Enter is meant to move on to the next field, see InstallEnterAsTab in the
  // constructor.
  b->setAutoDefault(false);
  return b;
}

// Two fixed decimals and no thousands separators, so 1234.5 becomes "1234.50", a form that the
// pattern of AmountBox also accepts.
QString Amount(double v) { return QString::number(v, 'f', 2); }

// An edit with a button beside it.
QWidget* WithButton(QWidget* parent, QWidget* edit, QWidget* button) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  h->addWidget(edit, 1);
  h->addWidget(button);
  return w;
}

}  // namespace

// Db() is dereferenced while the members are being initialised, so a database must be open before
// the dialog is constructed. RunEditor checks this.
ContractEditor::ContractEditor(QWidget* parent) : QDialog(parent), logic_(*Db()) {
  setObjectName(QStringLiteral("frmContractEdit"));
  setWindowTitle(QStringLiteral("新增/修改广告发布合同"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(1240, 780);

  auto* header = new QGroupBox(this);
  // The header has to be built before the lines: BuildLines connects cmdRecompute, which is
  // created here, and ConnectHeader at the end needs the header's widgets as well.
  BuildHeader(header);
  auto* lines = new QGroupBox(QStringLiteral("广告位列举"), this);
  BuildLines(lines);
  auto* schedule = new QGroupBox(QStringLiteral("分期收款约定"), this);
  BuildSchedule(schedule);
  auto* attachments = new QGroupBox(QStringLiteral("合同相关附件文件"), this);
  BuildAttachments(attachments);

  auto* bottom = new QWidget(this);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(0, 0, 0, 0);
  bottomRow->addWidget(schedule, 3);
  bottomRow->addWidget(attachments, 2);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(lines);
  split->addWidget(bottom);
  // Extra height is shared 3 to 1 in favour of the lines; setSizes below gives only the starting
  // proportions.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  split->setSizes({380, 170});
  split->setChildrenCollapsible(false);

  cmdPrint = Button(this, "cmdPrint", QStringLiteral("打印(&P)"));
  cmdEnsure = Button(this, "cmdEnsure", QStringLiteral("保存(&S)"));
  cmdCancel = Button(this, "cmdCancel", QStringLiteral("取消(&X)"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdPrint);
  buttons->addSpacing(12);
  buttons->addWidget(cmdEnsure);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(header);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
  connect(cmdEnsure, &QPushButton::clicked, this, [this] {
    // The window closes only after a successful save. A failed check or a failed write leaves it
    // open with everything the user typed.
    if (SaveData()) accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
  ConnectHeader();
  InstallEnterAsTab(this);
}

// ---------------------------------------------------------------- building

void ContractEditor::BuildHeader(QWidget* box) {
  // The boxes made read-only here show values that the logic owns: the bill number, the client
  // with contact and phone, the salesperson and the calculated amounts. Collect doesn't read them
  // back, so a new read-only box needs a Show method to fill it, and a new editable one needs both
  // ShowHeader and Collect.
  editBillId = Edit(box, "editBillId", 50, true);
  editApprovalNo = Edit(box, "editApprovalNo", 50);
  dtSigned = new QDateEdit(box);
  dtSigned->setObjectName(QStringLiteral("dtSigned"));
  dtSigned->setCalendarPopup(true);
  dtSigned->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // Read-only because the name has to belong to the client id kept by the logic; it changes only
  // through ChooseClient, by the button or a double-click.
  editClient = Edit(box, "editClient", 0, true);
  editClient->setToolTip(QStringLiteral("双击选择客户"));
  cmdChooseClient = Tool(box, "cmdChooseClient", QStringLiteral("..."), QStringLiteral("选择客户"));
  editContact = Edit(box, "editContact", 0, true);
  editPhone = Edit(box, "editPhone", 0, true);
  editSalesperson = Edit(box, "editSalesperson", 0, true);
  editSalesperson->setToolTip(QStringLiteral("双击选择业务员"));
  cmdChooseSalesperson =
      Tool(box, "cmdChooseSalesperson", QStringLiteral("..."), QStringLiteral("选择业务员"));
  dtStart = new PeriodBox(box);
  dtStart->setObjectName(QStringLiteral("dtStart"));
  dtEnd = new PeriodBox(box);
  dtEnd->setObjectName(QStringLiteral("dtEnd"));
  cmdRecompute = Tool(box, "cmdRecompute", QStringLiteral("数量全部重算"),
                      QStringLiteral("按发布期限重算全部广告位的数量和费用"));
  editContent = Edit(box, "editContent", 250);
  cmbRegion = Suggest(box, "cmbRegion", 50);
  cmbTrade = Suggest(box, "cmbTrade", 50);
  cmbStoredAt = Suggest(box, "cmbStoredAt", 50);
  cmbInvoice = new QComboBox(box);
  cmbInvoice->setObjectName(QStringLiteral("cmbInvoice"));
  cmbInvoice->addItems(kInvoiceItems);
  editReceivable = AmountBox(box, "editReceivable", true);
  editOtherFees = AmountBox(box, "editOtherFees");
  editDiscount = AmountBox(box, "editDiscount");
  editTotal = AmountBox(box, "editTotal", true);
  editDiscountTotal = Edit(box, "editDiscountTotal", 0, true);
  editDiscountTotal->setAlignment(Qt::AlignRight);
  editRemarks = Edit(box, "editRemarks", 100);

  auto* g = new QGridLayout(box);
  g->setContentsMargins(8, 6, 8, 6);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(5);
  auto label = [box](const QString& text) {
    auto* l = new QLabel(text, box);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  // Labels stand in the even columns and fields in the odd ones, which share the spare width
  // below. r moves on after the last cell of a row, mostly through r++ in that cell's own call, so
  // a cell added at the end of a row must take over the increment.
  int r = 0;
  g->addWidget(label(QStringLiteral("业 务 号")), r, 0);
  g->addWidget(editBillId, r, 1);
  g->addWidget(label(QStringLiteral("工商批号")), r, 2);
  g->addWidget(editApprovalNo, r, 3);
  g->addWidget(label(QStringLiteral("签定日期")), r, 4);
  g->addWidget(dtSigned, r, 5);
  g->addWidget(label(QStringLiteral("需要开票")), r, 6);
  g->addWidget(cmbInvoice, r++, 7);
  g->addWidget(label(QStringLiteral("客户名称")), r, 0);
  g->addWidget(WithButton(box, editClient, cmdChooseClient), r, 1, 1, 3);
  g->addWidget(label(QStringLiteral("联系人")), r, 4);
  g->addWidget(editContact, r, 5);
  g->addWidget(label(QStringLiteral("联系电话")), r, 6);
  g->addWidget(editPhone, r++, 7);
  g->addWidget(label(QStringLiteral("业 务 员")), r, 0);
  g->addWidget(WithButton(box, editSalesperson, cmdChooseSalesperson), r, 1);
  g->addWidget(label(QStringLiteral("发布时间")), r, 2);
  g->addWidget(dtStart, r, 3);
  g->addWidget(label(QStringLiteral("结束时间")), r, 4);
  g->addWidget(WithButton(box, dtEnd, cmdRecompute), r, 5, 1, 3);
  ++r;
  g->addWidget(label(QStringLiteral("发布内容简述")), r, 0);
  g->addWidget(editContent, r, 1, 1, 3);
  g->addWidget(label(QStringLiteral("所属地区")), r, 4);
  g->addWidget(cmbRegion, r, 5);
  g->addWidget(label(QStringLiteral("所属行业")), r, 6);
  g->addWidget(cmbTrade, r++, 7);
  g->addWidget(label(QStringLiteral("应收费用")), r, 0);
  g->addWidget(editReceivable, r, 1);
  g->addWidget(label(QStringLiteral("其他费用")), r, 2);
  g->addWidget(editOtherFees, r, 3);
  g->addWidget(label(QStringLiteral("优惠金额")), r, 4);
  g->addWidget(editDiscount, r, 5);
  g->addWidget(label(QStringLiteral("营 业 额")), r, 6);
  g->addWidget(editTotal, r++, 7);
  g->addWidget(label(QStringLiteral("折扣合计=单价折扣合计+优惠")), r, 0, 1, 2);
  g->addWidget(editDiscountTotal, r, 2, 1, 2);
  g->addWidget(label(QStringLiteral("备    注")), r, 4);
  g->addWidget(editRemarks, r, 5);
  g->addWidget(label(QStringLiteral("合同存放点")), r, 6);
  g->addWidget(cmbStoredAt, r++, 7);
  for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);

  // QLineEdit has no double-click signal, so the two read-only boxes are watched through
  // eventFilter.
  editClient->installEventFilter(this);
  editSalesperson->installEventFilter(this);
}

void ContractEditor::BuildLines(QWidget* box) {
  linesGrid = new DataGrid(box);
  linesGrid->setObjectName(QStringLiteral("linesGrid"));
  // The field names are the link to ShowLines, which fills a dataset under the same names. A
  // column renamed or added here must be changed there too.
  linesGrid->SetColumns({
      GridColumn(QString::fromLatin1(kLineIndex)).Hidden(),
      GridColumn("AreaClass", "所属区域", 62),
      GridColumn("GGPCode", "广告位编号", 78).FooterText(QStringLiteral("合计")),
      GridColumn("GGPNameNew", "广告位名称", 116),
      GridColumn("GGPName", "广告位地址", 126).FooterCount(QStringLiteral("0块")),
      GridColumn("GGPType", "类别", 60),
      GridColumn("GGPStyle", "样式", 60),
      GridColumn("UseSonPos", "子位置数", 54).Format("0").FooterSum(QStringLiteral("0")),
      GridColumn("Unit", "单位", 34).Lookup(kUnitItems),
      GridColumn("SouPrice", "原价", 74).Format("0.00"),
      GridColumn("PriceZK", "折扣", 40).Format("0.00"),
      GridColumn("Price", "单价", 74).Format("0.00"),
      GridColumn("Qty", "周期", 42).Format("0.0"),
      GridColumn("PubCust", "发布费", 62).Format("0.00").FooterSum(QStringLiteral("0.00")),
      GridColumn("MakeCust", "制作费", 58).Format("0.00").FooterSum(QStringLiteral("0.00")),
      GridColumn("Total", "总金额", 84).Format("0.00").FooterSum(QStringLiteral("0.00")),
      GridColumn("IsZS", "赠送", 36)
          .Lookup({QStringLiteral("0"), QStringLiteral("1")}, {QString(), QStringLiteral("赠送")}),
  });
  // The key is the line's index in logic_.Lines(), not its row in the grid. Commands read it back
  // through CurrentLine and SelectedLines, so they hit the right line whatever order the rows are
  // shown in.
  linesGrid->SetKeyField(QString::fromLatin1(kLineIndex));
  linesGrid->SetMultiSelect(true);
  // Gift lines are drawn in red text; other rows keep the default colours.
  linesGrid->SetRowColors([this](int row) {
    GridRowColors c;
    if (linesGrid->Value(row, QStringLiteral("IsZS")).toInt() != 0) c.text = Qt::red;
    return c;
  });
  linesGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(linesGrid);
  menu->addAction(QStringLiteral("发送Excel"), this, [this] { ExportLines(); });
  // For a scroll area the signal's position is in viewport coordinates, so it is the viewport that
  // maps it to the screen. Mapping through the grid itself would shift the menu by the size of the
  // headers.
  connect(linesGrid, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& pos) { menu->exec(linesGrid->viewport()->mapToGlobal(pos)); });

  cmdAddLine = Button(box, "cmdAddLine", QStringLiteral("增加"));
  cmdModifyLine = Button(box, "cmdModifyLine", QStringLiteral("修改"));
  cmdDeleteLine = Button(box, "cmdDeleteLine", QStringLiteral("删除"));
  cmdImportClass = Button(box, "cmdImportClass", QStringLiteral("分类导入"));
  cmdBatchAdd = Button(box, "cmdBatchAdd", QStringLiteral("批量增加"));
  cmdBatchMenu = Button(box, "cmdBatchMenu", QStringLiteral("批量修改"));
  cmdPriceDiscount = Button(box, "cmdPriceDiscount", QStringLiteral("单价折扣"));
  cmdExportLines = Button(box, "cmdExportLines", QStringLiteral("输出Excel"));

  using Field = ContractEditorLogic::BatchField;
  batchMenu = new QMenu(cmdBatchMenu);
  // One action per field that can be changed in bulk. The caption is the prompt the logic provides
  // for the field, except for the quantity, which has its own wording. f is captured by value
  // because the action runs long after the loop variable is gone.
  for (const Field f :
       {Field::SubPositions, Field::Price, Field::Quantity, Field::PublishFee, Field::MakeFee}) {
    const QString caption = f == Field::Quantity ? QStringLiteral("批量修改发布周期数量")
                                                 : ContractEditorLogic::BatchPrompt(f);
    batchMenu->addAction(caption, this, [this, f] {
      RunLineCommand([this, f] { return logic_.BatchModify(this, f, SelectedLines()); });
    });
  }
  batchMenu->addSeparator();
  batchMenu->addAction(QStringLiteral("批量删除(先拖选或按Ctrl+鼠标跳选后执行)"), this, [this] {
    RunLineCommand([this] { return logic_.BatchDelete(this, SelectedLines()); });
  });
  batchMenu->addSeparator();
  batchMenu->addAction(QStringLiteral("批量赠送"), this, [this] {
    RunLineCommand([this] { return logic_.SetGift(SelectedLines(), true); });
  });
  batchMenu->addAction(QStringLiteral("批量取消赠送"), this, [this] {
    RunLineCommand([this] { return logic_.SetGift(SelectedLines(), false); });
  });
  cmdBatchMenu->setMenu(batchMenu);

  connect(cmdAddLine, &QPushButton::clicked, this,
          [this] { RunLineCommand([this] { return logic_.AddLine(this); }); });
  // Shared by the button and by activating a row. Without a current row the logic receives -1.
  auto modify = [this] {
    RunLineCommand([this] { return logic_.ModifyLine(this, CurrentLine()); });
  };
  connect(cmdModifyLine, &QPushButton::clicked, this, modify);
  connect(linesGrid, &DataGrid::RowActivated, this, modify);
  connect(cmdDeleteLine, &QPushButton::clicked, this,
          [this] { RunLineCommand([this] { return logic_.DeleteLine(this, CurrentLine()); }); });
  connect(cmdImportClass, &QPushButton::clicked, this,
          [this] { RunLineCommand([this] { return logic_.ImportClass(this); }); });
  connect(cmdBatchAdd, &QPushButton::clicked, this,
          [this] { RunLineCommand([this] { return logic_.BatchAdd(this); }); });
  // The only line command that passes both the selection and the current line; which of them
  // applies is left to the logic.
  connect(cmdPriceDiscount, &QPushButton::clicked, this, [this] {
    RunLineCommand([this] { return logic_.PriceDiscount(this, SelectedLines(), CurrentLine()); });
  });
  // The button sits in the header but changes lines, so it is connected here and goes through
  // RunLineCommand. That collects the period boxes first, and the quantities are worked out from
  // the dates now on screen.
  connect(cmdRecompute, &QToolButton::clicked, this,
          [this] { RunLineCommand([this] { return logic_.RecomputeQuantities(this); }); });
  connect(cmdExportLines, &QPushButton::clicked, this, [this] { ExportLines(); });

  auto* side = new QVBoxLayout;
  side->setSpacing(4);
  for (QPushButton* b : {cmdAddLine, cmdModifyLine, cmdDeleteLine, cmdImportClass, cmdBatchAdd,
                         cmdBatchMenu, cmdPriceDiscount, cmdExportLines})
    side->addWidget(b);
  side->addStretch(1);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(6, 4, 6, 6);
  h->addWidget(linesGrid, 1);
  h->addLayout(side);
}

void ContractEditor::BuildSchedule(QWidget* box) {
  scheduleGrid = new DataGrid(box);
  scheduleGrid->setObjectName(QStringLiteral("scheduleGrid"));
  scheduleGrid->SetColumns({
      GridColumn("Index").Hidden(),
      GridColumn("SKDesp", "收款说明", 150).FooterCount(QStringLiteral("合计分0次")),
      GridColumn("SKDate", "约定收款日期", 96).Format("yyyy-MM-dd"),
      GridColumn("SKTotal", "收款金额", 90).Format("0.00").FooterSum(QStringLiteral("0.00")),
      GridColumn("DealStu", "状态", 60)
          .Lookup({QStringLiteral("未回款"), QStringLiteral("已回款")}),
  });
  scheduleGrid->SetKeyField(QStringLiteral("Index"));
  // With sorting by title off, the instalments stay in the order of logic_.Schedule().
  scheduleGrid->SetTitleSort(false);
  cmdAddItem = Button(box, "cmdAddItem", QStringLiteral("增加"));
  cmdModifyItem = Button(box, "cmdModifyItem", QStringLiteral("修改"));
  cmdDeleteItem = Button(box, "cmdDeleteItem", QStringLiteral("删除"));
  // Index of the current instalment in logic_.Schedule(), or -1 when no row is current.
  auto current = [this] {
    return scheduleGrid->HasCurrentRow()
               ? scheduleGrid->CurrentValue(QStringLiteral("Index")).toInt()
               : -1;
  };
  // Adding collects the header first, so the logic sees the values as typed when it creates the
  // item. Modifying and deleting pass only the index of an existing item.
  connect(cmdAddItem, &QPushButton::clicked, this, [this] {
    Collect();
    if (logic_.AddScheduleItem(this)) ShowSchedule();
  });
  auto modify = [this, current] {
    // SetReadOnly disables the button, but activating a row in the grid still arrives here, so
    // view-only mode has to be checked in the handler itself.
    if (logic_.IsViewOnly()) return;
    if (logic_.ModifyScheduleItem(this, current())) ShowSchedule();
  };
  connect(cmdModifyItem, &QPushButton::clicked, this, modify);
  connect(scheduleGrid, &DataGrid::RowActivated, this, modify);
  connect(cmdDeleteItem, &QPushButton::clicked, this, [this, current] {
    if (logic_.DeleteScheduleItem(this, current())) ShowSchedule();
  });
  auto* side = new QVBoxLayout;
  side->setSpacing(4);
  for (QPushButton* b : {cmdAddItem, cmdModifyItem, cmdDeleteItem}) side->addWidget(b);
  side->addStretch(1);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(6, 4, 6, 6);
  h->addWidget(scheduleGrid, 1);
  h->addLayout(side);
}

void ContractEditor::BuildAttachments(QWidget* box) {
  attachmentGrid = new DataGrid(box);
  attachmentGrid->setObjectName(QStringLiteral("attachmentGrid"));
  attachmentGrid->SetColumns({
      GridColumn("Index").Hidden(),
      GridColumn("FJName", "附件名称", 200),
      GridColumn("ExdNAME", "附件类型", 70),
  });
  attachmentGrid->SetKeyField(QStringLiteral("Index"));
  attachmentGrid->SetTitleSort(false);
  cmdAddAttachment = Button(box, "cmdAddAttachment", QStringLiteral("新增文档"));
  cmdOpenAttachment = Button(box, "cmdOpenAttachment", QStringLiteral("查看/修改(&E)"));
  cmdDeleteAttachment = Button(box, "cmdDeleteAttachment", QStringLiteral("删除(&D)"));
  auto current = [this] {
    return attachmentGrid->HasCurrentRow()
               ? attachmentGrid->CurrentValue(QStringLiteral("Index")).toInt()
               : -1;
  };
  connect(cmdAddAttachment, &QPushButton::clicked, this, [this] {
    if (logic_.AddAttachment(this)) ShowAttachments();
  });
  // Opening an attachment remains possible in view-only mode, both by button and by row, and the
  // list isn't redrawn afterwards.
  auto open = [this, current] { logic_.OpenAttachment(this, current()); };
  connect(cmdOpenAttachment, &QPushButton::clicked, this, open);
  connect(attachmentGrid, &DataGrid::RowActivated, this, open);
  connect(cmdDeleteAttachment, &QPushButton::clicked, this, [this, current] {
    if (logic_.DeleteAttachment(this, current())) ShowAttachments();
  });
  auto* side = new QVBoxLayout;
  side->setSpacing(4);
  for (QPushButton* b : {cmdAddAttachment, cmdOpenAttachment, cmdDeleteAttachment})
    side->addWidget(b);
  side->addStretch(1);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(6, 4, 6, 6);
  h->addWidget(attachmentGrid, 1);
  h->addLayout(side);
}

void ContractEditor::ConnectHeader() {
  connect(cmdChooseClient, &QToolButton::clicked, this, [this] { ChooseClient(); });
  connect(cmdChooseSalesperson, &QToolButton::clicked, this, [this] { ChooseSalesperson(); });
  // The totals follow the two typed amounts at once.
  for (QLineEdit* e : {editOtherFees, editDiscount})
    connect(e, &QLineEdit::textChanged, this, [this] {
      // While ShowHeader fills the boxes, each setText fires this signal. Collecting at that point
      // would read boxes that aren't filled yet.
      if (showing_) return;
      Collect();
      logic_.Recalculate();
      ShowTotals();
    });
  for (PeriodBox* b : {dtStart, dtEnd})
    connect(b, &PeriodBox::Changed, this, [this] {
      // A changed period is only handed to the logic here. Neither the lines nor the totals are
      // redrawn; the user brings the lines into step with cmdRecompute.
      if (!showing_) Collect();
    });
}

// Stands in for the missing double-click signal of the client and salesperson boxes. The boxes
// stay enabled in view-only mode, so that mode is checked here. Returning true consumes the event,
// so the edit doesn't also select a word.
bool ContractEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && !logic_.IsViewOnly()) {
    if (watched == editClient) {
      ChooseClient();
      return true;
    }
    if (watched == editSalesperson) {
      ChooseSalesperson();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- opening, showing

bool ContractEditor::ReadyData() {
  // The suggestions go in before ShowHeader. Adding items to an empty combo box selects the first
  // one and puts it in the edit part, which ShowHeader then replaces with the contract's own text;
  // the other way round, the first suggestion would overwrite it.
  const ContractStore store(*Db());
  cmbStoredAt->addItems(store.Suggestions(ContractStore::Suggestion::StoragePlace));
  cmbRegion->addItems(store.Suggestions(ContractStore::Suggestion::Region));
  cmbTrade->addItems(store.Suggestions(ContractStore::Suggestion::Trade));
  // Opening loads the contract that request describes. On failure nothing is shown and false goes
  // back to the caller.
  if (!logic_.Open(this, request)) return false;
  setWindowTitle(logic_.IsNew() ? QStringLiteral("新增广告发布合同信息")
                                : QStringLiteral("修改广告发布合同信息"));
  ShowHeader();
  ShowLines();
  ShowSchedule();
  ShowAttachments();
  if (logic_.IsViewOnly()) SetReadOnly();
  editApprovalNo->setFocus();
  return true;
}

// Print, the Excel export, opening attachments and closing stay available. The edits are made
// read-only, not disabled, so their text can still be selected and copied. The grids remain active
// too, which is why handlers reached from a row check IsViewOnly themselves.
void ContractEditor::SetReadOnly() {
  cmdEnsure->hide();
  for (QLineEdit* e : {editApprovalNo, editContent, editOtherFees, editDiscount, editRemarks})
    e->setReadOnly(true);
  for (QComboBox* c : {cmbRegion, cmbTrade, cmbStoredAt, cmbInvoice}) c->setEnabled(false);
  dtSigned->setReadOnly(true);
  dtStart->SetReadOnly(true);
  dtEnd->SetReadOnly(true);
  // The element type is spelled out because the list mixes tool buttons and push buttons, from
  // which no common type can be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{
           cmdChooseClient, cmdChooseSalesperson, cmdRecompute, cmdAddLine, cmdModifyLine,
           cmdDeleteLine, cmdImportClass, cmdBatchAdd, cmdBatchMenu, cmdPriceDiscount, cmdAddItem,
           cmdModifyItem, cmdDeleteItem, cmdAddAttachment, cmdDeleteAttachment})
    w->setEnabled(false);
}

// h refers to the logic's live header, not to a copy, so showing_ has to be set before the first
// box is filled. Without it, setting the other fees would fire Collect while the discount and
// remarks boxes are still empty, and h.discount and h.remarks would be overwritten before they
// were shown.
void ContractEditor::ShowHeader() {
  showing_ = true;
  const ContractHeader& h = logic_.Header();
  editBillId->setText(h.billId);
  editApprovalNo->setText(h.approvalNo);
  dtSigned->setDate(Dates::ToDate(h.signedAt));
  editClient->setText(h.clientName);
  editContact->setText(h.contactName);
  editPhone->setText(h.phone);
  editSalesperson->setText(h.salespersonName);
  dtStart->SetValue(logic_.Start().value, logic_.Start().set);
  dtEnd->SetValue(logic_.End().value, logic_.End().set);
  editContent->setText(h.content);
  cmbRegion->setEditText(h.region);
  cmbTrade->setEditText(h.trade);
  cmbStoredAt->setEditText(h.storedAt);
  // A value other than 0 or 1 shows as no choice at all. Collect then reads the index -1 back into
  // the header.
  cmbInvoice->setCurrentIndex(h.invoice == 0 || h.invoice == 1 ? h.invoice : -1);
  editOtherFees->setText(Amount(h.otherFees));
  editDiscount->setText(Amount(h.discount));
  editRemarks->setText(h.remarks);
  showing_ = false;
  // Runs after the flag is cleared because it fills only read-only boxes, whose changes no handler
  // listens to.
  ShowTotals();
}

// Writes the calculated boxes only. It runs on every keystroke in the fee and discount boxes, and
// rewriting those would turn a "5" into "5.00" under the user's cursor.
void ContractEditor::ShowTotals() {
  const ContractHeader& h = logic_.Header();
  editReceivable->setText(Amount(h.receivable));
  editTotal->setText(Amount(h.total));
  editDiscountTotal->setText(Amount(logic_.DiscountTotal()));
}

// Rebuilds the whole grid from the logic. Each row's values must follow the order of the names
// given to Reset, and i becomes the key that the line commands use. The keys are renumbered on
// each call, so an index taken before a deletion must not be used after it.
void ContractEditor::ShowLines() {
  GridDataset rows;
  rows.Reset({QString::fromLatin1(kLineIndex), "AreaClass", "GGPCode", "GGPNameNew", "GGPName",
              "GGPType", "GGPStyle", "UseSonPos", "Unit", "SouPrice", "PriceZK", "Price", "Qty",
              "PubCust", "MakeCust", "Total", "IsZS"});
  const auto& lines = logic_.Lines();
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const ContractLine& l = lines[i];
    // The gift flag goes in as 1 or 0 to match the lookup keys of the IsZS column, where 0 shows
    // as blank.
    rows.AppendRow({i, l.areaClass, l.code, l.name, l.address, l.type, l.style, l.subPositions,
                    l.unit, l.listPrice, l.ratio, l.price, l.quantity, l.publishFee, l.makeFee,
                    l.total, l.gift ? 1 : 0});
  }
  linesGrid->SetDataset(std::move(rows));
}

// As with the lines, the hidden Index is the item's position in the logic's list and is renewed on
// each call, so this has to run after every change to the schedule.
void ContractEditor::ShowSchedule() {
  GridDataset rows;
  rows.Reset({"Index", "SKDesp", "SKDate", "SKTotal", "DealStu"});
  const auto& items = logic_.Schedule();
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    rows.AppendRow({i, items[i].desp, items[i].date, items[i].amount, items[i].collected});
  scheduleGrid->SetDataset(std::move(rows));
}

void ContractEditor::ShowAttachments() {
  GridDataset rows;
  rows.Reset({"Index", "FJName", "ExdNAME"});
  const auto& list = logic_.Attachments();
  for (int i = 0; i < static_cast<int>(list.size()); ++i)
    rows.AppendRow({i, list[i].name, list[i].type});
  attachmentGrid->SetDataset(std::move(rows));
}

// Copies only what the user can edit directly. Client and salesperson reach the logic when they
// are chosen, and the receivable and total amounts are its own results. Anything typed is unknown
// to the logic until this runs, so call it before a command that depends on the header.
void ContractEditor::Collect() {
  ContractHeader& h = logic_.Header();
  h.approvalNo = editApprovalNo->text();
  // The box edits only the day, so the time of day is taken from the stored value and joined on
  // again: a contract signed at 14:30 and moved to another day keeps 14:30. It must be read before
  // h.signedAt is overwritten.
  const QTime signedTime = Dates::ToDateTime(h.signedAt).time();
  h.signedAt = Dates::FromDateTime(QDateTime(dtSigned->date(), signedTime));
  // A period bound is a pair of date and tick; the tick tells whether the bound is set, so both
  // travel together.
  logic_.SetStart({dtStart->Value(), dtStart->IsTicked()});
  logic_.SetEnd({dtEnd->Value(), dtEnd->IsTicked()});
  h.content = editContent->text();
  h.region = cmbRegion->currentText();
  h.trade = cmbTrade->currentText();
  h.storedAt = cmbStoredAt->currentText();
  h.invoice = cmbInvoice->currentIndex();
  h.otherFees = MaskedNumber(*editOtherFees);
  h.discount = MaskedNumber(*editDiscount);
  h.remarks = editRemarks->text();
}

// ---------------------------------------------------------------- commands

QList<int> ContractEditor::SelectedLines() const {
  // Turns the selected grid rows into indexes of logic_.Lines(), ascending whatever the order of
  // selection or display: rows holding 4, 1 and 2 give 1, 2, 4. The list is empty when nothing is
  // selected.
  QList<int> indexes;
  const QList<int> rows = linesGrid->SelectedRows();
  for (const int row : rows)
    indexes << linesGrid->Value(row, QString::fromLatin1(kLineIndex)).toInt();
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

// Index of the current line in logic_.Lines(), or -1 without a current row.
int ContractEditor::CurrentLine() const {
  return linesGrid->HasCurrentRow()
             ? linesGrid->CurrentValue(QString::fromLatin1(kLineIndex)).toInt()
             : -1;
}

// The frame around each command that changes lines. The header is collected first because a
// command may depend on the period or the fees. The command returns false when there is nothing to
// redraw, and the collected header values stay in the logic even then. The lines are redrawn
// before the next command can run, which keeps the grid's keys in step with the list.
void ContractEditor::RunLineCommand(const std::function<bool()>& command) {
  if (logic_.IsViewOnly()) return;
  Collect();
  if (!command()) return;
  ShowLines();
  ShowTotals();
}

void ContractEditor::ChooseClient() {
  int id = 0;
  QString name;
  // Cancelling the picker, or an id that isn't positive, leaves the present client untouched.
  if (!Nav().ChooseClient(this, &id, &name) || id <= 0) return;
  // The logic takes the id first, and contact and phone are then read from its header. Only these
  // three boxes are refreshed: a full ShowHeader without Collect would replace text typed since
  // the last collection.
  logic_.ChooseClient(id, name);
  editClient->setText(name);
  editContact->setText(logic_.Header().contactName);
  editPhone->setText(logic_.Header().phone);
}

// Works like ChooseClient, but the name is the only box that depends on the choice.
void ContractEditor::ChooseSalesperson() {
  int id = -1;
  QString name;
  if (!Nav().ChooseStaff(this, &id, &name) || id <= 0) return;
  logic_.ChooseSalesperson(id, name);
  editSalesperson->setText(name);
}

void ContractEditor::ExportLines() { ExportGridToExcel(logic_.Header().clientName, linesGrid); }

// Takes the user to the field that Validate complained about. A period bound gets the focus on its
// tick box, and a problem with the lines leads to the add button, not to the grid.
void ContractEditor::Focus(ContractEditorLogic::Field field) {
  using Field = ContractEditorLogic::Field;
  switch (field) {
    case Field::Client:
      editClient->setFocus();
      break;
    case Field::Salesperson:
      editSalesperson->setFocus();
      break;
    case Field::Start:
      dtStart->tick->setFocus();
      break;
    case Field::End:
      dtEnd->tick->setFocus();
      break;
    case Field::Invoice:
      cmbInvoice->setFocus();
      break;
    case Field::Lines:
      cmdAddLine->setFocus();
      break;
    case Field::None:
      break;
  }
}

// The order matters: Validate and Save work on the logic's data, so the widgets must be collected
// first. The first problem found is reported and focused, and nothing is written.
bool ContractEditor::SaveData() {
  if (logic_.IsViewOnly()) return false;
  Collect();
  const ContractEditorLogic::Problem problem = logic_.Validate();
  if (problem.field != ContractEditorLogic::Field::None) {
    ShowWarning(this, problem.message);
    Focus(problem.field);
    return false;
  }
  // When saving fails, IsCancel keeps its value, so closing the window afterwards still runs
  // logic_.Cancel().
  if (!logic_.Save(this)) return false;
  IsCancel = false;
  return true;
}

// Collecting first means the report is prepared from what is on screen, including changes not yet
// saved. It runs only when the logic could prepare it.
void ContractEditor::Print() {
  Collect();
  Report report;
  if (logic_.PrepareReport(this, &report)) report.Run(this);
}

// The cancel button, Esc and closing the window all end up here, so the logic's clean-up has a
// single place. It is skipped once a save has cleared IsCancel.
void ContractEditor::reject() {
  if (IsCancel) logic_.Cancel();
  QDialog::reject();
}

// ---------------------------------------------------------------- entry points

namespace {

// The check comes first because the dialog's constructor dereferences Db(). The callback puts the
// request into the window, where ReadyData reads it.
bool RunEditor(QWidget* parent, const ContractEditorLogic::OpenRequest& request) {
  if (!Db()) return false;
  return OpenModal<ContractEditor>(parent, [&](ContractEditor& w) { w.request = request; });
}

}  // namespace

bool EditContract(QWidget* parent, int id) {
  ContractEditorLogic::OpenRequest r;
  r.id = id;
  return RunEditor(parent, r);
}

// The source contract is named by its bill number, not by its id as in EditContract.
bool CopyContract(QWidget* parent, const QString& billId) {
  ContractEditorLogic::OpenRequest r;
  r.copyFrom = billId;
  return RunEditor(parent, r);
}

// Starts a contract from a chosen set of boards; names is keyed by an int id and travels with the
// list to the logic.
bool NewContractWithBoards(QWidget* parent, const QList<int>& billboardIds,
                           const QHash<int, QString>& names) {
  ContractEditorLogic::OpenRequest r;
  r.fromCart = true;
  r.cartBoards = billboardIds;
  r.cartNames = names;
  return RunEditor(parent, r);
}

// No contract id is passed, only the client to fill in, so this doesn't load an existing contract
// of that client.
bool EditContractForClient(QWidget* parent, int clientId) {
  ContractEditorLogic::OpenRequest r;
  r.presetClient = clientId;
  return RunEditor(parent, r);
}

// Differs from EditContractForClient only in the reservedBoards flag.
bool EditContractFromPreClient(QWidget* parent, int clientId) {
  ContractEditorLogic::OpenRequest r;
  r.presetClient = clientId;
  r.reservedBoards = true;
  return RunEditor(parent, r);
}

// The result is dropped because SaveData refuses to save in view-only mode, so there is no change
// to tell the caller about.
void ViewContract(QWidget* parent, int id) {
  ContractEditorLogic::OpenRequest r;
  r.id = id;
  r.viewOnly = true;
  RunEditor(parent, r);
}

void ShowLatestContract(QWidget* parent, int billboardId) {
  if (!Db()) return;
  bool ok = false;
  const std::optional<int> id = ContractStore(*Db()).LatestContractOfBoard(billboardId, &ok);
  // ok has to be checked before id: an empty id means "no contract" only when the read itself
  // succeeded.
  if (!ok) {
    ShowError(parent, QStringLiteral("读取数据发生错误！"));
    return;
  }
  if (!id) {
    ShowInfo(parent, QStringLiteral("该广告牌还没有合同信息！"));
    return;
  }
  // Opens the contract for editing, not through ViewContract.
  EditContract(parent, *id);
}

/*
 * A modal dialog for creating, changing or copying a lease contract with its lines and payment
 * schedule. The contract lives in logic_ and the widgets only mirror it: Collect copies the typed
 * header fields into logic_, the Show methods copy back, and the grids are refilled from its lists
 * after a successful change. Grid commands and saving call Collect first, so that the logic works
 * on what the user sees. RunEditor sets SelID and FZBillID, then calls ReadyData, then exec, and
 * reads the outcome from IsCancel.
 */
#include "leasing/LeaseEditor.h"

#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "sales/PeriodBox.h"

namespace {

const QStringList kUnitItems{QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")};

// Fixed notation with two decimals, so large amounts don't switch to an exponent: 1234.5 gives
// "1234.50".
QString Amount(double v) { return QString::number(v, 'f', 2); }

// Stacks the buttons at the top, with the stretch taking the space below. The layout has no parent
// yet; the caller's addLayout takes ownership.
QVBoxLayout* Side(const QList<QPushButton*>& buttons) {
  auto* side = new QVBoxLayout;
  side->setSpacing(4);
  for (QPushButton* b : buttons) side->addWidget(b);
  side->addStretch(1);
  return side;
}

}  // namespace

// Db() is dereferenced here, so the database must be open before the dialog is constructed;
// RunEditor checks that.
LeaseEditor::LeaseEditor(QWidget* parent) : QDialog(parent), logic_(*Db()) {
  setObjectName(QStringLiteral("frmLoanEdit"));
  setWindowTitle(QStringLiteral("新增/修改租赁合同"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(1080, 720);

  auto* header = new QGroupBox(this);
  BuildHeader(header);
  auto* lines = new QGroupBox(QStringLiteral("租赁广告位明细"), this);
  BuildLines(lines);
  auto* schedule = new QGroupBox(QStringLiteral("分期支付约定"), this);
  BuildSchedule(schedule);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(lines);
  split->addWidget(schedule);
  // Of the height the two panes share, the lines stretch by three parts to the schedule's two;
  // neither can be dragged shut.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(header);
  layout->addWidget(split, 1);
  // The save button runs SaveData, which returns false when validation or saving failed.
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), QStringLiteral("cmdEnsure"), [this] { return SaveData(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  InstallEnterAsTab(this);
}

// ---------------------------------------------------------------- building

void LeaseEditor::BuildHeader(QWidget* box) {
  editBillId = FormKit::ShownField(box, "editBillId");
  dtSigned = FormKit::DateBox(box, "dtSigned");
  editSupplier = FormKit::ShownField(box, "editSupplier");
  editSupplier->setToolTip(QStringLiteral("双击选择供应商"));
  cmdChooseSupplier = FormKit::PickerButton(box, "cmdChooseSupplier", QStringLiteral("选择供应商"));
  editHandler = FormKit::ShownField(box, "editHandler");
  editHandler->setToolTip(QStringLiteral("双击选择经办人"));
  cmdChooseHandler = FormKit::PickerButton(box, "cmdChooseHandler", QStringLiteral("选择操作员"));
  dtStart = new PeriodBox(box);
  dtStart->setObjectName(QStringLiteral("dtStart"));
  dtEnd = new PeriodBox(box);
  dtEnd->setObjectName(QStringLiteral("dtEnd"));
  editPayable = FormKit::ShownField(box, "editPayable");
  editOtherFees = FormKit::NumberBox(box, "editOtherFees", 8, 2);
  editDiscount = FormKit::NumberBox(box, "editDiscount", 8, 2);
  editTotal = FormKit::ShownField(box, "editTotal");
  for (QLineEdit* e : {editPayable, editOtherFees, editDiscount, editTotal})
    e->setAlignment(Qt::AlignRight);
  editRemarks = FormKit::LineEdit(box, "editRemarks", 200);

  FormKit::FormGrid form(box, 4);
  form.Field(QStringLiteral("业 务 号"), editBillId)
      .Field(QStringLiteral("签定日期"), dtSigned)
      .Required(QStringLiteral("供 应 商"),
                FormKit::Row(box, {editSupplier, cmdChooseSupplier}, {1, 0}), 2)
      .Required(QStringLiteral("经 办 人"),
                FormKit::Row(box, {editHandler, cmdChooseHandler}, {1, 0}))
      .Field(QStringLiteral("租赁时间"), dtStart)
      .Field(QStringLiteral("截止时间"), dtEnd)
      .NextLine()
      .Field(QStringLiteral("应付费用"), editPayable)
      .Field(QStringLiteral("其他费用"), editOtherFees)
      .Field(QStringLiteral("折扣金额"), editDiscount)
      .Field(QStringLiteral("实付费用"), editTotal)
      .Field(QStringLiteral("备    注"), editRemarks, 4);

  // Double clicks on the two name fields arrive in eventFilter, which passes them on to the picker
  // buttons.
  editSupplier->installEventFilter(this);
  editHandler->installEventFilter(this);
  connect(cmdChooseSupplier, &QToolButton::clicked, this, [this] {
    // The choice is written straight into logic_, so only this field is refreshed. Calling
    // ShowHeader instead would overwrite amounts or remarks typed but not yet collected.
    if (logic_.ChooseSupplier(this)) editSupplier->setText(logic_.Header().supplierName);
  });
  connect(cmdChooseHandler, &QToolButton::clicked, this, [this] {
    if (logic_.ChooseHandler(this)) editHandler->setText(logic_.Header().handlerName);
  });
  // The totals follow the two typed amounts at once.
  for (QLineEdit* e : {editOtherFees, editDiscount})
    connect(e, &QLineEdit::textChanged, this, [this] {
      // setText in ShowHeader fires this signal too; see there for what the flag prevents.
      if (showing_) return;
      Collect();
      logic_.Recalculate();
      ShowTotals();
    });
  for (PeriodBox* b : {dtStart, dtEnd})
    connect(b, &PeriodBox::Changed, this, [this] {
      // A changed period is only stored; the totals are not recalculated here.
      if (!showing_) Collect();
    });
}

void LeaseEditor::BuildLines(QWidget* box) {
  linesGrid = new DataGrid(box);
  linesGrid->setObjectName(QStringLiteral("linesGrid"));
  // Index is the line's position in logic_.Lines(). The commands find their line by it, not by the
  // grid row, and the other names must match those in ShowLines.
  linesGrid->SetColumns({
      GridColumn("Index").Hidden(),
      GridColumn("AreaClass", "所属区域", 80),
      GridColumn("GGPCode", "广告位编号", 90).FooterText(QStringLiteral("合计")),
      GridColumn("GGPName", "广告位地址", 220).FooterCount(QStringLiteral("0块")),
      GridColumn("GGPType", "类别", 70),
      GridColumn("GGPStyle", "样式", 70),
      GridColumn("Unit", "单位", 40).Lookup(kUnitItems),
      GridColumn("Price", "单价", 90).Format("0.00"),
      GridColumn("Qty", "数量", 60).Format("0.0"),
      GridColumn("Total", "总租金", 100).Format("0.00").FooterSum(QStringLiteral("0.00")),
  });
  linesGrid->SetKeyField(QStringLiteral("Index"));
  linesGrid->SetMultiSelect(true);
  linesGrid->SetTitleSort(false);

  cmdAddLine = FormKit::Button(box, "增加", "cmdAddLine");
  cmdModifyLine = FormKit::Button(box, "修改", "cmdModifyLine");
  cmdDeleteLine = FormKit::Button(box, "删除", "cmdDeleteLine");
  cmdBatchAdd = FormKit::Button(box, "批量增加", "cmdBatchAdd");
  cmdBatchMenu = FormKit::Button(box, "批量修改", "cmdBatchMenu");
  using Field = LeaseEditorLogic::BatchField;
  batchMenu = new QMenu(cmdBatchMenu);
  // f is captured by value, because the action fires long after this loop has ended.
  for (const Field f : {Field::Price, Field::Quantity})
    batchMenu->addAction(LeaseEditorLogic::BatchCaption(f), this, [this, f] {
      // The selection is read when the action runs, after Collect, and not when the menu is built.
      RunLineCommand([this, f] { return logic_.BatchModify(this, f, SelectedLines()); });
    });
  batchMenu->addSeparator();
  batchMenu->addAction(QStringLiteral("批量删除"), this, [this] {
    RunLineCommand([this] { return logic_.BatchDelete(this, SelectedLines()); });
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
  connect(cmdBatchAdd, &QPushButton::clicked, this,
          [this] { RunLineCommand([this] { return logic_.BatchAdd(this); }); });

  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(6, 4, 6, 6);
  h->addWidget(linesGrid, 1);
  h->addLayout(Side({cmdAddLine, cmdModifyLine, cmdDeleteLine, cmdBatchAdd, cmdBatchMenu}));
}

void LeaseEditor::BuildSchedule(QWidget* box) {
  scheduleGrid = new DataGrid(box);
  scheduleGrid->setObjectName(QStringLiteral("scheduleGrid"));
  // As with the lines, Index is the position in logic_.Schedule(). The status column shows a
  // caption for the 0 or 1 that ShowSchedule puts in.
  scheduleGrid->SetColumns({
      GridColumn("Index").Hidden(),
      GridColumn("ZFDesp", "支付说明", 180).FooterCount(QStringLiteral("合计分0次")),
      GridColumn("ZFDate", "约定支付日期", 110).Format("yyyy-MM-dd"),
      GridColumn("ZFTotal", "支付金额", 100).Format("0.00").FooterSum(QStringLiteral("0.00")),
      GridColumn("DealStu", "状态", 70)
          .Lookup({QStringLiteral("0"), QStringLiteral("1")},
                  {QStringLiteral("未支付"), QStringLiteral("已支付")}),
  });
  scheduleGrid->SetKeyField(QStringLiteral("Index"));
  scheduleGrid->SetTitleSort(false);
  cmdAddItem = FormKit::Button(box, "增加", "cmdAddItem");
  cmdModifyItem = FormKit::Button(box, "修改", "cmdModifyItem");
  cmdDeleteItem = FormKit::Button(box, "删除", "cmdDeleteItem");
  connect(cmdAddItem, &QPushButton::clicked, this,
          [this] { RunScheduleCommand([this] { return logic_.AddScheduleItem(this); }); });
  // One handler for the button and for row activation, so both edit the item in the same way.
  auto modify = [this] {
    RunScheduleCommand([this] { return logic_.ModifyScheduleItem(this, CurrentItem()); });
  };
  connect(cmdModifyItem, &QPushButton::clicked, this, modify);
  connect(scheduleGrid, &DataGrid::RowActivated, this, modify);
  connect(cmdDeleteItem, &QPushButton::clicked, this, [this] {
    RunScheduleCommand([this] { return logic_.DeleteScheduleItem(this, CurrentItem()); });
  });
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(6, 4, 6, 6);
  h->addWidget(scheduleGrid, 1);
  h->addLayout(Side({cmdAddItem, cmdModifyItem, cmdDeleteItem}));
}

// Goes through click() so that a double click takes the same path as the button. Returning true
// keeps the event from the line edit, which would otherwise select the word under the mouse.
bool LeaseEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == editSupplier) {
      cmdChooseSupplier->click();
      return true;
    }
    if (watched == editHandler) {
      cmdChooseHandler->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- opening, showing

bool LeaseEditor::ReadyData() {
  // SelID and FZBillID must be set before this call. On false no widget has been filled and the
  // dialog is not to be shown.
  if (!logic_.Open(this, SelID, FZBillID)) return false;
  setWindowTitle(logic_.IsNew() ? QStringLiteral("新增租赁合同信息")
                                : QStringLiteral("修改租赁合同信息"));
  ShowHeader();
  ShowLines();
  ShowSchedule();
  return true;
}

void LeaseEditor::ShowHeader() {
  // Filling the boxes fires their change signals, and the handlers would call Collect. With the
  // flag off, setting the other fees would write the still unfilled discount and remarks boxes
  // back into the header before their stored values were shown.
  showing_ = true;
  const LeaseHeader& h = logic_.Header();
  editBillId->setText(h.billId);
  dtSigned->setDate(Dates::ToDate(h.signedAt));
  editSupplier->setText(h.supplierName);
  editHandler->setText(h.handlerName);
  // A period has a value and a separate flag telling whether it is set, and both are shown.
  dtStart->SetValue(logic_.Start().value, logic_.Start().set);
  dtEnd->SetValue(logic_.End().value, logic_.End().set);
  editOtherFees->setText(Amount(h.otherFees));
  editDiscount->setText(Amount(h.discount));
  FormKit::SetStoredText(editRemarks, h.remarks);
  showing_ = false;
  // The two total fields have no change handlers, so they can be filled after the flag is cleared.
  ShowTotals();
}

void LeaseEditor::ShowTotals() {
  editPayable->setText(Amount(logic_.Header().payable));
  editTotal->setText(Amount(logic_.Header().total));
}

void LeaseEditor::ShowLines() {
  GridDataset rows;
  // Values are appended by position, so the order here and in AppendRow must stay the same.
  rows.Reset({"Index", "AreaClass", "GGPCode", "GGPName", "GGPType", "GGPStyle", "Unit", "Price",
              "Qty", "Total"});
  const auto& lines = logic_.Lines();
  // Each refill numbers the lines anew, so an Index read from the grid holds only until the list
  // changes.
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const LeaseLine& l = lines[i];
    rows.AppendRow(
        {i, l.areaClass, l.code, l.address, l.type, l.style, l.unit, l.price, l.quantity, l.total});
  }
  linesGrid->SetDataset(std::move(rows));
}

void LeaseEditor::ShowSchedule() {
  GridDataset rows;
  rows.Reset({"Index", "ZFDesp", "ZFDate", "ZFTotal", "DealStu"});
  const auto& items = logic_.Schedule();
  // The paid state becomes 1 or 0 to match the lookup keys of the DealStu column.
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    rows.AppendRow({i, items[i].desp, items[i].date, items[i].amount, items[i].IsPaid() ? 1 : 0});
  scheduleGrid->SetDataset(std::move(rows));
}

// Supplier and handler are left out because the pickers store them in logic_ directly; the bill
// number and the totals are only shown.
void LeaseEditor::Collect() {
  LeaseHeader& h = logic_.Header();
  // The box holds a day only, so the stored time is carried over: 2024-05-01 14:30 moved to May 3
  // becomes 2024-05-03 14:30. Without this each Collect would reset the time to midnight.
  const QTime signedTime = Dates::ToDateTime(h.signedAt).time();
  h.signedAt = Dates::FromDateTime(QDateTime(dtSigned->date(), signedTime));
  logic_.SetStart({dtStart->Value(), dtStart->IsTicked()});
  logic_.SetEnd({dtEnd->Value(), dtEnd->IsTicked()});
  h.otherFees = MaskedNumber(*editOtherFees);
  h.discount = MaskedNumber(*editDiscount);
  h.remarks = editRemarks->text();
}

// ---------------------------------------------------------------- commands

QList<int> LeaseEditor::SelectedLines() const {
  QList<int> indexes;
  for (const int row : linesGrid->SelectedRows())
    indexes << linesGrid->Value(row, QStringLiteral("Index")).toInt();
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

// -1 means no current row; real positions start at 0.
int LeaseEditor::CurrentLine() const {
  return linesGrid->HasCurrentRow() ? linesGrid->CurrentValue(QStringLiteral("Index")).toInt() : -1;
}

int LeaseEditor::CurrentItem() const {
  return scheduleGrid->HasCurrentRow() ? scheduleGrid->CurrentValue(QStringLiteral("Index")).toInt()
                                       : -1;
}

// The typed header goes into logic_ before the command runs. A false result leaves the grid alone,
// and with it the user's selection. Recalculate is not called here, so the totals shown are those
// the command left in the header.
void LeaseEditor::RunLineCommand(const std::function<bool()>& command) {
  Collect();
  if (!command()) return;
  ShowLines();
  ShowTotals();
}

void LeaseEditor::RunScheduleCommand(const std::function<bool()>& command) {
  Collect();
  // Brings the totals up to date with the amounts just collected, so that the command starts from
  // current figures.
  logic_.Recalculate();
  if (command()) ShowSchedule();
}

// Supplier and handler are picked rather than typed, so the focus goes to their buttons; for the
// end date it goes to the tick of its box.
void LeaseEditor::Focus(LeaseEditorLogic::Field field) {
  using Field = LeaseEditorLogic::Field;
  switch (field) {
    case Field::Supplier:
      cmdChooseSupplier->setFocus();
      break;
    case Field::Handler:
      cmdChooseHandler->setFocus();
      break;
    case Field::End:
      dtEnd->tick->setFocus();
      break;
    case Field::Lines:
      cmdAddLine->setFocus();
      break;
    case Field::None:
      break;
  }
}

// The order matters: Validate must see the collected values and fresh totals, and Save runs only
// when it finds no problem.
bool LeaseEditor::SaveData() {
  Collect();
  logic_.Recalculate();
  const LeaseEditorLogic::Problem problem = logic_.Validate();
  if (problem.field != LeaseEditorLogic::Field::None) {
    ShowWarning(this, problem.message);
    // Set after the warning has been shown, so that the user returns to the field in question.
    Focus(problem.field);
    return false;
  }
  if (!logic_.Save(this)) return false;
  // Cleared only after a successful save; RunEditor reports the outcome from this flag.
  IsCancel = false;
  return true;
}

// ---------------------------------------------------------------- entry points

namespace {

// Returns true only if the contract was saved. The dialog lives on the stack, so its edits are
// gone with it when the user cancels.
bool RunEditor(QWidget* parent, int id, const QString& copyFrom) {
  // Has to come before the constructor, which dereferences Db().
  if (!Db()) return false;
  LeaseEditor w(parent);
  w.SelID = id;
  w.FZBillID = copyFrom;
  if (!w.ReadyData()) return false;
  w.exec();
  // The result of exec is not used; what counts is whether SaveData got through.
  return !w.IsCancel;
}

}  // namespace

// The empty bill number means that nothing is copied.
bool EditLease(QWidget* parent, int id) { return RunEditor(parent, id, {}); }

// The id -1 names no existing contract; the bill to copy from is passed to logic_.Open through
// FZBillID.
bool CopyLease(QWidget* parent, const QString& billId) { return RunEditor(parent, -1, billId); }

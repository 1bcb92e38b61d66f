/*
 * Puts one production order on screen and carries the user's edits between the widgets and the
 * ProductionOrderLogic object that holds the order in memory. ReadyData loads the order and fills
 * the widgets; from then on a button runs a command on the logic, and the part of the screen it
 * changed is drawn again from the logic. Typed fields travel the other way through Collect, which
 * runs before the item and schedule commands, before a contract is chosen and before saving. The
 * free functions at the end wrap this into one modal call: construct, set the inputs, ReadyData,
 * exec, then read IsCancel.
 */
#include "production/ProductionOrderEditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "production/ProductionStore.h"

namespace {

// Fixed two decimals for the money fields, so 12.5 is shown as 12.50.
QString Amount(double v) { return QString::number(v, 'f', 2); }

// Stacks the buttons at the top of a column; the trailing stretch takes the spare height so they
// are not spread out along the grid.
QVBoxLayout* Side(const QList<QPushButton*>& buttons) {
  auto* side = new QVBoxLayout;
  side->setSpacing(4);
  for (QPushButton* b : buttons) side->addWidget(b);
  side->addStretch(1);
  return side;
}

// A day from a date box with the time of day the value had.
double KeepTime(const QDateEdit* box, double stored) {
  // A date box shows only the day, so writing it back alone would reset the time. A stored value
  // of the 5th at 14:30 with the box moved to the 8th becomes the 8th at 14:30; a value that was
  // never set gets midnight.
  const QTime time = Dates::IsSet(stored) ? Dates::ToDateTime(stored).time() : QTime(0, 0);
  return Dates::FromDateTime(QDateTime(box->date(), time));
}

}  // namespace

// The logic is bound to *Db() in the initialiser list, so the database must exist before an editor
// is constructed; RunEditor checks this first. The Build methods create every control except the
// save and cancel buttons, which come from the bar below. The order itself is loaded later, by
// ReadyData, because SelID, mode and viewOnly are set after construction.
ProductionOrderEditor::ProductionOrderEditor(QWidget* parent) : QDialog(parent), logic_(*Db()) {
  setObjectName(QStringLiteral("frmSCEdit"));
  setWindowTitle(QStringLiteral("新增/修改制作单"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(1080, 720);

  auto* header = new QGroupBox(this);
  BuildHeader(header);
  auto* items = new QGroupBox(QStringLiteral("设计制作项目详情"), this);
  BuildItems(items);
  auto* schedule = new QGroupBox(QStringLiteral("分期收款约定"), this);
  BuildSchedule(schedule);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(items);
  split->addWidget(schedule);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(header);
  layout->addWidget(split, 1);
  // The callback passes on SaveData's result, so a refused or failed save reaches the bar as
  // false.
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), QStringLiteral("cmdEnsure"), [this] { return SaveData(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  InstallEnterAsTab(this);
}

// ---------------------------------------------------------------- building

void ProductionOrderEditor::BuildHeader(QWidget* box) {
  editBillId = FormKit::ShownField(box, "editBillId");
  editClient = FormKit::ShownField(box, "editClient");
  editClient->setToolTip(QStringLiteral("双击选择顾客"));
  cmdChooseClient = FormKit::PickerButton(box, "cmdChooseClient", QStringLiteral("选择顾客"));
  dtOrdered = FormKit::DateBox(box, "dtOrdered");
  editContractNo = FormKit::ShownField(box, "editContractNo");
  editContractNo->setToolTip(QStringLiteral("双击选择对应的发布合同"));
  cmdChooseContract =
      FormKit::PickerButton(box, "cmdChooseContract", QStringLiteral("选择合同信息"));
  // Without a contracts destination there is nothing to choose from. Double-clicking the contract
  // field respects this too, because eventFilter goes through the button's enabled state.
  cmdChooseContract->setEnabled(Nav().Offered(Navigator::Destination::Contracts));
  editHandler = FormKit::ShownField(box, "editHandler");
  editHandler->setToolTip(QStringLiteral("双击选择业务经办"));
  cmdChooseHandler = FormKit::PickerButton(box, "cmdChooseHandler", QStringLiteral("选择操作员"));
  dtDelivery = FormKit::DateBox(box, "dtDelivery");
  editReceivable = FormKit::ShownField(box, "editReceivable");
  editDiscount = FormKit::NumberBox(box, "editDiscount", 8, 2);
  editTotal = FormKit::ShownField(box, "editTotal");
  for (QLineEdit* e : {editReceivable, editDiscount, editTotal}) e->setAlignment(Qt::AlignRight);
  cmbDeliveryNotes = FormKit::SuggestionBox(box, "cmbDeliveryNotes", 200);
  cmbInstallNotes = FormKit::SuggestionBox(box, "cmbInstallNotes", 200);
  editRemarks = FormKit::LineEdit(box, "editRemarks", 100);
  cmbSettlement = FormKit::ChoiceList(
      box, "cmbSettlement",
      {QStringLiteral("未结算"), QStringLiteral("已结算"), QStringLiteral("已结费")});
  // Settling is a command of the list, not a choice here.
  cmbSettlement->setEnabled(false);

  FormKit::FormGrid form(box, 4);
  form.Field(QStringLiteral("单　　号"), editBillId)
      .Required(QStringLiteral("顾客名称"),
                FormKit::Row(box, {editClient, cmdChooseClient}, {1, 0}))
      .Field(QStringLiteral("制作日期"), dtOrdered)
      .Field(QStringLiteral("对应合同"),
             FormKit::Row(box, {editContractNo, cmdChooseContract}, {1, 0}))
      .Field(QStringLiteral("业务经办"), FormKit::Row(box, {editHandler, cmdChooseHandler}, {1, 0}))
      .Field(QStringLiteral("交货日期"), dtDelivery)
      .Field(QStringLiteral("业务状态"), cmbSettlement)
      .NextLine()
      .Field(QStringLiteral("应收金额"), editReceivable)
      .Field(QStringLiteral("整单折扣"), editDiscount)
      .Field(QStringLiteral("实收金额"), editTotal)
      .NextLine()
      .Field(QStringLiteral("交货要求"), cmbDeliveryNotes, 2)
      .Field(QStringLiteral("安装要求"), cmbInstallNotes, 2)
      .Field(QStringLiteral("备　　注"), editRemarks, 4);

  // These three fields only show a name or number. The filter turns a double-click on one of them
  // into a click on its picker button.
  for (QLineEdit* e : {editClient, editHandler, editContractNo}) e->installEventFilter(this);
  // The chooser stores both id and name in the logic; the field merely repeats the name and is not
  // read back by Collect.
  connect(cmdChooseClient, &QToolButton::clicked, this, [this] {
    if (logic_.ChooseClient(this)) editClient->setText(logic_.Header().clientName);
  });
  connect(cmdChooseHandler, &QToolButton::clicked, this, [this] {
    if (logic_.ChooseHandler(this)) editHandler->setText(logic_.Header().handlerName);
  });
  // A contract also replaces the client and handler, so the whole header is redrawn. Collect has
  // to come first: ShowHeader overwrites every header field from the logic and would otherwise
  // drop notes, remarks and dates typed since the last command.
  connect(cmdChooseContract, &QToolButton::clicked, this, [this] {
    Collect();
    if (logic_.ChooseContract(this)) ShowHeader();
  });
  // The discount goes to the logic on each keystroke so that the total follows it, which is why
  // Collect leaves it out. The showing_ check ignores the text ShowHeader sets; without it, merely
  // opening a stored order would recalculate and replace its stored amounts.
  connect(editDiscount, &QLineEdit::textChanged, this, [this] {
    if (showing_) return;
    logic_.SetDiscount(MaskedNumber(*editDiscount));
    ShowTotals();
  });
}

void ProductionOrderEditor::BuildItems(QWidget* box) {
  itemsGrid = new DataGrid(box);
  itemsGrid->setObjectName(QStringLiteral("itemsGrid"));
  itemsGrid->SetColumns({
      GridColumn("Index").Hidden(),
      GridColumn("ItemTypeName", "项目类型", 80).FooterText(QStringLiteral("合计")),
      GridColumn("ItemQuality", "成品/材质", 100).FooterCount(QStringLiteral("0条")),
      GridColumn("Width", "宽(m)", 50).Format("0.00"),
      GridColumn("Height", "高(m)", 50).Format("0.00"),
      GridColumn("ItemStyle", "规格", 70),
      GridColumn("FinGoods", "成品内容", 110),
      GridColumn("MakeRequest", "制作要求", 90),
      GridColumn("Unit", "单位", 36)
          .Lookup({QStringLiteral("㎡"), QStringLiteral("米"), QStringLiteral("套")}),
      GridColumn("Qty", "单件数量", 64).Format("0.00").FooterSum(QStringLiteral("0.00")),
      GridColumn("QtyJ", "件数", 40).Format("0.##"),
      GridColumn("Price", "单价", 60).Format("0.00"),
      GridColumn("Total", "金额", 80).Format("0.00").FooterSum(QStringLiteral("0.00")),
      GridColumn("TrueTotal", "实收金额", 80).Format("0.00").FooterSum(QStringLiteral("0.00")),
  });
  // Index is the row's position in the logic's item vector, not a database id, so items that have
  // not been saved yet can be addressed as well.
  itemsGrid->SetKeyField(QStringLiteral("Index"));
  itemsGrid->SetTitleSort(false);
  cmdAddItem = FormKit::Button(box, "增加", "cmdAddItem");
  cmdModifyItem = FormKit::Button(box, "修改", "cmdModifyItem");
  cmdDeleteItem = FormKit::Button(box, "删除", "cmdDeleteItem");
  connect(cmdAddItem, &QPushButton::clicked, this,
          [this] { RunItemCommand([this] { return logic_.AddItem(this); }); });
  // Shared by the button and by activating a row. Disabling the button does not stop the grid's
  // signal, so the enabled check is what keeps a read-only order from being edited through its
  // rows.
  auto modify = [this] {
    if (cmdModifyItem->isEnabled())
      RunItemCommand([this] { return logic_.ModifyItem(this, CurrentItem()); });
  };
  connect(cmdModifyItem, &QPushButton::clicked, this, modify);
  connect(itemsGrid, &DataGrid::RowActivated, this, modify);
  connect(cmdDeleteItem, &QPushButton::clicked, this,
          [this] { RunItemCommand([this] { return logic_.DeleteItem(this, CurrentItem()); }); });
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(6, 4, 6, 6);
  h->addWidget(itemsGrid, 1);
  h->addLayout(Side({cmdAddItem, cmdModifyItem, cmdDeleteItem}));
}

void ProductionOrderEditor::BuildSchedule(QWidget* box) {
  scheduleGrid = new DataGrid(box);
  scheduleGrid->setObjectName(QStringLiteral("scheduleGrid"));
  scheduleGrid->SetColumns({
      GridColumn("Index").Hidden(),
      GridColumn("SKDesp", "收款说明", 180).FooterCount(QStringLiteral("合计分0次")),
      GridColumn("SKDate", "约定收款日期", 110).Format("yyyy-MM-dd"),
      GridColumn("SKTotal", "收款金额", 100).Format("0.00").FooterSum(QStringLiteral("0.00")),
      GridColumn("DealStu", "状态", 70)
          .Lookup({QStringLiteral("0"), QStringLiteral("1")},
                  {QStringLiteral("未回款"), QStringLiteral("已回款")}),
  });
  // As in the items grid, the key is the position in the logic's vector and is only valid until
  // the schedule is next changed.
  scheduleGrid->SetKeyField(QStringLiteral("Index"));
  scheduleGrid->SetTitleSort(false);
  cmdAddSchedule = FormKit::Button(box, "增加", "cmdAddSchedule");
  cmdModifySchedule = FormKit::Button(box, "修改", "cmdModifySchedule");
  cmdDeleteSchedule = FormKit::Button(box, "删除", "cmdDeleteSchedule");
  connect(cmdAddSchedule, &QPushButton::clicked, this,
          [this] { RunScheduleCommand([this] { return logic_.AddScheduleItem(this); }); });
  // The same guard as for items: activating a row must do nothing once ReadyData has disabled the
  // button.
  auto modify = [this] {
    if (cmdModifySchedule->isEnabled())
      RunScheduleCommand([this] { return logic_.ModifyScheduleItem(this, CurrentScheduleItem()); });
  };
  connect(cmdModifySchedule, &QPushButton::clicked, this, modify);
  connect(scheduleGrid, &DataGrid::RowActivated, this, modify);
  connect(cmdDeleteSchedule, &QPushButton::clicked, this, [this] {
    RunScheduleCommand([this] { return logic_.DeleteScheduleItem(this, CurrentScheduleItem()); });
  });
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(6, 4, 6, 6);
  h->addWidget(scheduleGrid, 1);
  h->addLayout(Side({cmdAddSchedule, cmdModifySchedule, cmdDeleteSchedule}));
}

// Maps the double-clicked field to its picker button and clicks it, so both routes run the same
// handler. The event is swallowed even when the button is disabled; other events and other objects
// go on to QDialog.
bool ProductionOrderEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    QToolButton* button = watched == editClient       ? cmdChooseClient
                          : watched == editHandler    ? cmdChooseHandler
                          : watched == editContractNo ? cmdChooseContract
                                                      : nullptr;
    if (button) {
      if (button->isEnabled()) button->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- opening, showing

bool ProductionOrderEditor::ReadyData() {
  // Open has already told the user what went wrong, so the caller just gives up without showing
  // the dialog.
  if (!logic_.Open(this, SelID, mode)) return false;
  setWindowTitle(logic_.IsNew() ? QStringLiteral("新增设计制作单信息")
                                : QStringLiteral("修改设计制作单信息"));
  const ProductionStore store(*Db());
  // The suggestions must be added before ShowHeader runs. Adding the first entry to an empty combo
  // box makes it current, which would replace a note already shown there.
  cmbDeliveryNotes->addItems(store.Suggestions(ProductionStore::OrderSuggestion::DeliveryNotes));
  cmbInstallNotes->addItems(store.Suggestions(ProductionStore::OrderSuggestion::InstallNotes));
  if (mode == ProductionOrderLogic::Mode::Settle) cmdEnsure->setText(QStringLiteral("结算(&S)"));
  // A settled order, and one opened to be looked at, can only be viewed.
  const bool readOnly = viewOnly || logic_.ReadOnly();
  // Hiding the save button covers both cases: viewOnly set by the caller, and an order that was
  // already settled when it was read, even if it was opened for editing or settling.
  cmdEnsure->setVisible(!readOnly);
  // Buttons are only ever switched off here, never on. Writing setEnabled(!readOnly) instead would
  // turn the contract button back on after BuildHeader disabled it for want of a contracts
  // destination.
  for (QWidget* w : std::initializer_list<QWidget*>{
           cmdAddItem, cmdModifyItem, cmdDeleteItem, cmdAddSchedule, cmdModifySchedule,
           cmdDeleteSchedule, cmdChooseClient, cmdChooseContract, cmdChooseHandler})
    if (readOnly) w->setEnabled(false);
  ShowHeader();
  ShowItems();
  ShowSchedule();
  return true;
}

// Copies the logic's header into the widgets, overwriting whatever they hold, so edits that must
// survive have to be collected first.
void ProductionOrderEditor::ShowHeader() {
  // Held until all fields are filled, because setting the discount text below fires textChanged.
  showing_ = true;
  const ProductionOrderHeader& h = logic_.Header();
  editBillId->setText(h.billId);
  editClient->setText(h.clientName);
  dtOrdered->setDate(Dates::ToDate(h.orderedAt));
  editContractNo->setText(h.contractNo);
  editHandler->setText(h.handlerName);
  dtDelivery->setDate(Dates::ToDate(h.deliveryAt));
  editDiscount->setText(Amount(h.discount));
  cmbDeliveryNotes->setCurrentText(h.deliveryNotes);
  cmbInstallNotes->setCurrentText(h.installNotes);
  FormKit::SetStoredText(editRemarks, h.remarks);
  FormKit::SelectEntry(cmbSettlement, h.settlement);
  showing_ = false;
  // Shows the amounts as the logic holds them, with no recalculation, so a stored order keeps its
  // stored figures until an item or the discount changes.
  ShowTotals();
}

void ProductionOrderEditor::ShowTotals() {
  editReceivable->setText(Amount(logic_.Header().receivable));
  editTotal->setText(Amount(logic_.Header().total));
}

// Rebuilds the grid from the logic's items. The values in AppendRow must stay in the same order as
// the names given to Reset. Index is numbered afresh each time: after deleting row 1 of rows 0, 1
// and 2, the former row 2 comes back as 1, matching its new place in the vector.
void ProductionOrderEditor::ShowItems() {
  GridDataset rows;
  rows.Reset({"Index", "ItemTypeName", "ItemQuality", "Width", "Height", "ItemStyle", "FinGoods",
              "MakeRequest", "Unit", "Qty", "QtyJ", "Price", "Total", "TrueTotal"});
  const auto& items = logic_.Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const ProductionItem& it = items[i];
    rows.AppendRow({i, it.typeName, it.material, it.width, it.height, it.format, it.content,
                    it.requirement, it.unit, it.quantity, it.pieces, it.price, it.amount,
                    it.charged});
  }
  itemsGrid->SetDataset(std::move(rows));
}

// Rebuilt in full like the items, so that Index keeps matching the vector after an entry is
// removed.
void ProductionOrderEditor::ShowSchedule() {
  GridDataset rows;
  rows.Reset({"Index", "SKDesp", "SKDate", "SKTotal", "DealStu"});
  const auto& items = logic_.Schedule();
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    rows.AppendRow({i, items[i].desp, items[i].date, items[i].amount, items[i].collected});
  scheduleGrid->SetDataset(std::move(rows));
}

// Takes over only the fields that have no other route into the logic: dates, notes and remarks.
// Client, handler and contract are written by their choosers, the discount by its textChanged
// handler, and the two amounts are calculated.
void ProductionOrderEditor::Collect() {
  ProductionOrderHeader& h = logic_.Header();
  h.orderedAt = KeepTime(dtOrdered, h.orderedAt);
  h.deliveryAt = KeepTime(dtDelivery, h.deliveryAt);
  h.deliveryNotes = cmbDeliveryNotes->currentText();
  h.installNotes = cmbInstallNotes->currentText();
  h.remarks = editRemarks->text();
}

// ---------------------------------------------------------------- commands

int ProductionOrderEditor::CurrentItem() const {
  // Yields -1 when no row is current; the logic's index checks refuse that value, so Modify and
  // Delete then do nothing.
  return itemsGrid->HasCurrentRow() ? itemsGrid->CurrentValue(QStringLiteral("Index")).toInt() : -1;
}

int ProductionOrderEditor::CurrentScheduleItem() const {
  return scheduleGrid->HasCurrentRow() ? scheduleGrid->CurrentValue(QStringLiteral("Index")).toInt()
                                       : -1;
}

// Runs an item command and redraws only if it reports a change. The totals are redrawn too, since
// adding, changing or deleting an item recalculates them.
void ProductionOrderEditor::RunItemCommand(const std::function<bool()>& command) {
  Collect();
  if (!command()) return;
  ShowItems();
  ShowTotals();
}

// Schedule entries do not enter into the order's amounts, so the totals are left alone here.
void ProductionOrderEditor::RunScheduleCommand(const std::function<bool()>& command) {
  Collect();
  if (command()) ShowSchedule();
}

// Validates before calling Save, although Save validates again, because only the dialog can move
// the focus to the button that solves the problem: the client picker for a missing client,
// otherwise the add button for an order without items.
bool ProductionOrderEditor::SaveData() {
  Collect();
  const ProductionOrderLogic::Problem problem = logic_.Validate();
  if (problem.field != ProductionOrderLogic::Field::None) {
    ShowWarning(this, problem.message);
    (problem.field == ProductionOrderLogic::Field::Client ? static_cast<QWidget*>(cmdChooseClient)
                                                          : cmdAddItem)
        ->setFocus();
    return false;
  }
  // False here also covers a user who answers no when asked whether to settle with items not yet
  // installed. The dialog's state is then unchanged and saving can be tried again.
  if (!logic_.Save(this)) return false;
  // The only place this is cleared, so RunEditor reports true solely after a successful save.
  IsCancel = false;
  return true;
}

// ---------------------------------------------------------------- entry points

namespace {

// The common path of the three entry points. The Db() check must precede the constructor, which
// dereferences it. The result is false when there is no database, when the order cannot be read
// and when the user leaves without saving, so callers can use true as the signal to reload.
bool RunEditor(QWidget* parent, int id, ProductionOrderLogic::Mode mode, bool viewOnly) {
  if (!Db()) return false;
  ProductionOrderEditor w(parent);
  w.SelID = id;
  w.mode = mode;
  w.viewOnly = viewOnly;
  if (!w.ReadyData()) return false;
  w.exec();
  return !w.IsCancel;
}

}  // namespace

bool EditProductionOrder(QWidget* parent, int id) {
  return RunEditor(parent, id, ProductionOrderLogic::Mode::Edit, false);
}

bool SettleProductionOrder(QWidget* parent, int id) {
  return RunEditor(parent, id, ProductionOrderLogic::Mode::Settle, false);
}

// With viewOnly set the save button is hidden, so there is no result worth returning.
void ViewProductionOrder(QWidget* parent, int id) {
  RunEditor(parent, id, ProductionOrderLogic::Mode::Edit, true);
}

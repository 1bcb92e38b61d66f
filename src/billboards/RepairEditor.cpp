/*
 * Runs the dialog that adds, copies or changes one repair record. EditRepair sets the inputs,
 * ReadyData reads or prepares a record, and FillForm spreads it over the controls; on saving,
 * Record gathers it again, Repairs::Validate checks it and RepairStore writes it. The controls
 * hold only what can be shown, so the chosen IDs, the names that go with them, the exact
 * registration time and the stamp travel in members beside them. A path that changes a chosen item
 * must update its ID and its text together.
 */
#include "billboards/RepairEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "billboards/BillboardStore.h"
#include "billboards/RepairStore.h"
#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace {

// DateValue and DateTicked compare with <=, so this day and anything earlier count as no date.
const QDate kNoDate(1899, 12, 30);  // shown blank: the box is off
const QString kReadError = QStringLiteral("读取数据库发生错误！");

}  // namespace

RepairEditor::RepairEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmXZEdit"));
  setWindowTitle(QStringLiteral("新增/修改休整信息"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);
  layout->addWidget(BuildBoardSection());
  layout->addWidget(BuildJobSection());
  layout->addWidget(BuildPaymentSection());
  layout->addWidget(BuildTextSection());
  layout->addStretch(1);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), QStringLiteral("cmdSave"), [this] { return SaveData(); });
  cmdSave = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);

  // Must follow the four Build functions: the control pointers have no initial value until those
  // have set them.
  ConnectCommands();
  InstallEnterAsTab(this);
  // The height of 0 is only a request; the layout raises it to the minimum its sections need.
  resize(820, 0);
}

QWidget* RepairEditor::BuildBoardSection() {
  auto* box = new QGroupBox(QStringLiteral("广告位"), this);
  EditCode = FormKit::ShownField(box, "EditCode");
  EditArea = FormKit::ShownField(box, "EditArea");
  EditAddress = FormKit::ShownField(box, "EditAddress");
  cmdChooseBillboard = FormKit::PickerButton(box, "cmdSelGGP", QStringLiteral("选择休整的广告位"));
  // The dialog itself is the filter, so eventFilter sees the double-click before the line edit
  // does.
  for (QLineEdit* e : {EditCode, EditArea, EditAddress}) {
    e->installEventFilter(this);  // a double-click chooses the billboard
    e->setToolTip(QStringLiteral("双击选择广告位"));
  }
  FormKit::FormGrid form(box, 2);
  form.Field(QStringLiteral("广告位编码"), FormKit::Row(box, {EditCode, cmdChooseBillboard}, {1}))
      .Field(QStringLiteral("所属区域"), EditArea)
      .Field(QStringLiteral("广告位地址"), EditAddress, 2);
  return box;
}

// A date that a tick box switches on and off.
QWidget* RepairEditor::OptionalDate(QWidget* parent, const char* name, QCheckBox** check,
                                    QDateEdit** date) {
  *check = new QCheckBox(parent);
  (*check)->setObjectName(QStringLiteral("chk") + QString::fromLatin1(name));
  *date = FormKit::DateBox(parent, qPrintable(QStringLiteral("dt") + QString::fromLatin1(name)));
  (*date)->setMinimumWidth(110);
  // Copies of the two pointers, so the lambda keeps the controls themselves and not the addresses
  // the caller passed in.
  QCheckBox* c = *check;
  QDateEdit* d = *date;
  // clicked fires for the user's action but not for setChecked. With toggled, SetDate would set
  // off DateTicked while the form is being filled, and that would move the focus.
  connect(c, &QCheckBox::clicked, this, [this, c, d] { DateTicked(c, d); });
  return FormKit::Row(parent, {c, d}, {0, 1});
}

QWidget* RepairEditor::BuildJobSection() {
  auto* box = new QGroupBox(QStringLiteral("休整信息"), this);
  EditOcrTime = FormKit::ShownField(box, "EditOcrTime");
  cmbOpName = FormKit::SuggestionBox(box, "cmbOpName", Repairs::kShortText);
  // For this list and the progress list the position is the stored value: FillForm selects by it
  // and Record saves currentIndex. Reordering the entries would change the meaning of records
  // already stored.
  cmbWorkType = FormKit::ChoiceList(box, "cmbWorkType", Repairs::WorkTypes());
  cmbProgress = FormKit::ChoiceList(box, "cmbProgress", Repairs::ProgressStates());
  EditProv = FormKit::ShownField(box, "EditProv");
  cmdSelProv = FormKit::PickerButton(box, "cmdSelProv", QStringLiteral("选择受托单位"));
  EditZXR = FormKit::ShownField(box, "EditZXR");
  cmdSelZXR = FormKit::PickerButton(box, "cmdSelZXR", QStringLiteral("选择执行人"));
  EditWorkContractNo = FormKit::LineEdit(box, "EditWorkContractNo", Repairs::kShortText);
  memRepairContent = FormKit::Memo(box, "memRepairWork", Repairs::kMemoLength, 3);

  FormKit::FormGrid form(box, 3);
  form.Field(QStringLiteral("登记时间"), EditOcrTime)
      .Field(QStringLiteral("登记人"), cmbOpName)
      .Field(QStringLiteral("业务类别"), cmbWorkType)
      .Field(QStringLiteral("休整时间"),
             OptionalDate(box, "RepairedOn", &chkRepairedOn, &dtRepairedOn))
      .Field(QStringLiteral("受托单位"), FormKit::Row(box, {EditProv, cmdSelProv}, {1}))
      .Field(QStringLiteral("施工进度"), cmbProgress)
      .Field(QStringLiteral("施工合同号"), EditWorkContractNo)
      .Field(QStringLiteral("施工合同签订日"),
             OptionalDate(box, "ContractSignedOn", &chkContractSignedOn, &dtContractSignedOn))
      .Field(QStringLiteral("执行人"), FormKit::Row(box, {EditZXR, cmdSelZXR}, {1}))
      .Field(QStringLiteral("完成日期"),
             OptionalDate(box, "FinishedOn", &chkFinishedOn, &dtFinishedOn))
      .Field(QStringLiteral("验收合格日"),
             OptionalDate(box, "AcceptedOn", &chkAcceptedOn, &dtAcceptedOn))
      .NextLine()
      .Required(QStringLiteral("休整内容"), memRepairContent, 3);
  return box;
}

QWidget* RepairEditor::BuildPaymentSection() {
  auto* box = new QGroupBox(QStringLiteral("费用及付款进度"), this);
  EditTotal = FormKit::MaskedNumberBox(box, "EditTotal");
  EditTotal->setToolTip(QStringLiteral("休整费用按整数保存"));
  EditPayment1 = FormKit::MaskedNumberBox(box, "EditFK1");
  EditPayment2 = FormKit::MaskedNumberBox(box, "EditFK2");
  EditPayment3 = FormKit::MaskedNumberBox(box, "EditFK3");
  EditPayment4 = FormKit::MaskedNumberBox(box, "EditFK4");
  // Display only: RecalcPaid fills it and Record doesn't read it, as the stored sum is worked out
  // from the four payments when saving.
  EditPaidTotal = FormKit::ShownField(box, "EditFKTotal");
  EditPaidTotal->setAlignment(Qt::AlignRight);
  FormKit::FormGrid form(box, 3);
  form.Field(QStringLiteral("休整费用"), EditTotal)
      .Field(QStringLiteral("第一笔付款"), EditPayment1)
      .Field(QStringLiteral("第二笔付款"), EditPayment2)
      .Field(QStringLiteral("已付合计"), EditPaidTotal)
      .Field(QStringLiteral("第三笔付款"), EditPayment3)
      .Field(QStringLiteral("第四笔付款"), EditPayment4);
  return box;
}

QWidget* RepairEditor::BuildTextSection() {
  auto* box = new QGroupBox(QStringLiteral("其它"), this);
  memPublishedContent = FormKit::Memo(box, "memPublishedContent", Repairs::kMemoLength, 2);
  memDesp = FormKit::Memo(box, "memDesp", Repairs::kMemoLength, 2);
  FormKit::FormGrid form(box, 1);
  form.Field(QStringLiteral("发布内容"), memPublishedContent)
      .Field(QStringLiteral("备    注"), memDesp);
  return box;
}

// Wires the pickers and the two recalculations. editingFinished comes on Enter or when the field
// loses focus, not with each key, so an amount is not reformatted while it is being typed.
void RepairEditor::ConnectCommands() {
  connect(cmdChooseBillboard, &QToolButton::clicked, this, &RepairEditor::ChooseBoard);
  connect(cmdSelProv, &QToolButton::clicked, this, &RepairEditor::ChooseContractor);
  connect(cmdSelZXR, &QToolButton::clicked, this, &RepairEditor::ChooseExecutor);
  for (QLineEdit* e : {EditPayment1, EditPayment2, EditPayment3, EditPayment4})
    connect(e, &QLineEdit::editingFinished, this, &RepairEditor::RecalcPaid);
  connect(EditTotal, &QLineEdit::editingFinished, this, &RepairEditor::RoundCost);
  cmdChooseBillboard->setEnabled(Nav().Offered(Navigator::Destination::Billboards));
  cmdSelProv->setEnabled(Nav().Offered(Navigator::Destination::MasterData));
  cmdSelZXR->setEnabled(Nav().Offered(Navigator::Destination::MasterData));
}

// Loads the form before the dialog is shown. A positive SelID reads that record and ignores
// DefaultBillboardCode and FZID; otherwise those two shape a new one. A record that no longer
// exists gets the same message as a read error, while a missing database returns false without
// one.
bool RepairEditor::ReadyData() {
  if (!Db()) return false;
  const RepairStore store(*Db());
  // Adding items to an empty combo box makes the first one current, so the names go in before
  // FillForm sets the record's own text.
  cmbOpName->addItems(store.RecorderNames());
  Repairs::Record r;
  if (SelID > 0) {
    if (store.Read(SelID, &r) != ReadResult::Found) {
      ShowError(this, kReadError);
      return false;
    }
  } else if (!store.NewRecord(Dates::Now(), DefaultBillboardCode, FZID, &r)) {
    ShowError(this, kReadError);
    return false;
  }
  FillForm(r);
  return true;
}

void RepairEditor::FillForm(const Repairs::Record& r) {
  // These values have no control of their own; Record hands them back on saving. ocrTime_ keeps
  // the full number because the field shows it only to the minute.
  SelBillboardId = r.board.id;
  chosenContractorId = r.contractorId;
  SelZXRID = r.executorId;
  ocrTime_ = r.ocrTime;
  stamp_ = r.stamp;
  EditCode->setText(r.board.code);
  EditArea->setText(r.board.areaClass);
  EditAddress->setText(r.board.address);
  EditOcrTime->setText(Dates::IsSet(r.ocrTime) ? Dates::ToDateTime(r.ocrTime).toString(
                                                     QStringLiteral("yyyy-MM-dd hh:mm"))
                                               : QString());
  cmbOpName->setEditText(r.registeredBy);
  // An index outside the list falls back to the first entry: with three entries, a stored 2
  // selects the last, while 3 or -1 selects entry 0. Progress is handled the same way.
  cmbWorkType->setCurrentIndex(r.workType >= 0 && r.workType < cmbWorkType->count() ? r.workType
                                                                                    : 0);
  cmbProgress->setCurrentIndex(r.progress >= 0 && r.progress < cmbProgress->count() ? r.progress
                                                                                    : 0);
  contractorName_ = r.contractorName;
  zxrName_ = r.executorName;
  EditProv->setText(r.contractorName);
  EditZXR->setText(r.executorName);
  EditWorkContractNo->setText(r.workContractNo);
  SetDate(chkRepairedOn, dtRepairedOn, r.repairedOn);
  SetDate(chkFinishedOn, dtFinishedOn, r.finishedOn);
  SetDate(chkAcceptedOn, dtAcceptedOn, r.acceptedOn);
  SetDate(chkContractSignedOn, dtContractSignedOn, r.contractSignedOn);
  SetMaskedNumber(EditTotal, r.total);
  // The order here must match fk[0] to fk[3], which Record fills from the same four boxes.
  const std::array<QLineEdit*, 4> payments{EditPayment1, EditPayment2, EditPayment3, EditPayment4};
  for (size_t i = 0; i < payments.size(); ++i) SetMaskedNumber(payments[i], r.fk[i]);
  // Setting text from code doesn't emit editingFinished, so the sum has to be asked for here.
  RecalcPaid();
  memRepairContent->setPlainText(r.repairWork);
  memPublishedContent->setPlainText(r.publishedContent);
  memDesp->setPlainText(r.desp);
}

// Puts a stored day number into a tick box and date box pair. An unset date leaves the box
// disabled on kNoDate, which is how DateTicked later knows to offer today.
void RepairEditor::SetDate(QCheckBox* check, QDateEdit* box, double dayNumber) {
  const bool on = Dates::IsSet(dayNumber);
  check->setChecked(on);
  box->setEnabled(on);
  box->setDate(on ? Dates::ToDate(dayNumber) : kNoDate);
}

// The reverse of SetDate, with 0 for no date. The value passes through a QDate, so a time of day
// in the number read, such as the current time NewRecord puts in repairedOn, is dropped on saving.
double RepairEditor::DateValue(const QCheckBox* check, const QDateEdit* box) const {
  if (!check->isChecked() || box->date() <= kNoDate) return 0;
  return Dates::FromDate(box->date());
}

// Ticking an empty date offers today and moves the focus there. Unticking resets the box to
// kNoDate, so the former date is forgotten and ticking again starts from today.
void RepairEditor::DateTicked(QCheckBox* check, QDateEdit* box) {
  if (check->isChecked()) {
    box->setEnabled(true);
    if (box->date() <= kNoDate) box->setDate(Dates::CurrentDate());
    box->setFocus();
  } else {
    box->setDate(kNoDate);
    box->setEnabled(false);
  }
}

// Gathers the form without checking it; SaveData does that. A SelID of 0 or less becomes -1, which
// makes the store insert a row instead of updating one. Contractor and executor names come from
// the members set with their IDs.
Repairs::Record RepairEditor::Record() const {
  Repairs::Record r;
  r.id = SelID > 0 ? SelID : -1;
  r.stamp = stamp_;
  r.board.id = SelBillboardId;
  r.board.code = EditCode->text();
  r.board.areaClass = EditArea->text();
  r.board.address = EditAddress->text();
  r.ocrTime = ocrTime_;
  r.registeredBy = cmbOpName->currentText().trimmed();
  r.repairWork = memRepairContent->toPlainText();
  r.repairedOn = DateValue(chkRepairedOn, dtRepairedOn);
  r.contractorId = chosenContractorId;
  r.contractorName = contractorName_;
  r.total = MaskedNumber(*EditTotal);
  r.fk = {MaskedNumber(*EditPayment1), MaskedNumber(*EditPayment2), MaskedNumber(*EditPayment3),
          MaskedNumber(*EditPayment4)};
  r.executorId = SelZXRID;
  r.executorName = zxrName_;
  r.finishedOn = DateValue(chkFinishedOn, dtFinishedOn);
  r.acceptedOn = DateValue(chkAcceptedOn, dtAcceptedOn);
  r.contractSignedOn = DateValue(chkContractSignedOn, dtContractSignedOn);
  r.workType = cmbWorkType->currentIndex();
  r.progress = cmbProgress->currentIndex();
  r.workContractNo = EditWorkContractNo->text().trimmed();
  r.publishedContent = memPublishedContent->toPlainText();
  r.desp = memDesp->toPlainText();
  return r;
}

// Shows the sum with two decimals: payments of 100, 50.5, 0 and 0 give 150.50.
void RepairEditor::RecalcPaid() {
  const double paid = MaskedNumber(*EditPayment1) + MaskedNumber(*EditPayment2) +
                      MaskedNumber(*EditPayment3) + MaskedNumber(*EditPayment4);
  EditPaidTotal->setText(QString::number(paid, 'f', 2));
}

// Uses the same WholeCost as RepairStore::Save, so the box shows the number that reaches the
// table.
void RepairEditor::RoundCost() {
  SetMaskedNumber(EditTotal, static_cast<double>(Repairs::WholeCost(MaskedNumber(*EditTotal))));
}

// A cancelled choice or an ID of 0 or less leaves the form as it was. Otherwise ID, code and
// address change together.
void RepairEditor::ChooseBoard() {
  int id = 0;
  QString code, address;
  if (!Nav().ChooseOneBillboard(this, &id, &code, &address) || id <= 0) return;
  SelBillboardId = id;
  EditCode->setText(code);
  EditAddress->setText(address);
  Repairs::Board board;
  // The picker doesn't return the area, so it is looked up by ID. If that fails the field is
  // emptied, since the former board's area would be wrong beside the new code.
  EditArea->setText(Db() && BillboardStore(*Db()).FindById(id, &board) ? board.areaClass
                                                                       : QString());
}

// ID, remembered name and shown text change together, and a cancelled choice touches none of them.
// ChooseExecutor follows the same pattern.
void RepairEditor::ChooseContractor() {
  int id = 0;
  QString name;
  if (!Nav().ChooseSupplier(this, &id, &name)) return;
  chosenContractorId = id;
  contractorName_ = name;
  EditProv->setText(name);
}

void RepairEditor::ChooseExecutor() {
  int id = 0;
  QString name;
  if (!Nav().ChooseStaff(this, &id, &name)) return;
  SelZXRID = id;
  zxrName_ = name;
  EditZXR->setText(name);
}

bool RepairEditor::SaveData() {
  if (!Db()) return false;
  // Done again here so that saving doesn't depend on an amount field having lost focus first. Both
  // run before Record, which then reads the rounded cost.
  RoundCost();
  RecalcPaid();
  Repairs::Record r = Record();
  const Repairs::Problem problem = Repairs::Validate(r);
  if (problem.field != Repairs::Field::None) {
    ShowWarning(this, problem.message);
    // Only a content problem leads to the memo; any other one puts the focus on the billboard
    // picker.
    if (problem.field == Repairs::Field::Content)
      memRepairContent->setFocus();
    else
      cmdChooseBillboard->setFocus();
    return false;
  }
  QString error;
  if (!RepairStore(*Db()).Save(&r, &error)) {
    ShowSaveFailure(this, QStringLiteral("存储数据发生错误！"), error);
    return false;
  }
  // Save wrote the row's ID into r, so after an insert SelID turns from -1 into the new ID, which
  // EditRepair passes on through savedId.
  SelID = r.id;
  stamp_ = r.stamp;
  IsCancel = false;  // the save bar closes the editor
  return true;
}

// Returning true ends the double-click here; otherwise the line edit would also handle it and
// select a word. Other events go on to QDialog.
bool RepairEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == EditCode || watched == EditArea || watched == EditAddress)) {
    ChooseBoard();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The inputs must be set before ReadyData, which reads them. If it fails, the dialog is never run.
bool EditRepair(QWidget* parent, int id, const QString& defaultBillboardCode, int copyFromId,
                int* savedId) {
  RepairEditor w(parent);
  w.SelID = id;
  w.DefaultBillboardCode = defaultBillboardCode;
  w.FZID = copyFromId;
  if (!w.ReadyData()) return false;
  w.exec();
  // IsCancel starts true and only a successful SaveData clears it, so closing the window in
  // another way counts as a cancel, whatever exec returned. *savedId is then left untouched.
  if (w.IsCancel) return false;
  if (savedId) *savedId = w.SelID;
  return true;
}

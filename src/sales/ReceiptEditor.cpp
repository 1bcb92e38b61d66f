/*
 * Edits one payment received under a contract and prints its slip. EditReceipt sets SelID and
 * DefaultBillID, then ReadyData fills the form from the stored receipt or ties a new one to the
 * contract, and only then is the dialog run. SaveData works on a copy of receipt_, hands it to
 * CollectionStore and takes it over on success; it also sets SelID, which tells Print which
 * receipt to load. Printing reads the stored row again rather than the form.
 */
#include "sales/ReceiptEditor.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "common/reports/Report.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "sales/CollectionAgreementWindow.h"
#include "sales/ContractStore.h"

ReceiptEditor::ReceiptEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmContractHKEdit"));
  setWindowTitle(QStringLiteral("新增/修改合同回款记录"));
  auto* box = new QGroupBox(this);
  editNumber = FormKit::ShownField(box, "EditBillID");
  editNumber->setPlaceholderText(QStringLiteral("保存时生成"));
  dtReceived = new QDateTimeEdit(box);
  dtReceived->setObjectName(QStringLiteral("dtOcrTime"));
  dtReceived->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
  dtReceived->setCalendarPopup(true);
  editClient = FormKit::ShownField(box, "EditClient");
  editAmount = FormKit::MaskedNumberBox(box, "EditHKTotal");
  editCapitals = FormKit::ShownField(box, "EditDX");
  editWorkNotes = FormKit::LineEdit(box, "EditProjectStu", 100);
  editRemarks = FormKit::LineEdit(box, "EditDesp", 100);
  FormKit::FormGrid form(box, 2);
  form.Field(QStringLiteral("回款单号："), editNumber)
      .Field(QStringLiteral("回款日期："), dtReceived)
      .Field(QStringLiteral("客户名称："), editClient, 2)
      .Required(QStringLiteral("回款金额："), editAmount)
      .Field(QStringLiteral("金额大写："), editCapitals)
      .Field(QStringLiteral("工程情况："), editWorkNotes, 2)
      .Field(QStringLiteral("备    注："), editRemarks, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), "cmdEnsure", [this] { return SaveData(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  cmdPrint = FormKit::Button(this, "打印(&P)", "cmdPrint");
  bar.layout->insertWidget(0, cmdPrint);
  connect(cmdPrint, &QPushButton::clicked, this, &ReceiptEditor::Print);
  connect(editAmount, &QLineEdit::textChanged, this, &ReceiptEditor::ShowCapitals);
  // Default for a new receipt; ReadyData replaces it with the stored time.
  dtReceived->setDateTime(Dates::CurrentDateTime());
  openAgreement = [](QWidget* parent, int contractId) {
    EditCollectionAgreement(parent, contractId);
  };
  resize(560, 0);
}

bool ReceiptEditor::ReadyData() {
  if (!Db()) return false;
  // SelID above 0 means a stored receipt. A new one gets only the contract's bill ID here, which
  // SaveData then passes on with the form's values.
  if (SelID > 0) {
    if (CollectionStore(*Db()).ReadReceipt(SelID, &receipt_) != ReadResult::Found) {
      ShowError(this, QStringLiteral("读取数据库发生错误"));
      return false;
    }
    editNumber->setText(receipt_.number);
    dtReceived->setDateTime(Dates::ToDateTime(receipt_.receivedAt));
    FormKit::SetStoredText(editWorkNotes, receipt_.workNotes);
    FormKit::SetStoredText(editRemarks, receipt_.remarks);
  } else {
    receipt_.contractBillId = DefaultBillID;
  }
  // The client as its contract names it; a receipt whose contract is gone
  // shows the client it was written for.
  ContractHeader contract;
  if (!receipt_.contractBillId.isEmpty() &&
      ContractStore(*Db()).ReadByBillId(receipt_.contractBillId, &contract) == ReadResult::Found)
    editClient->setText(contract.clientName);
  else
    editClient->setText(receipt_.clientName);
  SetMaskedNumber(editAmount, receipt_.amount);
  // Called directly because textChanged fires only when the text differs; an amount that leaves
  // the box unchanged would otherwise show no words.
  ShowCapitals();
  return true;
}

void ReceiptEditor::ShowCapitals() {
  // Two decimals are fixed before the conversion, so 1234.5 is passed as 1234.50.
  editCapitals->setText(AmountInCapitals(QString::number(MaskedNumber(*editAmount), 'f', 2)));
}

bool ReceiptEditor::SaveData() {
  // Changes go into a copy, so a refused save leaves receipt_ as it was and the user can correct
  // the form and retry.
  ReceiptRecord r = receipt_;
  r.amount = MaskedNumber(*editAmount);
  // Tested in cents, so 0.004 is refused just like an amount of zero. A negative amount passes
  // this test.
  if (ToCents(r.amount) == 0) {
    ShowWarning(this, QStringLiteral("请输入回款仅额！"));
    editAmount->setFocus();
    return false;
  }
  r.receivedAt = Dates::FromDateTime(dtReceived->dateTime());
  r.workNotes = editWorkNotes->text();
  r.remarks = editRemarks->text();
  using Outcome = CollectionStore::ReceiptSave::Outcome;
  const CollectionStore::ReceiptSave saved = CollectionStore(*Db()).SaveReceipt(&r);
  switch (saved.outcome) {
    case Outcome::Saved:
    // Nothing to write still counts as success, but the collection agreement below opens only for
    // Saved.
    case Outcome::Unchanged:
      break;
    case Outcome::OverLimit:
      ShowWarning(
          this,
          QStringLiteral("您输入的回款金额大于应收挂帐金额:%1！").arg(saved.limit, 0, 'f', 2));
      editAmount->setFocus();
      return false;
    case Outcome::NumberFailed:
      ShowError(this, QStringLiteral("单号生成过程中，发生数据读取错误！"));
      return false;
    case Outcome::ReceiptGone:
    case Outcome::Failed:
      ShowSaveFailure(this, QStringLiteral("存储数据发生错误！"), saved.error);
      return false;
  }
  // Taking over the record and its ID makes a second save address this receipt instead of adding
  // another. Clearing IsCancel is what makes EditReceipt return true.
  receipt_ = r;
  SelID = r.id;
  editNumber->setText(r.number);
  IsCancel = false;
  // The agreement is opened by the contract's own ID, so the bill ID is looked up first; if no
  // contract is found, the step is skipped and the save still counts.
  if (saved.outcome == Outcome::Saved && !r.contractBillId.isEmpty()) {
    ContractHeader contract;
    if (ContractStore(*Db()).ReadByBillId(r.contractBillId, &contract) == ReadResult::Found)
      openAgreement(this, contract.id);
  }
  return true;
}

bool ReceiptEditor::PrepareReport(Report* report) {
  if (SelID < 0) {
    ShowWarning(this, QStringLiteral("打印之前，请首先保存当前单据！"));
    return false;
  }
  QSqlRecord row;
  QString error;
  if (!CollectionStore(*Db()).ReadReceiptRow(SelID, &row, &error)) {
    ShowError(this, QStringLiteral("读取数据库发生错误\n") + error);
    return false;
  }
  if (!report->Load(QStringLiteral("Cust_DJ.rav"), this)) return false;
  const QString amount = QString::number(row.value(QStringLiteral("HKTotal")).toDouble(), 'f', 2);
  ContractHeader contract;
  const QString billId = row.value(QStringLiteral("MainBillID")).toString();
  // A receipt without a bill ID still prints; its content and salesperson texts then come from the
  // default ContractHeader.
  if (!billId.isEmpty()) ContractStore(*Db()).ReadByBillId(billId, &contract);
  report->SetDataSet(QStringLiteral("RvDataSetConnection1"),
                     ReportDataSet::FromRecord(row, {QStringLiteral("OcrTime")}));
  report->SetDataSet(QStringLiteral("RvDataSetConnection2"),
                     ReportDataSet::FromRecord(Db()->ParameterRow()));
  // The amount line carries its 元 already.
  report->SetText(QStringLiteral("TextDX"), ReceiptAmountInWords(amount));
  report->SetText(QStringLiteral("TextPubContent"), contract.content);
  report->SetText(QStringLiteral("TextXS"), contract.salespersonName);
  return true;
}

void ReceiptEditor::Print() {
  Report report;
  if (PrepareReport(&report)) report.Run(this);
}

bool EditReceipt(QWidget* parent, int receiptId, const QString& contractBillId) {
  if (!Db()) return false;
  ReceiptEditor w(parent);
  // ReadyData depends on both values, so they are set before it. A failed load returns false
  // without showing the dialog.
  w.SelID = receiptId;
  w.DefaultBillID = contractBillId;
  if (!w.ReadyData()) return false;
  w.exec();
  return !w.IsCancel;
}

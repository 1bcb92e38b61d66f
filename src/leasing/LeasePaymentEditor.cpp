/*
 * Loads one lease payment into a form and hands the edited copy to LeaseStore, which decides
 * whether it may be written. The opener sets SelID, DefaultBillID and ViewOnly first, then calls
 * ReadyData, and runs the dialog only when that returns true. The save button calls SaveData,
 * which checks the amount, stores the payment and then asks about the instalment. Both steps share
 * payment_, which holds what was read or last stored, including the stamp a later update is
 * checked against.
 */
#include "leasing/LeasePaymentEditor.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/text/BillNumbers.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "leasing/LeaseStore.h"

LeasePaymentEditor::LeasePaymentEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLoanFKEdit"));
  setWindowTitle(QStringLiteral("新增/修改合同付款记录"));

  editBillId = FormKit::ShownField(this, "editBillId");
  editLease = FormKit::ShownField(this, "editLease");
  editSupplier = FormKit::ShownField(this, "editSupplier");
  dtPaid = new QDateTimeEdit(this);
  dtPaid->setObjectName(QStringLiteral("dtPaid"));
  dtPaid->setCalendarPopup(true);
  dtPaid->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  editAmount = FormKit::MaskedNumberBox(this, "editAmount");
  editRemarks = FormKit::LineEdit(this, "editRemarks", 100);

  auto* layout = new QVBoxLayout(this);
  auto* fields = new QWidget(this);
  FormKit::FormGrid form(fields, 1);
  form.Field(QStringLiteral("付款单号"), editBillId)
      .Field(QStringLiteral("合 同 号"), editLease)
      .Field(QStringLiteral("供 应 商"), editSupplier)
      .Field(QStringLiteral("付款日期"), dtPaid)
      .Required(QStringLiteral("付款金额"), editAmount)
      .Field(QStringLiteral("备    注"), editRemarks);
  layout->addWidget(fields);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), QStringLiteral("cmdEnsure"), [this] { return SaveData(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  setMinimumWidth(420);
  InstallEnterAsTab(this);
}

bool LeasePaymentEditor::ReadyData() {
  if (!Db()) return false;
  LeaseStore store(*Db());
  // A positive SelID loads a stored payment; anything else, such as the default -1, prepares a new
  // one. Its number is only a proposal, since SavePayment replaces it when another payment has
  // taken it meanwhile.
  if (SelID > 0) {
    if (store.ReadPayment(SelID, &payment_) != ReadResult::Found) {
      ShowError(this, QStringLiteral("读取数据库发生错误"));
      return false;
    }
  } else {
    payment_ = LeasePayment{};
    payment_.leaseBillId = DefaultBillID;
    payment_.billId = NewLeasePaymentBillID(this);
    payment_.paidAt = Dates::Now();
  }
  // The supplier is the lease's, as it stands now.
  if (!DefaultBillID.isEmpty()) {
    LeaseHeader lease;
    if (store.ReadByBillId(DefaultBillID, &lease) == ReadResult::Found) {
      // Only a new payment takes over the lease's supplier ID. A stored one keeps its own and
      // merely shows the lease's supplier name, and when its lease can't be read it still opens
      // with the name ReadPayment delivered.
      if (SelID <= 0) payment_.supplierId = lease.supplierId;
      payment_.supplierName = lease.supplierName;
    } else if (SelID <= 0) {
      ShowError(this, QStringLiteral("读取数据库发生错误"));
      return false;
    }
  }
  editBillId->setText(payment_.billId);
  editLease->setText(payment_.leaseBillId);
  editSupplier->setText(payment_.supplierName);
  // A new payment is dated now; a stored one keeps its date unless changed.
  dtPaid->setDateTime(SelID > 0 && Dates::IsSet(payment_.paidAt)
                          ? Dates::ToDateTime(payment_.paidAt)
                          : Dates::CurrentDateTime());
  SetMaskedNumber(editAmount, payment_.amount);
  // LeaseStore keeps an empty remark as one blank, so that blank is turned back into an empty
  // field here.
  FormKit::SetStoredText(editRemarks,
                         payment_.remarks == QLatin1String(" ") ? QString() : payment_.remarks);
  if (ViewOnly) {
    dtPaid->setReadOnly(true);
    editAmount->setReadOnly(true);
    editRemarks->setReadOnly(true);
    cmdEnsure->hide();
    cmdCancel->setText(QStringLiteral("关闭(&X)"));
  }
  editAmount->setFocus();
  return true;
}

bool LeasePaymentEditor::SaveData() {
  if (ViewOnly || !Db()) return false;
  // The edits go into a copy, so a refused or failed save leaves payment_ and its stamp as they
  // were for the next try.
  LeasePayment p = payment_;
  p.amount = MaskedNumber(*editAmount);
  if (p.amount == 0) {
    ShowWarning(this, QStringLiteral("请输入付款仅额！"));
    editAmount->setFocus();
    return false;
  }
  p.paidAt = Dates::FromDateTime(dtPaid->dateTime());
  p.remarks = editRemarks->text();
  LeaseStore store(*Db());
  const LeaseStore::PaymentResult r = store.SavePayment(&p);
  if (r.overLimit) {
    ShowWarning(this, QStringLiteral("您输入的付款金额大于应付挂帐金额:") +
                          QString::number(r.limit, 'f', 2) + QStringLiteral("！"));
    editAmount->setFocus();
    return false;
  }
  if (!r.ok) {
    ShowSaveFailure(this, QStringLiteral("存储数据发生错误！"), r.error);
    return false;
  }
  // From here the dialog holds a stored payment: p came back with its ID and a fresh stamp, so
  // another save is an update. The number is shown again because saving may have changed it.
  payment_ = p;
  SelID = p.id;
  IsCancel = false;
  editBillId->setText(p.billId);
  if (!Prompt().Confirm(
          this, QStringLiteral("付款单已经登记，是否将该合同的最近付款约定的提醒更新为已处理？")))
    return false;  // saved; the dialog stays open and a second save updates the same payment
  store.MarkEarliestInstalmentPaid(p.leaseBillId);
  return true;
}

bool EditLeasePayment(QWidget* parent, int paymentId, const QString& leaseBillId) {
  LeasePaymentEditor d(parent);
  d.SelID = paymentId;
  d.DefaultBillID = leaseBillId;
  if (!d.ReadyData()) return false;
  d.exec();
  return true;
}

void ViewLeasePayment(QWidget* parent, int paymentId) {
  LeasePaymentEditor d(parent);
  d.SelID = paymentId;
  d.ViewOnly = true;
  if (d.ReadyData()) d.exec();
}

#pragma once

#include <QDialog>
#include <QString>

#include "leasing/LeaseRecords.h"

class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// "新增/修改合同付款记录": one payment on a lease. Saving writes the payment
// and the lease's finished state together, then offers to mark the lease's
// earliest unpaid instalment as dealt with. Opened to view only, nothing in
// it can be changed.
class LeasePaymentEditor : public QDialog {
  Q_OBJECT
 public:
  explicit LeasePaymentEditor(QWidget* parent = nullptr);

  // Inputs, set before ReadyData.
  int SelID = -1;         // the payment; -1 for a new one
  QString DefaultBillID;  // the lease paid on (a new payment needs it)
  bool ViewOnly = false;  // the payment history's "查看付款"
  bool IsCancel = true;   // false once a payment was saved

  bool ReadyData();  // false when the payment or its lease cannot be read (reported)
  bool SaveData();   // true when saved and the dialog may close
  const LeasePayment& Payment() const { return payment_; }

  QLineEdit *editBillId, *editLease, *editSupplier, *editAmount, *editRemarks;
  QDateTimeEdit* dtPaid;
  QPushButton *cmdEnsure, *cmdCancel;

 private:
  LeasePayment payment_;
};

// The reminder window's "新增付款" (paymentId -1) and "修改付款". True when
// the dialog opened: the caller reloads, whatever was saved.
bool EditLeasePayment(QWidget* parent, int paymentId, const QString& leaseBillId);
void ViewLeasePayment(QWidget* parent, int paymentId);

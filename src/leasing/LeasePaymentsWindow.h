#pragma once

#include "common/grid/ListWindow.h"
#include "leasing/LeaseStore.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "付款提醒与登记" (menu and toolbar "付款提醒登记"): the leases with what was
// paid, what is owed and the next unpaid instalment, the payments of the
// current lease below, and the commands that register, change and delete
// payments.
class LeasePaymentsWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit LeasePaymentsWindow(QWidget* parent = nullptr);

  LeaseStore::ReminderFilter Filter() const;
  // Ticks or clears "需要马上付款" and reloads.
  void SetDueNow(bool on);

  void EditLease();      // "查看/修改(&E)", double-click on a lease
  void DeleteLease();    // "删除(&D)"
  void AddPayment();     // "新增付款"
  void EditPayment();    // "修改付款", double-click on a payment
  void DeletePayment();  // "删除付款"

  QLineEdit *editBillId, *editSupplier;
  DateRangeFilter registered;  // "登记时间"
  QComboBox* cmbState;         // "执行状态"
  QCheckBox* chkDueNow;        // "需要马上付款"
  QGroupBox* paymentsBox;
  DataGrid* paymentsGrid;
  QPushButton *cmdEditLease, *cmdDeleteLease, *cmdAddPayment, *cmdEditPayment, *cmdDeletePayment;

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;

 private:
  void ShowPayments();
  void Reload(int leaseId);
};

// The menu's opener, also for the daily summary (with "需要马上付款" ticked).
LeasePaymentsWindow* ShowLeasePayments(bool dueNow);

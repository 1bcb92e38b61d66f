#pragma once

#include "common/grid/ListWindow.h"
#include "leasing/LeaseStore.h"

class QLineEdit;
class QPushButton;

// "租赁付款历程": every payment made on leases, by date. Payments are only
// viewed here; they are changed in the payment reminder window.
class LeasePaymentHistoryWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit LeasePaymentHistoryWindow(QWidget* parent = nullptr);

  LeaseStore::HistoryFilter Filter() const;

  void ViewPayment();  // "查看付款", double-click
  void ViewLease();    // "查看合同"

  QLineEdit *editLease, *editSupplier;
  DateRangeFilter paid;  // "付款时间"
  QPushButton *cmdViewPayment, *cmdViewLease;

 protected:
  GridQuery BuildQuery() override;
};

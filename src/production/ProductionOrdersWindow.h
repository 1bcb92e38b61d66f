#pragma once

#include "common/grid/ListWindow.h"

class QLineEdit;
class QPushButton;

// "设计制作登记管理": the production orders of a period, with adding,
// editing, discarding and settling.
class ProductionOrdersWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit ProductionOrdersWindow(QWidget* parent = nullptr);

  void Add();      // "增加(&A)"
  void Modify();   // "修改(&E)", double-click
  void Discard();  // "删除": discards or restores the order
  void Settle();   // "结算(&J)"

  QLineEdit *editBillId, *editClient, *editContractNo;
  DateRangeFilter period;
  QPushButton *cmdAdd, *cmdEdit, *cmdDiscard, *cmdSettle;

 protected:
  GridQuery BuildQuery() override;

 private:
  void UpdateButtons();
};

// Opens the list (or brings it to the front), maximised.
void ShowProductionOrders();

#pragma once

#include "common/grid/ListWindow.h"
#include "statistics/SalesFigures.h"

class QCheckBox;
class QGroupBox;

// What the turnover windows share: the registration period, the tick that
// adds production orders, "统计(&C)" and, for windows with one, the list of
// the contracts behind the current summary row ("发生业务单据列表") with
// "查看合同".
class TurnoverWindow : public ListWindow {
  Q_OBJECT
 public:
  TurnoverWindow(const QString& periodLabel, int daysBack, QWidget* parent = nullptr);

  TurnoverFilter CurrentFilter() const;

  DateRangeFilter period;
  QCheckBox* chkOrders;
  QGroupBox* contractsBox = nullptr;
  DataGrid* contractsGrid = nullptr;
  QPushButton* cmdViewContract = nullptr;

 protected:
  // The child window opens at wantedSize, fitted to the main window.
  QSize sizeHint() const override;
  QSize wantedSize{1000, 640};
  // Adds the contract list; owner tells whose contracts the current summary
  // row stands for.
  void AddContractList(SalesFigures::Owner owner);

 private:
  void ShowContracts();
  void ViewContract();

  SalesFigures::Owner owner_ = SalesFigures::Owner::Salesperson;
};

#pragma once

#include "statistics/TurnoverWindow.h"

// "按业务员统计营业额": the turnover of each salesperson over a registration period, with the
// contracts behind it.
class SalesBySalespersonWindow : public TurnoverWindow {
  Q_OBJECT
 public:
  explicit SalesBySalespersonWindow(QWidget* parent = nullptr);

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;
};

void ShowSalesBySalesperson();

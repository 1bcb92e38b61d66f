#pragma once

#include "statistics/TurnoverWindow.h"

// "按广告位统计业绩": the turnover of each billboard (the sum of its contract lines), with the
// contracts behind it.
class SalesByBillboardWindow : public TurnoverWindow {
  Q_OBJECT
 public:
  explicit SalesByBillboardWindow(QWidget* parent = nullptr);

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;
};

void ShowSalesByBillboard();

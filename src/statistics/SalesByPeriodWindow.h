#pragma once

#include "statistics/TurnoverWindow.h"

// "按时间段统计业绩": the turnover by year and, when ticked, quarter and month.
class SalesByPeriodWindow : public TurnoverWindow {
  Q_OBJECT
 public:
  explicit SalesByPeriodWindow(QWidget* parent = nullptr);

  QCheckBox *chkYear, *chkQuarter, *chkMonth;

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;
};

void ShowSalesByPeriod();

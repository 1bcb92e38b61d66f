/*
 * Sums turnover by year and, depending on two ticks, by quarter and month. The constructor adds
 * the ticks to the shared filter panel, and LoadRows passes their state both to the grid's columns
 * and to the query. It adds no contract list, so the base class's contract members stay null.
 */
#include "statistics/SalesByPeriodWindow.h"

#include <QCheckBox>

#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"

SalesByPeriodWindow::SalesByPeriodWindow(QWidget* parent)
    : TurnoverWindow(QStringLiteral("登记时间"), 365, parent) {
  setObjectName(QStringLiteral("frmSaleCountTime"));
  setWindowTitle(QStringLiteral("按时间段统计业绩"));
  chkYear = Panel()->AddFilterCheck(QStringLiteral("年"), true);
  chkYear->setEnabled(false);  // always grouped by year
  chkQuarter = Panel()->AddFilterCheck(QStringLiteral("季"), true);
  chkMonth = Panel()->AddFilterCheck(QStringLiteral("月"), true);
  Grid()->SetKeyField(QStringLiteral("Year"));
  Grid()->SetColumns({
      GridColumn("Year", QStringLiteral("年"), 80).FooterText(QStringLiteral("合计")),
      GridColumn("Quarter", QStringLiteral("季度"), 60),
      GridColumn("Month", QStringLiteral("月"), 60),
      GridColumn("Total", QStringLiteral("营业额"), 120)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
  });
  Panel()->SetReadErrorText(QString());
  Panel()->LoadLayout();
  // sizeHint reads wantedSize, so it has to be set before the resize.
  wantedSize = {640, 560};
  resize(sizeHint());
}

bool SalesByPeriodWindow::LoadRows(GridDataset* rows, QString* error) {
  // 1 and 2 are positions in the SetColumns list, after Year at 0; moving a column there means
  // changing them here.
  Grid()->SetColumnVisible(1, chkQuarter->isChecked());
  Grid()->SetColumnVisible(2, chkMonth->isChecked());
  if (!Db()) return false;
  return SalesFigures::ByPeriod(Db()->Connection(), CurrentFilter(), chkQuarter->isChecked(),
                                chkMonth->isChecked(), rows, error);
}

void ShowSalesByPeriod() { OpenChild<SalesByPeriodWindow>(); }

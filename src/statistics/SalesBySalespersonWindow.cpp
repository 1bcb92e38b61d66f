/*
 * Shows turnover summed per salesperson, using the base window's period and tick as the filter and
 * its second list for the contracts of the current row.
 */
#include "statistics/SalesBySalespersonWindow.h"

#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"

SalesBySalespersonWindow::SalesBySalespersonWindow(QWidget* parent)
    : TurnoverWindow(QStringLiteral("登记时间"), 365, parent) {
  setObjectName(QStringLiteral("frmSaleCountSaler"));
  setWindowTitle(QStringLiteral("按业务员统计营业额"));
  // SalerID is hidden but needed: ShowContracts passes it on as the owner of the contracts to
  // list.
  Grid()->SetKeyField(QStringLiteral("SalerID"));
  Grid()->SetColumns({
      GridColumn("SalerID").Hidden(),
      GridColumn("SalerName", QStringLiteral("业务员"), 120).FooterText(QStringLiteral("合计")),
      GridColumn("Total", QStringLiteral("营业额"), 110)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
  });
  Panel()->SetReadErrorText(QString());  // an empty list, no message
  AddContractList(SalesFigures::Owner::Salesperson);
  Panel()->LoadLayout();
  resize(sizeHint());
}

// A missing database gives false with *error unchanged, and no query is run.
bool SalesBySalespersonWindow::LoadRows(GridDataset* rows, QString* error) {
  return Db() && SalesFigures::BySalesperson(Db()->Connection(), CurrentFilter(), rows, error);
}

void ShowSalesBySalesperson() { OpenChild<SalesBySalespersonWindow>(); }

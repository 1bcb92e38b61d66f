/*
 * Fills the shared turnover window with one row per billboard: the constructor sets the summary
 * columns and adds the contract list, and LoadRows reads the sums for the current filter.
 */
#include "statistics/SalesByBillboardWindow.h"

#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"

SalesByBillboardWindow::SalesByBillboardWindow(QWidget* parent)
    : TurnoverWindow(QStringLiteral("登记时间"), 365, parent) {
  setObjectName(QStringLiteral("frmSaleCountGGP"));
  setWindowTitle(QStringLiteral("按广告位统计业绩"));
  // The contract list finds its contracts by this field of the current row, so it must hold the
  // board's ID.
  Grid()->SetKeyField(QStringLiteral("GGPID"));
  Grid()->SetColumns({
      GridColumn("GGPID").Hidden(),
      GridColumn("GGPCode", QStringLiteral("广告位编码"), 110).FooterText(QStringLiteral("合计")),
      GridColumn("GGPName", QStringLiteral("广告位名称"), 260),
      GridColumn("Total", QStringLiteral("营业额"), 110)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
  });
  Panel()->SetReadErrorText(QString());
  AddContractList(SalesFigures::Owner::Billboard);
  Panel()->LoadLayout();
  resize(sizeHint());
}

// Without a database it fails before touching *error.
bool SalesByBillboardWindow::LoadRows(GridDataset* rows, QString* error) {
  return Db() && SalesFigures::ByBillboard(Db()->Connection(), CurrentFilter(), rows, error);
}

void ShowSalesByBillboard() { OpenChild<SalesByBillboardWindow>(); }

/*
 * Sets up the shared turnover window for clients: their columns, a button to the client's file and
 * the contract list of the current client. LoadRows supplies the rows by passing the window's
 * current filter to SalesFigures::ByClient.
 */
#include "statistics/ClientAnalysisWindow.h"

#include <QPushButton>

#include "common/ui/Navigator.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"

ClientAnalysisWindow::ClientAnalysisWindow(QWidget* parent)
    : TurnoverWindow(QStringLiteral("结费期间"), 30, parent) {
  setObjectName(QStringLiteral("frmClientAly"));
  setWindowTitle(QStringLiteral("客户分析"));
  Grid()->SetColumns({
      // Hidden, but the client file button takes the client to open from the current row's ID.
      GridColumn("ID").Hidden(),
      GridColumn("Name", QStringLiteral("客户名称"), 200).FooterText(QStringLiteral("合计")),
      GridColumn("Address", QStringLiteral("联系地址"), 220),
      GridColumn("Tel", QStringLiteral("联系电话"), 110),
      GridColumn("Total", QStringLiteral("合同总额"), 110)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
  });
  Panel()->SetReadErrorText(QStringLiteral("导入结算单据列表数据失败!"));
  cmdClientFile = Panel()->AddCommand(QStringLiteral("顾客档案"), [this] {
    if (Grid()->HasCurrentRow()) Nav().EditClient(this, Grid()->CurrentId());
  });
  cmdClientFile->setEnabled(Nav().Offered(Navigator::Destination::MasterData));
  AddContractList(SalesFigures::Owner::Client);
  Panel()->LoadLayout();
  resize(sizeHint());
}

bool ClientAnalysisWindow::LoadRows(GridDataset* rows, QString* error) {
  // Without a database this returns false and leaves *error as it was.
  return Db() && SalesFigures::ByClient(Db()->Connection(), CurrentFilter(), rows, error);
}

void ShowClientAnalysis() { OpenChild<ClientAnalysisWindow>(); }

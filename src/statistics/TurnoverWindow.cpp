/*
 * Supplies the filter controls and the contract list that turnover windows have in common. A
 * derived constructor sets up the summary grid and may call AddContractList; from then on a row
 * change or reload in that grid runs ShowContracts, which lists the contracts of the current row.
 * CurrentFilter reads the controls afresh for both the summary and this list.
 */
#include "statistics/TurnoverWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "billboards/BillboardStatusWindow.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"

namespace {

// Names the columns that SalesFigures::Contracts selects, in the same order, so that an emptied
// grid keeps the fields of a filled one.
const QStringList kContractFields{"ID",       "BillID", "ClientName", "SalerName", "RecDate",
                                  "PubStart", "PubEnd", "PubContent", "Total",     "PreTotal"};

}  // namespace

TurnoverWindow::TurnoverWindow(const QString& periodLabel, int daysBack, QWidget* parent)
    : ListWindow(parent) {
  ListPanel* p = Panel();
  period = p->AddDateRange(periodLabel, false, daysBack);
  chkOrders = p->AddFilterCheck(QStringLiteral("包含制作单"));
  chkOrders->setObjectName(QStringLiteral("chkOrders"));
  chkOrders->setToolTip(QStringLiteral("营业额默认只计销售合同；勾选后也计入未废弃的制作单"));
  p->cmdQuery->setText(QStringLiteral("统计(&C)"));
  p->cmdPrint->setText(QStringLiteral("打印"));
}

QSize TurnoverWindow::sizeHint() const { return ChildSize(wantedSize); }

TurnoverFilter TurnoverWindow::CurrentFilter() const {
  return TurnoverFilter{period.from->date(), period.to->date(), chkOrders->isChecked()};
}

// Meant for one call per window: a second would build another box and connect the signals again.
void TurnoverWindow::AddContractList(SalesFigures::Owner owner) {
  owner_ = owner;
  contractsBox = new QGroupBox(QStringLiteral("发生业务单据列表"), this);
  contractsGrid = new DataGrid(contractsBox);
  contractsGrid->setObjectName(QStringLiteral("DBGridEh2"));
  const QString day = QStringLiteral("yyyy-MM-dd");
  contractsGrid->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("BillID", QStringLiteral("业务单号"), 120),
      GridColumn("ClientName", QStringLiteral("客户名称"), 160),
      GridColumn("SalerName", QStringLiteral("业务员"), 70),
      GridColumn("RecDate", QStringLiteral("登记日期"), 84).Format(day),
      GridColumn("PubStart", QStringLiteral("发布日期"), 84).Format(day),
      GridColumn("PubEnd", QStringLiteral("截止日期"), 84).Format(day),
      GridColumn("PubContent", QStringLiteral("发布内容"), 200),
      GridColumn("Total", QStringLiteral("营业额"), 90)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
      GridColumn("PreTotal").Hidden(),
  });
  auto* box = new QVBoxLayout(contractsBox);
  box->setContentsMargins(4, 4, 4, 4);
  box->addWidget(contractsGrid);
  Panel()->Body()->addWidget(contractsBox);
  Panel()->Body()->setStretchFactor(0, 1);
  Panel()->Body()->setStretchFactor(1, 1);

  cmdViewContract = Panel()->AddCommand(QStringLiteral("查看合同"), [this] { ViewContract(); });
  cmdViewContract->setEnabled(Nav().Offered(Navigator::Destination::Contracts));
  connect(contractsGrid, &DataGrid::RowActivated, this, [this] { ViewContract(); });
  connect(Grid(), &DataGrid::CurrentRowChanged, this, [this] { ShowContracts(); });
  // Reloaded is connected as well, so new figures refresh the list even if the current row keeps
  // its position.
  connect(Grid(), &DataGrid::Reloaded, this, [this] { ShowContracts(); });
  contractsGrid->OpenEmpty(kContractFields);
}

void TurnoverWindow::ShowContracts() {
  if (!contractsGrid) return;
  // Emptying the list keeps the contracts of an earlier row from staying in view.
  if (!Grid()->HasCurrentRow() || !Db()) {
    contractsGrid->OpenEmpty(kContractFields);
    return;
  }
  // The key field holds an ID whose meaning owner_ decides: a salesperson, a board or a client.
  const int owner = Grid()->CurrentValue(Grid()->KeyField()).toInt();
  if (!contractsGrid->Open(Db()->Connection(),
                           SalesFigures::Contracts(CurrentFilter(), owner_, owner))) {
    contractsGrid->OpenEmpty(kContractFields);
    ShowError(this, QStringLiteral("导入结算单据列表数据失败!"));
  }
}

void TurnoverWindow::ViewContract() {
  // RowActivated gets here without the button, so its being disabled is not enough and the
  // destination is checked again.
  if (!contractsGrid->HasCurrentRow() || !Nav().Offered(Navigator::Destination::Contracts)) return;
  Nav().ViewContract(this, contractsGrid->CurrentId());
}

/*
 * Lists the receipts of contracts in a filterable grid and opens the contract or the receipt
 * behind the current row. The constructor sets up the filter fields, commands and columns.
 * BuildQuery turns the current filter values into a history query from CollectionStore. Both view
 * methods act on the current row and run the query again, so that edits made in the opened window
 * show up in the list.
 */
#include "sales/ReceiptHistoryWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "datastore/Database.h"
#include "sales/CollectionStore.h"
#include "sales/ContractEditor.h"
#include "sales/ContractStore.h"
#include "sales/ReceiptEditor.h"

ReceiptHistoryWindow::ReceiptHistoryWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmContractHKList"));
  setWindowTitle(QStringLiteral("合同回款历程"));
  ListPanel* p = Panel();
  period = p->AddDateRange(QStringLiteral("回款时间"), true, 30);
  editContract = p->AddFilterEdit(QStringLiteral("合同号"), 120);
  editContract->setObjectName(QStringLiteral("EditBillID"));
  editClient = p->AddFilterEdit(QStringLiteral("客户名称"), 150);
  editClient->setObjectName(QStringLiteral("EditClient"));
  p->SetReadErrorText(QStringLiteral("读取数据库发生错误！"));
  cmdViewContract = p->AddCommand(QStringLiteral("查看合同"), [this] { ViewContract(); });
  cmdViewReceipt = p->AddCommand(QStringLiteral("查看回款"), [this] { ViewReceipt(); });
  p->cmdExcel->setText(QStringLiteral("发送E&xcel"));

  Grid()->SetMultiSelect(true);
  Grid()->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("BillID", QStringLiteral("回款单号"), 110).FooterText(QStringLiteral("合计")),
      GridColumn("MainBillID", QStringLiteral("合同号"), 110).FooterCount(QStringLiteral("0条")),
      GridColumn("ClientName", QStringLiteral("客户名称"), 170),
      GridColumn("BillType", QStringLiteral("业务类型"), 70)
          .Lookup({QStringLiteral("首次收款"), QStringLiteral("应收回款")}),
      GridColumn("OcrTime", QStringLiteral("回款日期"), 80).Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn("HKTotal", QStringLiteral("回款金额"), 110)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
      GridColumn("Desp", QStringLiteral("备注"), 160),
  });
  connect(Grid(), &DataGrid::RowActivated, this, [this] { ViewReceipt(); });
}

GridQuery ReceiptHistoryWindow::BuildQuery() {
  ReceiptHistoryFilter f;
  // With the date range switched off, from and to keep the defaults of ReceiptHistoryFilter.
  if (period.Active()) {
    f.from = period.from->date();
    f.to = period.to->date();
  }
  // Trimmed, so a pasted " A-12 " searches for "A-12" and a field holding only blanks counts as
  // empty.
  f.contractBillId = editContract->text().trimmed();
  f.client = editClient->text().trimmed();
  return CollectionStore(*Db()).HistoryQuery(f);
}

void ReceiptHistoryWindow::ViewContract() {
  if (!Grid()->HasCurrentRow()) return;
  ContractHeader c;
  // The row names its contract by number, so the contract is read first to get the id that
  // EditContract needs.
  const QString billId = Grid()->CurrentValue(QStringLiteral("MainBillID")).toString();
  // A contract that is not found opens nothing, and the list is read again only when EditContract
  // returns true.
  if (ContractStore(*Db()).ReadByBillId(billId, &c) == ReadResult::Found &&
      EditContract(this, c.id))
    Panel()->RunQuery();
}

void ReceiptHistoryWindow::ViewReceipt() {
  if (!Grid()->HasCurrentRow()) return;
  // The receipt keeps its own contract: the limit and the finished state
  // are those of that contract.
  EditReceipt(this, Grid()->CurrentId(), QString());
  // Runs whatever EditReceipt returned, unlike in ViewContract.
  Panel()->RunQuery();
}

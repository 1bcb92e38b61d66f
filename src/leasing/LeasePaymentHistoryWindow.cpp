/*
 * Lists lease payments through a filtered query and opens either the payment or its lease from the
 * current row. ListWindow's panel supplies the filters, buttons and grid; BuildQuery turns the
 * filter fields into a query by way of Filter and LeaseStore::HistoryQuery. The view commands take
 * their keys from the current row, so they do nothing while there is none.
 */
#include "leasing/LeasePaymentHistoryWindow.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "leasing/LeaseEditor.h"
#include "leasing/LeasePaymentEditor.h"

LeasePaymentHistoryWindow::LeasePaymentHistoryWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmLoanFKList"));
  setWindowTitle(QStringLiteral("租赁付款历程"));

  ListPanel* p = Panel();
  p->SetReadErrorText(QStringLiteral("读取数据库发生错误！"));
  paid = p->AddDateRange(QStringLiteral("付款时间"));
  editLease = p->AddFilterEdit(QStringLiteral("合同号"), 120);
  editLease->setObjectName(QStringLiteral("editLease"));
  editSupplier = p->AddFilterEdit(QStringLiteral("供应商名称"), 160);
  editSupplier->setObjectName(QStringLiteral("editSupplier"));

  cmdViewPayment = p->AddCommand(QStringLiteral("查看付款"), [this] { ViewPayment(); });
  cmdViewLease = p->AddCommand(QStringLiteral("查看合同"), [this] { ViewLease(); });
  cmdViewPayment->setObjectName(QStringLiteral("cmdViewPayment"));
  cmdViewLease->setObjectName(QStringLiteral("cmdViewLease"));
  p->cmdExcel->setText(QStringLiteral("发送E&xcel"));

  const QString money = QStringLiteral("0.00");
  DataGrid* g = Grid();
  g->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("BillID", "付款单号", 130),
      GridColumn("MainBillID", "合同号", 130).FooterCount(QStringLiteral("0条")),
      GridColumn("ProvName", "供应商名称", 200),
      GridColumn("BillType", "业务类型", 80)
          .Lookup({QStringLiteral("0"), QStringLiteral("1")},
                  {QStringLiteral("首次收款"), QStringLiteral("应收回款")}),
      GridColumn("OcrTime", "付款日期", 120).Format("yyyy-MM-dd hh:mm"),
      GridColumn("HKTotal", "付款金额", 100).Format(money).FooterSum(money),
      GridColumn("Desp", "备注", 240),
  });
  connect(g, &DataGrid::RowActivated, this, [this] { ViewPayment(); });
  resize(1000, 600);
}

// The two text fields go in as typed, and HistoryQuery leaves out a condition whose text is empty.
// The date range counts only while it is active; otherwise f.paid stays unset.
LeaseStore::HistoryFilter LeasePaymentHistoryWindow::Filter() const {
  LeaseStore::HistoryFilter f;
  if (paid.Active()) f.paid = std::make_pair(paid.from->date(), paid.to->date());
  f.leaseBillId = editLease->text();
  f.supplier = editSupplier->text();
  return f;
}

GridQuery LeasePaymentHistoryWindow::BuildQuery() {
  if (!Db()) return {};
  return LeaseStore(*Db()).HistoryQuery(Filter());
}

void LeasePaymentHistoryWindow::ViewPayment() {
  if (Grid()->HasCurrentRow()) ViewLeasePayment(this, Grid()->CurrentId());
}

void LeasePaymentHistoryWindow::ViewLease() {
  if (!Grid()->HasCurrentRow() || !Db()) return;
  LeaseHeader lease;
  const QString bill = Grid()->CurrentValue(QStringLiteral("MainBillID")).toString();
  // A payment knows its lease only by number, so the lease is looked up first to get the ID that
  // EditLease needs. The number may no longer lead to a lease, which gets its own message.
  switch (LeaseStore(*Db()).ReadByBillId(bill, &lease)) {
    case ReadResult::Found:
      // Reloaded because ProvName is taken from the lease, and the edit may have changed its
      // supplier.
      if (EditLease(this, lease.id)) Panel()->RunQuery();
      break;
    case ReadResult::NotFound:
      ShowWarning(this, QStringLiteral("没有找到合同号为[%1]的租赁合同！").arg(bill));
      break;
    case ReadResult::ReadError:
      ShowError(this, QStringLiteral("读取数据库发生错误！"));
      break;
  }
}

/*
 * Shows sales contracts in two lists fed by the same store query: a management window, and a modal
 * chooser that hands back one bill number. In both, the filter bar's state becomes a GridQuery
 * through ContractStore::ListQuery, and the inherited panel runs it to fill the grid. The commands
 * work on the grid's current row and leave the writing to the editing, copying and deletion
 * helpers, whose true result is the signal to update the list. SelectContract opens the chooser
 * and picks up the stored number after it closes.
 */
#include "sales/ContractsWindow.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "sales/ContractDeletion.h"
#include "sales/ContractEditor.h"
#include "sales/ContractFilterBar.h"
#include "sales/ContractStore.h"

namespace {

GridColumn Date(const char* field, const QString& caption) {
  return GridColumn(QLatin1String(field), caption, 78).Format(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

ContractsWindow::ContractsWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmContract"));
  setWindowTitle(QStringLiteral("合同登记与管理"));
  ListPanel* p = Panel();
  filters = new ContractFilterBar(p, {});
  p->SetReadErrorText(QString());  // an empty list, no message

  cmdAdd = p->AddCommand(QStringLiteral("增加(&A)"), [this] { Add(); });
  cmdEdit = p->AddCommand(QStringLiteral("修改(&E)"), [this] { Modify(); });
  cmdCopy = p->AddCommand(QStringLiteral("复制新增(&C)"), [this] { Copy(); });
  cmdDelete = p->AddCommand(QStringLiteral("删除(&D)"), [this] { Delete(); });
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
  cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
  cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
  p->cmdPrint->hide();  // printing is in the list's menu

  // Copy() reads BillID back by this field name, so a rename here and in the query has to reach it
  // too.
  Grid()->SetColumns({
      GridColumn("ID", QStringLiteral("编号")).Hidden(),
      GridColumn("BillID", QStringLiteral("业务号"), 110).FooterText(QStringLiteral("合计")),
      GridColumn("TrueContractNo", QStringLiteral("工商批号"), 90),
      Date("RecDate", QStringLiteral("登记日期")),
      GridColumn("ClientName", QStringLiteral("客户名称"), 170).FooterCount(QStringLiteral("0条")),
      GridColumn("SalerName", QStringLiteral("业务员"), 60),
      Date("PubStart", QStringLiteral("发布日期|开始")),
      Date("PubEnd", QStringLiteral("发布日期|截止")),
      GridColumn("PubContent", QStringLiteral("发布内容简述"), 180),
      GridColumn("Total", QStringLiteral("营业额"), 110)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
      GridColumn("ClientID").Hidden(),
      GridColumn("SalerID").Hidden(),
      GridColumn("PubContentFJName").Hidden(),
  });
  connect(Grid(), &DataGrid::RowActivated, this, [this] { Modify(); });
}

GridQuery ContractsWindow::BuildQuery() {
  // The filter is read from the bar at each call, so a rerun after an edit keeps to what the user
  // has set. The store holds just a reference to the database, which makes a temporary one enough.
  return ContractStore(*Db()).ListQuery(filters->Filter());
}

void ContractsWindow::Add() {
  // -1 takes the place of a stored contract's ID and asks for a new one. The whole query runs
  // again because the new contract has to find its place in the order and may not match the
  // filter.
  if (EditContract(this, -1)) Panel()->RunQuery();
}

void ContractsWindow::Modify() {
  // The row test comes first so that CurrentId() is not asked of an empty list; without a row the
  // command silently does nothing.
  if (Grid()->HasCurrentRow() && EditContract(this, Grid()->CurrentId())) Panel()->RunQuery();
}

void ContractsWindow::Copy() {
  if (!Grid()->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("没有选择可以复制的记录！"));
    return;
  }
  // Copying goes by the bill number, whereas Modify() and Delete() pass the row's ID.
  if (CopyContract(this, Grid()->CurrentValue(QStringLiteral("BillID")).toString()))
    Panel()->RunQuery();
}

void ContractsWindow::Delete() {
  if (!Grid()->HasCurrentRow()) return;
  // A confirmed deletion takes out the one row instead of rerunning the query, so the other loaded
  // rows stay as they are.
  if (AskAndDeleteContract(this, *Db(), Grid()->CurrentId()))
    Grid()->RemoveRow(Grid()->CurrentRow());
}

// ---------------------------------------------------------------- chooser

ContractChooser::ContractChooser(QWidget* parent) : ListDialog(parent) {
  setObjectName(QStringLiteral("frmContractSelect"));
  setWindowTitle(QStringLiteral("选择合同信息"));
  ListPanel* p = Panel();
  ContractFilterBar::Options o;
  o.billLabel = QStringLiteral("合同单号");
  o.approvalNo = false;
  o.periodCheckable = false;  // the last 90 days until the dates change
  filters = new ContractFilterBar(p, o);
  p->SetReadErrorText(QString());
  cmdSelect = p->AddCommand(QStringLiteral("选中(&S)"), [this] { Select(); });
  cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
  p->cmdExcel->hide();
  p->cmdPrint->hide();

  Grid()->SetColumns({
      GridColumn("ID", QStringLiteral("编号"), 50),
      GridColumn("BillID", QStringLiteral("合同单号"), 110),
      Date("RecDate", QStringLiteral("登记日期")),
      GridColumn("ClientName", QStringLiteral("客户名称"), 170),
      GridColumn("SalerName", QStringLiteral("业务员"), 60),
      Date("PubStart", QStringLiteral("发布日期|开始")),
      Date("PubEnd", QStringLiteral("发布日期|截止")),
      GridColumn("PubContent", QStringLiteral("发布内容简述"), 160),
      GridColumn("Total", QStringLiteral("发布费用"), 90).Format(QStringLiteral("0.00")),
      GridColumn("CheckStu", QStringLiteral("结算状态"), 60)
          .Lookup({QStringLiteral("未结算"), QStringLiteral("已结算"), QStringLiteral("未结费")}),
      GridColumn("ClientID").Hidden(),
      GridColumn("SalerID").Hidden(),
      GridColumn("PubContentFJName").Hidden(),
  });
  connect(Grid(), &DataGrid::RowActivated, this, [this] { Select(); });
  resize(900, 520);
}

GridQuery ContractChooser::BuildQuery() {
  return ContractStore(*Db()).ListQuery(filters->Filter());
}

void ContractChooser::Select() {
  if (!Grid()->HasCurrentRow()) return;
  // The number has to be stored before Choose() completes the dialog, since SelectContract reads
  // it right after exec().
  SelBillID = Grid()->CurrentValue(QStringLiteral("BillID")).toString();
  Choose();
}

bool SelectContract(QWidget* parent, QString* billId) {
  // *billId is written on the last path alone: without a database, with a list that is not ready
  // or after a cancel it keeps the caller's value.
  if (!Db()) return false;
  ContractChooser w(parent);
  if (!w.ReadyData()) return false;
  w.exec();
  if (w.IsCancel) return false;
  *billId = w.SelBillID;
  return true;
}

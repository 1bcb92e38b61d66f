/*
 * Shows the leases in a filterable grid and starts adding, changing, copying and deleting them.
 * The filter fields are read afresh by Filter() whenever BuildQuery() turns them into a LeaseStore
 * query, and Reload() has the panel run its query again. The commands hand the work to the lease
 * editor's functions and reload only when these return true, so a cancelled dialog leaves the list
 * as it stands.
 */
#include "leasing/LeasesWindow.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "leasing/LeaseEditor.h"
#include "leasing/LeaseEditorLogic.h"

LeasesWindow::LeasesWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmLoanList"));
  setWindowTitle(QStringLiteral("租赁管理"));

  ListPanel* p = Panel();
  // A list that cannot be read stays empty, without a message.
  p->SetReadErrorText({});
  registered = p->AddDateRange(QStringLiteral("登记时间"));
  editBillId = p->AddFilterEdit(QStringLiteral("业务号"), 120);
  editBillId->setObjectName(QStringLiteral("editBillId"));
  editSupplier = p->AddFilterEdit(QStringLiteral("供应商"), 160);
  editSupplier->setObjectName(QStringLiteral("editSupplier"));

  cmdAdd = p->AddCommand(QStringLiteral("增加(&A)"), [this] { Add(); });
  cmdEdit = p->AddCommand(QStringLiteral("修改(&E)"), [this] { Edit(); });
  cmdCopy = p->AddCommand(QStringLiteral("复制新增(&C)"), [this] { Copy(); });
  cmdDelete = p->AddCommand(QStringLiteral("删除(&D)"), [this] { Delete(); });
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
  cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
  cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
  p->cmdPrint->hide();  // printed from the grid's menu

  DataGrid* g = Grid();
  g->setToolTip(QStringLiteral("鼠标双击编辑客户资料"));
  const QString day = QStringLiteral("yyyy-MM-dd");
  // The names tie the columns to the fields of the query. Copy() reads BillID and Delete() reads
  // FinStu from the current row by these names, so both must stay even if their display changes.
  // FinStu is shown through the lookup: 0 appears as 执行中, 1 as 已完成.
  g->SetColumns({
      GridColumn("ID", "编号").Hidden(),
      GridColumn("ProvID").Hidden(),
      GridColumn("JBRID").Hidden(),
      GridColumn("BillID", "业务号", 120).FooterText(QStringLiteral("合计")),
      GridColumn("RecDate", "登记日期", 84).Format(day),
      GridColumn("ProvName", "供应商", 200).FooterCount(QStringLiteral("0条")),
      GridColumn("LoanStart", "租赁日期|开始", 84).Format(day),
      GridColumn("LoanEnd", "租赁日期|截止", 84).Format(day),
      GridColumn("Total", "租金", 100).Format("0.00").FooterSum(QStringLiteral("0.00")),
      GridColumn("Desp", "备注", 200),
      GridColumn("FinStu", "完成状态", 70)
          .Lookup({QStringLiteral("0"), QStringLiteral("1")},
                  {QStringLiteral("执行中"), QStringLiteral("已完成")}),
      GridColumn("JBRName", "经办人", 70),
  });
  connect(g, &DataGrid::RowActivated, this, [this] { Edit(); });
  resize(1100, 600);
}

LeaseStore::ListFilter LeasesWindow::Filter() const {
  LeaseStore::ListFilter f;
  // With the range inactive, f.registered stays nullopt and sets no date limit. Otherwise the two
  // days go over unchanged, as the store counts both as whole days.
  if (registered.Active())
    f.registered = std::make_pair(registered.from->date(), registered.to->date());
  f.billId = editBillId->text();
  f.supplier = editSupplier->text();
  return f;
}

GridQuery LeasesWindow::BuildQuery() {
  // Without a database the query is empty, and the null pointer is never dereferenced.
  if (!Db()) return {};
  return LeaseStore(*Db()).ListQuery(Filter());
}

void LeasesWindow::Reload(int locateId) {
  Panel()->RunQuery();
  // The default of 0 skips the search for a row; only Edit() passes an ID, to return to the lease
  // just changed.
  if (locateId > 0) Grid()->LocateId(locateId);
}

void LeasesWindow::Add() {
  if (EditLease(this, -1)) Reload();
}

void LeasesWindow::Edit() {
  if (!Grid()->HasCurrentRow()) return;
  // Read before the editor opens, so that the reload looks for the same lease whatever happens to
  // the grid's current row meanwhile.
  const int id = Grid()->CurrentId();
  if (EditLease(this, id)) Reload(id);
}

void LeasesWindow::Copy() {
  if (!Grid()->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("没有选择可以复制的记录！"));
    return;
  }
  // The source lease is named by its bill number here, not by its ID as in Edit().
  if (CopyLease(this, Grid()->CurrentValue(QStringLiteral("BillID")).toString())) Reload();
}

void LeasesWindow::Delete() {
  if (!Grid()->HasCurrentRow() || !Db()) return;
  // This is the state as the list last loaded it, so a payment booked since then does not show in
  // it.
  const bool finished = Grid()->CurrentValue(QStringLiteral("FinStu")).toInt() == 1;
  if (DeleteLeaseAsking(
          this, *Db(), Grid()->CurrentId(), finished,
          QStringLiteral("您确认删除选定租赁合同资料吗？\r该租赁合同对应的支付记录也将一并删除！")))
    Reload();
}

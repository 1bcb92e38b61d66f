/*
 * Lists the production orders matching the filters and starts the commands on the current row.
 * BuildQuery turns the filter fields into the store's list query; adding, changing, settling and
 * discarding each run the query again, but only after something was really saved. The current
 * row's CheckStu value decides through UpdateButtons whether discarding and settling are offered,
 * and both commands check their button again before acting.
 */
#include "production/ProductionOrdersWindow.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "production/ProductionOrderEditor.h"
#include "production/ProductionStore.h"

namespace {

// Shared layout of the day columns, which show the date without its time.
GridColumn Date(const char* field, const QString& caption) {
  return GridColumn(QLatin1String(field), caption, 80).Format(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

ProductionOrdersWindow::ProductionOrdersWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmSCList"));
  setWindowTitle(QStringLiteral("设计制作登记管理"));
  ListPanel* p = Panel();
  period = p->AddDateRange(QStringLiteral("制单日期"), false, 90);
  editBillId = p->AddFilterEdit(QStringLiteral("单号"));
  editClient = p->AddFilterEdit(QStringLiteral("顾客名称"), 140);
  editContractNo = p->AddFilterEdit(QStringLiteral("合同单号"));
  editContractNo->setToolTip(QStringLiteral("对应的发布合同号"));
  p->SetReadErrorText(QString());  // an empty list, no message

  cmdAdd = p->AddCommand(QStringLiteral("增加(&A)"), [this] { Add(); });
  cmdEdit = p->AddCommand(QStringLiteral("修改(&E)"), [this] { Modify(); });
  cmdDiscard = p->AddCommand(QStringLiteral("删除"), [this] { Discard(); });
  cmdSettle = p->AddCommand(QStringLiteral("结算(&J)"), [this] { Settle(); });
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
  cmdDiscard->setObjectName(QStringLiteral("cmdDelete"));
  cmdSettle->setObjectName(QStringLiteral("cmdSettle"));
  p->cmdPrint->hide();  // printing is in the list's menu

  Grid()->SetColumns({
      // Hidden from the user, but the commands need the order's id to tell the editor and the
      // store which order is meant.
      GridColumn("ID", QStringLiteral("编号")).Hidden(),
      GridColumn("BillID", QStringLiteral("单号"), 110).FooterText(QStringLiteral("合计")),
      GridColumn("SalerName", QStringLiteral("业务经办"), 70),
      GridColumn("ClientName", QStringLiteral("顾客"), 170).FooterCount(QStringLiteral("0条")),
      Date("RecDate", QStringLiteral("制单日期")),
      Date("FinDate", QStringLiteral("完工日期")),
      GridColumn("Total", QStringLiteral("总金额"), 100)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
      GridColumn("FinDesp", QStringLiteral("交货要求"), 140),
      GridColumn("SetupDesp", QStringLiteral("安装要求"), 140),
      GridColumn("CheckStu", QStringLiteral("结算状态"), 64)
          .Lookup({QStringLiteral("0"), QStringLiteral("1")},
                  {QStringLiteral("未结算"), QStringLiteral("已结算")}),
      GridColumn("WasteStu", QStringLiteral("废弃"), 40)
          .Lookup({QStringLiteral("0"), QStringLiteral("1")}, {QString(), QStringLiteral("√")}),
      GridColumn("Desp", QStringLiteral("备注"), 140),
      GridColumn("ContractNo", QStringLiteral("发布合同号"), 110),
  });
  // Activating a row opens the order just as the edit button does.
  connect(Grid(), &DataGrid::RowActivated, this, [this] { Modify(); });
  connect(Grid(), &DataGrid::CurrentRowChanged, this, [this] { UpdateButtons(); });
  // A reload can change the current row's state, for instance after settling, so the buttons are
  // judged again here as well as when another row is selected.
  connect(Grid(), &DataGrid::Reloaded, this, [this] { UpdateButtons(); });
}

GridQuery ProductionOrdersWindow::BuildQuery() {
  return ProductionStore(*Db()).OrderListQuery({period.from->date(), period.to->date(),
                                                editBillId->text(), editClient->text(),
                                                editContractNo->text()});
}

// Discard and settle are open only to unsettled orders. With no current row both are off, and the
// && keeps the cell from being read. The edit button is left alone, since a settled order can
// still be opened to look at.
void ProductionOrdersWindow::UpdateButtons() {
  const bool open =
      Grid()->HasCurrentRow() && Grid()->CurrentValue(QStringLiteral("CheckStu")).toInt() == 0;
  cmdDiscard->setEnabled(open);
  cmdSettle->setEnabled(open);
}

void ProductionOrdersWindow::Add() {
  // The id -1 asks the editor for a new order. Leaving it without saving returns false and spares
  // the reload.
  if (EditProductionOrder(this, -1)) Panel()->RunQuery();
}

// Settled orders come through here too; the editor shows them without a save button, so the call
// returns false and the list is not reloaded.
void ProductionOrdersWindow::Modify() {
  if (Grid()->HasCurrentRow() && EditProductionOrder(this, Grid()->CurrentId()))
    Panel()->RunQuery();
}

// Switches the discarded mark in both directions: WasteStu 1 asks about restoring and writes
// false, anything else asks about discarding and writes true. The row stays in the database either
// way.
void ProductionOrdersWindow::Discard() {
  if (!Grid()->HasCurrentRow() || !cmdDiscard->isEnabled()) return;
  const bool discarded = Grid()->CurrentValue(QStringLiteral("WasteStu")).toInt() == 1;
  if (!Prompt().Confirm(this, discarded ? QStringLiteral("您确认还原选定制作单吗？")
                                        : QStringLiteral("您确认废弃选定制作单吗？")))
    return;
  QString error;
  // On failure the list is not reloaded, so it goes on showing the state before the attempt.
  if (!ProductionStore(*Db()).SetDiscarded(Grid()->CurrentId(), !discarded, &error)) {
    ShowError(this, QStringLiteral("存储数据发生错误！") + u'\n' + error);
    return;
  }
  Panel()->RunQuery();
}

void ProductionOrdersWindow::Settle() {
  // The enabled check repeats the rule of UpdateButtons for calls that do not come from a click.
  if (!Grid()->HasCurrentRow() || !cmdSettle->isEnabled()) return;
  if (SettleProductionOrder(this, Grid()->CurrentId())) Panel()->RunQuery();
}

// The maximising is applied to the MDI frame around the window, not to the window itself; if no
// window was opened, nothing happens.
void ShowProductionOrders() {
  if (auto* w = OpenChild<ProductionOrdersWindow>())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
}

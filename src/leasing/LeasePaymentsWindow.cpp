/*
 * Shows leases in the upper grid and the payments of the current lease in the lower one, and keeps
 * the two in step. LoadRows fills the upper grid from LeaseStore::LoadReminders using Filter; a
 * change of current row or a reload leads to ShowPayments, which queries by the lease's number.
 * The commands work on the current rows and finish in Reload, which queries again and tries to
 * return to the same lease and payment.
 */
#include "leasing/LeasePaymentsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "leasing/LeaseEditor.h"
#include "leasing/LeaseEditorLogic.h"
#include "leasing/LeasePaymentEditor.h"

namespace {

// The order matters: Filter casts the combo index to LeaseStore::State, and LoadReminders compares
// that number with FinStu, so the first two entries must stay at 0 for in progress and 1 for
// finished.
const QStringList kStateItems{QStringLiteral("执行中"), QStringLiteral("已完成"),
                              QStringLiteral("全部")};

GridColumn StateColumn() {
  return GridColumn("FinStu", "完成状态", 70)
      .Lookup({QStringLiteral("0"), QStringLiteral("1")},
              {QStringLiteral("执行中"), QStringLiteral("已完成")});
}

}  // namespace

LeasePaymentsWindow::LeasePaymentsWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmLoanPayHint"));
  setWindowTitle(QStringLiteral("付款提醒与登记"));

  ListPanel* p = Panel();
  p->SetReadErrorText({});  // the lists stay empty, without a message
  registered = p->AddDateRange(QStringLiteral("登记时间"));
  cmbState = p->AddFilterCombo(QStringLiteral("执行状态"), kStateItems, 0);
  cmbState->setObjectName(QStringLiteral("cmbState"));
  chkDueNow = p->AddFilterCheck(QStringLiteral("需要马上付款"));
  chkDueNow->setObjectName(QStringLiteral("chkDueNow"));
  editBillId = p->AddFilterEdit(QStringLiteral("业务号"), 120);
  editBillId->setObjectName(QStringLiteral("editBillId"));
  editSupplier = p->AddFilterEdit(QStringLiteral("供应商"), 160);
  editSupplier->setObjectName(QStringLiteral("editSupplier"));

  cmdEditLease = p->AddCommand(QStringLiteral("查看/修改(&E)"), [this] { EditLease(); });
  cmdDeleteLease = p->AddCommand(QStringLiteral("删除(&D)"), [this] { DeleteLease(); });
  cmdAddPayment = p->AddCommand(QStringLiteral("新增付款"), [this] { AddPayment(); });
  cmdEditPayment = p->AddCommand(QStringLiteral("修改付款"), [this] { EditPayment(); });
  cmdDeletePayment = p->AddCommand(QStringLiteral("删除付款"), [this] { DeletePayment(); });
  cmdEditLease->setObjectName(QStringLiteral("cmdEditLease"));
  cmdDeleteLease->setObjectName(QStringLiteral("cmdDeleteLease"));
  cmdAddPayment->setObjectName(QStringLiteral("cmdAddPayment"));
  cmdEditPayment->setObjectName(QStringLiteral("cmdEditPayment"));
  cmdDeletePayment->setObjectName(QStringLiteral("cmdDeletePayment"));
  p->cmdPrint->hide();  // printed from the grid's menu

  const QString day = QStringLiteral("yyyy-MM-dd");
  const QString money = QStringLiteral("0.00");
  DataGrid* g = Grid();
  // The field names are result columns of LoadReminders. Some are also read back by name, BillID
  // to find the payments and FinStu when a lease is deleted, so renaming one means changing the
  // SQL and those reads too.
  g->SetColumns({
      GridColumn("ID", "编号").Hidden(),
      GridColumn("ProvID").Hidden(),
      GridColumn("JBRID").Hidden(),
      GridColumn("BillID", "业务号", 120).FooterText(QStringLiteral("合计")),
      GridColumn("RecDate", "登记日期", 84).Format(day),
      GridColumn("ProvName", "供应商", 180).FooterCount(QStringLiteral("0条")),
      GridColumn("LoanStart", "租赁日期|开始", 84).Format(day),
      GridColumn("LoanEnd", "租赁日期|截止", 84).Format(day),
      GridColumn("Total", "租金", 96).Format(money).FooterSum(money),
      GridColumn("HasRcv", "已付", 96).Format(money).FooterSum(money),
      GridColumn("NeedPay", "待付", 96).Format(money).FooterSum(money),
      GridColumn("ZFDate", "即将支付|支付日期", 84).Format(day),
      GridColumn("ZFTotal", "即将支付|支付金额", 90).Format(money),
      GridColumn("ZFDesp", "即将支付|支付说明", 100),
      StateColumn(),
      GridColumn("JBRName", "经办人", 70),
      GridColumn("Desp", "备注", 160),
  });
  connect(g, &DataGrid::RowActivated, this, [this] { EditLease(); });
  connect(g, &DataGrid::CurrentRowChanged, this, [this] { ShowPayments(); });
  // Reloaded is connected as well, so the lower grid is refreshed after a reload even if the
  // current row did not change.
  connect(g, &DataGrid::Reloaded, this, [this] { ShowPayments(); });

  paymentsBox = new QGroupBox(this);
  paymentsGrid = new DataGrid(paymentsBox);
  paymentsGrid->setObjectName(QStringLiteral("paymentsGrid"));
  paymentsGrid->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("BillID", "付款单号", 130).FooterText(QStringLiteral("合计")),
      GridColumn("BillType", "业务类型", 80)
          .Lookup({QStringLiteral("0"), QStringLiteral("1")},
                  {QStringLiteral("首次收款"), QStringLiteral("应收回款")}),
      GridColumn("OcrTime", "付款日期", 120).Format("yyyy-MM-dd hh:mm"),
      GridColumn("HKTotal", "付款金额", 100).Format(money).FooterSum(money),
      GridColumn("Desp", "备注", 240),
  });
  connect(paymentsGrid, &DataGrid::RowActivated, this, [this] { EditPayment(); });
  auto* box = new QVBoxLayout(paymentsBox);
  box->setContentsMargins(4, 4, 4, 4);
  box->addWidget(paymentsGrid);
  p->Body()->addWidget(paymentsBox);
  p->Body()->setStretchFactor(0, 3);
  p->Body()->setStretchFactor(1, 1);
  resize(1240, 680);
}

LeaseStore::ReminderFilter LeasePaymentsWindow::Filter() const {
  LeaseStore::ReminderFilter f;
  if (registered.Active())
    f.registered = std::make_pair(registered.from->date(), registered.to->date());
  f.billId = editBillId->text();
  f.supplier = editSupplier->text();
  // currentIndex is -1 when nothing is chosen; the clamp turns that into 0, in progress.
  f.state = static_cast<LeaseStore::State>(std::clamp(cmbState->currentIndex(), 0, 2));
  f.dueSoon = chkDueNow->isChecked();
  f.today = Dates::CurrentDate();
  f.hintDays = App().para.rentHintDays;
  return f;
}

// Nothing happens when the box already has the wanted state, so no further query is started from
// here. ShowLeasePayments uses this call both to tick the box and to clear it.
void LeasePaymentsWindow::SetDueNow(bool on) {
  if (chkDueNow->isChecked() == on) return;
  chkDueNow->setChecked(on);  // ticking reloads
}

bool LeasePaymentsWindow::LoadRows(GridDataset* rows, QString* error) {
  if (!Db()) return false;
  return LeaseStore(*Db()).LoadReminders(Filter(), rows, error);
}

void LeasePaymentsWindow::ShowPayments() {
  const QString bill = Grid()->HasCurrentRow()
                           ? Grid()->CurrentValue(QStringLiteral("BillID")).toString()
                           : QString();
  paymentsBox->setTitle(QStringLiteral("合同 [") + bill + QStringLiteral(" ]的付款记录！"));
  if (bill.isEmpty() || !Db()) {
    paymentsGrid->Close();
    return;
  }
  // On a failed query the grid is closed, so the previous lease's payments don't stay under the
  // new title.
  if (!paymentsGrid->Open(LeaseStore(*Db()).PaymentsQuery(bill))) paymentsGrid->Close();
}

// The current payment's ID is noted before RunQuery, because the reload refreshes the lower grid
// and can lose its position. The lease must be found again and its payments shown before that
// payment can be located. A leaseId of 0 means there is no lease to return to, as after a
// deletion.
void LeasePaymentsWindow::Reload(int leaseId) {
  const int payment = paymentsGrid->HasCurrentRow() ? paymentsGrid->CurrentId() : 0;
  Panel()->RunQuery();
  if (leaseId > 0) Grid()->LocateId(leaseId);
  ShowPayments();
  if (payment > 0) paymentsGrid->LocateId(payment);
}

void LeasePaymentsWindow::EditLease() {
  if (!Grid()->HasCurrentRow()) return;
  const int id = Grid()->CurrentId();
  // The leading :: reaches the free function; without it the name would mean this member, which
  // takes no arguments.
  if (::EditLease(this, id)) Reload(id);
}

void LeasePaymentsWindow::DeleteLease() {
  if (!Grid()->HasCurrentRow() || !Db()) return;
  const bool finished = Grid()->CurrentValue(QStringLiteral("FinStu")).toInt() == 1;
  if (DeleteLeaseAsking(
          this, *Db(), Grid()->CurrentId(), finished,
          QStringLiteral("您确认删除选定合同资料吗？\r该合同对应的付款记录也将一并删除！")))
    Reload(0);
}

void LeasePaymentsWindow::AddPayment() {
  if (!Grid()->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("请首先选择付款的合同"));
    return;
  }
  const int id = Grid()->CurrentId();
  // Here -1 asks for a new payment. The result is true once the dialog has opened, so the list is
  // reloaded even after a cancel.
  if (EditLeasePayment(this, -1, Grid()->CurrentValue(QStringLiteral("BillID")).toString()))
    Reload(id);
}

void LeasePaymentsWindow::EditPayment() {
  if (!Grid()->HasCurrentRow() || !paymentsGrid->HasCurrentRow()) return;
  const int id = Grid()->CurrentId();
  if (EditLeasePayment(this, paymentsGrid->CurrentId(),
                       Grid()->CurrentValue(QStringLiteral("BillID")).toString()))
    Reload(id);
}

void LeasePaymentsWindow::DeletePayment() {
  if (!paymentsGrid->HasCurrentRow() || !Db()) return;
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定合同付款记录吗？"))) return;
  QString error;
  // A failed delete is reported, and the reload below still runs, so the grids are filled again
  // from what the database now holds.
  if (!LeaseStore(*Db()).DeletePayment(paymentsGrid->CurrentId(), &error))
    ShowError(this, QStringLiteral("删除付款记录失败！") + u'\n' + error);
  Reload(Grid()->CurrentId());
}

LeasePaymentsWindow* ShowLeasePayments(bool dueNow) {
  LeasePaymentsWindow* w = OpenChild<LeasePaymentsWindow>();
  if (w) w->SetDueNow(dueNow);
  return w;
}

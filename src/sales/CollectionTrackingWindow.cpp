/*
 * Shows sales contracts in the upper grid and the receipts of the current one in the lower. A
 * changed filter runs the query again, for which LoadRows passes CurrentFilter to CollectionStore;
 * a moved row or a reload then makes ShowReceipts fetch the receipts by the contract's bill
 * number. Receipt commands end in Requery, because received sums, open amounts and the finished
 * state all follow the receipts. Contract commands query again only when their dialog reports a
 * change, and a deletion just takes the row out.
 */
#include "sales/CollectionTrackingWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "sales/CollectionAgreementWindow.h"
#include "sales/ContractDeletion.h"
#include "sales/ContractEditor.h"
#include "sales/ContractFilterBar.h"
#include "sales/ReceiptEditor.h"

namespace {

GridColumn Amount(const char* field, const QString& caption) {
  return GridColumn(QLatin1String(field), caption, 100)
      .Format(QStringLiteral("0.00"))
      .FooterSum(QStringLiteral("0.00"));
}

// Shows the date alone. The time of day that OcrTime carries still decides the order of receipts
// received on one day.
GridColumn Day(const char* field, const QString& caption) {
  return GridColumn(QLatin1String(field), caption, 78).Format(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

CollectionTrackingWindow::CollectionTrackingWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmContractTrack"));
  setWindowTitle(QStringLiteral("合同回款跟踪"));
  ListPanel* p = Panel();
  filters = new ContractFilterBar(p, {});
  // CurrentFilter decodes these entries by position, so their order must stay: 0 and 1 are the
  // FinStu values themselves, 2 stands for both.
  cmbState = p->AddFilterCombo(
      QStringLiteral("执行状态"),
      {QStringLiteral("执行中"), QStringLiteral("已完成"), QStringLiteral("全部")});
  cmbState->setObjectName(QStringLiteral("cmbFinStu"));
  chkDueNow = p->AddFilterCheck(QStringLiteral("需要马上收款"));
  chkDueNow->setObjectName(QStringLiteral("chkNeedSK"));
  p->SetReadErrorText(QString());

  cmdNewReceipt = p->AddCommand(QStringLiteral("新增回款"), [this] { NewReceipt(); });
  cmdModifyReceipt = p->AddCommand(QStringLiteral("修改回款"), [this] { ModifyReceipt(); });
  cmdDeleteReceipt = p->AddCommand(QStringLiteral("删除回款"), [this] { DeleteReceipt(); });
  cmdAgreement = p->AddCommand(QStringLiteral("变更收款约定与确认"), [this] { ChangeAgreement(); });
  cmdModifyContract = p->AddCommand(QStringLiteral("修改合同"), [this] { ModifyContract(); });
  cmdDeleteContract = p->AddCommand(QStringLiteral("删除合同"), [this] { DeleteContract(); });
  p->cmdExcel->setText(QStringLiteral("发送E&xcel"));

  // BillID is read back by name to find and create receipts, so it has to remain among the
  // columns. The texts of the FinStu lookup go by position: 0 is 执行中, 1 is 已完成.
  Grid()->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("BillID", QStringLiteral("业务号"), 110).FooterText(QStringLiteral("合计")),
      Day("RecDate", QStringLiteral("登记日期")),
      GridColumn("ClientName", QStringLiteral("客户名称"), 160).FooterCount(QStringLiteral("0条")),
      GridColumn("SalerName", QStringLiteral("业务员"), 60),
      Day("PubStart", QStringLiteral("发布日期|开始")),
      Day("PubEnd", QStringLiteral("发布日期|截止")),
      GridColumn("PubContent", QStringLiteral("发布内容简述"), 150),
      Amount("Total", QStringLiteral("营业额")),
      Amount("HasRcv", QStringLiteral("已收金额")),
      Amount("NeedRcv", QStringLiteral("应收帐款")),
      GridColumn("SKDesp", QStringLiteral("即将收款|收款说明"), 70),
      Day("SKDate", QStringLiteral("即将收款|收款日期")),
      Amount("SKTotal", QStringLiteral("即将收款|收款金额")),
      GridColumn("FinStu", QStringLiteral("执行状态"), 60)
          .Lookup({QStringLiteral("执行中"), QStringLiteral("已完成")}),
      GridColumn("ProjectStu", QStringLiteral("工程状况"), 120),
      GridColumn("Desp", QStringLiteral("备注"), 120),
      GridColumn("TrueContractNo", QStringLiteral("工商批号")).Hidden(),
      GridColumn("ClientID").Hidden(),
      GridColumn("SalerID").Hidden(),
      GridColumn("PubContentFJName").Hidden(),
  });

  receiptsBox = new QGroupBox(this);
  receiptsGrid = new DataGrid(receiptsBox);
  receiptsGrid->setObjectName(QStringLiteral("receiptsGrid"));
  receiptsGrid->SetMultiSelect(true);
  receiptsGrid->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("BillID", QStringLiteral("回款单号"), 110).FooterText(QStringLiteral("合计")),
      GridColumn("BillType", QStringLiteral("业务类型"), 70)
          .Lookup({QStringLiteral("首次收款"), QStringLiteral("应收回款")}),
      Day("OcrTime", QStringLiteral("回款日期")),
      Amount("HKTotal", QStringLiteral("回款金额")),
      GridColumn("ProjectStu", QStringLiteral("工程情况"), 160),
      GridColumn("Desp", QStringLiteral("备注"), 160),
  });
  auto* box = new QVBoxLayout(receiptsBox);
  box->setContentsMargins(4, 4, 4, 4);
  box->addWidget(receiptsGrid);
  p->Body()->addWidget(receiptsBox);
  // The indexes count the splitter's children: 0 is the contract list, 1 the receipts box just
  // added. Extra space is shared three to one between them.
  p->Body()->setStretchFactor(0, 3);
  p->Body()->setStretchFactor(1, 1);

  // Connected after the entries were filled in, so that building the window does not set off
  // queries.
  connect(cmbState, &QComboBox::currentIndexChanged, p, &ListPanel::RunQuery);
  connect(chkDueNow, &QCheckBox::toggled, p, &ListPanel::RunQuery);
  connect(Grid(), &DataGrid::RowActivated, this, [this] { ModifyContract(); });
  connect(Grid(), &DataGrid::CurrentRowChanged, this, [this] { ShowReceipts(); });
  // A reload can put a different contract in the current row, so the receipts have to follow it as
  // they follow a move.
  connect(Grid(), &DataGrid::Reloaded, this, [this] { ShowReceipts(); });
  connect(receiptsGrid, &DataGrid::RowActivated, this, [this] { ModifyReceipt(); });
  // Gives the title and the lower grid their empty state before the first query.
  ShowReceipts();
}

TrackingFilter CollectionTrackingWindow::CurrentFilter() const {
  TrackingFilter f;
  f.list = filters->Filter();
  const int state = cmbState->currentIndex();
  // Anything but the first two entries lists both states, a combo without a selection (index -1)
  // included.
  f.finished = state == 0 ? 0 : state == 1 ? 1 : -1;
  // Unchecked, dueBy stays an invalid date, which means no limit. Checked with 7 hint days on 10
  // March, it becomes 17 March, and instalments due during that day still count.
  if (chkDueNow->isChecked()) f.dueBy = Dates::CurrentDate().addDays(App().para.collectionHintDays);
  return f;
}

// Delivers finished rows instead of a query, since LoadTracking matches receipts and instalments
// to the contracts in memory.
bool CollectionTrackingWindow::LoadRows(GridDataset* rows, QString* error) {
  return CollectionStore(*Db()).LoadTracking(CurrentFilter(), rows, error);
}

void CollectionTrackingWindow::ShowReceipts() {
  const QString billId = Grid()->HasCurrentRow()
                             ? Grid()->CurrentValue(QStringLiteral("BillID")).toString()
                             : QString();
  receiptsBox->setTitle(QStringLiteral("合同 [%1 ]的回款记录！").arg(billId));
  // Tested from left to right: without a number or a connection nothing is opened. A failed Open
  // ends in the empty grid too, so the previous contract's receipts cannot stay under the new
  // title.
  if (billId.isEmpty() || !Db() ||
      !receiptsGrid->Open(Db()->Connection(), CollectionStore(*Db()).ReceiptsOfContract(billId)))
    receiptsGrid->OpenEmpty(
        {"ID", "BillID", "BillType", "OcrTime", "HKTotal", "ProjectStu", "Desp"});
}

void CollectionTrackingWindow::Requery() {
  // Taken before the query, which replaces the rows and may move the current one.
  const int id = Grid()->CurrentId();
  Panel()->RunQuery();
  // The contract may have left the list: with 执行中 chosen, a receipt that reaches its total makes
  // it finished, and there is no row to return to.
  if (id > 0) Grid()->LocateId(id);
  // Reads the receipts even if finding the contract again raised no row signal.
  ShowReceipts();
}

void CollectionTrackingWindow::NewReceipt() {
  if (!Grid()->HasCurrentRow()) {
    ShowWarning(this, QStringLiteral("请首先选择回款的合同"));
    return;
  }
  // -1 marks a receipt never saved; it gets its ID and number on saving. The contract is handed
  // over by number, the only link a receipt has to it.
  EditReceipt(this, -1, Grid()->CurrentValue(QStringLiteral("BillID")).toString());
  Requery();
}

void CollectionTrackingWindow::ModifyReceipt() {
  if (!receiptsGrid->HasCurrentRow()) return;
  // The ID comes from the lower grid and the number from the upper one. They belong together
  // because ShowReceipts fills the lower grid for the current contract.
  EditReceipt(this, receiptsGrid->CurrentId(),
              Grid()->CurrentValue(QStringLiteral("BillID")).toString());
  Requery();
}

void CollectionTrackingWindow::DeleteReceipt() {
  if (!receiptsGrid->HasCurrentRow()) return;
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定合同回款记录吗？"))) return;
  QString error;
  // After a failure the lists are read again as well, so they show what is really stored. A
  // receipt someone else already deleted is no failure and simply disappears.
  if (!CollectionStore(*Db()).DeleteReceipt(receiptsGrid->CurrentId(), &error))
    ShowError(this, QStringLiteral("删除回款记录失败！\n") + error);
  Requery();
}

void CollectionTrackingWindow::ChangeAgreement() {
  if (!Grid()->HasCurrentRow()) return;
  // Changed instalments alter the 即将收款 columns and can take the contract out of the 需要马上收款 list.
  if (EditCollectionAgreement(this, Grid()->CurrentId())) Requery();
}

void CollectionTrackingWindow::ModifyContract() {
  if (Grid()->HasCurrentRow() && EditContract(this, Grid()->CurrentId())) Requery();
}

void CollectionTrackingWindow::DeleteContract() {
  if (!Grid()->HasCurrentRow()) return;
  if (AskAndDeleteContract(this, *Db(), Grid()->CurrentId())) {
    // Removing the single row spares a full query and leaves the other rows as they were. The
    // receipts are then shown for whichever row is current now.
    Grid()->RemoveRow(Grid()->CurrentRow());
    ShowReceipts();
  }
}

void ShowCollectionTracking(bool dueNow) {
  // setChecked signals only a real change, so a window already showing the wanted state is not
  // queried from here. With dueNow false, a box left checked earlier is cleared.
  if (auto* w = OpenChild<CollectionTrackingWindow>()) w->chkDueNow->setChecked(dueNow);
}

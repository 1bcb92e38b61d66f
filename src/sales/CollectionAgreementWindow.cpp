/*
 * Shows one contract's instalments in a dialog and leaves the editing to the CollectionAgreement
 * it owns. The caller sets SelID, then ReadyData loads the contract and fills the head fields and
 * the grid. Each command that succeeds rebuilds the grid from the logic's items, and the hidden
 * Index column ties a grid row to its position among them. IsCancel stays true until a save
 * succeeds.
 */
#include "sales/CollectionAgreementWindow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/FormKit.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"

// Db() is dereferenced here, so the database must be there before the window is built;
// EditCollectionAgreement checks that.
CollectionAgreementWindow::CollectionAgreementWindow(QWidget* parent)
    : QDialog(parent), logic_(*Db()) {
  setObjectName(QStringLiteral("frmContractSKEnt"));
  setWindowTitle(QStringLiteral("合同收款约定变更与确认"));
  auto* head = new QGroupBox(this);
  editBillId = FormKit::ShownField(head, "EditBillID");
  editClient = FormKit::ShownField(head, "EditClient");
  editContent = FormKit::ShownField(head, "EditPubContent");
  editTotal = FormKit::ShownField(head, "EditTotal");
  editTotal->setAlignment(Qt::AlignRight);
  FormKit::FormGrid form(head, 2);
  form.Field(QStringLiteral("业 务 号："), editBillId)
      .Field(QStringLiteral("客户名称："), editClient)
      .Field(QStringLiteral("内容简述："), editContent)
      .Field(QStringLiteral("总 金 额："), editTotal);

  auto* items = new QGroupBox(QStringLiteral("分期收款约定"), this);
  grid = new DataGrid(items);
  grid->setObjectName(QStringLiteral("scheduleGrid"));
  grid->SetColumns({
      GridColumn("Index").Hidden(),
      GridColumn("SKDesp", QStringLiteral("收款说明"), 150)
          .FooterCount(QStringLiteral("合计分0次")),
      GridColumn("SKDate", QStringLiteral("约定收款日期"), 100)
          .Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn("SKTotal", QStringLiteral("收款金额"), 100)
          .Format(QStringLiteral("0.00"))
          .FooterSum(QStringLiteral("0.00")),
      GridColumn("DealStu", QStringLiteral("状态"), 70)
          .Lookup({QStringLiteral("未回款"), QStringLiteral("已回款")}),
  });
  grid->SetKeyField(QStringLiteral("Index"));
  // The rows keep the order of the items, which is also the order Index counts in.
  grid->SetTitleSort(false);
  cmdAdd = FormKit::Button(items, "增加", "cmdAdd");
  cmdModify = FormKit::Button(items, "修改", "cmdModify");
  cmdDelete = FormKit::Button(items, "删除", "cmdDelete");
  cmdConfirm = FormKit::Button(items, "回款确认", "cmdConfirm");
  auto* itemsLayout = new QVBoxLayout(items);
  itemsLayout->addWidget(grid);
  itemsLayout->addLayout(FormKit::ButtonRow({cmdAdd, cmdModify, cmdDelete, cmdConfirm}));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(head);
  layout->addWidget(items, 1);
  const FormKit::SaveCancelBar bar =
      FormKit::AddSaveCancelBar(this, QStringLiteral("保存(&S)"), "cmdEnsure", [this] {
        // A failed save returns false with IsCancel still true, and the edits stay in logic_.
        if (!logic_.Save(this)) return false;
        IsCancel = false;
        return true;
      });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);

  connect(cmdAdd, &QPushButton::clicked, this, [this] {
    // Adding needs no current row, so it does not go through Run.
    if (logic_.Add(this)) ShowItems();
  });
  connect(cmdModify, &QPushButton::clicked, this, [this] { Run(&CollectionAgreement::Modify); });
  // Activating a row does not depend on the button being enabled; CanChange inside Modify is what
  // refuses a collected instalment here.
  connect(grid, &DataGrid::RowActivated, this, [this] { Run(&CollectionAgreement::Modify); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { Run(&CollectionAgreement::Delete); });
  connect(cmdConfirm, &QPushButton::clicked, this, [this] { Run(&CollectionAgreement::Confirm); });
  connect(grid, &DataGrid::CurrentRowChanged, this, [this] { UpdateCommands(); });
  resize(600, 440);
}

bool CollectionAgreementWindow::ReadyData() {
  if (!logic_.Open(this, SelID)) return false;
  const ContractHeader& c = logic_.Contract();
  // The head fields are filled once, since the commands change only the instalments.
  editBillId->setText(c.billId);
  editClient->setText(c.clientName);
  editContent->setText(c.content);
  editTotal->setText(QString::number(c.total, 'f', 2));
  ShowItems();
  return true;
}

int CollectionAgreementWindow::CurrentItem() const {
  return grid->HasCurrentRow() ? grid->CurrentValue(QStringLiteral("Index")).toInt() : -1;
}

void CollectionAgreementWindow::Run(bool (CollectionAgreement::*command)(QWidget*, int)) {
  // False means the command was refused or cancelled, so the grid is left as it is.
  if ((logic_.*command)(this, CurrentItem())) ShowItems();
}

void CollectionAgreementWindow::ShowItems() {
  // Read before SetDataset replaces the rows the position comes from.
  const int keep = CurrentItem();
  GridDataset rows;
  rows.Reset({"Index", "SKDesp", "SKDate", "SKTotal", "DealStu"});
  const auto& items = logic_.Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    rows.AppendRow({i, items[i].desp, items[i].date, items[i].amount, items[i].collected});
  grid->SetDataset(std::move(rows));
  // Deleting the last of three items leaves keep at 2 and two items, so min(2, 1) selects the new
  // last row. Otherwise the same position stays current.
  if (keep >= 0) grid->LocateId(std::min(keep, static_cast<int>(items.size()) - 1));
  // Called directly because a confirmed item can stay at the same position while its buttons have
  // to be disabled.
  UpdateCommands();
}

void CollectionAgreementWindow::UpdateCommands() {
  const bool open = logic_.CanChange(CurrentItem());
  for (QPushButton* b : {cmdModify, cmdDelete, cmdConfirm}) b->setEnabled(open);
}

bool EditCollectionAgreement(QWidget* parent, int contractId) {
  if (!Db()) return false;
  // SelID has to be set before ReadyData runs, because that is where the contract is read.
  return OpenModal<CollectionAgreementWindow>(
      parent, [&](CollectionAgreementWindow& w) { w.SelID = contractId; });
}

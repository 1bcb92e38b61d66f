/*
 * Lists sales contracts with their costs and margin, and edits the costs of one contract in a
 * modal dialog. EditContractCosts gives the dialog its contract ID, ReadyData fills the fields
 * from the store and keeps the costs as read, and SaveData sends the fields together with that
 * copy, so that a change by another user in between is noticed. When the dialog reports a save,
 * the list runs its query again, as the total and margin are derived from the costs.
 */
#include "sales/ContractCostsWindow.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "sales/ContractEditor.h"
#include "sales/ContractFilterBar.h"

namespace {

GridColumn Amount(const char* field, const QString& caption) {
  return GridColumn(QLatin1String(field), caption, 90)
      .Format(QStringLiteral("0.00"))
      .FooterSum(QStringLiteral("0.00"));
}

}  // namespace

ContractCostsWindow::ContractCostsWindow(QWidget* parent) : ListWindow(parent) {
  setObjectName(QStringLiteral("frmContractCB"));
  setWindowTitle(QStringLiteral("合同成本登记与核算"));
  ListPanel* p = Panel();
  filters = new ContractFilterBar(p, {});
  p->SetReadErrorText(QString());
  cmdSetCosts = p->AddCommand(QStringLiteral("设定成本(&E)"), [this] { SetCosts(); });
  cmdViewContract = p->AddCommand(QStringLiteral("查看合同"), [this] { ViewContract(); });
  p->cmdPrint->hide();  // printing is in the list's menu

  // ML1 comes from the query as Total - CBTotal and is null while no costs were set, so the 毛利
  // footer covers only contracts with costs. With 1000 costing 400 and 500 without costs it is
  // 600, not 1500 - 400 = 1100.
  Grid()->SetColumns({
      GridColumn("ID").Hidden(),
      GridColumn("BillID", QStringLiteral("业务号"), 110).FooterText(QStringLiteral("合计")),
      GridColumn("RecDate", QStringLiteral("登记日期"), 78).Format(QStringLiteral("yyyy-MM-dd")),
      GridColumn("ClientName", QStringLiteral("客户名称"), 160).FooterCount(QStringLiteral("0条")),
      GridColumn("SalerName", QStringLiteral("业务员"), 60),
      Amount("Total", QStringLiteral("营业额")),
      Amount("CBGGZJ", QStringLiteral("成本|租金")),
      Amount("CBHMZZ", QStringLiteral("成本|画面制作")),
      Amount("CBYWF", QStringLiteral("成本|业务费")),
      Amount("CBYJJT", QStringLiteral("成本|佣金计提")),
      Amount("CBJTF", QStringLiteral("成本|交通费")),
      Amount("CBSK", QStringLiteral("成本|税款")),
      Amount("CBOther", QStringLiteral("成本|其他")),
      Amount("CBTotal", QStringLiteral("成本合计")),
      Amount("ML1", QStringLiteral("毛利")),
      GridColumn("CBDesp", QStringLiteral("备注"), 140),
      GridColumn("TrueContractNo", QStringLiteral("工商批号")).Hidden(),
      GridColumn("ClientID").Hidden(),
      GridColumn("SalerID").Hidden(),
  });
  connect(Grid(), &DataGrid::RowActivated, this, [this] { SetCosts(); });
}

// The filter bar is read each time a query is built, so a new query takes the filters as they
// stand then.
GridQuery ContractCostsWindow::BuildQuery() {
  return CollectionStore(*Db()).CostListQuery(filters->Filter());
}

void ContractCostsWindow::SetCosts() {
  // The whole list is queried again because CBTotal and ML1 change along with the costs.
  if (Grid()->HasCurrentRow() && EditContractCosts(this, Grid()->CurrentId())) Panel()->RunQuery();
}

void ContractCostsWindow::ViewContract() {
  // Despite its caption this opens the contract editor, which can change the contract, hence the
  // query afterwards.
  if (Grid()->HasCurrentRow() && EditContract(this, Grid()->CurrentId())) Panel()->RunQuery();
}

// ---------------------------------------------------------------- cost editor

ContractCostEditor::ContractCostEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmContractCBEdit"));
  setWindowTitle(QStringLiteral("合同成本设定"));
  auto* box = new QGroupBox(this);
  editBillId = FormKit::ShownField(box, "EditBillID");
  editRent = FormKit::MaskedNumberBox(box, "EditCBGGZJ");
  editPictures = FormKit::MaskedNumberBox(box, "EditCBHMZZ");
  editBusiness = FormKit::MaskedNumberBox(box, "EditCBYWF");
  editCommission = FormKit::MaskedNumberBox(box, "EditCBYJJT");
  editTransport = FormKit::MaskedNumberBox(box, "EditCBJTF");
  editTaxes = FormKit::MaskedNumberBox(box, "EditCBSK");
  editOther = FormKit::MaskedNumberBox(box, "EditCBOther");
  // Display only: Costs never reads this field back, and the total is reckoned anew from the seven
  // amounts.
  editTotal = FormKit::ShownField(box, "EditCBTotal");
  editTotal->setAlignment(Qt::AlignRight);
  editRemarks = FormKit::LineEdit(box, "EditCBDesp", 100);
  FormKit::FormGrid form(box, 2);
  form.Field(QStringLiteral("业 务 号："), editBillId)
      .NextLine()
      .Field(QStringLiteral("租    金："), editRent)
      .Field(QStringLiteral("画面制作："), editPictures)
      .Field(QStringLiteral("业务开支："), editBusiness)
      .Field(QStringLiteral("佣金计提："), editCommission)
      .Field(QStringLiteral("交通费用："), editTransport)
      .Field(QStringLiteral("税    款："), editTaxes)
      .Field(QStringLiteral("其他成本："), editOther)
      .Field(QStringLiteral("成本合计："), editTotal)
      .Field(QStringLiteral("备    注："), editRemarks, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), "cmdEnsure", [this] { return SaveData(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  // Each amount refreshes the total as it is typed. The remarks take part only in the Enter
  // handling, so they are hooked up separately below.
  for (QLineEdit* e : CostFields()) {
    connect(e, &QLineEdit::textChanged, this, &ContractCostEditor::ShowTotal);
    e->installEventFilter(this);
  }
  editRemarks->installEventFilter(this);
}

// The amounts that make up the total. A field left out here would neither refresh the total nor
// pass on Enter; ReadyData and Costs name the fields themselves and must be kept in step.
QList<QLineEdit*> ContractCostEditor::CostFields() const {
  return {editRent,      editPictures, editBusiness, editCommission,
          editTransport, editTaxes,    editOther};
}

bool ContractCostEditor::eventFilter(QObject* watched, QEvent* event) {
  // Enter moves on to the next field.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Key_Return is the main key, Key_Enter the one on the number pad, where amounts are often
    // typed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      // Consumes the key. Passed on, it could reach the dialog and press its default button while
      // amounts are still missing.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Needs SelID to be set. A contract deleted meanwhile gives the same message as a failed read, and
// false tells the caller that there is nothing to edit.
bool ContractCostEditor::ReadyData() {
  ContractCosts c;
  if (!Db() || CollectionStore(*Db()).ReadCosts(SelID, &c) != ReadResult::Found) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  // Kept from the record rather than from the filled fields, so that SaveCosts compares stored
  // values with stored values, untouched by the fields' formatting.
  asRead_ = c;
  editBillId->setText(c.billId);
  SetMaskedNumber(editRent, c.rent);
  SetMaskedNumber(editPictures, c.pictures);
  SetMaskedNumber(editBusiness, c.business);
  SetMaskedNumber(editCommission, c.commission);
  SetMaskedNumber(editTransport, c.transport);
  SetMaskedNumber(editTaxes, c.taxes);
  SetMaskedNumber(editOther, c.other);
  FormKit::SetStoredText(editRemarks, c.remarks);
  // The total was reckoned from half-filled fields while the amounts were set, and not at all if
  // no text changed; this call settles it.
  ShowTotal();
  return true;
}

// Gathers the fields as they stand, for the running total as well as for saving. The bill number
// only accompanies them; the store does not write it.
ContractCosts ContractCostEditor::Costs() const {
  ContractCosts c;
  c.billId = editBillId->text();
  c.rent = MaskedNumber(*editRent);
  c.pictures = MaskedNumber(*editPictures);
  c.business = MaskedNumber(*editBusiness);
  c.commission = MaskedNumber(*editCommission);
  c.transport = MaskedNumber(*editTransport);
  c.taxes = MaskedNumber(*editTaxes);
  c.other = MaskedNumber(*editOther);
  c.remarks = editRemarks->text();
  return c;
}

void ContractCostEditor::ShowTotal() {
  // Total adds in whole cents, so 0.10 and 0.20 show as 0.30 without binary rounding remains.
  editTotal->setText(QString::number(Costs().Total(), 'f', 2));
}

bool ContractCostEditor::SaveData() {
  QString error;
  // Only the costs are compared with asRead_, so another user's change elsewhere in the contract
  // does not block the save. If the costs differ, nothing is written and the entries stay in the
  // fields.
  if (!CollectionStore(*Db()).SaveCosts(SelID, Costs(), &error, &asRead_)) {
    ShowSaveFailure(this, QStringLiteral("存储数据库发生错误！"), error);
    return false;
  }
  // Reached only once the costs are stored; a failed save leaves the flag as it was.
  IsCancel = false;
  return true;
}

bool EditContractCosts(QWidget* parent, int contractId) {
  if (!Db()) return false;
  // The ID has to be in place before ReadyData reads the contract, so it is set in the setup
  // function passed to OpenModal.
  return OpenModal<ContractCostEditor>(parent,
                                       [&](ContractCostEditor& w) { w.SelID = contractId; });
}

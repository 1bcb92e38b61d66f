/*
 * Builds the shared filter widgets on a list panel and turns their contents into a
 * ContractListFilter. The bar keeps no copy of the criteria: Filter() reads the widgets when
 * called, so a query sees what they hold at that moment.
 */
#include "sales/ContractFilterBar.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

#include "billboards/BillboardFilterBar.h"
#include "common/ui/Navigator.h"

ContractFilterBar::ContractFilterBar(ListPanel* panel, const Options& options)
    : QObject(panel), panel_(panel) {
  period = panel->AddDateRange(QStringLiteral("登记时间"), options.periodCheckable);
  editSalesperson = new ChooserEdit(panel);
  editSalesperson->setObjectName(QStringLiteral("EditSalesperson"));
  editSalesperson->setFixedWidth(80);
  editSalesperson->setToolTip(QStringLiteral("双击或点击右侧按钮选择业务员"));
  editSalesperson->AddTo(panel, QStringLiteral("业务员"));
  editBillId = panel->AddFilterEdit(options.billLabel, 120);
  editBillId->setObjectName(QStringLiteral("EditBillID"));
  editClient = panel->AddFilterEdit(QStringLiteral("客户名称"), 150);
  editClient->setObjectName(QStringLiteral("EditClient"));
  if (options.approvalNo) {
    editApprovalNo = panel->AddFilterEdit(QStringLiteral("工商批号"), 110);
    editApprovalNo->setObjectName(QStringLiteral("EditTrueContractNo"));
  }
  // This box is created here and not by AddFilterEdit(), so its Enter key has to be connected by
  // hand.
  connect(editSalesperson, &QLineEdit::returnPressed, panel, &ListPanel::RunQuery);
  connect(editSalesperson, &ChooserEdit::ChooseRequested, this,
          &ContractFilterBar::ChooseSalesperson);
}

ContractListFilter ContractFilterBar::Filter() const {
  ContractListFilter f;
  f.salesperson = editSalesperson->text().trimmed();
  f.billId = editBillId->text().trimmed();
  f.client = editClient->text().trimmed();
  // The pointer stays null when the options leave the field out; approvalNo then keeps its
  // default.
  if (editApprovalNo) f.approvalNo = editApprovalNo->text().trimmed();
  if (period.Active()) {
    f.signedFrom = period.from->date();
    f.signedTo = period.to->date();
  }
  return f;
}

void ContractFilterBar::ChooseSalesperson() {
  int id = 0;
  QString name;
  // A cancelled chooser leaves the typed name alone and runs no query.
  if (!Nav().ChooseStaff(panel_, &id, &name)) return;
  editSalesperson->setText(name);
  // setText() does not emit returnPressed, so the query is started explicitly.
  panel_->RunQuery();
}

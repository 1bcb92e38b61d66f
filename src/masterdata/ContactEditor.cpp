/*
 * Edits one contact on a copy, so the caller's record changes only after the dialog is accepted.
 * EditContact places the record in Contact, ReadyData spreads it over the fields, and 确认 runs
 * SaveData, which checks the name and copies the fields back.
 */
#include "masterdata/ContactEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"
#include "common/ui/WindowOpener.h"

ContactEditor::ContactEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditALinker"));
  setWindowTitle(QStringLiteral("新增/修改联系人信息"));

  EditName = FormKit::LineEdit(this, "EditName", 50);
  EditDuty = FormKit::LineEdit(this, "EditDuty", 50);
  EditWorkTel = FormKit::LineEdit(this, "EditWorkTel", 50);
  EditMobile = FormKit::LineEdit(this, "EditMobile", 50);
  EditEmail = FormKit::LineEdit(this, "EditEmail", 50);
  EditFax = FormKit::LineEdit(this, "EditFax", 50);
  EditSFCode = FormKit::LineEdit(this, "EditSFCode", 50);

  auto* fields = new QWidget(this);
  FormKit::FormGrid form(fields, 1);
  form.Required(QStringLiteral("姓名："), EditName)
      .Field(QStringLiteral("职务："), EditDuty)
      .Field(QStringLiteral("办公电话："), EditWorkTel)
      .Field(QStringLiteral("移动电话："), EditMobile)
      .Field(QStringLiteral("电子邮件："), EditEmail)
      .Field(QStringLiteral("传真："), EditFax)
      .Field(QStringLiteral("身份证："), EditSFCode);
  form.Layout()->setContentsMargins(0, 0, 0, 0);

  auto* cmdEnsure = FormKit::Button(this, "确认", "cmdEnsure");
  auto* cmdCancel = FormKit::Button(this, "取消", "cmdCancel");
  connect(cmdEnsure, &QPushButton::clicked, this, [this] {
    // A failed check leaves the dialog open. accept() comes last because the handler in
    // EditContact reads Contact, which SaveData has to have filled by then.
    if (!SaveData()) return;
    IsCancel = false;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fields);
  layout->addSpacing(6);
  layout->addLayout(FormKit::ButtonRow({cmdEnsure, cmdCancel}));
  setMinimumWidth(360);
  InstallEnterAsTab(this);
}

bool ContactEditor::ReadyData() {
  EditName->setText(Contact.Name);
  EditDuty->setText(Contact.Duty);
  EditWorkTel->setText(Contact.WorkTel);
  EditMobile->setText(Contact.Mobile);
  EditEmail->setText(Contact.Email);
  EditFax->setText(Contact.Fax);
  // A stored single blank means "none".
  EditSFCode->setText(Contact.SFCode.trimmed());
  return true;
}

bool ContactEditor::SaveData() {
  // A name made only of blanks counts as empty. The check runs before the first assignment, so a
  // refused save leaves Contact as it was.
  if (EditName->text().trimmed().isEmpty()) {
    ShowWarning(this, QStringLiteral("请输入联系人姓名！"));
    EditName->setFocus();
    return false;
  }
  Contact.Name = EditName->text().trimmed();
  Contact.Duty = EditDuty->text();
  Contact.WorkTel = EditWorkTel->text();
  Contact.Mobile = EditMobile->text();
  Contact.Email = EditEmail->text();
  Contact.Fax = EditFax->text();
  // An empty field is stored as one blank, and ReadyData trims it away again, so the user sees an
  // empty field the next time.
  Contact.SFCode = EditSFCode->text().isEmpty() ? QStringLiteral(" ") : EditSFCode->text();
  return true;
}

// contact must not be null, since it is read without a test. The edited record passes through
// result because the dialog is in reach only inside the callback; on cancel *contact keeps its
// content.
bool EditContact(QWidget* parent, ContactRecord* contact) {
  ContactRecord result;
  const bool ok = OpenModal<ContactEditor>(parent, [&](ContactEditor& w) {
    w.Contact = *contact;
    QObject::connect(&w, &QDialog::accepted, [&] { result = w.Contact; });
  });
  if (ok) *contact = result;
  return ok;
}

/*
 * Creates or edits one staff row in a form. The caller sets SelID and DepartID, ReadyData loads
 * the row into record_ and the fields, and SaveData lays the fields over a copy of record_ and
 * passes it to StaffStore::Save. record_ also carries what the form does not show, such as the
 * password and the stamp, so ReadyData has to run before a save. After a successful save SelID
 * holds the row's id for the caller.
 */
#include "masterdata/StaffEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/text/Pinyin.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"

namespace {

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

}  // namespace

StaffEditor::StaffEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOperatorEdit"));
  setWindowTitle(QStringLiteral("新增/修改业务员信息"));
  EditName = Edit(this, "EditName");
  EditCode = Edit(this, "EditCode");
  cmbSex = new QComboBox(this);
  cmbSex->setObjectName(QStringLiteral("cmbSex"));
  // The index is stored as the value, so the order must stay as it is: choosing 女 saves 1.
  cmbSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
  EditTel = Edit(this, "EditTel");
  EditEMail = Edit(this, "EditEMail");
  EditAddress = Edit(this, "EditAddress");
  EditPostCode = Edit(this, "EditPostCode");
  cmbEmployment = new QComboBox(this);
  cmbEmployment->setObjectName(QStringLiteral("cmbEmployment"));
  // Here too the index is what gets saved, with 离职 as 0 and 在职 as 1.
  cmbEmployment->addItems({QStringLiteral("离职"), QStringLiteral("在职")});
  memDesp = new QPlainTextEdit(this);
  memDesp->setObjectName(QStringLiteral("memDesp"));
  // Tab moves on to the next control instead of putting a tab character into the text.
  memDesp->setTabChangesFocus(true);
  memDesp->setFixedHeight(70);

  // The short code follows the name as it is typed; the user may then change it.
  connect(EditName, &QLineEdit::textEdited, this,
          [this](const QString& name) { EditCode->setText(PinyinInitials(name)); });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("姓名："), EditName);
  form->addRow(QStringLiteral("简码："), EditCode);
  form->addRow(QStringLiteral("性别："), cmbSex);
  form->addRow(QStringLiteral("联系电话："), EditTel);
  form->addRow(QStringLiteral("E_Mail："), EditEMail);
  form->addRow(QStringLiteral("地址："), EditAddress);
  form->addRow(QStringLiteral("邮编："), EditPostCode);
  form->addRow(QStringLiteral("在职状态："), cmbEmployment);
  form->addRow(QStringLiteral("备注："), memDesp);

  QHBoxLayout* buttons =
      FormKit::AddSaveCancelBar(this, QStringLiteral("确认(&E)"), QStringLiteral("cmdEnsure"),
                                [this] {
                                  // The returned value tells the button bar whether the save
                                  // worked. IsCancel is cleared only after success, so a refused
                                  // save still counts as cancelled if the user then gives up.
                                  if (!SaveData()) return false;
                                  IsCancel = false;
                                  return true;
                                })
          .layout;

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(380);
  InstallEnterAsTab(this);
}

bool StaffEditor::ReadyData() {
  // Without a database the result is treated as a failed read, and the form is not filled.
  const ReadResult result = Db() ? StaffStore(*Db()).Read(SelID, &record_) : ReadResult::ReadError;
  if (result == ReadResult::ReadError) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  // A new staff member arrives here, because SelID -1 matches no row. The blank record has id -1,
  // which makes Save insert, and employment 1, which preselects 在职.
  if (result == ReadResult::NotFound) {
    record_ = StaffRecord();
    setWindowTitle(QStringLiteral("新增业务员信息"));
  } else {
    setWindowTitle(QStringLiteral("修改业务员信息"));
  }
  // setText does not emit textEdited, so loading the name does not replace the stored code with
  // fresh initials.
  EditName->setText(record_.name);
  EditCode->setText(record_.code);
  // Maps any stored number to a valid entry: a sex of 2 shows 男, because only 1 gives 女. For
  // employment only 0 gives 离职, so a 5 would show 在职.
  cmbSex->setCurrentIndex(record_.sex == 1 ? 1 : 0);
  EditTel->setText(record_.tel);
  EditEMail->setText(record_.email);
  EditAddress->setText(record_.address);
  EditPostCode->setText(record_.postCode);
  cmbEmployment->setCurrentIndex(record_.employment == 0 ? 0 : 1);
  memDesp->setPlainText(record_.desp);
  return true;
}

bool StaffEditor::SaveData() {
  if (EditName->text().trimmed().isEmpty()) {
    ShowWarning(this, QStringLiteral("业务员姓名不能为空！"));
    EditName->setFocus();
    return false;
  }
  // The copy keeps record_ as it was read if the save fails, so the next attempt still compares
  // against the original stamp.
  StaffRecord r = record_;
  r.name = EditName->text();
  r.code = EditCode->text();
  r.sex = cmbSex->currentIndex();
  r.tel = EditTel->text();
  r.address = EditAddress->text();
  r.postCode = EditPostCode->text();
  r.email = EditEMail->text();
  r.employment = cmbEmployment->currentIndex();
  r.desp = memDesp->toPlainText();
  r.departId = DepartID;
  if (!Db()) return false;
  QString error;
  switch (StaffStore(*Db()).Save(&r, &error)) {
    case StaffStore::SaveResult::DuplicateCode:
      ShowError(this, QStringLiteral("编码必须是唯一的！"));
      EditCode->setFocus();
      return false;
    case StaffStore::SaveResult::Failed:
      ShowSaveFailure(this, QStringLiteral("存储数据发生错误！"), error);
      return false;
    case StaffStore::SaveResult::Saved:
      break;
  }
  // Takes over the new id and stamp, so that a further save would update this row instead of
  // inserting another.
  record_ = r;
  SelID = r.id;
  return true;
}

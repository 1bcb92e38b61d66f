/*
 * Builds the login password window and carries out the change it asks for. The window only
 * collects three texts; LoginPassword::Change does the checking and writing without touching any
 * control, and Ensure turns its result into messages, cleared boxes and the closing of the window.
 * After a successful write the new hash also goes into App().para, so the running program and the
 * parameter row hold the same value.
 */
#include "shell/PasswordWindow.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "datastore/ParameterStore.h"
#include "datastore/Passwords.h"

namespace LoginPassword {

// The checks run from cheap to costly: the two new texts are compared before the database is read,
// and nothing is written until the old password has been accepted. *stored is filled only after
// the write succeeded and keeps its former content on every other result.
Result Change(Database& dm, const QString& factoryDefault, const QString& oldTyped,
              const QString& newTyped, const QString& confirm, QString* stored) {
  if (newTyped != confirm) return Result::Mismatch;
  ParameterStore store(dm);
  QString current;
  if (!store.ReadLoginPassword(&current)) return Result::ReadError;
  // Matches also accepts a password an older version kept in the clear; the
  // write below replaces it with a hash.
  const bool noPassword = Passwords::IsNoPassword(current, factoryDefault);
  // The factory default counts as the old password only together with noPassword. Without that
  // condition it would open the change for a password somebody has set.
  const bool oldIsRight = Passwords::Matches(current, oldTyped) ||
                          (noPassword && (oldTyped.isEmpty() || oldTyped == factoryDefault));
  if (!oldIsRight) return Result::WrongOld;

  // An empty hash can mean two things: with an empty new text it is the wanted value, with any
  // other text it means that hashing failed. The typed text therefore has to be looked at as well.
  const QString hashed = Passwords::Hash(newTyped);
  // A hash that could not be made must not silently switch the password off.
  if (!newTyped.isEmpty() && hashed.isEmpty()) return Result::WriteError;
  if (!store.SetLoginPassword(hashed)) return Result::WriteError;
  if (stored) *stored = hashed;
  return Result::Changed;
}

}  // namespace LoginPassword

namespace {

// The style sheet sets the masking character by its code; 42 is the asterisk, shown in place of
// the style's own symbol.
QLineEdit* MaskedEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setEchoMode(QLineEdit::Password);
  e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  return e;
}

}  // namespace

PasswordWindow::PasswordWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPassSet"));
  setWindowTitle(QStringLiteral("参数修改密码设置"));
  // The window can be built without an open database; the hint texts then take the default of a
  // fresh AppSettings.
  const QString factory =
      Db() ? Db()->Settings().factoryLoginPassword : AppSettings().factoryLoginPassword;

  EditOld = MaskedEdit(this, "EditOld");
  EditNew = MaskedEdit(this, "EditNew");
  EditConfirm = MaskedEdit(this, "EditConfirm");
  lblInit = new QLabel(QStringLiteral("初始密码为") + factory, this);
  lblInit->setStyleSheet(QStringLiteral("color: #c00000;"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("原密码："), EditOld);
  form->addRow(QStringLiteral("新密码："), EditNew);
  form->addRow(QStringLiteral("确认新密码："), EditConfirm);
  form->addRow(QString(), lblInit);

  auto* hintBox = new QGroupBox(QStringLiteral("提示"), this);
  memHint = new QLabel(QStringLiteral("如果密码修改为初始密码为空（或%1），则表示\n"
                                      "登陆不需要输入密码！否则，表示登陆（清除数据\n"
                                      "以及还原数据）需要输入密码。")
                           .arg(factory),
                       hintBox);
  memHint->setObjectName(QStringLiteral("memHint"));
  memHint->setFrameShape(QFrame::StyledPanel);
  memHint->setMargin(6);
  memHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* hintLayout = new QVBoxLayout(hintBox);
  hintLayout->addWidget(memHint);

  auto* cmdEnsure = new QPushButton(QStringLiteral("确认(&E)"), this);
  cmdEnsure->setObjectName(QStringLiteral("cmdEnsure"));
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the boxes
  // would press one of them.
  cmdEnsure->setAutoDefault(false);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);
  connect(cmdEnsure, &QPushButton::clicked, this, &PasswordWindow::Ensure);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdEnsure);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(hintBox);
  layout->addLayout(buttons);
  setMinimumWidth(400);
}

// A mismatch, a wrong old password or a read error leaves the window open for another try. Only
// the boxes at fault are cleared, so after a wrong old password the new one need not be typed
// again.
void PasswordWindow::Ensure() {
  if (!Db()) return;
  QString stored;
  switch (LoginPassword::Change(*Db(), Db()->Settings().factoryLoginPassword, EditOld->text(),
                                EditNew->text(), EditConfirm->text(), &stored)) {
    case LoginPassword::Result::Mismatch:
      ShowWarning(this, QStringLiteral("新密码与确认输入的新密码不一致！"));
      EditNew->clear();
      EditConfirm->clear();
      EditNew->setFocus();
      return;
    case LoginPassword::Result::ReadError:
      ShowError(this, QStringLiteral("读取数据文件发生错误！"));
      return;
    case LoginPassword::Result::WrongOld:
      ShowWarning(this, QStringLiteral("要修改密码，必须输入正确的原密码！"));
      EditOld->clear();
      EditOld->setFocus();
      return;
    case LoginPassword::Result::Changed:
      App().para.loginPassword = stored;
      IsCancel = false;
      ShowInfo(this, QStringLiteral("修改密码成功！"));
      break;
    case LoginPassword::Result::WriteError:
      ShowError(this, QStringLiteral("存储数据发生错误！"));
      break;
  }
  // Reached after a change and after a failed write alike; IsCancel, false only after a change,
  // tells them apart.
  accept();
}

/*
 * Builds a modal box with one masked edit and hands its text back as a plain string. Ask is the
 * whole path: it makes the dialog, sets caption and label, blocks in exec and reads the edit
 * afterwards. The result has no separate mark for cancelling, so an empty string can also mean
 * that confirm was pressed on an empty field.
 */
#include "common/ui/PasswordDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/Icons.h"

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPassInput"));
  setWindowTitle(QStringLiteral("请输入密码"));
  promptLabel = new QLabel(QStringLiteral("请输入密码："), this);
  passwordEdit = new QLineEdit(this);
  passwordEdit->setObjectName(QStringLiteral("Edit1"));
  passwordEdit->setEchoMode(QLineEdit::Password);
  // Qt's own mask character differs by style; the users know the asterisk.
  passwordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  promptLabel->setBuddy(passwordEdit);

  auto* cmdEnsure = new QPushButton(QStringLiteral("确认(&E)"), this);
  cmdEnsure->setObjectName(QStringLiteral("cmdEnsure"));
  // Enter in the edit presses this button, so a password can be confirmed without the mouse.
  cmdEnsure->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  SetCommandIcon(cmdEnsure);
  SetCommandIcon(cmdCancel);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdEnsure, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdEnsure);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(promptLabel);
  layout->addWidget(passwordEdit);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  setMinimumWidth(320);
}

void PasswordDialog::SetLabel(const QString& text) { promptLabel->setText(text); }

QString PasswordDialog::Text() const { return passwordEdit->text(); }

QString PasswordDialog::Ask(QWidget* parent, const QString& caption, const QString& label) {
  PasswordDialog d(parent);
  d.SetCaption(caption);
  d.SetLabel(label);
  // The accept or reject result is dropped here. The edit belongs to d, so the text must be read
  // before d goes out of scope.
  d.exec();
  return d.Text();
}

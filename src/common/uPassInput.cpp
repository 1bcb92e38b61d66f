/*
 * Builds a small modal dialog with one masked input field and hands back what was typed. Ask is
 * the short way in: it creates the dialog, sets the texts, runs it and reads the field.
 */
#include "common/uPassInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPassInput::TfrmPassInput(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPassInput"));
  setWindowTitle(QStringLiteral("请输入密码"));
  Label1 = new QLabel(QStringLiteral("请输入密码："), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setEchoMode(QLineEdit::Password);
  // Qt's own mask character differs by style; the users know the asterisk.
  Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  Label1->setBuddy(Edit1);

  auto* cmdEnsure = new QPushButton(QStringLiteral("确认(&E)"), this);
  cmdEnsure->setObjectName(QStringLiteral("cmdEnsure"));
  // Enter in the field presses this button.
  cmdEnsure->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdEnsure, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdEnsure);
  buttons->addWidget(cmdCancel);
  // Given the dialog as parent, this layout becomes the dialog's own; the button row added below
  // passes into its ownership.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  setMinimumWidth(320);
}

void TfrmPassInput::SetLabel(const QString& text) { Label1->setText(text); }

QString TfrmPassInput::Text() const { return Edit1->text(); }

// Blocks until the dialog closes and returns the field's content, whichever button closed it. The
// text is returned by value, since the dialog and its field end with this function.
QString TfrmPassInput::Ask(QWidget* parent, const QString& caption, const QString& label) {
  TfrmPassInput d(parent);
  d.SetCaption(caption);
  d.SetLabel(label);
  d.exec();
  return d.Text();
}

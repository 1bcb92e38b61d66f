/*
 * Asks the user for one number in a small modal dialog. InputNumber runs the whole sequence: it
 * builds the dialog, fills it through Setup, runs it and reads the box back. Confirming and
 * cancelling are told apart by IsCancel, not by the result of exec.
 */
#include "common/ui/NumberDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/UiRoutines.h"

#include "common/ui/Icons.h"

NumberDialog::NumberDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInputAFloat"));
  setWindowTitle(QStringLiteral("输入小数"));
  lblPrompt = new QLabel(this);
  lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
  lblPrompt->setWordWrap(true);
  EditValue = new QLineEdit(this);
  EditValue->setObjectName(QStringLiteral("EditValue"));
  lblPrompt->setBuddy(EditValue);

  cmdEnsure = new QPushButton(QStringLiteral("确认"), this);
  cmdEnsure->setObjectName(QStringLiteral("cmdEnsure"));
  // Enter in the edit confirms, unlike in dialogs whose buttons come from FormKit.
  cmdEnsure->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  SetCommandIcon(cmdEnsure);
  SetCommandIcon(cmdCancel);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdEnsure, &QPushButton::clicked, this, [this] {
    // Cleared on this path only; Cancel and Escape go through reject and leave it as it was.
    IsCancel = false;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdEnsure);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblPrompt);
  layout->addWidget(EditValue);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  setMinimumWidth(320);
}

void NumberDialog::Setup(const QString& prompt, const QString& editMask, double value) {
  setWindowTitle(prompt);
  lblPrompt->setText(prompt);
  // The mask goes on before the number it is to format. Selecting everything afterwards lets the
  // first key typed replace the old value.
  SetEditMask(EditValue, editMask);
  SetMaskedNumber(EditValue, value);
  EditValue->selectAll();
  EditValue->setFocus();
}

double NumberDialog::Value() const { return MaskedNumber(*EditValue); }

bool InputNumber(const QString& prompt, const QString& editMask, double& value, QWidget* parent) {
  NumberDialog w(parent);
  w.Setup(prompt, editMask, value);
  w.exec();
  // Written on both ways out, so a caller that must keep its old number on cancel has to check the
  // result or pass a copy.
  value = w.Value();
  return !w.IsCancel;
}

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The password dialog. Both buttons close it and the caller receives the typed
// text either way; the caller compares it with the password itself.
class PasswordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PasswordDialog(QWidget* parent = nullptr);

  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  void SetLabel(const QString& text);
  QString Text() const;

  // Shows the dialog modally and returns what was typed.
  static QString Ask(QWidget* parent, const QString& caption, const QString& label);

  QLabel* promptLabel;
  QLineEdit* passwordEdit;
};

#pragma once

#include <QDialog>

class QLineEdit;
class QLabel;
class Database;

// Changing the shared login password. It is stored as a salted hash; an empty
// new password is stored empty and switches the password off.
namespace LoginPassword {

enum class Result { Changed, Mismatch, ReadError, WrongOld, WriteError };

// Checks the typed texts against the stored password and writes the new one.
// While the stored value means "no password" (empty or the factory default),
// the old password is either the empty text or the factory default, which the
// window names as the initial password. On Changed, *stored receives the value
// now in TPara.LogPass.
Result Change(Database& dm, const QString& factoryDefault, const QString& oldTyped,
              const QString& newTyped, const QString& confirm, QString* stored);

}  // namespace LoginPassword

// "参数修改密码设置": the login password window.
class PasswordWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PasswordWindow(QWidget* parent = nullptr);

  bool IsCancel = true;

  QLineEdit* EditOld;
  QLineEdit* EditNew;
  QLineEdit* EditConfirm;
  QLabel* lblInit;
  QLabel* memHint;  // read-only hint

 private:
  void Ensure();
};

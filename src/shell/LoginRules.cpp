/*
 * Decides whether the user may go on, by the shared login password, and words the backup reminder.
 * Both password checks run through Ask and differ only in the prompt, while the short
 * ManagementCheck supplies the running program's password and the factory default.
 */
#include "shell/LoginRules.h"

#include "common/AppState.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Passwords.h"

namespace LoginRules {
namespace {

bool Ask(QWidget* parent, const QString& stored, const QString& factoryDefault,
         const QString& prompt) {
  // No prompt appears when the stored value counts as no password, which is judged together with
  // the factory default.
  if (Passwords::IsNoPassword(stored, factoryDefault)) return true;
  // The typed text counts whichever button closed the dialog.
  const QString typed = Prompt().Password(parent, prompt, prompt);
  if (Passwords::Matches(stored, typed)) return true;
  ShowError(parent, QStringLiteral("密码错误！"));
  return false;
}

}  // namespace

bool AskAtStart(QWidget* parent, const QString& storedPassword, const QString& factoryDefault) {
  return Ask(parent, storedPassword, factoryDefault, QStringLiteral("请输入登陆密码："));
}

bool ManagementCheck(QWidget* parent, const QString& storedPassword,
                     const QString& factoryDefault) {
  return Ask(parent, storedPassword, factoryDefault, QStringLiteral("请输入登陆/管理密码："));
}

bool ManagementCheck(QWidget* parent) {
  const QString factory =
      Db() ? Db()->Settings().factoryLoginPassword : AppSettings().factoryLoginPassword;
  return ManagementCheck(parent, App().para.loginPassword, factory);
}

std::optional<QString> BackupReminder(double lastBackupDate, const QDateTime& now) {
  const bool never = !Dates::IsSet(lastBackupDate);
  // Dates count in days with fractions: a backup at 45000.0 gives no reminder at 45030.0, but does
  // at 45030.5. An unset date skips this test.
  if (!never && Dates::FromDateTime(now) - lastBackupDate <= 30.0) return std::nullopt;
  return QStringLiteral("您已经超过一个月没备份数据库！上次备份时间：") +
         (never ? QStringLiteral("从未备份")
                : Dates::ToDate(lastBackupDate).toString(QStringLiteral("yyyy-MM-dd"))) +
         QStringLiteral("\n可执行菜单 系统-备份数据库！") +
         QStringLiteral("\n备份结果，建议上传到云盘，以免本地系统重装或磁盘损坏导致数据丢失！");
}

}  // namespace LoginRules

#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class QWidget;

// The shared login password guards the start of the program and the commands
// that can destroy or carry away data (restore, rebuild, client export).
namespace LoginRules {

// Asks for the login password at start when one is set. False: the typed text
// was wrong ("密码错误！" was shown) and the program must end.
bool AskAtStart(QWidget* parent, const QString& storedPassword, const QString& factoryDefault);

// The management password check before restore, rebuild and client export.
bool ManagementCheck(QWidget* parent, const QString& storedPassword, const QString& factoryDefault);
// The same with the running program's password and settings.
bool ManagementCheck(QWidget* parent);

// The backup reminder, or nothing when the last backup is recent enough (more
// than 30 days reminds). An unset date is a database never backed up: it is
// reminded, and named so instead of showing the zero date.
std::optional<QString> BackupReminder(double lastBackupDate, const QDateTime& now);

}  // namespace LoginRules

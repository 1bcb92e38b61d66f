/*
 * Picks the folder that the program's data hangs from and joins fixed names onto it. The path
 * helpers take that folder as an argument and do not check whether the result exists.
 */
#include "datastore/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppFolder {

QString Resolve() {
  const QString home = qEnvironmentVariable("KORVAN_HOME");
  if (!home.isEmpty()) return QDir(home).absolutePath();
  const QString exeDir = QCoreApplication::applicationDirPath();
  if (!exeDir.isEmpty()) {
    // An existing DB folder settles it before the write test, so data beside a read-only
    // executable is still found.
    if (QFileInfo(QDir(exeDir).filePath(QStringLiteral("DB"))).isDir()) return exeDir;
    if (QFileInfo(exeDir).isWritable()) return exeDir;
  }
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DbDir(const QString& appDir) { return QDir(appDir).filePath(QStringLiteral("DB")); }

QString MainDatabasePath(const QString& appDir) {
  return QDir(DbDir(appDir)).filePath(QStringLiteral("ZYDB.dat"));
}

QString AreaDatabasePath(const QString& appDir) {
  return QDir(DbDir(appDir)).filePath(QStringLiteral("ZYDBSS.dat"));
}

QString AttachmentDir(const QString& appDir) {
  return QDir(DbDir(appDir)).filePath(QStringLiteral("FJImage"));
}

}  // namespace AppFolder

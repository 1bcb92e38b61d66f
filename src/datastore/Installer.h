#pragma once

#include <QString>

// Installs a fresh application folder: DB/ZYDB.dat with the schema and its
// default rows, DB/ZYDBSS.dat with the national area list, the default files of
// DB/ (report layouts) and Korvan.ini. Whatever already exists is left alone.
namespace Installer {

struct Result {
  bool ok = true;
  bool createdMainDatabase = false;
  bool createdAreaDatabase = false;
  QString error;
};

Result Install(const QString& appDir);

// Resource folder whose files are copied into DB/ when missing; libraries add
// their default files below it.
inline QString DefaultDbFilesRoot() { return QStringLiteral(":/install/DB"); }

}  // namespace Installer

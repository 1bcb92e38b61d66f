#pragma once

#include <QString>

// Installs a fresh application folder: DB/ZYDB.dat with the schema and its
// default rows, DB/ZYDBSS.dat with the national area list, the default files
// (report layouts, help) and Korvan.ini. Whatever already exists is left alone.
namespace Installer {

struct Result {
  bool ok = true;
  bool createdMainDatabase = false;
  bool createdAreaDatabase = false;
  QString error;
};

Result Install(const QString& appDir);

// Resource folder whose files are copied into the application folder when
// missing (report layouts under DB/, the help page under Help/); libraries add
// their default files below it.
inline QString DefaultFilesRoot() { return QStringLiteral(":/install"); }

}  // namespace Installer

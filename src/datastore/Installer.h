#pragma once

#include <QString>

// Installs a fresh application folder: DB/ZYDB.dat with the schema and its
// default rows, DB/ZYDBSS.dat with the national area list, the default files
// (report layouts, help) and Korvan.ini. Whatever already exists is left alone
// and whatever is missing is installed, so it is safe to run at every start.
//
// A folder without DB/ gets it built completely in a temporary folder beside
// it, which is then renamed into place: an interrupted installation leaves no
// DB/ behind, and the next start installs again. A missing database file in an
// existing DB/ is built beside its final name and renamed into place too.
namespace Installer {

struct Result {
  bool ok = true;
  bool createdDbFolder = false;  // DB/ did not exist before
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

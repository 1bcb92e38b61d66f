#pragma once

#include <QString>

// The application folder: every relative path of the program (DB, Bak, Help,
// NetUpdate) starts here.
namespace AppFolder {

// KORVAN_HOME when set; otherwise the executable's folder when it holds DB/ or
// can be written; otherwise the user's data folder.
QString Resolve();

QString DbDir(const QString& appDir);
QString MainDatabasePath(const QString& appDir);  // DB/ZYDB.dat
QString AreaDatabasePath(const QString& appDir);  // DB/ZYDBSS.dat
QString AttachmentDir(const QString& appDir);     // DB/FJImage

}  // namespace AppFolder

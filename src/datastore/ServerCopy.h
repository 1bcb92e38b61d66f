#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "datastore/ServerDatabase.h"

class Database;

// Moves a company from its embedded file to a PostgreSQL server: every table
// of DB/ZYDB.dat is created in the target schema and filled, all in one
// transaction on the server, and committed only when each table's row count
// on the server equals the file's. A target schema that already holds the
// company's tables is refused and left alone. The file itself is not changed;
// attachments stay in DB/FJImage, which the seats share.
namespace ServerCopy {

struct TableCount {
  QString table;
  qint64 source = 0;
  qint64 target = 0;
};

struct Result {
  bool ok = false;
  QString error;
  QList<TableCount> tables;  // in copy order; filled as far as the copy got
};

// Called after each table with how many of tableCount are done.
using Progress = std::function<void(const QString& table, int done, int tableCount)>;

// source is the open embedded database; target names the server and schema,
// password its password (empty: ~/.pgpass).
Result Run(Database& source, const ServerSettings& target, const QString& password,
           const Progress& progress = {});

}  // namespace ServerCopy

/*
 * Opens the area database file through a separate SQLite connection for each store object and
 * builds or runs the statements on it. The three query builders are static and need no open file;
 * the grid that runs them supplies the parent's id, so cities hang on a province and districts on
 * a city through father. The city changes run on Db(), so Open must have succeeded first.
 */
#include "masterdata/AreaStore.h"

#include <QSqlQuery>
#include <atomic>

#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/RecordStamp.h"
#include "datastore/SqlDialect.h"

namespace {
// Numbers the connections, since Qt would replace an existing connection of the same name.
std::atomic<int> g_areaConnections{0};
}

AreaStore::AreaStore() : connectionName_(QStringLiteral("CustArea-%1").arg(++g_areaConnections)) {}

AreaStore::~AreaStore() {
  {
    // The handle lives in its own block because removeDatabase needs every handle to the
    // connection gone.
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(connectionName_);
}

bool AreaStore::Open(const QString& appDir) {
  // A repeated Open reuses the registered connection and points it at the file again.
  QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                        ? QSqlDatabase::database(connectionName_, false)
                        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  if (db.isOpen()) db.close();
  // A missing file is an installation fault, not an empty list to create.
  db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
  // Escaped: folders whose path holds #, ? or % are opened as they are.
  db.setDatabaseName(Sql::FileUri(AppFolder::AreaDatabasePath(appDir), QStringLiteral("rw")));
  return db.open();
}

QSqlDatabase AreaStore::Db() const { return QSqlDatabase::database(connectionName_, false); }

GridQuery AreaStore::ProvincesQuery() {
  return GridQuery(QStringLiteral("select * from TCustprovince order by province"));
}

GridQuery AreaStore::CitiesQuery(const QString& provinceId) {
  return GridQuery(QStringLiteral("select * from TCustcity where father=? order by city"),
                   {provinceId});
}

GridQuery AreaStore::DistrictsQuery(const QString& cityId) {
  return GridQuery(QStringLiteral("select * from TCustarea where father=? order by area"),
                   {cityId});
}

bool AreaStore::AddCity(const QString& provinceId, const QString& name) {
  QSqlQuery q(Db());
  // The id is worked out inside the insert: a greatest id of 41 gives 42, and an empty table gives
  // 1.
  return q.prepare(QStringLiteral("insert into TCustcity (id, cityID, city, father) "
                                  "select ifnull(max(id),0)+1, '000111', ?, ? from TCustcity")) &&
         ExecPrepared(q, {name, provinceId});
}

bool AreaStore::RenameCity(int id, const QString& seen, const QString& name, QString* error) {
  return UpdateIfUnchanged(Db(), QStringLiteral("TCustcity"), QStringLiteral("id"), id,
                           QStringLiteral("city"), seen, name, error);
}

bool AreaStore::DeleteCity(int id) {
  QSqlQuery q(Db());
  return q.prepare(QStringLiteral("delete from TCustcity where id=?")) && ExecPrepared(q, {id});
}

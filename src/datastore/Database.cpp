#include "datastore/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "datastore/AppFolder.h"
#include "datastore/Schema.h"
#include "datastore/SqlDialect.h"

namespace {

Database* g_current = nullptr;
std::atomic<int> g_serial{0};

}  // namespace

Database* Db() { return g_current; }

Database::Database(const QString& appDir, const AppSettings& settings)
    : appDir_(appDir),
      settings_(settings),
      connectionName_(QStringLiteral("ADOLocal-%1").arg(++g_serial)) {
  g_current = this;
}

Database::~Database() {
  Close();
  QSqlDatabase::removeDatabase(connectionName_);
  if (g_current == this) g_current = nullptr;
}

QSqlDatabase Database::Connection() const { return QSqlDatabase::database(connectionName_, false); }

bool Database::IsOpen() const { return Connection().isOpen(); }

bool Database::Open() {
  Close();
  createdViews_.clear();
  const QString path = AppFolder::MainDatabasePath(appDir_);
  QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                        ? QSqlDatabase::database(connectionName_, false)
                        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  // Never create an empty file in place of a missing database: that is an
  // installation fault the user must hear about.
  db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
  db.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(path));
  if (!db.open()) return false;
  // Occupancy scans read every contract line; a larger page cache halves them.
  QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -65536"));
  if (!Sql::RegisterFunctions(db) || !ReloadParameterRow() ||
      !Execute(QStringLiteral("Update TContractDetail  set UseSonPos=1 where UseSonPos is null"))) {
    Close();
    return false;
  }
  for (const QString& view : Schema::ProgramViewNames()) EnsureView(view);
  return true;
}

void Database::Close() {
  para_ = QSqlRecord();
  if (QSqlDatabase::contains(connectionName_)) {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen()) db.close();
  }
}

bool Database::EnsureView(const QString& name) {
  QSqlQuery probe(Connection());
  if (probe.exec(QStringLiteral("Select * from ") + name + Sql::Limit(1))) return true;
  QSqlQuery create(Connection());
  if (!create.exec(Schema::ProgramViewStatement(name))) return false;
  createdViews_ << name;
  return true;
}

bool Database::ReloadParameterRow() {
  para_ = QSqlRecord();
  QSqlQuery q(Connection());
  if (!q.exec(QStringLiteral("select * from TPara") + Sql::Limit(1))) return false;
  if (q.next()) para_ = q.record();
  return true;
}

QString Database::ScalarText(const QString& selSQL, const QVariantList& params) {
  QSqlQuery q(Connection());
  if (!RunQuery(q, selSQL, params) || !q.next()) return {};
  return q.value(0).toString();
}

void Database::ColumnTexts(const QString& selSQL, QStringList& tgtItems,
                           const QVariantList& params) {
  if (selSQL.isEmpty()) return;
  QSqlQuery q(Connection());
  if (!RunQuery(q, selSQL, params)) return;
  tgtItems.clear();
  while (q.next()) tgtItems << q.value(0).toString();
}

void Database::AppendColumnTexts(const QString& selSQL, QStringList& selItems, bool needClear,
                                 const QVariantList& params) {
  QSqlQuery q(Connection());
  if (!RunQuery(q, selSQL, params)) return;
  if (needClear) selItems.clear();
  while (q.next()) {
    const QString v = q.value(0).toString();
    if (!v.isEmpty()) selItems << v;
  }
}

bool Database::Execute(const QString& sql, const QVariantList& params, QString* error) {
  QSqlQuery q(Connection());
  return RunQuery(q, sql, params, error);
}

bool ExecPrepared(QSqlQuery& q, const QVariantList& params, QString* error) {
  for (const QVariant& v : params) q.addBindValue(v);
  if (q.exec()) return true;
  if (error) *error = q.lastError().text();
  return false;
}

bool RunQuery(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error) {
  q.setForwardOnly(true);
  if (!q.prepare(sql)) {
    if (error) *error = q.lastError().text();
    return false;
  }
  return ExecPrepared(q, params, error);
}

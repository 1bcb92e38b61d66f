#include "datastore/Database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "common/text/StorableText.h"

#include "datastore/AppFolder.h"
#include "datastore/Schema.h"
#include "datastore/ServerDatabase.h"
#include "datastore/ServerQuery.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"

namespace {

// The module constructed last. When it is destroyed this becomes null, even if an earlier module
// is still alive, because there is no stack to fall back to.
Database* g_current = nullptr;
// Makes connection names unique: the first module gets ADOLocal-1, the second ADOLocal-2. Qt keeps
// connections in one table by name, so two modules under one name would replace each other's
// connection.
std::atomic<int> g_serial{0};
// Every data module, told when tests pin the clock.
QList<Database*> g_instances;

bool OnServer(const QSqlDatabase& db) { return Sql::EngineOf(db) == Sql::Engine::Postgres; }

// NULL reads as "" on both engines (the server's driver gives a number's NULL
// as a typed zero).
QString CellText(const QSqlQuery& q, int i) {
  return q.isNull(i) ? QString() : q.value(i).toString();
}

// The connection called name on driver. Reopened after the settings moved the
// company to the other engine, the old driver's connection would take the new
// one's options: it is replaced.
QSqlDatabase NamedConnection(const QString& name, const QString& driver) {
  if (QSqlDatabase::contains(name)) {
    if (QSqlDatabase::database(name, false).driverName() == driver)
      return QSqlDatabase::database(name, false);
    QSqlDatabase::removeDatabase(name);
  }
  return QSqlDatabase::addDatabase(driver, name);
}

}  // namespace

// Modules that are closed or run on SQLite are skipped, as there is no server session to tell.
void Sql::SendClockOverrideToServers() {
  for (Database* dm : g_instances)
    if (dm->IsOpen() && OnServer(dm->Connection())) SendClockOverride(dm->Connection());
}

Database* Db() { return g_current; }

Database::Database(const QString& appDir, const AppSettings& settings)
    : appDir_(appDir),
      settings_(settings),
      connectionName_(QStringLiteral("ADOLocal-%1").arg(++g_serial)) {
  g_current = this;
  g_instances << this;
}

// The order matters: Close() lets go of its own handle before removeDatabase drops the name, since
// Qt warns about and invalidates connections whose handles are still in use at removal.
Database::~Database() {
  Close();
  QSqlDatabase::removeDatabase(connectionName_);
  g_instances.removeOne(this);
  if (g_current == this) g_current = nullptr;
}

// The false keeps Qt from opening the connection as a side effect of looking it up. Without it,
// IsOpen() could itself open a database that Close() had just released.
QSqlDatabase Database::Connection() const { return QSqlDatabase::database(connectionName_, false); }

bool Database::IsOpen() const { return Connection().isOpen(); }

bool Database::Open() {
  Close();
  createdViews_.clear();
  upgradedTo_.clear();
  failure_ = OpenFailure::None;
  openError_.clear();
  const ServerSettings server = ServerSettings::Load(appDir_);
  if (server.Used()) {
    ServerSettings::ProtectPassword(appDir_);
    const QString where = server.Description();
    QSqlDatabase db = NamedConnection(connectionName_, QStringLiteral("QPSQL"));
    QSqlError error;
    if (!ServerDatabase::Connect(db, server, settings_.databasePassword, &error))
      return FailOn(error, where);
    Sql::SetEngine(Sql::Engine::Postgres);
    if (!CheckAndUpgrade(where)) return false;
    // Functions lost on the server (tables restored without them) come back.
    QSqlQuery present(db);
    if (!present.exec(Sql::ServerFunctionsPresentQuery()) || !present.next())
      return FailOn(present.lastError(), where);
    if (!present.value(0).toBool()) {
      for (const QString& statement : Sql::ServerFunctionStatements(server.schema))
        if (!present.exec(statement)) return FailOn(present.lastError(), where);
    }
    if (!ReadParameterRow(&error)) return FailOn(error, where);
    for (const QString& view : Schema::ProgramViewNames()) EnsureView(view);
    return true;
  }
  Sql::SetEngine(Sql::Engine::Sqlite);
  const QString path = AppFolder::MainDatabasePath(appDir_);
  // Never create an empty file in place of a missing database: that is an
  // installation fault the user must hear about.
  const QFileInfo file(path);
  if (!file.exists()) return Fail(OpenFailure::Missing, path);
  if (!file.isFile()) return Fail(OpenFailure::NotAFile, path);
  // SQLite opens such a file for reading without a word, and every save then
  // fails; a folder that takes no journal file fails them just the same.
  if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable())
    return Fail(OpenFailure::ReadOnly, path, file.isWritable() ? file.absolutePath() : path);
  QSqlDatabase db = NamedConnection(connectionName_, QStringLiteral("QSQLITE"));
  db.setConnectOptions(
      QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs_));
  db.setDatabaseName(Sql::FileUri(path, QStringLiteral("rw")));
  if (!db.open()) return FailOn(db.lastError(), path);
  // Occupancy scans read every contract line; a larger page cache halves them.
  QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -65536"));
  if (!Sql::RegisterFunctions(db)) return Fail(OpenFailure::Unreadable, path);
  QSqlQuery check(db);
  if (!check.exec(QStringLiteral("PRAGMA quick_check"))) return FailOn(check.lastError(), path);
  QStringList faults;
  while (check.next()) faults << check.value(0).toString();
  if (faults != QStringList{QStringLiteral("ok")})
    return Fail(OpenFailure::Damaged, path, faults.mid(0, 5).join(u'\n'));
  if (!CheckAndUpgrade(path)) return false;
  QSqlError error;
  if (!ReadParameterRow(&error)) return FailOn(error, path);
  for (const QString& view : Schema::ProgramViewNames()) EnsureView(view);
  return true;
}

// Shared by both engines; path is only the place named in messages, a file or the server's
// description. The table test must come first, since reading a version makes sense only in a
// database that has our tables.
bool Database::CheckAndUpgrade(const QString& path) {
  const QSqlDatabase db = Connection();
  // An empty file passes the integrity check: it is a database without our
  // tables; so is a server schema without them.
  QSqlQuery tables(db);
  if (!RunQuery(tables, Sql::TableCountQuery(db), {QStringLiteral("TPara")}))
    return FailOn(tables.lastError(), path);
  if (!tables.next() || tables.value(0).toInt() == 0) return Fail(OpenFailure::NotADatabase, path);
  // A statement left unfinished keeps the schema locked against a step that
  // drops or alters something.
  tables.finish();
  QSqlError error;
  const int version = Schema::FileVersion(db, &error);
  if (version < 0) return FailOn(error, path);
  // Refused before Upgrade() runs, so a file from a newer program is left unaltered. With a
  // current version of 12, for example, a file at 13 stops here, while 12 and lower go on.
  if (version > Schema::CurrentVersion())
    return Fail(OpenFailure::Newer, path,
                QStringLiteral("它的数据结构版本是%1，本程序只认识到版本%2。")
                    .arg(version)
                    .arg(Schema::CurrentVersion()));
  int failedStep = 0;
  // A lock met during a step is reported as Locked, not as a failed upgrade, because waiting and
  // starting again can cure it. Other errors name the step that failed.
  if (!Schema::Upgrade(db, &upgradedTo_, &failedStep, &error)) {
    if (IsLockError(error)) return Fail(OpenFailure::Locked, path);
    return Fail(OpenFailure::UpgradeFailed, path,
                QStringLiteral("升级到数据结构版本%1时：").arg(failedStep) + error.text());
  }
  return true;
}

// Sorts a driver error into an OpenFailure. It has to ask for the engine first, because the
// numeric codes below are SQLite's and mean nothing for a server.
bool Database::FailOn(const QSqlError& error, const QString& path) {
  if (OnServer(Connection())) {
    if (IsLockError(error)) return Fail(OpenFailure::Locked, path);
    // Unreachable, refused, no such database or schema: the server's words.
    return Fail(
        OpenFailure::Unreadable, path,
        error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed());
  }
  // SQLite's extended codes keep the primary code in the low byte. SQLITE_BUSY_SNAPSHOT is 517,
  // and 517 & 0xFF is 5, SQLITE_BUSY, so variants fall into the same case as their primary code.
  switch (error.nativeErrorCode().toInt() & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Fail(OpenFailure::Locked, path);
    case SQLITE_CORRUPT:
      return Fail(OpenFailure::Damaged, path, error.databaseText());
    case SQLITE_NOTADB:
      return Fail(OpenFailure::NotADatabase, path);
    default:
      return Fail(OpenFailure::Unreadable, path, error.text());
  }
}

// Returns false in every case, so that callers can write "return Fail(...)". What detail holds
// depends on the failure: the engine's words, a version text, or for ReadOnly the path that cannot
// be written.
bool Database::Fail(OpenFailure failure, const QString& path, const QString& detail) {
  // Closing leaves failure_ and openError_ alone and keeps the connection registered, so the
  // engine can still be asked for below when a message differs between file and server.
  Close();
  failure_ = failure;
  const QString file = QDir::toNativeSeparators(path);
  switch (failure) {
    case OpenFailure::None:
      break;
    case OpenFailure::Missing:
      openError_ = QString::fromUtf8(kOpenFailure) + QStringLiteral("\n找不到数据库文件：") + file;
      break;
    case OpenFailure::NotAFile:
      openError_ = QStringLiteral("数据库文件的位置上是一个文件夹，不是数据库文件：") + file;
      break;
    case OpenFailure::NotADatabase:
      if (OnServer(Connection())) {
        openError_ = QStringLiteral("数据库服务器上的这个位置没有本系统的数据：") + file +
                     QStringLiteral("\n请先用 korvanctl init --postgres 建立公司数据。");
        break;
      }
      openError_ =
          QStringLiteral(
              "这个文件不是本系统的数据库（文件为空、被别的文件覆盖，或是其他程序的文件）：") +
          file + QStringLiteral("\n请从备份还原数据库。");
      break;
    case OpenFailure::Damaged:
      openError_ = QStringLiteral("数据库文件已损坏：") + file + u'\n' + detail +
                   QStringLiteral("\n请从备份还原数据库，并保留损坏的文件以便修复。");
      break;
    case OpenFailure::Locked:
      openError_ =
          QStringLiteral("数据库文件正被另一个程序锁定，暂时不能打开：") + file +
          QStringLiteral("\n请等另一个程序（例如另一个正在保存数据的Korvan）完成后再启动。");
      break;
    case OpenFailure::Unreadable:
      if (OnServer(Connection())) {
        openError_ = QStringLiteral("不能打开数据库服务器上的公司数据：") + file + u'\n' + detail +
                     QStringLiteral("\n请检查Korvan.ini中的数据库设置、网络和服务器。");
        break;
      }
      openError_ = QStringLiteral("不能读取数据库文件：") + file + u'\n' + detail +
                   QStringLiteral("\n请检查文件的权限和磁盘。");
      break;
    case OpenFailure::ReadOnly:
      openError_ = QStringLiteral("数据库文件只能读，不能写入：") + file +
                   QStringLiteral("\n不能写入的是：") + QDir::toNativeSeparators(detail) +
                   QStringLiteral("\n请让当前用户可以写入该文件和它所在的文件夹。");
      break;
    case OpenFailure::Newer:
      openError_ = QStringLiteral("数据库文件由较新版本的程序写入，本程序不能打开它：") + file +
                   u'\n' + detail + QStringLiteral("\n请安装新版本的程序。");
      break;
    case OpenFailure::UpgradeFailed:
      openError_ =
          QStringLiteral("数据库文件升级失败，文件保持升级前的样子：") + file + u'\n' + detail;
      break;
  }
  return false;
}

// May be called at any time, even before the first Open(). The connection stays registered by name
// and is only closed, which lets Open() use it again.
void Database::Close() {
  para_ = QSqlRecord();
  if (QSqlDatabase::contains(connectionName_)) {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen()) db.close();
  }
}

bool Database::EnsureView(const QString& name) {
  // Compiled but not run: reading even one row of an aggregating view works
  // it out whole (a second or more of a large company's opening).
  QSqlQuery probe(Connection());
  if (probe.exec(QStringLiteral("Select * from ") + name + QStringLiteral(" where 1=0")))
    return true;
  QSqlQuery create(Connection());
  if (!create.exec(Schema::ProgramViewStatement(name))) return false;
  createdViews_ << name;
  return true;
}

bool Database::ReloadParameterRow() { return ReadParameterRow(nullptr); }

// An empty TPara is no error: the result is true and para_ stays an empty record. After a failed
// query para_ is empty too, never the previous row. error may be null.
bool Database::ReadParameterRow(QSqlError* error) {
  para_ = QSqlRecord();
  QSqlQuery q(Connection());
  if (!q.exec(QStringLiteral("select * from TPara") + Sql::Limit(1))) {
    if (error) *error = q.lastError();
    return false;
  }
  if (q.next()) para_ = q.record();
  return true;
}

// A NULL, an empty text, a missing row and a failed statement all come back as "", so a caller who
// must tell them apart needs RunQuery.
QString Database::ScalarText(const QString& selSQL, const QVariantList& params) {
  QSqlQuery q(Connection());
  if (!RunQuery(q, selSQL, params) || !q.next()) return {};
  return CellText(q, 0);
}

void Database::ColumnTexts(const QString& selSQL, QStringList& tgtItems,
                           const QVariantList& params) {
  if (selSQL.isEmpty()) return;
  QSqlQuery q(Connection());
  if (!RunQuery(q, selSQL, params)) return;
  // Cleared only after the query succeeded, which is what keeps the caller's list intact on an
  // error.
  tgtItems.clear();
  while (q.next()) tgtItems << CellText(q, 0);
}

void Database::AppendColumnTexts(const QString& selSQL, QStringList& selItems, bool needClear,
                                 const QVariantList& params) {
  QSqlQuery q(Connection());
  if (!RunQuery(q, selSQL, params)) return;
  if (needClear) selItems.clear();
  while (q.next()) {
    const QString v = CellText(q, 0);
    // Skipped values leave no gap, so positions in the list do not match row numbers: the rows
    // "a", NULL, "b" append two items.
    if (!v.isEmpty()) selItems << v;
  }
}

bool Database::Execute(const QString& sql, const QVariantList& params, QString* error) {
  // A statement with values goes to a server in one round trip; Qt's driver
  // prepares, runs and deallocates it in three.
  if (pg_conn* server = params.isEmpty() ? nullptr : ServerQuery::Handle(Connection())) {
    ServerQuery q(server);
    if (q.Exec(sql, StorableValues(params))) return true;
    if (error) *error = DatabaseErrorText(q.LastError());
    return false;
  }
  QSqlQuery q(Connection());
  return RunQuery(q, sql, params, error);
}

QVariantList StorableValues(const QVariantList& values) {
  QVariantList storable;
  storable.reserve(values.size());
  for (const QVariant& v : values)
    storable << (v.typeId() == QMetaType::QString ? QVariant(StorableText(v.toString())) : v);
  return storable;
}

bool IsLockError(const QSqlError& error) { return Sql::IsLockError(error); }

QString DatabaseErrorText(const QSqlError& error) {
  return IsLockError(error) ? QString::fromUtf8(kDatabaseLocked) : error.text();
}

// Values are appended by position, so params must follow the order of the placeholders in the
// prepared text. Only values of type QString are converted; numbers, byte arrays and nulls of
// other types are bound unchanged.
bool ExecPrepared(QSqlQuery& q, const QVariantList& params, QString* error) {
  // The server's texts cannot hold a NUL at all.
  const bool server = q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL;
  for (const QVariant& v : params) {
    if (v.typeId() != QMetaType::QString) {
      q.addBindValue(v);
      continue;
    }
    QString text = StorableText(v.toString());
    // Each NUL becomes one U+FFFD, so the length stays the same: "A", NUL, "B" is still three
    // characters.
    if (server) text.replace(QChar(u'\0'), QChar(0xFFFD));
    q.addBindValue(text);
  }
  if (q.exec()) return true;
  if (error) *error = DatabaseErrorText(q.lastError());
  return false;
}

// Forward-only reading has to be chosen before the statement runs. Callers can then only step with
// next(); going back or jumping to an earlier row does not work.
bool RunQuery(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error) {
  Sql::ReadForwardOnly(q);
  // The server prepares only selects and row writes: a statement without
  // values (a view or table change, a lock) runs as it is.
  if (params.isEmpty() && q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL) {
    if (q.exec(sql)) return true;
    if (error) *error = DatabaseErrorText(q.lastError());
    return false;
  }
  if (!q.prepare(sql)) {
    if (error) *error = DatabaseErrorText(q.lastError());
    return false;
  }
  return ExecPrepared(q, params, error);
}

#include "datastore/SqlDialect.h"

#include "datastore/SqlEngine.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include "common/text/StorableText.h"
#include "datastore/Dates.h"
#include "datastore/Schema.h"
#include "datastore/ServerQuery.h"

namespace Sql {
namespace {

Engine g_engine = Engine::Sqlite;

QString Number(double v) {
  return QString::number(v, 'f', 8).remove(QRegularExpression("\\.?0+$"));
}

QString EscapeLike(const QString& typed) {
  QString text = typed;
  text.remove(QChar(u'\0'));
  if (text.size() > kLikeTextLimit) {
    // Never between the two halves of a surrogate pair.
    qsizetype cut = kLikeTextLimit;
    if (text[cut - 1].isHighSurrogate()) --cut;
    text.truncate(cut);
  }
  text = StorableText(text);
  QString out;
  out.reserve(text.size() + 4);
  for (const QChar c : text) {
    if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
    out += c;
  }
  return out;
}

sqlite3* Handle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.data());
}

bool Run(const QSqlDatabase& db, const QString& sql, const QVariantList& params, QSqlError* error) {
  QSqlQuery q(db);
  q.prepare(sql);
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  if (q.exec()) return true;
  if (error) *error = q.lastError();
  return false;
}

void NowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_double(ctx, Dates::Now());
}

void DateFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_double(ctx, Dates::Today());
}

}  // namespace

Engine CurrentEngine() { return g_engine; }

void SetEngine(Engine engine) { g_engine = engine; }

Engine EngineOf(const QSqlDatabase& db) {
  return db.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

QString Date(const QDate& date) { return Number(Dates::FromDate(date)); }

QString DateTime(const QDateTime& dateTime) { return Number(Dates::FromDateTime(dateTime)); }

QString DateRange(const QString& field, const QDate& from, const QDate& to) {
  return QStringLiteral("(%1 >= %2 and %1 < %3)").arg(field, Date(from), Date(to.addDays(1)));
}

QString Limit(int n) { return QStringLiteral(" LIMIT %1").arg(n); }

QString LikeContains(const QString& typed) {
  return QLatin1Char('%') + EscapeLike(typed) + QLatin1Char('%');
}

QString LikePrefix(const QString& typed) { return EscapeLike(typed) + QLatin1Char('%'); }

QString LikeClause() {
  // SQLite's LIKE ignores the case of ASCII letters; the server's does not.
  return IsPostgres() ? QStringLiteral(" ILIKE ? ESCAPE '\\'")
                      : QStringLiteral(" LIKE ? ESCAPE '\\'");
}

QString BeginWrite() {
  return IsPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

QString BeginWrite(const QSqlDatabase& db) {
  // The server locks rows as they are written; there is no file lock to take.
  return EngineOf(db) == Engine::Postgres ? QStringLiteral("BEGIN")
                                          : QStringLiteral("BEGIN IMMEDIATE");
}

void ReadForwardOnly(QSqlQuery& q) {
  q.setForwardOnly(!(q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL));
}

QString LockRows() { return IsPostgres() ? QStringLiteral(" for update") : QString(); }

QString OrderedJoin() {
  return IsPostgres() ? QStringLiteral(" join ") : QStringLiteral(" cross join ");
}

QString RowIdColumn() { return IsPostgres() ? QStringLiteral("ctid") : QStringLiteral("rowid"); }

QString ReturningId() { return IsPostgres() ? QStringLiteral(" RETURNING ID") : QString(); }

bool IsLockError(const QSqlError& error) {
  const QString code = error.nativeErrorCode();
  // Server SQLSTATEs: serialization failure, deadlock, lock not available.
  if (code == QLatin1String("40001") || code == QLatin1String("40P01") ||
      code == QLatin1String("55P03"))
    return true;
  const int sqlite = code.toInt() & 0xFF;
  return sqlite == SQLITE_BUSY || sqlite == SQLITE_LOCKED;
}

QString FileUri(const QString& path, const QString& mode) {
  QUrl url = QUrl::fromLocalFile(path);
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("mode"), mode);
  url.setQuery(query);
  return url.toString(QUrl::FullyEncoded);
}

bool InTransaction(const QSqlDatabase& db) {
  if (PGconn* server = ServerQuery::Handle(db)) {
    const PGTransactionStatusType status = PQtransactionStatus(server);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
  }
  sqlite3* sqlite = Handle(db);
  return sqlite && sqlite3_get_autocommit(sqlite) == 0;
}

namespace {

bool IsNameCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Each name written with capitals in text, by its lower-case form; the first
// spelling found stays.
void AddSpellings(const QString& text, QHash<QString, QString>* spellings) {
  qsizetype start = -1;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool inName = i < text.size() && IsNameCharacter(text[i]);
    if (inName && start < 0) start = i;
    if (inName || start < 0) continue;
    const QString name = text.mid(start, i - start);
    const QString lower = name.toLower();
    if (lower != name && !spellings->contains(lower)) spellings->insert(lower, name);
    start = -1;
  }
}

const QHash<QString, QString>& SchemaSpellings() {
  static const QHash<QString, QString> spellings = [] {
    QHash<QString, QString> found;
    for (const QString& statement : Schema::MainDatabaseStatements())
      AddSpellings(statement, &found);
    for (const QString& view : Schema::ProgramViewNames())
      AddSpellings(Schema::ProgramViewStatement(view), &found);
    return found;
  }();
  return spellings;
}

}  // namespace

QString ColumnSpelling(const QString& statement, const QString& name) {
  if (name.isEmpty() || name.toLower() != name) return name;
  for (qsizetype at = statement.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
       at = statement.indexOf(name, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + name.size();
    if ((at > 0 && IsNameCharacter(statement[at - 1])) ||
        (end < statement.size() && IsNameCharacter(statement[end])))
      continue;
    const QString written = statement.mid(at, name.size());
    if (written != name) return written;
  }
  return SchemaSpellings().value(name, name);
}

bool TransactionFailed(const QSqlDatabase& db) {
  PGconn* server = ServerQuery::Handle(db);
  return server && PQtransactionStatus(server) == PQTRANS_INERROR;
}

bool RegisterFunctions(const QSqlDatabase& db) {
  sqlite3* sqlite = Handle(db);
  if (!sqlite) return false;
  // Not deterministic: the clock moves between statements.
  const int flags = SQLITE_UTF8;
  bool ok = sqlite3_create_function_v2(sqlite, "Now", 0, flags, nullptr, NowFunction, nullptr,
                                       nullptr, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_create_function_v2(sqlite, "Date", 0, flags, nullptr, DateFunction, nullptr,
                                        nullptr, nullptr) == SQLITE_OK;
  return ok;
}

QString TableCountQuery(const QSqlDatabase& db) {
  return EngineOf(db) == Engine::Postgres
             ? QStringLiteral(
                   "select count(*) from information_schema.tables where "
                   "table_schema = current_schema() and table_name = lower(?)")
             : QStringLiteral(
                   "select count(*) from sqlite_master where type='table' "
                   "and name=?");
}

QString SchemaVersionQuery(const QSqlDatabase& db) {
  return EngineOf(db) == Engine::Postgres ? QStringLiteral("select Version from KorvanSchema")
                                          : QStringLiteral("PRAGMA user_version");
}

QStringList SetSchemaVersionStatements(const QSqlDatabase& db, int version) {
  // A pragma takes no bound value; the version is the program's own number.
  if (EngineOf(db) != Engine::Postgres)
    return {QStringLiteral("PRAGMA user_version = %1").arg(version)};
  return {QStringLiteral("delete from KorvanSchema"),
          QStringLiteral("insert into KorvanSchema (Version) values (%1)").arg(version)};
}

QString LockSchemaVersion(const QSqlDatabase& db) {
  return EngineOf(db) == Engine::Postgres
             ? QStringLiteral("LOCK TABLE KorvanSchema IN EXCLUSIVE MODE")
             : QString();
}

QStringList ServerSchemaStatements(const QString& schema) {
  QStringList out;
  for (const QString& statement : Schema::MainDatabaseStatements())
    out << ServerStatement(statement);
  out << QStringLiteral("CREATE TABLE KorvanSchema (Version INTEGER NOT NULL)");
  out << ServerFunctionStatements(schema);
  return out;
}

QString ServerStatement(const QString& sqliteStatement) {
  static const QRegularExpression serial(
      QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT\\b"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression real(QStringLiteral("\\bREAL\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression varchar(QStringLiteral("\\bVARCHAR\\s*\\(\\s*\\d+\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString s = sqliteStatement;
  s.replace(serial, QStringLiteral("SERIAL PRIMARY KEY"));
  s.replace(real, QStringLiteral("DOUBLE PRECISION"));
  s.replace(blob, QStringLiteral("BYTEA"));
  s.replace(varchar, QStringLiteral("TEXT"));
  return s;
}

bool IsPlainName(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
  return plain.match(name).hasMatch();
}

QStringList ServerFunctionStatements(const QString& schema) {
  const QString s = u'"' + schema + u'"';
  // Day numbers count from 1899-12-30, 25569 days before 1970-01-01; the
  // session's time zone is the seat's, so the day turns at local midnight.
  // Stable rather than volatile so that comparisons with Date() still use
  // indexes: like SQLite's, the clock is read once per statement.
  return {
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION %1.now() RETURNS double precision LANGUAGE sql STABLE AS "
          "$$ SELECT coalesce(nullif(current_setting('korvan.clock', true), '')::double "
          "precision, extract(epoch from clock_timestamp()::timestamp)::double precision / "
          "86400.0 + 25569) $$")
          .arg(s),
      QStringLiteral("CREATE OR REPLACE FUNCTION %1.date() RETURNS double precision LANGUAGE sql "
                     "STABLE AS $$ SELECT floor(%1.now()) $$")
          .arg(s),
      QStringLiteral("CREATE OR REPLACE FUNCTION %1.ifnull(anycompatible, anycompatible) RETURNS "
                     "anycompatible LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, $2) $$")
          .arg(s),
      QStringLiteral("CREATE OR REPLACE FUNCTION %1.iif(boolean, anycompatible, anycompatible) "
                     "RETURNS anycompatible LANGUAGE sql IMMUTABLE AS "
                     "$$ SELECT CASE WHEN $1 THEN $2 ELSE $3 END $$")
          .arg(s),
      // SQLite rounds halves away from zero; the server's double round() to
      // even. Through numeric both agree.
      QStringLiteral("CREATE OR REPLACE FUNCTION %1.round(double precision) RETURNS double "
                     "precision LANGUAGE sql IMMUTABLE AS $$ SELECT round($1::numeric)::double "
                     "precision $$")
          .arg(s),
      QStringLiteral("CREATE OR REPLACE FUNCTION %1.round(double precision, integer) RETURNS "
                     "double precision LANGUAGE sql IMMUTABLE AS "
                     "$$ SELECT round($1::numeric, $2)::double precision $$")
          .arg(s),
      // total(): a sum that is 0 rather than null over no rows.
      QStringLiteral("CREATE OR REPLACE AGGREGATE %1.total(double precision) (sfunc = float8pl, "
                     "stype = double precision, initcond = '0')")
          .arg(s),
  };
}

QString ServerFunctionsPresentQuery() {
  return QStringLiteral(
      "select count(*) = 7 from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
      "where n.nspname = current_schema() "
      "and p.proname in ('now', 'date', 'ifnull', 'iif', 'round', 'total')");
}

bool PrepareServerSession(const QSqlDatabase& db, const QString& schema, QSqlError* error) {
  if (!IsPlainName(schema)) {
    if (error) *error = QSqlError(QStringLiteral("invalid schema name"), {});
    return false;
  }
  // The company's schema before pg_catalog: its Now() and Date() win over the
  // server's own now().
  if (!Run(db, QStringLiteral("select set_config('search_path', ?, false)"),
           {u'"' + schema + QStringLiteral("\", pg_catalog")}, error))
    return false;
  // A zone the server does not know leaves the server's own.
  Run(db, QStringLiteral("select set_config('TimeZone', ?, false)"),
      {QString::fromUtf8(QTimeZone::systemTimeZoneId())}, nullptr);
  // A company's tables stay in the server's memory, where a read by key costs
  // little more than one in sequence; the server's default prices it for
  // spinning disks and hashes whole tables where a few keys would do (the
  // booking check, five times slower).
  Run(db, QStringLiteral("select set_config('random_page_cost', '1.1', false)"), {}, nullptr);
  // The reads of a year's bookings cost enough for the server to compile
  // them to machine code, which takes longer than it saves on a read of
  // tens of milliseconds, on every read.
  Run(db, QStringLiteral("select set_config('jit', 'off', false)"), {}, nullptr);
  return SendClockOverride(db, error);
}

bool SendClockOverride(const QSqlDatabase& db, QSqlError* error) {
  const QDateTime pinned = Dates::ClockOverride();
  const QString value = pinned.isValid() ? Number(Dates::FromDateTime(pinned)) : QString();
  return Run(db, QStringLiteral("select set_config('korvan.clock', ?, false)"), {value}, error);
}

}  // namespace Sql

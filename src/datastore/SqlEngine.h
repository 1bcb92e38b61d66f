#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The engine differences below the text of the statements (SqlDialect.h holds
// those in it): which engine a connection talks to, how its rows are read,
// new IDs, transactions, lock errors, the schema version, and the PostgreSQL
// server's types and functions.
namespace Sql {

// The engine of the program's connection. Database::Open sets it; the dialect
// spells its SQL for it. A program talks to one engine at a time (copying a
// company reads the embedded file with plain statements only).
enum class Engine { Sqlite, Postgres };
Engine CurrentEngine();
void SetEngine(Engine engine);
inline bool IsPostgres() { return CurrentEngine() == Engine::Postgres; }
// The engine a connection talks to, from its driver.
Engine EngineOf(const QSqlDatabase& db);

// Begins a write transaction on db, whichever engine it talks to.
QString BeginWrite(const QSqlDatabase& db);

// Makes q read its rows forward only where that is safe: a forward-only query
// on the server streams its rows and loses the rest when another statement
// runs on the connection before it is read to the end, so there the whole
// result is fetched at once.
void ReadForwardOnly(QSqlQuery& q);

// A column naming a row of a table without an ID column (TSelfDataField).
QString RowIdColumn();
// Appended to an insert whose new ID the caller reads as the first column of
// the statement's one row; empty where the driver reports the ID itself.
QString ReturningId();

// "database is locked" (SQLite busy or locked) or a server's lock wait,
// deadlock or serialization failure: the work may succeed when tried again.
bool IsLockError(const QSqlError& error);

// Counts the tables of the connection's database (SQLite) or schema (server)
// named by the one bound value.
QString TableCountQuery(const QSqlDatabase& db);

// The schema version: PRAGMA user_version in an SQLite file, the one row of
// KorvanSchema on a server (created with the tables).
QString SchemaVersionQuery(const QSqlDatabase& db);
QStringList SetSchemaVersionStatements(const QSqlDatabase& db, int version);
// Run first in an upgrade step's transaction so that two programs opening an
// old database at once run the step once; empty where BeginWrite() already
// holds the database's write lock.
QString LockSchemaVersion(const QSqlDatabase& db);

// ---- PostgreSQL
// A statement written for SQLite (the schema, upgrade steps) in the server's
// types: REAL day numbers and amounts as double precision, serial IDs, texts
// without a length limit (the embedded file never enforced one), BLOB as bytea.
QString ServerStatement(const QString& sqliteStatement);
// The company's tables, the version table and the functions, for schema.
QStringList ServerSchemaStatements(const QString& schema);
// Creates (or replaces) in schema the functions the statements rely on that
// the server lacks or spells differently: Now() and Date() as day numbers,
// ifnull, iif, round on doubles, total(). The search path puts the schema
// before pg_catalog so that Now() is ours.
QStringList ServerFunctionStatements(const QString& schema);
// One row, true when the functions of ServerFunctionStatements exist in the
// connection's schema.
QString ServerFunctionsPresentQuery();
// Sets up a fresh server connection: the company's schema first on the
// search path, the seat's time zone, and the clock override of Dates.
bool PrepareServerSession(const QSqlDatabase& db, const QString& schema, QSqlError* error);
// Passes Dates' clock override (or its absence) to the server session, where
// Now() and Date() read it.
bool SendClockOverride(const QSqlDatabase& db, QSqlError* error = nullptr);
// The same for every open data module on a server (Database.cpp); Dates calls
// it whenever tests pin the clock.
void SendClockOverrideToServers();
// A schema, table or column name the program puts into a statement's text:
// letters, digits and underscores only.
bool IsPlainName(const QString& name);

}  // namespace Sql

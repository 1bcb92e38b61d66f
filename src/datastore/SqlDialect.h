#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Every difference between the database engines lives here: date constants, the
// clock, row limits, LIKE escaping and the functions the statements rely on.
// Statements elsewhere are written with these helpers and never spell a dialect
// detail themselves.
namespace Sql {

// A date constant for the text of a statement (dates the program formats itself,
// never typed text).
QString Date(const QDate& date);
QString DateTime(const QDateTime& dateTime);

// "field >= start and field < day after end": the end day is included whole.
QString DateRange(const QString& field, const QDate& from, const QDate& to);

// The database's clock inside a statement, as a date-time number.
inline QString NowFn() { return QStringLiteral("Now()"); }

// Appended at the end of a select to keep its first n rows.
QString Limit(int n);

// Bound values for LIKE filters on typed text: %, _ and the escape character are
// matched literally. Use with LikeClause(). The engine ends a pattern at a NUL
// and refuses long ones, so NULs are dropped and the text is cut to
// kLikeTextLimit characters (no stored text the filters search is longer).
constexpr int kLikeTextLimit = 1000;
QString LikeContains(const QString& typed);
QString LikePrefix(const QString& typed);
// " LIKE ? ESCAPE '\'" for a positional parameter.
QString LikeClause();

// Begins a transaction that takes the write lock at once.
QString BeginWrite();

// Appended to a select inside a write transaction to hold the rows it reads
// until the transaction ends. SQLite's write transaction already holds the
// whole file, so it needs nothing; the server locks the rows.
QString LockRows();

// An inner join SQLite runs in the order written: its CROSS JOIN keeps the
// planner from turning the loop round. The server plans its joins itself
// and knows no CROSS JOIN with a condition.
QString OrderedJoin();

// Whether the connection is inside a transaction begun earlier.
bool InTransaction(const QSqlDatabase& db);
// Whether a statement of the transaction under way failed. SQLite undoes only
// that statement; the server ignores every later one and makes COMMIT a
// rollback that it reports as done.
bool TransactionFailed(const QSqlDatabase& db);

// The URI of a database file for the connect option QSQLITE_OPEN_URI; mode is
// "rw" (existing file, never created) or "ro". Every character the URI gives a
// meaning (#, ?, %, blanks) is escaped.
QString FileUri(const QString& path, const QString& mode);

// The server gives the names of unquoted columns in lower case; the code, the
// reports and the saved grid layouts use them as written. name (as the engine
// gave it) in the spelling the statement uses for it, else the schema's; a
// name with capitals, as SQLite gives them, is kept.
QString ColumnSpelling(const QString& statement, const QString& name);

// Registers Now() and Date() (day numbers, see Dates) on an SQLite connection.
bool RegisterFunctions(const QSqlDatabase& db);

}  // namespace Sql

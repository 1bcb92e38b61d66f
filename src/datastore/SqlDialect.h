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
// matched literally. Use with LikeClause().
QString LikeContains(const QString& typed);
QString LikePrefix(const QString& typed);
// " LIKE ? ESCAPE '\'" for a positional parameter.
QString LikeClause();

// Registers Now() and Date() (day numbers, see Dates) on an SQLite connection.
bool RegisterFunctions(const QSqlDatabase& db);

}  // namespace Sql

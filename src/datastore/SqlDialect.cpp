#include "datastore/SqlDialect.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QVariant>

#include "datastore/Dates.h"

namespace Sql {
namespace {

QString Number(double v) {
  return QString::number(v, 'f', 8).remove(QRegularExpression("\\.?0+$"));
}

QString EscapeLike(const QString& typed) {
  QString out;
  out.reserve(typed.size() + 4);
  for (const QChar c : typed) {
    if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
    out += c;
  }
  return out;
}

void NowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_double(ctx, Dates::Now());
}

void DateFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_double(ctx, Dates::Today());
}

}  // namespace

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

QString LikeClause() { return QStringLiteral(" LIKE ? ESCAPE '\\'"); }

bool RegisterFunctions(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
  auto* sqlite = *static_cast<sqlite3* const*>(handle.data());
  if (!sqlite) return false;
  // Not deterministic: the clock moves between statements.
  const int flags = SQLITE_UTF8;
  bool ok = sqlite3_create_function_v2(sqlite, "Now", 0, flags, nullptr, NowFunction, nullptr,
                                       nullptr, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_create_function_v2(sqlite, "Date", 0, flags, nullptr, DateFunction, nullptr,
                                        nullptr, nullptr) == SQLITE_OK;
  return ok;
}

}  // namespace Sql

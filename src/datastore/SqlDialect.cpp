#include "datastore/SqlDialect.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include "common/text/StorableText.h"
#include "datastore/Dates.h"

namespace Sql {
namespace {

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

QString BeginWrite() { return QStringLiteral("BEGIN IMMEDIATE"); }

QString FileUri(const QString& path, const QString& mode) {
  QUrl url = QUrl::fromLocalFile(path);
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("mode"), mode);
  url.setQuery(query);
  return url.toString(QUrl::FullyEncoded);
}

bool InTransaction(const QSqlDatabase& db) {
  sqlite3* sqlite = Handle(db);
  return sqlite && sqlite3_get_autocommit(sqlite) == 0;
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

}  // namespace Sql

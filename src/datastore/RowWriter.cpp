#include "datastore/RowWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "datastore/Database.h"
#include "datastore/SqlEngine.h"

namespace {

// Names are constants of the program; anything else is a programming error
// that must never reach the statement text.
bool IsName(const QString& name) {
  if (name.isEmpty()) return false;
  for (QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
  return true;
}

bool CheckNames(const QString& table, const ColumnValues& row, QString* error) {
  bool ok = IsName(table);
  for (const auto& [column, value] : row.Values()) ok = ok && IsName(column);
  if (!ok && error) *error = QStringLiteral("invalid table or column name");
  return ok;
}

}  // namespace

ColumnValues& ColumnValues::Set(const QString& column, const QVariant& value) {
  for (auto& [c, v] : values_)
    if (c == column) {
      v = value;
      return *this;
    }
  values_.emplace_back(column, value);
  return *this;
}

ColumnValues& ColumnValues::SetText(const QString& column, const QString& value) {
  return Set(column, value.isNull() ? QStringLiteral("") : value);
}

bool InsertRow(Database& db, const QString& table, const ColumnValues& row, int* newId,
               QString* error) {
  if (!CheckNames(table, row, error)) return false;
  QStringList columns;
  QVariantList values;
  for (const auto& [column, value] : row.Values()) {
    columns << column;
    values << value;
  }
  QSqlQuery q(db.Connection());
  QString sql = columns.isEmpty()
                    ? QStringLiteral("insert into %1 default values").arg(table)
                    : QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(table, columns.join(u','),
                               QStringList(columns.size(), QStringLiteral("?")).join(u','));
  const QString returning = newId ? Sql::ReturningId() : QString();
  sql += returning;
  if (!q.prepare(sql) || !ExecPrepared(q, values, error)) {
    if (error && error->isEmpty()) *error = q.lastError().text();
    return false;
  }
  if (newId)
    *newId = returning.isEmpty() ? q.lastInsertId().toInt() : (q.next() ? q.value(0).toInt() : 0);
  return true;
}

bool UpdateRow(Database& db, const QString& table, int id, const ColumnValues& row, QString* error,
               bool* gone) {
  if (gone) *gone = false;
  if (!CheckNames(table, row, error)) return false;
  QStringList sets;
  QVariantList values;
  for (const auto& [column, value] : row.Values()) {
    sets << column + QStringLiteral("=?");
    values << value;
  }
  // An update without columns still says whether the row is there.
  if (sets.isEmpty()) sets << QStringLiteral("ID=ID");
  values << id;
  QSqlQuery q(db.Connection());
  if (!q.prepare(QStringLiteral("update %1 set %2 where ID=?").arg(table, sets.join(u',')))) {
    if (error) *error = q.lastError().text();
    return false;
  }
  if (!ExecPrepared(q, values, error)) return false;
  if (q.numRowsAffected() < 1) {
    if (gone) *gone = true;
    if (error) *error = QString::fromUtf8(kRecordGone);
    return false;
  }
  return true;
}

bool DeleteRows(Database& db, const QString& table, const QString& column, const QVariant& value,
                QString* error, int* deleted) {
  if (!IsName(table) || !IsName(column)) {
    if (error) *error = QStringLiteral("invalid table or column name");
    return false;
  }
  QSqlQuery q(db.Connection());
  if (!q.prepare(QStringLiteral("delete from %1 where %2=?").arg(table, column)) ||
      !ExecPrepared(q, {value}, error)) {
    if (error && error->isEmpty()) *error = q.lastError().text();
    return false;
  }
  if (deleted) *deleted = q.numRowsAffected();
  return true;
}

#include "datastore/RowWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "common/text/StorableText.h"
#include "datastore/Database.h"
#include "datastore/ServerQuery.h"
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

// Runs one row write with its values bound: *affected receives the rows it
// touched, *newId (when given) the ID of the row it inserted, which a server
// returns as the statement's one row. On a server the write goes through
// libpq in one round trip; a contract's lines are a hundred of them.
bool Write(Database& db, const QString& sql, const QVariantList& values, QString* error,
           int* affected, int* newId = nullptr) {
  if (pg_conn* server = ServerQuery::Handle(db.Connection())) {
    QVariantList storable;
    storable.reserve(values.size());
    for (const QVariant& v : values)
      storable << (v.typeId() == QMetaType::QString ? QVariant(StorableText(v.toString())) : v);
    ServerQuery q(server);
    if (!q.Exec(sql, storable)) {
      if (error) *error = DatabaseErrorText(q.LastError());
      return false;
    }
    if (affected) *affected = q.AffectedRows();
    if (newId) *newId = static_cast<int>(q.Int(0, 0));
    return true;
  }
  QSqlQuery q(db.Connection());
  if (!q.prepare(sql) || !ExecPrepared(q, values, error)) {
    if (error && error->isEmpty()) *error = q.lastError().text();
    return false;
  }
  if (affected) *affected = q.numRowsAffected();
  if (newId) *newId = q.lastInsertId().toInt();
  return true;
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
  QString sql = columns.isEmpty()
                    ? QStringLiteral("insert into %1 default values").arg(table)
                    : QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(table, columns.join(u','),
                               QStringList(columns.size(), QStringLiteral("?")).join(u','));
  if (newId) sql += Sql::ReturningId();
  return Write(db, sql, values, error, nullptr, newId);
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
  int affected = 0;
  if (!Write(db, QStringLiteral("update %1 set %2 where ID=?").arg(table, sets.join(u',')), values,
             error, &affected))
    return false;
  if (affected < 1) {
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
  int affected = 0;
  if (!Write(db, QStringLiteral("delete from %1 where %2=?").arg(table, column), {value}, error,
             &affected))
    return false;
  if (deleted) *deleted = affected;
  return true;
}

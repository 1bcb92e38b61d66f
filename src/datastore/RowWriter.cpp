/*
 * Builds one-table insert, update and delete statements from column and value lists and runs them
 * with the values bound to question-mark placeholders. Table and column names go into the
 * statement text itself, so the public functions check them before they build it. If the
 * connection yields a libpq handle the write goes through ServerQuery, otherwise through a
 * prepared QSqlQuery. The functions open no transaction themselves, so a caller who needs several
 * writes to stand or fall together has to hold one around them.
 */
#include "datastore/RowWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

#include "datastore/Database.h"
#include "datastore/ServerQuery.h"
#include "datastore/SqlEngine.h"

namespace {

// Names are constants of the program; anything else is a programming error
// that must never reach the statement text.
bool IsName(const QString& name) {
  // The loop below finds nothing to reject in an empty name and would let it through.
  if (name.isEmpty()) return false;
  // isLetterOrNumber() also accepts letters such as Chinese ones, hence the limit to ASCII:
  // "TBuy_1" passes, "a b" does not.
  for (QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
  return true;
}

// A row without columns passes if the table name does; InsertStatement and UpdateRow both have a
// form for it.
bool CheckNames(const QString& table, const ColumnValues& row, QString* error) {
  bool ok = IsName(table);
  for (const auto& [column, value] : row.Values()) ok = ok && IsName(column);
  if (!ok && error) *error = QStringLiteral("invalid table or column name");
  return ok;
}

// Columns A and B of table T give "insert into T (A,B) values (?,?)", to which the returning
// clause is added if the caller wants the ID.
QString InsertStatement(const QString& table, const ColumnValues& row, bool returningId) {
  QStringList columns;
  for (const auto& [column, value] : row.Values()) columns << column;
  QString sql = columns.isEmpty()
                    ? QStringLiteral("insert into %1 default values").arg(table)
                    : QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(table, columns.join(u','),
                               QStringList(columns.size(), QStringLiteral("?")).join(u','));
  if (returningId) sql += Sql::ReturningId();
  return sql;
}

// Walks Values() in the same order as InsertStatement, because the placeholders are matched by
// position alone.
QVariantList ValuesOf(const ColumnValues& row) {
  QVariantList values;
  for (const auto& [column, value] : row.Values()) values << value;
  return values;
}

// The order counts too: A,B and B,A differ, since rows sharing a statement are bound by position.
bool SameColumns(const ColumnValues& a, const ColumnValues& b) {
  if (a.Values().size() != b.Values().size()) return false;
  for (size_t i = 0; i < a.Values().size(); ++i)
    if (a.Values()[i].first != b.Values()[i].first) return false;
  return true;
}

// Runs one row write with its values bound: *affected receives the rows it
// touched, *newId (when given) the ID of the row it inserted, which a server
// returns as the statement's one row. On a server the write goes through
// libpq in one round trip; a contract's lines are a hundred of them.
bool Write(Database& db, const QString& sql, const QVariantList& values, QString* error,
           int* affected, int* newId = nullptr) {
  if (pg_conn* server = ServerQuery::Handle(db.Connection())) {
    ServerQuery q(server);
    if (!q.Exec(sql, StorableValues(values))) {
      if (error) *error = DatabaseErrorText(q.LastError());
      return false;
    }
    if (affected) *affected = q.AffectedRows();
    if (newId) *newId = static_cast<int>(q.Int(0, 0));
    return true;
  }
  QSqlQuery q(db.Connection());
  if (!q.prepare(sql) || !ExecPrepared(q, values, error)) {
    // A failed prepare never reaches ExecPrepared, so the text is taken from the query; text
    // already in *error is kept.
    if (error && error->isEmpty()) *error = q.lastError().text();
    return false;
  }
  if (affected) *affected = q.numRowsAffected();
  if (newId) *newId = q.lastInsertId().toInt();
  return true;
}

}  // namespace

ColumnValues& ColumnValues::Set(const QString& column, const QVariant& value) {
  // Replacing keeps the column's first position and stops a statement from naming it twice.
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
  // newId serves twice: as a condition it asks for the returning clause, as a pointer it receives
  // the ID.
  return Write(db, InsertStatement(table, row, newId), ValuesOf(row), error, nullptr, newId);
}

bool InsertRows(Database& db, const QString& table, const std::vector<ColumnValues>& rows,
                std::vector<int>* newIds, QString* error) {
  // Sized before the first write, so the indexing below is valid and a row that got no ID reads 0.
  if (newIds) newIds->assign(rows.size(), 0);
  if (rows.empty()) return true;
  // All names are checked before the first write, so a bad one in a late row leaves nothing half
  // inserted.
  for (const ColumnValues& row : rows)
    if (!CheckNames(table, row, error)) return false;
  const bool alike = std::all_of(rows.begin(), rows.end(),
                                 [&](const ColumnValues& r) { return SameColumns(r, rows[0]); });
  if (!alike) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (!InsertRow(db, table, rows[i], newIds ? &(*newIds)[i] : nullptr, error)) return false;
    return true;
  }
  const QString sql = InsertStatement(table, rows[0], newIds);
  if (pg_conn* server = ServerQuery::Handle(db.Connection())) {
    std::vector<QVariantList> paramSets;
    paramSets.reserve(rows.size());
    for (const ColumnValues& row : rows) paramSets.push_back(StorableValues(ValuesOf(row)));
    // Collected apart and copied after success: when the server reports a failure, *newIds still
    // holds zeros.
    std::vector<qlonglong> ids;
    ServerQuery q(server);
    if (!q.ExecEach(sql, paramSets, newIds ? &ids : nullptr)) {
      if (error) *error = DatabaseErrorText(q.LastError());
      return false;
    }
    for (size_t i = 0; newIds && i < ids.size() && i < rows.size(); ++i)
      (*newIds)[i] = static_cast<int>(ids[i]);
    return true;
  }
  QSqlQuery q(db.Connection());
  if (!q.prepare(sql)) {
    if (error) *error = q.lastError().text();
    return false;
  }
  // A failure at row i comes after the i rows before it have already been executed.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!ExecPrepared(q, ValuesOf(rows[i]), error)) {
      if (error && error->isEmpty()) *error = q.lastError().text();
      return false;
    }
    if (newIds) (*newIds)[i] = q.lastInsertId().toInt();
  }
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
  // The ID is bound last because its placeholder stands last: "update T set A=?,B=? where ID=?".
  values << id;
  int affected = 0;
  if (!Write(db, QStringLiteral("update %1 set %2 where ID=?").arg(table, sets.join(u',')), values,
             error, &affected))
    return false;
  // Both engines count a matched row even if its values stay the same, so zero means no such ID.
  // Qt's -1 for an unknown count lands here as well.
  if (affected < 1) {
    if (gone) *gone = true;
    if (error) *error = QString::fromUtf8(kRecordGone);
    return false;
  }
  return true;
}

// Finding no row to delete is a success, with 0 in *deleted; after a failure *deleted is left
// untouched.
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

/*
 * Detects that a record was changed or deleted between reading and saving by hashing its rows with
 * SHA-256 instead of keeping a version column. The stamp taken at reading holds the digest, and a
 * save computes it again inside its write transaction and compares the two. An empty digest stands
 * for a record that is gone or a failed read. A record edited as one value needs no digest, since
 * the old text is compared in the update's own where clause.
 */
#include "datastore/RecordStamp.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "datastore/Database.h"
#include "datastore/RowReader.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"

namespace {

// Adds every row the statement reads to the digest; false on a read error.
// *rows receives how many there were.
bool AddRows(Database& db, const QString& sql, const QVariant& key, const QStringList& ignored,
             QCryptographicHash* hash, int* rows, QString* error) {
  // Read as the large reads are: a server answers in one round trip.
  RowReader q(db.Connection());
  if (!q.Exec(sql, {key}, error)) return false;
  std::vector<bool> counted(static_cast<size_t>(q.ColumnCount()));
  // Ignored names apply to the record's table and its dependents alike.
  for (int i = 0; i < q.ColumnCount(); ++i)
    counted[static_cast<size_t>(i)] = !ignored.contains(q.ColumnName(i), Qt::CaseInsensitive);
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // A fixed stream version keeps the byte encoding of the values from following the Qt default.
  out.setVersion(QDataStream::Qt_6_4);
  *rows = 0;
  while (q.Next()) {
    ++*rows;
    // The full column count, ignored columns included, starts each row, so rows stay delimited and
    // an added column changes the digest.
    out << q.ColumnCount();
    for (int i = 0; i < q.ColumnCount(); ++i)
      if (counted[static_cast<size_t>(i)]) out << q.Value(i);
  }
  // Next() also returns false on an error; unchecked, a broken read would hash like a record with
  // fewer rows.
  if (!q.Ok()) {
    if (error) *error = q.Error();
    return false;
  }
  hash->addData(bytes);
  return true;
}

// The digest of the record's rows; empty when the record is gone (*gone) or a
// read failed. lockHeader holds the record's row for the rest of the write
// transaction on engines with row locks.
QByteArray Digest(Database& db, const RecordRows& rows, const QVariant& key, bool lockHeader,
                  bool* gone, QString* error) {
  *gone = false;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  int count = 0;
  // Table and column names are the program's own constants.
  QString sql = QStringLiteral("select * from %1 where %2 = ?").arg(rows.table, rows.keyColumn);
  if (lockHeader) sql += Sql::LockRows();
  if (!AddRows(db, sql, key, rows.ignored, &hash, &count, error)) return {};
  // Only the record's own row decides this; the later calls overwrite count, and a dependent table
  // without rows is fine.
  if (count == 0) {
    *gone = true;
    return {};
  }
  for (const RecordRows::Dependent& d : rows.dependents) {
    // The table name separates the groups, so equal rows under another table give another digest.
    hash.addData(d.table.toUtf8());
    // Without a fixed order the same rows could hash differently; every dependent table therefore
    // needs an ID column.
    if (!AddRows(db,
                 QStringLiteral("select * from %1 where %2 = ? order by ID").arg(d.table, d.column),
                 key, rows.ignored, &hash, &count, error))
      return {};
  }
  return hash.result();
}

}  // namespace

bool IsConflict(const QString& error) {
  return error == QString::fromUtf8(kRecordChanged) || error == QString::fromUtf8(kRecordGone);
}

// For a missing record the stamp stays unset and *error is left untouched; only a failed read
// writes a text.
RecordStamp RecordStamp::Take(Database& db, const RecordRows& rows, const QVariant& key,
                              QString* error) {
  RecordStamp stamp;
  bool gone = false;
  stamp.digest_ = Digest(db, rows, key, false, &gone, error);
  return stamp;
}

bool CheckUnchanged(Database& db, const RecordRows& rows, const QVariant& key,
                    const RecordStamp& stamp, QString* error, bool* gone) {
  bool missing = false;
  if (gone) *gone = false;
  QString readError;
  const QByteArray now = Digest(db, rows, key, true, &missing, &readError);
  if (missing) {
    if (gone) *gone = true;
    if (error) *error = QString::fromUtf8(kRecordGone);
    return false;
  }
  if (now.isEmpty()) {
    if (error) *error = readError;
    return false;
  }
  // Tested after the existence check, so a deleted record fails even for a caller without a stamp.
  if (!stamp.IsSet()) return true;
  RecordStamp current;
  current.digest_ = now;
  if (current == stamp) return true;
  if (error) *error = QString::fromUtf8(kRecordChanged);
  return false;
}

bool UpdateStampedRow(Database& db, const RecordRows& rows, int id, const ColumnValues& values,
                      RecordStamp* stamp, QString* error) {
  Transaction t(db);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  if (!CheckUnchanged(db, rows, id, *stamp, error) || !UpdateRow(db, rows.table, id, values, error))
    return false;
  // Taken after the update but before the commit, so it covers the new values and cannot absorb a
  // change another user makes after the commit.
  const RecordStamp saved = RecordStamp::Take(db, rows, id, error);
  if (!saved.IsSet()) return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  *stamp = saved;
  return true;
}

// Comparing and writing are one statement, leaving no gap between them. NULL counts as '', so a
// column shown as empty matches an empty seen text.
bool UpdateIfUnchanged(const QSqlDatabase& db, const QString& table, const QString& keyColumn,
                       const QVariant& key, const QString& column, const QString& seen,
                       const QVariant& value, QString* error) {
  QSqlQuery q(db);
  if (!q.prepare(QStringLiteral("update %1 set %2 = ? where %3 = ? and coalesce(%2, '') = ?")
                     .arg(table, column, keyColumn)) ||
      !ExecPrepared(q, {value, key, seen}, error)) {
    if (error && error->isEmpty()) *error = DatabaseErrorText(q.lastError());
    return false;
  }
  if (q.numRowsAffected() > 0) return true;
  // No row matched: either the text differs or the row is gone. This select only picks the
  // message.
  QSqlQuery exists(db);
  QString readError;
  if (!exists.prepare(QStringLiteral("select 1 from %1 where %2 = ?").arg(table, keyColumn)) ||
      !ExecPrepared(exists, {key}, &readError)) {
    if (error) *error = readError;
    return false;
  }
  if (error) *error = QString::fromUtf8(exists.next() ? kRecordChanged : kRecordGone);
  return false;
}

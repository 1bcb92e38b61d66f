#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <string>
#include <vector>

#include "datastore/ServerQuery.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// Reads the rows of one select, forward only, for the large reads of the lists
// and the occupancy module: tens of thousands of rows. QSqlQuery costs two to
// four times the time of asking SQLite itself, so an SQLite connection is read
// with the library directly, and a PostgreSQL one through libpq (ServerQuery);
// on SQLite a parameter of a kind this reader does not bind goes through
// QSqlQuery.
//
//   RowReader r(db);
//   if (!r.Exec(sql, {value}, &error)) ...;
//   while (r.Next()) use(r.Int(0), r.Value(1));
//   if (!r.Ok()) ... r.Error();
class RowReader {
 public:
  explicit RowReader(const QSqlDatabase& db);
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // Prepares, binds the parameters in order and runs the select. False with
  // the database's text in *error.
  bool Exec(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);
  // Exec without waiting for a server: it works on the select while the
  // caller goes on, and the first Next() (or ColumnCount, ColumnName) waits
  // for the rows. Until then nothing else may run on the connection. An
  // embedded file reads as it always does, row by row at Next().
  bool Start(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);
  // The next row; false at the end or after a read error (see Ok).
  bool Next();
  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }

  int ColumnCount() const;
  QString ColumnName(int i) const;
  // Integers as qlonglong, reals as double, texts as QString, blobs as
  // QByteArray, NULL as an invalid QVariant.
  QVariant Value(int i) const;
  // Value, but a text equal to the one this column held on the row before is
  // handed out as that same shared string: the items of one order repeat its
  // client, its number and its staff, and decoding and allocating each copy is
  // a quarter of reading a long list.
  QVariant ValueSharingRepeats(int i);
  bool IsNull(int i) const;
  qlonglong Int(int i) const;  // NULL reads as 0
  double Double(int i) const;  // NULL reads as 0
  // A text as UTF-8 without converting it; on an SQLite connection the bytes
  // are only valid until the next row, for comparing and looking up keys.
  QByteArray Utf8(int i) const;

 private:
  bool Fail();
  bool Begin(const QString& sql, const QVariantList& params, ServerQuery::Receive receive,
             QString* error);
  // Takes the server's answer to Start.
  void Await() const;
  static QVariant SqliteValue(sqlite3_value* value);

  QSqlDatabase db_;
  sqlite3* handle_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  bool done_ = false;
  QSqlQuery query_;
  std::unique_ptr<ServerQuery> server_;
  int row_ = -1;  // the server result's current row
  mutable bool waiting_ = false;
  mutable QString error_;
  struct LastText {
    std::string utf8;
    QVariant value;
  };
  std::vector<LastText> lastTexts_;
};

#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class Database;

// The values of one row by column, in the order they are written. Column and
// table names are the program's own constants, never typed text; values are
// always bound.
class ColumnValues {
 public:
  // Sets (or replaces) the value of column.
  ColumnValues& Set(const QString& column, const QVariant& value);
  // An empty text goes in as "" rather than a missing value.
  ColumnValues& SetText(const QString& column, const QString& value);

  const std::vector<std::pair<QString, QVariant>>& Values() const { return values_; }
  bool IsEmpty() const { return values_.empty(); }

 private:
  std::vector<std::pair<QString, QVariant>> values_;
};

// The text a write reports when the record it was to update is gone (deleted
// by another window or another program since it was read).
inline constexpr const char* kRecordGone = "该记录已不存在，可能已被删除。";

// Inserts the row into table; *newId (when given) receives the new ID. False
// with the database's text in *error.
bool InsertRow(Database& db, const QString& table, const ColumnValues& row, int* newId = nullptr,
               QString* error = nullptr);

// Inserts the rows into table in order; (*newIds)[i] (when given) receives
// the ID of rows[i]. Rows naming the same columns go to a server together (a
// contract's hundred lines wait for it once); the embedded file prepares the
// statement once. Stops at the first failure, with the database's text.
bool InsertRows(Database& db, const QString& table, const std::vector<ColumnValues>& rows,
                std::vector<int>* newIds = nullptr, QString* error = nullptr);

// Updates the row of table whose ID is id. A row that no longer exists is a
// failure with kRecordGone in *error (and *gone set), not a silent success.
bool UpdateRow(Database& db, const QString& table, int id, const ColumnValues& row,
               QString* error = nullptr, bool* gone = nullptr);

// Deletes the rows of table whose column equals value; *deleted (when given)
// receives how many went.
bool DeleteRows(Database& db, const QString& table, const QString& column, const QVariant& value,
                QString* error = nullptr, int* deleted = nullptr);

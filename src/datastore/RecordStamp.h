#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class ColumnValues;
class Database;
class QSqlDatabase;

// Shown when the record an editor saves was changed by another user since the
// editor read it. The editor stays open with what was typed; nothing is
// overwritten.
inline constexpr const char* kRecordChanged = "该记录已被其他用户修改，请关闭后重新打开再修改。";

// Whether a save failed on kRecordChanged or kRecordGone: another user's
// change, not a fault.
bool IsConflict(const QString& error);

// The rows that make up one record as its editor shows it: the row of table
// whose key column holds the key, and the rows of each dependent table whose
// column holds the key (contacts, lines, schedule, attachments ...).
struct RecordRows {
  struct Dependent {
    QString table;
    QString column;
  };
  QString table;
  QString keyColumn = QStringLiteral("ID");
  std::vector<Dependent> dependents = {};
  // Columns (of the record's row or its dependent rows) that its editor
  // never writes and other windows set on their own (marks, map positions,
  // states that follow other records): a change there is no conflict.
  QStringList ignored = {};
};

// A digest of everything those rows hold, taken when an editor reads the
// record. Comparing it again at saving tells whether another seat changed or
// deleted the record in between, whichever column or dependent row it
// touched, so no stored column is added for it and writers that never heard
// of it (another window's command, an older program) are still noticed.
class RecordStamp {
 public:
  // Takes it before the record's values are read: a change landing between
  // the two then shows as a change at saving, never slips through.
  static RecordStamp Take(Database& db, const RecordRows& rows, const QVariant& key,
                          QString* error = nullptr);

  // Unset: the record was gone, the read failed, or it was never read.
  bool IsSet() const { return !digest_.isEmpty(); }
  bool operator==(const RecordStamp& other) const { return digest_ == other.digest_; }

 private:
  friend bool CheckUnchanged(Database&, const RecordRows&, const QVariant&, const RecordStamp&,
                             QString*, bool*);
  QByteArray digest_;
};

// For a save, inside its write transaction and before anything is written:
// true when the record still holds what the stamp saw. Otherwise false with
// kRecordChanged, or kRecordGone and *gone set, in *error. The record's row
// stays locked until the transaction ends where the engine needs a row lock
// for that. An unset stamp (a record its caller never read) passes.
bool CheckUnchanged(Database& db, const RecordRows& rows, const QVariant& key,
                    const RecordStamp& stamp, QString* error = nullptr, bool* gone = nullptr);

// The save of a record kept in one row: checks the stamp and updates the row
// (ID = id) in one write transaction; on success *stamp is renewed for the
// next save of the same editor. Fails as CheckUnchanged and UpdateRow do.
bool UpdateStampedRow(Database& db, const RecordRows& rows, int id, const ColumnValues& values,
                      RecordStamp* stamp, QString* error = nullptr);

// For a record edited as one value (a class's or a city's name): sets column
// to value in the row whose keyColumn holds key, unless the column no longer
// holds the text the user saw (kRecordChanged) or the row is gone
// (kRecordGone). Table and column names are the program's own constants.
bool UpdateIfUnchanged(const QSqlDatabase& db, const QString& table, const QString& keyColumn,
                       const QVariant& key, const QString& column, const QString& seen,
                       const QVariant& value, QString* error = nullptr);

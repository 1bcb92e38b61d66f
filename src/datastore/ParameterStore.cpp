/*
 * Reads and writes the single TPara row along two paths. Load fetches the whole row and lets
 * Parameters::Stored turn it into values; a save collects columns and hands them to Write. Write
 * touches just the columns it is given, so storing the login password leaves the window's settings
 * alone, and the reverse. SaveSettings opens a transaction of its own because it may have to
 * compare the stored row before it writes.
 */
#include "datastore/ParameterStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "datastore/Database.h"
#include "datastore/RecordStamp.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"

bool ParameterStore::Load(Parameters* values, bool* exists, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select * from TPara") + Sql::Limit(1), {}, error)) return false;
  const bool found = q.next();
  if (exists) *exists = found;
  *values = Parameters::Stored(found ? q.record() : QSqlRecord());
  // A missing row is still a success; a caller that must tell it from stored defaults passes
  // exists.
  return true;
}

namespace {

// The columns the parameter window edits.
ColumnValues SettingsRow(const Parameters& v) {
  // The write and the conflict check share this list, so a column added here is both saved and
  // compared. Parameters::Stored has to read it as well, or both sides of the comparison would
  // hold the default.
  ColumnValues row;
  row.SetText(QStringLiteral("EntName"), v.companyName)
      .SetText(QStringLiteral("EntAddress"), v.companyAddress)
      .SetText(QStringLiteral("EntTele"), v.companyPhone)
      .SetText(QStringLiteral("SysTitle"), v.systemTitle)
      .SetText(QStringLiteral("ContractTitle"), v.contractTitle)
      .SetText(QStringLiteral("GetBillID"), v.billNumberTemplate)
      .Set(QStringLiteral("GGPGL"), v.demonstrationClientAtStart)
      .Set(QStringLiteral("SHHintDays"), v.upPictureHintDays)
      .Set(QStringLiteral("DQHintDays"), v.expiryHintDays)
      .Set(QStringLiteral("SKHintDays"), v.collectionHintDays)
      .Set(QStringLiteral("FKHintDays"), v.rentHintDays)
      .Set(QStringLiteral("ChgHintDays"), v.pictureChangeHintDays)
      .Set(QStringLiteral("GGPShowMapType"), v.mapLabelKind)
      .Set(QStringLiteral("MapVer"), v.mapVersion)
      .Set(QStringLiteral("BZFontColor"), v.mapLabelTextColor)
      .Set(QStringLiteral("BZBackColor"), v.mapLabelBackColor);
  return row;
}

}  // namespace

// asRead must come from Load, not from Parameters::FromRecord: with a blank SysTitle stored,
// FromRecord fills in the default title, which would then differ from the blank one and be
// reported as another user's change.
bool ParameterStore::SaveSettings(const Parameters& v, QString* error, const Parameters* asRead) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  if (asRead) {
    // Held until the commit where the engine has row locks.
    QSqlQuery lock(db_.Connection());
    // Lock first, then read: a change committed between a read and a later lock would be
    // overwritten unnoticed.
    if (!RunQuery(lock, QStringLiteral("select 1 from TPara") + Sql::LockRows(), {}, error))
      return false;
    Parameters stored;
    if (!Load(&stored, nullptr, error)) return false;
    // Only what the window edits counts: the backup date, the password and
    // the intention levels are changed elsewhere.
    if (SettingsRow(stored).Values() != SettingsRow(*asRead).Values()) {
      if (error) *error = QString::fromUtf8(kRecordChanged);
      return false;
    }
  }
  if (!Write(SettingsRow(v), error)) return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  return true;
}

bool ParameterStore::ReadLoginPassword(QString* stored, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select LogPass from TPara") + Sql::Limit(1), {}, error))
    return false;
  *stored = q.next() ? q.value(0).toString() : QString();
  // No row and a NULL LogPass both give an empty string with true; false is kept for a failed
  // read.
  return true;
}

// The text is written as given, so hashing has to happen before this call.
bool ParameterStore::SetLoginPassword(const QString& stored, QString* error) {
  return Write(ColumnValues().SetText(QStringLiteral("LogPass"), stored), error);
}

QString ParameterStore::ClientVersion() const {
  Parameters p;
  return Load(&p) ? p.installedVersion : QString();
}

bool ParameterStore::Write(const ColumnValues& row, QString* error) {
  // The row has no key: the update covers it, and an insert makes it when
  // the table is empty.
  QStringList sets, columns;
  QVariantList values;
  // Placeholders and values grow in the same pass, so the nth question mark gets the nth value.
  // Columns EntName and MapVer, for example, give "EntName=?,MapVer=?".
  for (const auto& [column, value] : row.Values()) {
    sets << column + QStringLiteral("=?");
    columns << column;
    values << value;
  }
  QSqlQuery q(db_.Connection());
  if (!q.prepare(QStringLiteral("update TPara set ") + sets.join(u','))) {
    if (error) *error = DatabaseErrorText(q.lastError());
    return false;
  }
  if (!ExecPrepared(q, values, error)) return false;
  if (q.numRowsAffected() > 0) return true;
  return InsertRow(db_, QStringLiteral("TPara"), row, nullptr, error);
}

bool ParameterStore::SetIntentionLevels(const QString& levels, QString* error) {
  return Write(ColumnValues().SetText(QStringLiteral("YXClass"), levels), error);
}

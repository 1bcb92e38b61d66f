#include "datastore/ParameterStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "datastore/Database.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"

bool ParameterStore::Load(Parameters* values, bool* exists, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select * from TPara") + Sql::Limit(1), {}, error)) return false;
  const bool found = q.next();
  if (exists) *exists = found;
  *values = Parameters::Stored(found ? q.record() : QSqlRecord());
  return true;
}

bool ParameterStore::SaveSettings(const Parameters& v, QString* error) {
  ColumnValues row;
  row.SetText(QStringLiteral("EntName"), v.entName)
      .SetText(QStringLiteral("EntAddress"), v.entAddress)
      .SetText(QStringLiteral("EntTele"), v.entTele)
      .SetText(QStringLiteral("SysTitle"), v.sysTitle)
      .SetText(QStringLiteral("ContractTitle"), v.contractTitle)
      .SetText(QStringLiteral("GetBillID"), v.getBillID)
      .Set(QStringLiteral("GGPGL"), v.ggpgl)
      .Set(QStringLiteral("SHHintDays"), v.shHintDays)
      .Set(QStringLiteral("DQHintDays"), v.dqHintDays)
      .Set(QStringLiteral("SKHintDays"), v.skHintDays)
      .Set(QStringLiteral("FKHintDays"), v.fkHintDays)
      .Set(QStringLiteral("ChgHintDays"), v.chgHintDays)
      .Set(QStringLiteral("GGPShowMapType"), v.ggpShowMapType)
      .Set(QStringLiteral("MapVer"), v.mapVer)
      .Set(QStringLiteral("BZFontColor"), v.bzFontColor)
      .Set(QStringLiteral("BZBackColor"), v.bzBackColor);
  return Write(row, error);
}

bool ParameterStore::ReadLoginPassword(QString* stored, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select LogPass from TPara") + Sql::Limit(1), {}, error))
    return false;
  *stored = q.next() ? q.value(0).toString() : QString();
  return true;
}

bool ParameterStore::SetLoginPassword(const QString& stored, QString* error) {
  return Write(ColumnValues().SetText(QStringLiteral("LogPass"), stored), error);
}

QString ParameterStore::ClientVersion() const {
  Parameters p;
  return Load(&p) ? p.clientVer : QString();
}

bool ParameterStore::Write(const ColumnValues& row, QString* error) {
  // The row has no key: the update covers it, and an insert makes it when
  // the table is empty.
  QStringList sets, columns;
  QVariantList values;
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

/*
 * Copies query results into rows of named values that a report can print, turning date columns
 * stored as numbers into real dates. An empty row stands for a blank line on the form, which
 * padding adds and the data count leaves out.
 */
#include "common/reports/ReportData.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include "datastore/Dates.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"

namespace {

// The report's fields are named as the statement wrote them (the server gives
// them in lower case).
QVariantMap RowOf(const QSqlRecord& record, const QStringList& dateFields,
                  const QString& statement) {
  QVariantMap row;
  for (int i = 0; i < record.count(); ++i) {
    const QString name = Sql::IsPostgres() ? Sql::ColumnSpelling(statement, record.fieldName(i))
                                           : record.fieldName(i);
    QVariant value = record.value(i);
    if (dateFields.contains(name, Qt::CaseInsensitive)) {
      // A null or invalid date becomes an empty value.
      const QDate date = value.isNull() ? QDate() : Dates::ToDate(value.toDouble());
      value = date.isValid() ? QVariant(date) : QVariant();
    }
    row.insert(name, value);
  }
  return row;
}

}  // namespace

// Reads from the query's current position on; a row already fetched with next() is not included.
ReportDataSet ReportDataSet::FromQuery(QSqlQuery& query, const QStringList& dateFields) {
  ReportDataSet set;
  while (query.next()) set.rows << RowOf(query.record(), dateFields, query.lastQuery());
  return set;
}

ReportDataSet ReportDataSet::FromRecord(const QSqlRecord& record, const QStringList& dateFields) {
  ReportDataSet set;
  if (!record.isEmpty()) set.rows << RowOf(record, dateFields, {});
  return set;
}

// Never shortens: three rows padded to five gain two, while seven stay seven.
void ReportDataSet::PadTo(int count) {
  while (rows.size() < count) rows << QVariantMap();
}

int ReportDataSet::DataRowCount() const {
  int n = 0;
  for (const QVariantMap& row : rows)
    if (!row.isEmpty()) ++n;
  return n;
}

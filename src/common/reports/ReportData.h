#pragma once

#include <QList>
#include <QStringList>
#include <QVariantMap>

class QSqlQuery;
class QSqlRecord;

// The rows one data connection hands to a report layout, each a map of field
// names to values. How a value prints is decided by its type: QDate/QDateTime
// as yyyy-MM-dd, double as 0.00, integers as they are, QImage/QPixmap or image
// bytes as a picture; null and empty values print nothing.
struct ReportDataSet {
  QList<QVariantMap> rows;

  ReportDataSet() = default;
  ReportDataSet(QList<QVariantMap> r) : rows(std::move(r)) {}

  // Every remaining row of an executed query. Dates are stored as day numbers,
  // so the date columns are named: they become QDate values, and dates that are
  // not set (below 100) become null.
  static ReportDataSet FromQuery(QSqlQuery& query, const QStringList& dateFields = {});
  // One row, e.g. the parameter row Db()->ParameterRow().
  static ReportDataSet FromRecord(const QSqlRecord& record, const QStringList& dateFields = {});

  // Appends blank rows until there are count rows: forms that print a fixed
  // number of lines. A blank row is an empty map.
  void PadTo(int count);
  // Rows that are not blank.
  int DataRowCount() const;
};

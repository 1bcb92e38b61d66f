#pragma once

#include <QSqlDatabase>
#include <QString>

#include "common/grid/DataGridData.h"

// The national list of provinces, cities and districts in DB/ZYDBSS.dat,
// read through a connection of its own.
class AreaStore {
 public:
  AreaStore();
  ~AreaStore();
  AreaStore(const AreaStore&) = delete;
  AreaStore& operator=(const AreaStore&) = delete;

  // Opens the file of the application folder (never creates one).
  bool Open(const QString& appDir);
  QSqlDatabase Db() const;

  static GridQuery ProvincesQuery();
  static GridQuery CitiesQuery(const QString& provinceId);
  static GridQuery DistrictsQuery(const QString& cityId);

  // The hidden city maintenance. A new city takes the greatest id + 1 and the
  // fixed code "000111"; cities are renamed and deleted by id.
  bool AddCity(const QString& provinceId, const QString& name);
  // Another user's rename or deletion since the name was read (seen) fails
  // with kRecordChanged or kRecordGone.
  bool RenameCity(int id, const QString& seen, const QString& name, QString* error = nullptr);
  bool DeleteCity(int id);

 private:
  QString connectionName_;
};

#pragma once

#include <QTemporaryDir>
#include <memory>

#include "datastore/Database.h"
#include "support/QtPrint.h"

// A freshly installed application folder with the real schema, opened through
// the data module, for tests that need a database.
class TempAppFolder {
 public:
  TempAppFolder();
  ~TempAppFolder();

  QString Path() const { return dir_.path(); }
  Database& Dm() { return *dm_; }
  QSqlDatabase Db() { return dm_->Connection(); }
  // Runs a statement for test set-up; fails the test on error.
  void Exec(const QString& sql, const QVariantList& params = {});
  qint64 Insert(const QString& sql, const QVariantList& params = {});
  QString Value(const QString& sql, const QVariantList& params = {});

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Database> dm_;
};

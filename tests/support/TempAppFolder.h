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
  // Every row a select gives, its cells joined by '/': compares several rows
  // the same way on either engine (a number reads as QVariant writes it).
  QStringList Rows(const QString& sql, const QVariantList& params = {});
  // Drops a table as a damaged or foreign file lacks it; on the server the
  // views that read it go too, as they stop working in the embedded file.
  void DropTable(const QString& table);
  // Makes the database refuse a write, as a full disk or a lock would, on
  // either engine: `timing` is "before insert", "before update of Col", ...;
  // `when` an optional condition on new./old. columns. The error carries
  // `message`. Allow() takes the refusal back.
  void Refuse(const QString& name, const QString& timing, const QString& table,
              const QString& message, const QString& when = {});
  void Allow(const QString& name, const QString& table);

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Database> dm_;
};

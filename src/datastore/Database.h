#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "datastore/AppSettings.h"

// The data module: the program's one connection to DB/ZYDB.dat, the open
// parameter row and the small query helpers every window uses. Windows build
// their own statements; typed values always go in as bound parameters.
class Database {
 public:
  static constexpr const char* kOpenFailure =
      "请确认您的程序是否安装正确，或者没有安装MDAC数据访问组件！";

  // Creating the module makes it the program's current one (Db()).
  Database(const QString& appDir, const AppSettings& settings);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Connects, opens the parameter row, repairs old contract lines and makes
  // sure the program's views exist. False when the database is unusable; the
  // caller shows kOpenFailure and the program goes on without data.
  bool Open();
  void Close();  // releases the file, e.g. for backup or restore
  bool IsOpen() const;

  const QString& AppDir() const { return appDir_; }
  const AppSettings& Settings() const { return settings_; }
  QSqlDatabase Connection() const;

  // First column of the first row as text; "" for no row or any error.
  QString ScalarText(const QString& selSQL, const QVariantList& params = {});
  // Replaces tgtItems with the first column of every row (empty values too);
  // leaves it untouched when selSQL is empty or the query fails.
  void ColumnTexts(const QString& selSQL, QStringList& tgtItems, const QVariantList& params = {});
  // Appends the non-empty first-column values; clears first when needClear.
  void AppendColumnTexts(const QString& selSQL, QStringList& selItems, bool needClear,
                         const QVariantList& params = {});

  // The shared command for statements without rows. Returns false with the
  // database's error text in *error.
  bool Execute(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

  // The parameter row as last read; empty record when the table has no row.
  const QSqlRecord& ParameterRow() const { return para_; }
  bool ReloadParameterRow();

  // Number of views created by the last Open() (for tests and diagnostics).
  QStringList CreatedViews() const { return createdViews_; }

 private:
  bool EnsureView(const QString& name);

  QString appDir_;
  AppSettings settings_;
  QString connectionName_;
  QSqlRecord para_;
  QStringList createdViews_;
};

// The program's current data module; null before one exists.
Database* Db();

// For logic classes that run their statements on a QSqlQuery of their own
// (to read rows or lastInsertId). Both bind params in order; false with the
// database's text in *error.
// Runs the statement q was prepared with.
bool ExecPrepared(QSqlQuery& q, const QVariantList& params = {}, QString* error = nullptr);
// Prepares sql on q for reading forward and runs it.
bool RunQuery(QSqlQuery& q, const QString& sql, const QVariantList& params = {},
              QString* error = nullptr);

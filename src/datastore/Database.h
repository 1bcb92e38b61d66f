#pragma once

#include <QSqlDatabase>
#include <QSqlError>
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

  // What kept Open() from opening the file.
  enum class OpenFailure {
    None,
    Missing,        // no file at DB/ZYDB.dat
    NotAFile,       // a folder (or other non-file) in its place
    NotADatabase,   // empty, overwritten, or a database of some other program
    Damaged,        // the integrity check found faults
    Locked,         // another program holds the lock beyond the busy timeout
    Unreadable,     // permissions, disk errors
    ReadOnly,       // the file or its folder may be read but not written
    Newer,          // written by a newer program (a higher schema version)
    UpgradeFailed,  // an upgrade step failed; the file is as it was before it
  };

  // Creating the module makes it the program's current one (Db()).
  Database(const QString& appDir, const AppSettings& settings);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Connects, checks the file (integrity, schema version), upgrades an older
  // file step by step, reads the parameter row and makes sure the program's
  // views exist. Writes nothing unless an upgrade or a missing view is due, so
  // a second program can open the file while another one writes. False when
  // the database is unusable: the caller shows OpenErrorText() and the
  // program goes on without data.
  bool Open();
  void Close();  // releases the file, e.g. for backup or restore
  bool IsOpen() const;

  OpenFailure LastOpenFailure() const { return failure_; }
  // The last failure of Open() in words for the user: what is wrong with
  // which file and what to do; empty after a successful Open().
  const QString& OpenErrorText() const { return openError_; }
  // Upgrade steps (their versions) the last Open() ran, for tests and logs.
  const QList<int>& UpgradedTo() const { return upgradedTo_; }
  // How long a statement waits for another program's lock (default 5 s).
  void SetBusyTimeoutMs(int ms) { busyTimeoutMs_ = ms; }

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
  bool ReadParameterRow(QSqlError* error);
  bool CheckAndUpgrade(const QString& path);
  bool Fail(OpenFailure failure, const QString& path, const QString& detail = {});
  bool FailOn(const QSqlError& error, const QString& path);

  QString appDir_;
  AppSettings settings_;
  QString connectionName_;
  QSqlRecord para_;
  QStringList createdViews_;
  QList<int> upgradedTo_;
  OpenFailure failure_ = OpenFailure::None;
  QString openError_;
  int busyTimeoutMs_ = 5000;
};

// Shown when another program holds the database's lock longer than the busy
// timeout ("database is locked").
inline constexpr const char* kDatabaseLocked =
    "数据库正被另一个程序（例如另一个正在保存数据的Korvan）锁定，请稍后再试。";

// True for "database is locked" (busy or locked).
bool IsLockError(const QSqlError& error);
// A database error in words for the user: a lock becomes kDatabaseLocked,
// anything else keeps the database's own text.
QString DatabaseErrorText(const QSqlError& error);

// The program's current data module; null before one exists.
Database* Db();

// For logic classes that run their statements on a QSqlQuery of their own
// (to read rows or lastInsertId). Both bind params in order, texts made
// storable (StorableText); false with DatabaseErrorText in *error.
// Runs the statement q was prepared with.
bool ExecPrepared(QSqlQuery& q, const QVariantList& params = {}, QString* error = nullptr);
// Prepares sql on q for reading forward and runs it.
bool RunQuery(QSqlQuery& q, const QString& sql, const QVariantList& params = {},
              QString* error = nullptr);
// The values with their texts made storable, as those two bind them: for
// statements sent to a server through libpq.
QVariantList StorableValues(const QVariantList& values);

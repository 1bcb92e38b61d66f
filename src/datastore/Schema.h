#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <vector>

// The tables, indexes and installed views of the main database file and of the
// area file, and the three views the program creates itself when they are missing.
namespace Schema {

constexpr int kCustomColumns = 24;

QStringList MainDatabaseStatements();
QStringList AreaDatabaseStatements();

// In creation order: each view reads the one before.
QStringList ProgramViewNames();
QString ProgramViewStatement(const QString& name);

// ---- schema versions
// A main database file records its schema version in PRAGMA user_version.
// Files installed before versions existed read 0. Each upgrade step brings a
// file from the version before it to its own; a freshly installed file carries
// the version of the last step.
struct UpgradeStep {
  int version;          // the file's version once the step has run
  const char* summary;  // what it changes, for logs and the updater's report
  bool (*run)(const QSqlDatabase& db, QSqlError* error);
};

// In order, versions 1, 2, 3 ... without gaps.
const std::vector<UpgradeStep>& UpgradeSteps();
int CurrentVersion();

// The file's schema version; -1 with the database's error when it cannot be read.
int FileVersion(const QSqlDatabase& db, QSqlError* error = nullptr);
// Records version in the file (inside the caller's transaction, if any).
bool SetFileVersion(const QSqlDatabase& db, int version, QSqlError* error = nullptr);

// Runs every step above the file's version in order, each in its own write
// transaction together with recording its version, so a failure leaves the
// file at the last step that succeeded. *ran receives the versions reached;
// on failure *failedStep the step's version and *error the database's error.
// A file newer than CurrentVersion() is left alone and reported as success:
// the caller decides (Database::Open refuses it).
bool Upgrade(const QSqlDatabase& db, QList<int>* ran, int* failedStep, QSqlError* error);

}  // namespace Schema

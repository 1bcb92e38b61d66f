#pragma once

#include <QString>
#include <QStringList>

// The tables, indexes and installed views of the main database file and of the
// area file, and the three views the program creates itself when they are missing.
namespace Schema {

constexpr int kCustomColumns = 24;

QStringList MainDatabaseStatements();
QStringList AreaDatabaseStatements();

// In creation order: each view reads the one before.
QStringList ProgramViewNames();
QString ProgramViewStatement(const QString& name);

}  // namespace Schema

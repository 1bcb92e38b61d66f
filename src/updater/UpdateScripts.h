#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The updater's database scripts: SQLite SQL in batches separated by lines
// that hold only "GO" (any case, blanks around it); a batch may hold several
// statements.
namespace UpdateScripts {

// The batches of a script, blank ones left out.
QStringList Batches(const QString& script);

// Runs every statement of every batch on db, inside the caller's transaction.
// Stops at the first failing statement: false with its error.
bool Run(const QSqlDatabase& db, const QString& script, QString* error);

}  // namespace UpdateScripts

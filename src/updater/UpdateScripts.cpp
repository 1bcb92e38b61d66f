/*
 * Runs update scripts through SQLite's own C interface, on the handle behind the Qt connection.
 * Batches cuts the text at its GO lines, and Run compiles and steps the statements of each batch
 * one after another. Run neither begins nor rolls back a transaction, so undoing the statements
 * before a failure is up to the caller.
 */
#include "updater/UpdateScripts.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QVariant>

namespace UpdateScripts {

QStringList Batches(const QString& script) {
  QStringList batches;
  QString batch;
  auto flush = [&] {
    if (!batch.trimmed().isEmpty()) batches << batch;
    batch.clear();
  };
  QString text = script;
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  if (text.endsWith(u'\n')) text.chop(1);  // the last line's break starts no new line
  for (QString line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
      flush();
    else
      batch += line + u'\n';
  }
  flush();
  return batches;
}

bool Run(const QSqlDatabase& db, const QString& script, QString* error) {
  const QVariant handle = db.driver()->handle();
  // The cast below is valid only for a variant that really holds an sqlite3*, hence the check of
  // its type name.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
    *error = QStringLiteral("not an SQLite connection");
    return false;
  }
  sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
  for (const QString& batch : Batches(script)) {
    const QByteArray sql = batch.toUtf8();
    const char* next = sql.constData();
    const char* end = next + sql.size();
    while (next < end) {
      sqlite3_stmt* statement = nullptr;
      const char* tail = nullptr;
      if (sqlite3_prepare_v2(h, next, static_cast<int>(end - next), &statement, &tail) !=
          SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
      }
      // prepare compiles one statement only; tail points just past it, where the next round
      // starts.
      next = tail;
      if (!statement) continue;  // blanks or a comment
      int rc;
      // Result rows are dropped, but stepping has to go on until the statement is done.
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        // The message is copied before this, as later calls on the connection may replace it.
        sqlite3_finalize(statement);
        return false;
      }
      sqlite3_finalize(statement);
    }
  }
  return true;
}

}  // namespace UpdateScripts

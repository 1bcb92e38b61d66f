/*
 * Sends the begin, commit and rollback statements of one transaction over a shared connection. The
 * constructor opens a savepoint when the connection is already inside a transaction, else a write
 * transaction, and that choice decides what Commit and RollBack send. active_ is true only between
 * a successful begin and Commit, so the destructor undoes just what was left open.
 */
#include "datastore/Transaction.h"

#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"

namespace {

bool Run(const QSqlDatabase& db, const QString& statement, QSqlError* error) {
  QSqlQuery q(db);
  if (q.exec(statement)) return true;
  if (error) *error = q.lastError();
  return false;
}

const QString kSavepoint = QStringLiteral("SAVEPOINT korvan_nested");

}  // namespace

Transaction::Transaction(Database& db) : Transaction(db.Connection()) {}

Transaction::Transaction(const QSqlDatabase& connection) : db_(connection) {
  if (!db_.isOpen()) {
    error_ = QSqlError(QStringLiteral("database not open"), {}, QSqlError::ConnectionError);
    return;
  }
  nested_ = Sql::InTransaction(db_);
  active_ = Run(db_, nested_ ? kSavepoint : Sql::BeginWrite(db_), &error_);
}

Transaction::~Transaction() {
  if (active_) RollBack();
}

void Transaction::RollBack() {
  if (nested_) {
    // ROLLBACK TO undoes the rows but keeps the savepoint itself; RELEASE then removes it.
    Run(db_, QStringLiteral("ROLLBACK TO korvan_nested"), nullptr);
    Run(db_, QStringLiteral("RELEASE korvan_nested"), nullptr);
  } else {
    Run(db_, QStringLiteral("ROLLBACK"), nullptr);
  }
}

bool Transaction::Commit() {
  if (!active_) return false;
  // Cleared first because each failing path below rolls back itself.
  active_ = false;
  // A savepoint's RELEASE fails by itself then; COMMIT would not.
  if (!nested_ && Sql::TransactionFailed(db_)) {
    error_ = QSqlError(QStringLiteral("a statement of the transaction failed: nothing was stored"),
                       {}, QSqlError::TransactionError);
    RollBack();
    return false;
  }
  if (Run(db_, nested_ ? QStringLiteral("RELEASE korvan_nested") : QStringLiteral("COMMIT"),
          &error_))
    return true;
  RollBack();
  return false;
}

QString Transaction::Error() const {
  return error_.isValid() ? DatabaseErrorText(error_) : QString();
}

#include "datastore/Transaction.h"

#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/SqlDialect.h"

namespace {

bool Run(const QSqlDatabase& db, const QString& statement, QSqlError* error) {
  QSqlQuery q(db);
  if (q.exec(statement)) return true;
  if (error) *error = q.lastError();
  return false;
}

}  // namespace

Transaction::Transaction(Database& db) : Transaction(db.Connection()) {}

Transaction::Transaction(const QSqlDatabase& connection) : db_(connection) {
  if (!db_.isOpen()) {
    error_ = QSqlError(QStringLiteral("database not open"), {}, QSqlError::ConnectionError);
    return;
  }
  active_ = Run(db_, Sql::BeginWrite(), &error_);
}

Transaction::~Transaction() {
  if (active_) Run(db_, QStringLiteral("ROLLBACK"), nullptr);
}

bool Transaction::Commit() {
  if (!active_) return false;
  active_ = false;
  if (Run(db_, QStringLiteral("COMMIT"), &error_)) return true;
  Run(db_, QStringLiteral("ROLLBACK"), nullptr);
  return false;
}

QString Transaction::Error() const {
  return error_.isValid() ? DatabaseErrorText(error_) : QString();
}

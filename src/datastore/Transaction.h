#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class Database;

// All-or-nothing writes: rolls back on destruction unless Commit() succeeded.
// It begins as a write transaction at once (IMMEDIATE on SQLite): under a
// concurrent writer it waits the busy timeout for the write lock instead of
// failing halfway through with "database is locked". Begun inside another
// transaction it is a savepoint: a store's save then joins a bulk writer's
// transaction (demonstration data, imports) and still undoes only its own rows
// when it fails.
class Transaction {
 public:
  explicit Transaction(Database& db);
  explicit Transaction(const QSqlDatabase& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool Started() const { return active_; }
  bool Commit();
  // Why it did not start or commit, in words for the user (DatabaseErrorText);
  // empty otherwise.
  QString Error() const;
  const QSqlError& SqlError() const { return error_; }

 private:
  void RollBack();

  QSqlDatabase db_;
  bool active_ = false;
  bool nested_ = false;
  QSqlError error_;
};

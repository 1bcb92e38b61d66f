#pragma once

#include <QSqlDatabase>

#include "datastore/Database.h"

// All-or-nothing writes: rolls back on destruction unless Commit() succeeded.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db.Connection()), active_(db_.transaction()) {}
  ~Transaction() {
    if (active_) db_.rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool Started() const { return active_; }
  bool Commit() {
    if (!active_) return false;
    active_ = false;
    if (db_.commit()) return true;
    db_.rollback();
    return false;
  }

 private:
  QSqlDatabase db_;
  bool active_;
};

#pragma once

#include <QString>

#include "datastore/Parameters.h"

class ColumnValues;
class Database;

// The one parameter row (TPara): every statement of the program's windows on
// it. A table without a row reads as the defaults; the first write creates it.
class ParameterStore {
 public:
  explicit ParameterStore(Database& db) : db_(db) {}

  // The row as stored. False with the database's text on a read error; a
  // table without a row leaves *values at the defaults and *exists false.
  bool Load(Parameters* values, bool* exists = nullptr, QString* error = nullptr) const;
  // Writes what the parameter window edits: company, titles, the contract
  // template, the look-ahead days and the map settings. With asRead (the row
  // as the window read it), settings another user saved since then fail with
  // kRecordChanged and nothing is written.
  bool SaveSettings(const Parameters& values, QString* error = nullptr,
                    const Parameters* asRead = nullptr);
  // The stored login password (a hash, or an older clear value).
  bool ReadLoginPassword(QString* stored, QString* error = nullptr) const;
  bool SetLoginPassword(const QString& stored, QString* error = nullptr);
  QString ClientVersion() const;  // "" when unreadable
  // The intention levels, one name per line (YXClass).
  bool SetIntentionLevels(const QString& levels, QString* error = nullptr);

 private:
  bool Write(const ColumnValues& row, QString* error);

  Database& db_;
};

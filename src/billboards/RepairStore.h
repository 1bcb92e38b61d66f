#pragma once

#include <QString>
#include <QStringList>

#include "billboards/Repairs.h"
#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"

class Database;

// The repair records (TXZDetail): every statement on them.
class RepairStore {
 public:
  explicit RepairStore(Database& db) : db_(db) {}

  // ---- reads
  // Every repair with the billboard's code, address, area, route and type,
  // the contractor's name and the executor's name, newest registration first.
  static GridQuery ListQuery(const Repairs::ListFilters& filters);
  ReadResult Read(int id, Repairs::Record* record) const;
  // A new repair registered at `now`: repair date and contract signing date
  // `now`, no completion or acceptance date, kind 维护, 未开工. With a default
  // code, the billboard with exactly that code when there is one. With a copy
  // source, every field of the source except that the copy is registered at
  // `now`; a source that cannot be read is left out. False on a read error.
  bool NewRecord(double now, const QString& defaultCode, int copyFromId,
                 Repairs::Record* record) const;
  // The names already used as 登记人, for the editor's list.
  QStringList RecorderNames() const;

  // ---- writes
  // Inserts or updates the repair; the cost goes in as a whole number and the
  // paid total as the sum of the payments. On success record->id is the
  // stored ID; on failure nothing is written and *error holds the reason
  // (kRecordChanged when another user changed the repair since Read,
  // kRecordGone when it was deleted meanwhile).
  bool Save(Repairs::Record* record, QString* error = nullptr);
  // Deletes one repair. False with the database's text on failure.
  bool Delete(int id, QString* error = nullptr);

 private:
  static const RecordRows& Rows();

  Database& db_;
};

#pragma once

#include <QString>

#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "datastore/RecordStamp.h"
#include "datastore/References.h"

class Database;

// One staff row as the edit window handles it.
struct StaffRecord {
  int id = -1;  // -1: not yet stored
  QString name, code;
  int sex = 0;  // 0 男, 1 女
  QString tel, address, postCode, email, desp;
  int employment = 1;  // 0 离职, 1 在职
  QString pass;        // personal password, kept as it is
  int departId = 0;
  RecordStamp stamp;  // the row as read; saving checks it
};

// The staff (TEmployee) and their departments (TDepart): every statement on
// them.
class StaffStore {
 public:
  explicit StaffStore(Database& db) : db_(db) {}

  // ---- reads
  static GridQuery DepartmentsQuery();
  // The staff of one department by code; choosers list only employed staff.
  static GridQuery StaffQuery(int departId, bool employedOnly);
  ReadResult Read(int id, StaffRecord* record) const;

  // ---- staff
  enum class SaveResult { Saved, DuplicateCode, Failed };
  // Inserts or updates the row, always as an ordinary staff member; a new
  // row gets its id. A code another row carries is refused before anything
  // is written (DuplicateCode); any other refusal is Failed with the
  // database's text in *error (kRecordChanged when another user changed the
  // row since Read, kRecordGone when it was deleted meanwhile).
  SaveResult Save(StaffRecord* record, QString* error = nullptr);
  bool IsAdministrator(int staffId, bool* ok = nullptr) const;
  // "Still used?": a salesperson named on a contract or as a billboard's
  // salesperson stays.
  References::Check CheckDelete(int staffId) const;
  bool Delete(int staffId, QString* error = nullptr);  // never deletes the administrator
  bool ChangeDepartment(int staffId, int departId, QString* error = nullptr);

  // ---- departments
  int AddDepartment(const QString& name, QString* error = nullptr);  // the new ID; 0 on failure
  bool RenameDepartment(int departId, const QString& name);
  enum class DepartmentDelete { Deleted, HasStaff, Failed };
  DepartmentDelete DeleteDepartment(int departId);

 private:
  static const RecordRows& Rows();

  Database& db_;
};

/*
 * Builds and runs the statements on staff and departments, giving windows either a GridQuery for a
 * grid or a filled StaffRecord. Read and Save form a pair: Read takes a stamp of the row, and Save
 * compares it before writing, so another user's change in between is not overwritten. Save and
 * DeleteDepartment combine their checks and writes in a transaction and leave without committing
 * when a step fails.
 */
#include "masterdata/StaffStore.h"

#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/RowWriter.h"
#include "datastore/Transaction.h"

GridQuery StaffStore::DepartmentsQuery() {
  return GridQuery(QStringLiteral("select ID, DepartName from TDepart Order by DepartName"));
}

GridQuery StaffStore::StaffQuery(int departId, bool employedOnly) {
  GridQuery q(
      QStringLiteral("select ID, Name, Code, Sex, Tel, Address, PostCode, EMail, "
                     "IsSystemUser, WorkStu, Desp, DepartID from TEmployee where DepartID=?"),
      {departId});
  if (employedOnly) q.Add(QStringLiteral(" and WorkStu=1"));
  // The sort clause has to be added last, because the optional condition before it still belongs
  // to the where clause.
  q.Add(QStringLiteral(" order by Code"));
  return q;
}

// Read and Save have to take their stamps over the same set of rows to be comparable, so both get
// it from here. The static is built on the first call and then shared.
const RecordRows& StaffStore::Rows() {
  static const RecordRows rows{QStringLiteral("TEmployee")};
  return rows;
}

ReadResult StaffStore::Read(int id, StaffRecord* r) const {
  QString error;
  // The stamp is taken before the row is read. If the row changes in between, newer data carries
  // an older stamp and Save refuses it; the other order could pair old data with a new stamp and
  // hide the change.
  const RecordStamp stamp = RecordStamp::Take(db_, Rows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select Name, Code, Sex, Tel, Address, PostCode, EMail, Desp, "
                               "WorkStu, Pass, DepartID from TEmployee where ID=?"),
                {id}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  // The record is written only from here on, so the error and not-found results leave it
  // untouched.
  r->id = id;
  r->name = q.value(0).toString();
  r->code = q.value(1).toString();
  r->sex = q.value(2).toInt();
  r->tel = q.value(3).toString();
  r->address = q.value(4).toString();
  r->postCode = q.value(5).toString();
  r->email = q.value(6).toString();
  r->desp = q.value(7).toString();
  r->employment = q.value(8).toInt();
  r->pass = q.value(9).toString();
  r->departId = q.value(10).toInt();
  r->stamp = stamp;
  return ReadResult::Found;
}

StaffStore::SaveResult StaffStore::Save(StaffRecord* r, QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return SaveResult::Failed;
  }
  // A negative id marks a new row, which has no earlier state to compare.
  if (r->id >= 0 && !CheckUnchanged(db_, Rows(), r->id, r->stamp, error)) return SaveResult::Failed;
  {
    // The inner block ends the query object before the writes below begin.
    QSqlQuery q(db_.Connection());
    // ID<>? leaves out the row itself, so saving with an unchanged code passes. A null code is
    // replaced because it would be bound as SQL NULL, and Code=NULL is true for no row.
    if (!RunQuery(q, QStringLiteral("select 1 from TEmployee where Code=? and ID<>?"),
                  {r->code.isNull() ? QStringLiteral("") : r->code, r->id}, error))
      return SaveResult::Failed;
    if (q.next()) return SaveResult::DuplicateCode;
  }
  // Pass is written along with the visible columns, so the record has to carry the value that Read
  // delivered; otherwise an update would overwrite the stored one.
  ColumnValues row;
  row.SetText(QStringLiteral("Name"), r->name)
      .SetText(QStringLiteral("Code"), r->code)
      .Set(QStringLiteral("Sex"), r->sex)
      .SetText(QStringLiteral("Tel"), r->tel)
      .SetText(QStringLiteral("Address"), r->address)
      .SetText(QStringLiteral("PostCode"), r->postCode)
      .SetText(QStringLiteral("EMail"), r->email)
      .Set(QStringLiteral("IsSystemUser"), 0)
      .Set(QStringLiteral("WorkStu"), r->employment)
      .SetText(QStringLiteral("Desp"), r->desp)
      .SetText(QStringLiteral("Pass"), r->pass)
      .Set(QStringLiteral("DepartID"), r->departId);
  // Works on a local id so that the caller's record stays unchanged until the commit has
  // succeeded.
  int id = r->id;
  const bool written = id < 0 ? InsertRow(db_, QStringLiteral("TEmployee"), row, &id, error)
                              : UpdateRow(db_, QStringLiteral("TEmployee"), id, row, error);
  if (!written) return SaveResult::Failed;
  // Taken inside the transaction, after the write, so the stamp describes the row as saved here
  // and the caller can save again without reading it first.
  const RecordStamp saved = RecordStamp::Take(db_, Rows(), id, error);
  if (!saved.IsSet()) return SaveResult::Failed;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return SaveResult::Failed;
  }
  r->id = id;
  r->stamp = saved;
  return SaveResult::Saved;
}

// False can mean an ordinary member, a missing row or a failed read; *ok is false only for the
// failed read.
bool StaffStore::IsAdministrator(int staffId, bool* ok) const {
  QSqlQuery q(db_.Connection());
  const bool read =
      RunQuery(q, QStringLiteral("select IsSystemUser from TEmployee where ID=?"), {staffId});
  if (ok) *ok = read;
  return read && q.next() && q.value(0).toInt() == 1;
}

References::Check StaffStore::CheckDelete(int staffId) const {
  return References::Find(db_, QStringLiteral("TEmployee"), staffId);
}

bool StaffStore::Delete(int staffId, QString* error) {
  // ifnull turns a missing flag into 0, so such a row can be deleted. A plain NULL<>1 would not be
  // true and the row would stay.
  return db_.Execute(
      QStringLiteral("delete from TEmployee where ID=? and ifnull(IsSystemUser,0)<>1"), {staffId},
      error);
}

bool StaffStore::ChangeDepartment(int staffId, int departId, QString* error) {
  // Only DepartID is named, so the other columns keep their stored values.
  return UpdateRow(db_, QStringLiteral("TEmployee"), staffId,
                   ColumnValues().Set(QStringLiteral("DepartID"), departId), error);
}

int StaffStore::AddDepartment(const QString& name, QString* error) {
  int id = 0;
  if (!InsertRow(db_, QStringLiteral("TDepart"),
                 ColumnValues().SetText(QStringLiteral("DepartName"), name), &id, error))
    return 0;
  return id;
}

bool StaffStore::RenameDepartment(int departId, const QString& name) {
  return UpdateRow(db_, QStringLiteral("TDepart"), departId,
                   ColumnValues().SetText(QStringLiteral("DepartName"), name));
}

StaffStore::DepartmentDelete StaffStore::DeleteDepartment(int departId) {
  Transaction t(db_);
  {
    QSqlQuery q(db_.Connection());
    // Counts staff whatever their employment state: a department with a single 离职 member still
    // gives HasStaff.
    if (!RunQuery(q, QStringLiteral("select count(*) from TEmployee where DepartID=?"),
                  {departId}) ||
        !q.next())
      return DepartmentDelete::Failed;
    if (q.value(0).toInt() > 0) return DepartmentDelete::HasStaff;
  }
  // The commit is tried only when the delete succeeded, and Deleted is returned only after both.
  if (!DeleteRows(db_, QStringLiteral("TDepart"), QStringLiteral("ID"), departId) || !t.Commit())
    return DepartmentDelete::Failed;
  return DepartmentDelete::Deleted;
}

/*
 * Reads and writes the supplier classes and the suppliers. Class codes carry the hierarchy: a
 * child's code begins with its root's code, and NextClassCode() derives new ones from the greatest
 * in use. Suppliers pass through Read() and Save(), which share one column table and a stamp that
 * detects changes made in between. The delete checks are separate calls from the deletes, so
 * callers run them first.
 */
#include "masterdata/SupplierStore.h"

#include <QSqlQuery>

#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RecordStamp.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"

namespace {

// Roots were written with an empty parent code by this window and with none
// (NULL) by other tools; both mean "root".
const char* const kParentIs = "ifnull(ParTypeCode,'')=?";

// A null text would be bound as NULL, which equals nothing.
QString NotNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// The text columns of TProvider the editor reads and writes.
struct TextColumn {
  const char* column;
  QString SupplierRecord::*member;
};
// Read() selects and Save() writes by walking this table, so a text column added here is covered
// by both. The select list and the values read back share its order.
const TextColumn kTextColumns[] = {
    {"TypeCode", &SupplierRecord::TypeCode},
    {"ClientName", &SupplierRecord::ClientName},
    {"ClientCode", &SupplierRecord::ClientCode},
    {"LinkName", &SupplierRecord::LinkName},
    {"Address", &SupplierRecord::Address},
    {"PostCode", &SupplierRecord::PostCode},
    {"Tele", &SupplierRecord::Tele},
    {"MobileCode", &SupplierRecord::MobileCode},
    {"Fax", &SupplierRecord::Fax},
    {"HomePage", &SupplierRecord::HomePage},
    {"EMail", &SupplierRecord::EMail},
    {"TaxCode", &SupplierRecord::TaxCode},
    {"Bank", &SupplierRecord::Bank},
    {"BankNo", &SupplierRecord::BankNo},
    {"Desp", &SupplierRecord::Desp},
};

}  // namespace

bool Suppliers::ReadClasses(Database& dm, QList<ClassRecord>* classes) {
  return SupplierStore(dm).ReadClasses(classes);
}

// ---------------------------------------------------------------- classes

bool SupplierStore::ReadClasses(QList<ClassRecord>* classes) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select TypeCode, TypeName, ParTypeCode, nLeveal "
                                  "from TProviderClass order by TypeCode")))
    return false;
  QList<ClassRecord> out;
  while (q.next()) {
    ClassRecord c;
    c.Code = q.value(0).toString();
    c.Name = q.value(1).toString();
    // A NULL parent comes out as an empty string, so both ways of marking a root look the same to
    // callers.
    c.ParentCode = q.value(2).toString();
    c.Level = q.value(3).toInt();
    out << c;
  }
  *classes = out;
  return true;
}

QString SupplierStore::NextClassCode(const QString& parentCode) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select max(TypeCode) from TProviderClass where ") +
                    QLatin1String(kParentIs),
                {NotNull(parentCode)}) ||
      !q.next())
    return {};
  const QString greatest = q.value(0).toString();
  // max() over no rows still yields one row, holding NULL, which reads as empty. Parent "0002"
  // without children therefore gets "00020001".
  if (greatest.isEmpty()) return parentCode + QStringLiteral("0001");
  // Only two levels: a longer code is its root's four digits and its own.
  const QString tail = greatest.size() > 4 ? greatest.mid(4) : greatest;
  // Under parent "0002" with greatest code "00020007", the tail "0007" becomes 8 and the result is
  // "00020008". For roots the parent is empty and "0012" is used whole, giving "0013".
  return parentCode + PadLeftZeros(QString::number(tail.toLongLong() + 1), 4);
}

QString SupplierStore::CutClassName(const QString& name) { return name.left(kClassNameLength); }

bool SupplierStore::AddClass(const QString& parentCode, const QString& name, ClassRecord* added,
                             QString* error) {
  const QString code = NextClassCode(parentCode);
  // An empty code can only mean a failed read, since a successful call ends in digits.
  if (code.isEmpty()) return false;
  ClassRecord c;
  c.Code = code;
  c.ParentCode = parentCode;
  c.Name = CutClassName(name);
  c.Level = parentCode.isEmpty() ? 0 : 1;
  ColumnValues row;
  row.Set(QStringLiteral("TypeCode"), c.Code)
      .SetText(QStringLiteral("TypeName"), c.Name)
      .SetText(QStringLiteral("ParTypeCode"), c.ParentCode)
      .Set(QStringLiteral("nLeveal"), c.Level);
  if (!InsertRow(db_, QStringLiteral("TProviderClass"), row, nullptr, error)) return false;
  if (added) *added = c;
  return true;
}

bool SupplierStore::RenameClass(const QString& code, const QString& seen, const QString& name,
                                QString* error) {
  // The seen name has to be passed exactly as it was read, because it is held against the stored
  // one; only the new name is cut.
  return UpdateIfUnchanged(db_.Connection(), QStringLiteral("TProviderClass"),
                           QStringLiteral("TypeCode"), code, QStringLiteral("TypeName"), seen,
                           CutClassName(name), error);
}

SupplierStore::ClassDeleteCheck SupplierStore::CheckClassDelete(const QString& code) const {
  QSqlQuery q(db_.Connection());
  // One statement fetches both counts, and the code is bound twice because each subquery has its
  // own placeholder.
  if (!RunQuery(q,
                QStringLiteral("select (select count(*) from TProviderClass where ParTypeCode=?), "
                               "(select count(*) from TProvider where TypeCode=?)"),
                {code, code}) ||
      !q.next())
    return ClassDeleteCheck::ReadError;
  // Children are tested first, so a class that has both children and suppliers reports
  // HasChildren.
  if (q.value(0).toInt() > 0) return ClassDeleteCheck::HasChildren;
  if (q.value(1).toInt() > 0) return ClassDeleteCheck::HasSuppliers;
  return ClassDeleteCheck::Allowed;
}

// This does not consult CheckClassDelete(); a caller that wants its rule kept must call it
// beforehand.
bool SupplierStore::DeleteClass(const QString& code) {
  return DeleteRows(db_, QStringLiteral("TProviderClass"), QStringLiteral("TypeCode"), code);
}

// ---------------------------------------------------------------- suppliers

GridQuery SupplierStore::ListQuery(const QString& typeCode, const QString& filter) {
  // The condition 1=1 is true for each row and lets every optional filter below begin with " and",
  // whichever of them are present.
  GridQuery q(QStringLiteral(
      "select ID, TypeCode, ClientName, ClientCode, LinkName, Address, PostCode, Tele, "
      "MobileCode, Fax, HomePage, EMail, TaxCode, Bank, BankNo, Desp, PayStyle, Total, RecTime "
      "from TProvider where 1=1"));
  if (!typeCode.isEmpty()) q.Add(QStringLiteral(" and TypeCode=?"), {typeCode});
  // A filter of blanks only is treated as no filter.
  const QString text = filter.trimmed();
  if (!text.isEmpty()) {
    const QString like = Sql::LikeContains(text);
    // The brackets keep the "or" inside the class condition; without them a match on the short
    // code would bring in suppliers of other classes.
    q.Add(QStringLiteral(" and (ClientName") + Sql::LikeClause() +
              QStringLiteral(" or ClientCode") + Sql::LikeClause() + QStringLiteral(")"),
          {like, like});
  }
  q.Add(QStringLiteral(" order by ClientCode"));
  return q;
}

const RecordRows& SupplierStore::Rows() {
  static const RecordRows rows{QStringLiteral("TProvider")};
  return rows;
}

ReadResult SupplierStore::Read(int id, SupplierRecord* record) const {
  QString error;
  // The stamp is taken before the fields are read. If another user saves between the two steps,
  // the stamp is the older one and Save() refuses; in the opposite order, old field values could
  // pass as current.
  const RecordStamp stamp = RecordStamp::Take(db_, Rows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  QStringList columns;
  for (const TextColumn& c : kTextColumns) columns << QLatin1String(c.column);
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select %1, RecTime from TProvider where ID=?")
                    .arg(columns.join(QStringLiteral(", "))),
                {id}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  SupplierRecord r;
  r.ID = id;
  int i = 0;
  for (const TextColumn& c : kTextColumns) r.*c.member = q.value(i++).toString();
  // After the 15 text columns at positions 0 to 14, i is 15, the position of RecTime in the
  // select.
  r.RecTime = q.value(i).toDouble();
  r.stamp = stamp;
  *record = r;
  return ReadResult::Found;
}

bool SupplierStore::Save(SupplierRecord* record, QString* error) {
  ColumnValues row;
  for (const TextColumn& c : kTextColumns) row.SetText(QLatin1String(c.column), record->*c.member);
  row.Set(QStringLiteral("PayStyle"), QStringLiteral("0"));
  // An ID of 0 or more updates and returns here, before RecTime can join the row, so an edit does
  // not write the record time.
  if (record->ID >= 0) return UpdateStampedRow(db_, Rows(), record->ID, row, &record->stamp, error);
  // The editor never writes the record time; an import of older records may.
  if (Dates::IsSet(record->RecTime)) row.Set(QStringLiteral("RecTime"), record->RecTime);
  int id = 0;
  if (!InsertRow(db_, QStringLiteral("TProvider"), row, &id, error)) return false;
  // The ID is set only once the insert has succeeded, so a failed record still counts as new.
  record->ID = id;
  return true;
}

References::Check SupplierStore::CheckDelete(int id) const {
  return References::Find(db_, QStringLiteral("TProvider"), id);
}

bool SupplierStore::Delete(int id, QString* error) {
  return DeleteRows(db_, QStringLiteral("TProvider"), QStringLiteral("ID"), id, error);
}

// Only the class column is handed over for writing, so moving a supplier needs no prior Read().
bool SupplierStore::ChangeClass(int id, const QString& typeCode, QString* error) {
  return UpdateRow(db_, QStringLiteral("TProvider"), id,
                   ColumnValues().Set(QStringLiteral("TypeCode"), typeCode), error);
}

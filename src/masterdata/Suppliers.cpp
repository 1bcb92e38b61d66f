/*
 * Reads and changes the two-level tree of supplier classes in TProviderClass, and builds the list
 * query and the checks for the suppliers in TProvider. The functions share no state; each works on
 * the Database it is given. AddClass gets its code from GetMaxNum just before the insert. The
 * delete checks are separate from the deletes, so a caller runs the check first and deletes only
 * on Allowed.
 */
#include "masterdata/Suppliers.h"

#include <QSqlQuery>

#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/SqlDialect.h"

namespace Suppliers {
namespace {

// Roots were written with an empty parent code by this window and with none
// (NULL) by other tools; both mean "root".
const char* const kParentIs = "ifnull(ParTypeCode,'')=?";

// A null text would be bound as NULL, which equals nothing.
QString NotNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

}  // namespace

// Rows gather in a local list and replace *classes only after the query has run, so a failed query
// leaves the caller's list as it was. Code order puts a root before its children: "0001" sorts
// before "00010002".
bool ReadClasses(Database& dm, QList<GoodsClass>* classes) {
  QSqlQuery q(dm.Connection());
  if (!q.exec(QStringLiteral(
          "select TypeCode, TypeName, ParTypeCode, nLeveal from TProviderClass order by TypeCode")))
    return false;
  QList<GoodsClass> out;
  while (q.next()) {
    GoodsClass c;
    c.Code = q.value(0).toString();
    c.Name = q.value(1).toString();
    c.ParCode = q.value(2).toString();
    c.Level = q.value(3).toInt();
    out << c;
  }
  *classes = out;
  return true;
}

// Returns the code after the greatest one under parCode, or an empty string when the read fails.
// With "00010007" as the greatest under "0001", the tail "0007" gives 8 and the result is
// "00010008".
QString GetMaxNum(Database& dm, const QString& parCode) {
  QSqlQuery q(dm.Connection());
  if (!RunQuery(q,
                QStringLiteral("select max(TypeCode) from TProviderClass where ") +
                    QLatin1String(kParentIs),
                {NotNull(parCode)}) ||
      !q.next())
    return {};
  const QString greatest = q.value(0).toString();
  // max() over no rows still returns one row holding NULL, so an empty value means the first class
  // under this parent and not a failed read.
  if (greatest.isEmpty()) return parCode + QStringLiteral("0001");
  // Only two levels: a longer code is its root's four digits and its own.
  const QString tail = greatest.size() > 4 ? greatest.mid(4) : greatest;
  return parCode + PadLeftZeros(QString::number(tail.toLongLong() + 1), 4);
}

QString CutClassName(const QString& name) { return name.left(kClassNameLength); }

// added may be null and is filled only after the insert succeeds. It carries the new code and the
// cut name, which can be shorter than the name passed in.
bool AddClass(Database& dm, const QString& parCode, const QString& name, GoodsClass* added) {
  const QString code = GetMaxNum(dm, parCode);
  if (code.isEmpty()) return false;
  GoodsClass c;
  c.Code = code;
  c.ParCode = parCode;
  c.Name = CutClassName(name);
  c.Level = parCode.isEmpty() ? 0 : 1;
  if (!dm.Execute(QStringLiteral("insert into TProviderClass (TypeCode, TypeName, ParTypeCode, "
                                 "nLeveal) values (?,?,?,?)"),
                  {c.Code, c.Name, NotNull(c.ParCode), c.Level}))
    return false;
  if (added) *added = c;
  return true;
}

bool RenameClass(Database& dm, const QString& code, const QString& name) {
  return dm.Execute(QStringLiteral("update TProviderClass set TypeName=? where TypeCode=?"),
                    {CutClassName(name), code});
}

// One query brings both counts. A failed read has its own result so that it cannot be taken for
// Allowed.
ClassDeleteCheck CheckClassDelete(Database& dm, const QString& code) {
  QSqlQuery q(dm.Connection());
  if (!RunQuery(q,
                QStringLiteral("select (select count(*) from TProviderClass where ParTypeCode=?), "
                               "(select count(*) from TProvider where TypeCode=?)"),
                {code, code}) ||
      !q.next())
    return ClassDeleteCheck::ReadError;
  if (q.value(0).toInt() > 0) return ClassDeleteCheck::HasChildren;
  if (q.value(1).toInt() > 0) return ClassDeleteCheck::HasSuppliers;
  return ClassDeleteCheck::Allowed;
}

bool DeleteClass(Database& dm, const QString& code) {
  return dm.Execute(QStringLiteral("delete from TProviderClass where TypeCode=?"), {code});
}

// An empty typeCode lists every supplier. Otherwise the code must match exactly, so a root's code
// does not bring in the suppliers of its second-level classes.
GridQuery ListQuery(const QString& typeCode, const QString& filter) {
  GridQuery q(QStringLiteral(
      "select ID, TypeCode, ClientName, ClientCode, LinkName, Address, PostCode, Tele, "
      "MobileCode, Fax, HomePage, EMail, TaxCode, Bank, BankNo, Desp, PayStyle, Total, RecTime "
      "from TProvider where 1=1"));
  if (!typeCode.isEmpty()) q.Add(QStringLiteral(" and TypeCode=?"), {typeCode});
  const QString text = filter.trimmed();
  if (!text.isEmpty()) {
    const QString like = Sql::LikeContains(text);
    // The parentheses keep the "or" within the class condition; without them a match on ClientCode
    // would come from any class.
    q.Add(QStringLiteral(" and (ClientName") + Sql::LikeClause() +
              QStringLiteral(" or ClientCode") + Sql::LikeClause() + QStringLiteral(")"),
          {like, like});
  }
  q.Add(QStringLiteral(" order by ClientCode"));
  return q;
}

SupplierDeleteCheck CheckSupplierDelete(Database& dm, int id) {
  QSqlQuery q(dm.Connection());
  if (!RunQuery(q, QStringLiteral("select count(*) from V_PROV where ProvID=?"), {id}) || !q.next())
    return SupplierDeleteCheck::ReadError;
  return q.value(0).toInt() > 0 ? SupplierDeleteCheck::InUse : SupplierDeleteCheck::Allowed;
}

bool DeleteSupplier(Database& dm, int id) {
  return dm.Execute(QStringLiteral("delete from TProvider where ID=?"), {id});
}

bool ChangeSupplierClass(Database& dm, int id, const QString& typeCode) {
  return dm.Execute(QStringLiteral("update TProvider set TypeCode=? where ID=?"), {typeCode, id});
}

}  // namespace Suppliers

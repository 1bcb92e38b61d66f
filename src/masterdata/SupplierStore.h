#pragma once

#include <QList>
#include <QString>

#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "datastore/RecordStamp.h"
#include "datastore/References.h"
#include "masterdata/Suppliers.h"

class Database;

// A supplier (TProvider row). ID -1: new.
struct SupplierRecord {
  int ID = -1;
  QString TypeCode, ClientName, ClientCode, LinkName, Address, PostCode, Tele, MobileCode, Fax,
      HomePage, EMail, TaxCode, Bank, BankNo, Desp;
  double RecTime = 0;  // shown only
  RecordStamp stamp;   // the row as read; saving checks it
};

// The supplier file: the two-level class table TProviderClass and the
// suppliers in TProvider. Every statement on them.
class SupplierStore {
 public:
  static constexpr int kClassNameLength = 30;  // longer names are cut

  explicit SupplierStore(Database& db) : db_(db) {}

  // ---- classes
  // Every class in code order (each child right after its parent). False when
  // the table cannot be read.
  bool ReadClasses(QList<ClassRecord>* classes) const;
  // The next free class code under parentCode ("" for a root): parentCode followed
  // by one more than the greatest existing four-digit tail, at least four
  // digits; parentCode + "0001" when it has no class yet. "" when the table
  // cannot be read.
  QString NextClassCode(const QString& parentCode) const;
  static QString CutClassName(const QString& name);  // its first kClassNameLength characters
  // Adds a class under parentCode ("" for a root) with the next free code; the
  // name is cut. False when the code cannot be read or the row not written.
  bool AddClass(const QString& parentCode, const QString& name, ClassRecord* added,
                QString* error = nullptr);
  // name is cut. Another user's rename or deletion since the name was read
  // (seen) fails with kRecordChanged or kRecordGone.
  bool RenameClass(const QString& code, const QString& seen, const QString& name,
                   QString* error = nullptr);
  enum class ClassDeleteCheck { Allowed, HasChildren, HasSuppliers, ReadError };
  // A class with second-level classes, or with suppliers filed under it, stays.
  ClassDeleteCheck CheckClassDelete(const QString& code) const;
  bool DeleteClass(const QString& code);

  // ---- suppliers
  // The suppliers of one class (its children's are not included), or of all
  // classes when typeCode is empty; with a filter text, only those whose name
  // or short code contains it. Ordered by short code.
  static GridQuery ListQuery(const QString& typeCode, const QString& filter);
  ReadResult Read(int id, SupplierRecord* record) const;
  // Inserts (ID -1, then set) or updates the supplier with PayStyle "0"; a
  // new supplier with a record time keeps it. A supplier another user
  // changed since Read fails with kRecordChanged, one deleted meanwhile with
  // kRecordGone.
  bool Save(SupplierRecord* record, QString* error = nullptr);
  // "Still used?": a supplier that accounting data (V_PROV) or any other
  // record refers to stays.
  References::Check CheckDelete(int id) const;
  bool Delete(int id, QString* error = nullptr);
  bool ChangeClass(int id, const QString& typeCode, QString* error = nullptr);

 private:
  static const RecordRows& Rows();

  Database& db_;
};

#pragma once

#include <QList>
#include <QString>

#include "common/grid/DataGridData.h"
#include "common/ui/ClassRecord.h"

class Database;

// The supplier file: the two-level class table TProviderClass and the
// suppliers in TProvider. A root class has a four-digit code, a second-level
// class its root's code followed by four digits.
namespace Suppliers {

// The record every node of a supplier class tree carries.
using GoodsClass = ClassRecord;

constexpr int kClassNameLength = 30;  // longer names are cut

// Every class in code order (each child right after its parent). False when
// the table cannot be read.
bool ReadClasses(Database& dm, QList<GoodsClass>* classes);

// The next free class code under parCode ("" for a root): parCode followed by
// one more than the greatest existing four-digit tail, at least four digits;
// parCode + "0001" when it has no class yet. "" when the table cannot be read.
QString GetMaxNum(Database& dm, const QString& parCode);

QString CutClassName(const QString& name);  // its first kClassNameLength characters

// Adds a class under parCode ("" for a root) with the next free code; the
// name is cut. False when the code cannot be read or the row not written.
bool AddClass(Database& dm, const QString& parCode, const QString& name, GoodsClass* added);
bool RenameClass(Database& dm, const QString& code, const QString& name);  // name is cut

enum class ClassDeleteCheck { Allowed, HasChildren, HasSuppliers, ReadError };
// A class with second-level classes, or with suppliers filed under it, stays.
ClassDeleteCheck CheckClassDelete(Database& dm, const QString& code);
bool DeleteClass(Database& dm, const QString& code);

// The suppliers of one class (its children's are not included), or of all
// classes when typeCode is empty; with a filter text, only those whose name or
// short code contains it. Ordered by short code.
GridQuery ListQuery(const QString& typeCode, const QString& filter);

enum class SupplierDeleteCheck { Allowed, InUse, ReadError };
// A supplier that accounting data (V_PROV) refers to stays.
SupplierDeleteCheck CheckSupplierDelete(Database& dm, int id);
bool DeleteSupplier(Database& dm, int id);
bool ChangeSupplierClass(Database& dm, int id, const QString& typeCode);

}  // namespace Suppliers

#pragma once

#include <QList>
#include <QString>

class Database;

// The supplier class record every node of a supplier class tree carries. A
// root class has a four-digit code, a second-level class its root's code
// followed by four digits.
namespace Suppliers {

struct GoodsClass {
  int ID = 0;       // not used by the supplier trees
  QString Code;     // TypeCode
  QString ParCode;  // ParTypeCode, "" for a root
  QString Name;     // TypeName
  int Level = 0;    // nLeveal: 0 root, 1 second level
};

// Every class in code order (SupplierStore::ReadClasses), for the class trees.
bool ReadClasses(Database& dm, QList<GoodsClass>* classes);

}  // namespace Suppliers

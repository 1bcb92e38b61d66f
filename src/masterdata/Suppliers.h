#pragma once

#include <QList>
#include <QString>

#include "common/ui/ClassRecord.h"

class Database;

// A root supplier class has a four-digit code, a second-level class its
// root's code followed by four digits.
namespace Suppliers {

// Every class in code order (SupplierStore::ReadClasses), for the class trees.
bool ReadClasses(Database& dm, QList<ClassRecord>* classes);

}  // namespace Suppliers

#pragma once

#include <QString>
#include <vector>

class Database;

// Which stored rows point at a record of another table, for the stores'
// "is this record still used?" checks. Each subsystem lists the columns of
// its own tables that hold another table's ID in References.cpp; the owner's
// check then learns about them without knowing the subsystem.
namespace References {

struct Reference {
  QString table;      // the referencing table
  QString column;     // its column holding the referenced ID
  QString condition;  // extra condition on the referencing rows ("" for none)
  QString usedBy;     // what the user is told holds the record, e.g. "合同"
};

// The references to rows of table (e.g. "TGGP"), in the order they are checked.
std::vector<Reference> To(const QString& table);

enum class Use { Unused, Used, ReadError };
struct Check {
  Use use = Use::Unused;
  QString usedBy;  // the first reference found (Used)
  QString error;   // the database's text (ReadError)
};
// Whether any row points at the record id of table.
Check Find(Database& db, const QString& table, int id);

}  // namespace References

#pragma once

#include "common/ui/ClassTree.h"

class Database;

// The supplier class tree (TProviderClass): roots with their second-level
// classes. The supplier window puts the node "全部" (all suppliers, no class)
// on top and keeps code order; the class picker has no "全部" and sorts by
// name. The nodes, "全部" and the name order are the shared ClassTree's.
class SupplierClassTree : public ClassTree {
  Q_OBJECT
 public:
  enum class Kind { Management, Picker };

  explicit SupplierClassTree(Kind kind, QWidget* parent = nullptr);

  // (Re)loads every class, opens every branch and selects the first node.
  // False when the classes cannot be read (the caller reports it); the tree
  // is then empty.
  bool Load(Database& dm);

 private:
  Kind kind_;
};

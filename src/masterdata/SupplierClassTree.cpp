/*
 * Loads the supplier classes into the shared tree, in code order with the extra top node for
 * Management, by name without it for Picker; a failed read empties it.
 */
#include "masterdata/SupplierClassTree.h"

#include "masterdata/Suppliers.h"

SupplierClassTree::SupplierClassTree(Kind kind, QWidget* parent) : ClassTree(parent), kind_(kind) {}

bool SupplierClassTree::Load(Database& dm) {
  QList<ClassRecord> classes;
  if (!Suppliers::ReadClasses(dm, &classes)) {
    Fill({}, false, Order::Code);
    return false;
  }
  const bool management = kind_ == Kind::Management;
  Fill(classes, management, management ? Order::Code : Order::Name);
  expandAll();
  if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
  return true;
}

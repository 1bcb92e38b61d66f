#pragma once

#include <QHash>
#include <QTreeWidget>

#include "masterdata/Suppliers.h"

class Database;

// The supplier class tree: roots with their second-level classes, each node
// carrying its class record. The supplier window puts the node "全部" (all
// suppliers, no class) on top and keeps code order; the class picker has no
// "全部" and sorts by name.
class SupplierClassTree : public QTreeWidget {
  Q_OBJECT
 public:
  enum class Kind { Management, Picker };

  explicit SupplierClassTree(Kind kind, QWidget* parent = nullptr);

  // (Re)loads every class and selects the first node. False when the classes
  // cannot be read (the caller reports it); the tree is then empty.
  bool Load(Database& dm);

  QTreeWidgetItem* AllNode() const { return allNode_; }
  bool IsAllSelected() const { return allNode_ && currentItem() == allNode_; }
  // The class of a node; null for "全部" and for no node.
  const Suppliers::GoodsClass* ClassOf(const QTreeWidgetItem* item) const;
  const Suppliers::GoodsClass* SelectedClass() const { return ClassOf(currentItem()); }
  QTreeWidgetItem* FindClass(const QString& code) const;

  // Adds the node of a class under its root (a top-level node for a root).
  QTreeWidgetItem* AddClassNode(const Suppliers::GoodsClass& c);
  void RemoveNode(QTreeWidgetItem* item);
  void RenameNode(QTreeWidgetItem* item, const QString& name);

 private:
  Kind kind_;
  QTreeWidgetItem* allNode_ = nullptr;
  QHash<const QTreeWidgetItem*, Suppliers::GoodsClass> classes_;
};

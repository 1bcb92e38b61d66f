#pragma once

#include <QList>
#include <QString>
#include <QTreeWidget>

#include "common/ui/ClassRecord.h"

// The tree of a class table (billboard classes, supplier classes): one node
// per class, each carrying its ClassRecord, optionally under a node "全部"
// (all classes) on top. The subsystem's tree derives from it, reads its table
// through its store and adds its commands.
class ClassTree : public QTreeWidget {
  Q_OBJECT
 public:
  enum class Order { Code, Name };

  explicit ClassTree(QWidget* parent = nullptr);

  // Rebuilds the tree from the classes in code order (every class after its
  // parent): a class hangs under the last class of the level above it read
  // before it; one read before any such class hangs under "全部", or at the
  // top without it. Order::Name sorts the nodes of each level by name in the
  // order Chinese readers expect, "全部" staying on top. Nothing is selected
  // and every branch starts closed.
  void Fill(const QList<ClassRecord>& classes, bool withAllNode, Order order);

  // The class of a node; null for "全部" and for no node.
  static const ClassRecord* ClassOf(const QTreeWidgetItem* item);
  const ClassRecord* SelectedClass() const { return ClassOf(currentItem()); }
  QTreeWidgetItem* AllNode() const { return allNode_; }
  bool IsAllSelected() const { return allNode_ && currentItem() == allNode_; }
  QTreeWidgetItem* FindClass(const QString& code) const;
  // The first class node in display order; null when there is none.
  QTreeWidgetItem* FirstClassNode() const;

  // The tree follows a write at once, without reloading: a new class goes
  // under its parent (found by its code; a root at the top) and the parent
  // opens; null when the parent is not in the tree.
  QTreeWidgetItem* AddClassNode(const ClassRecord& c);
  void RenameNode(QTreeWidgetItem* item, const QString& name);
  void RemoveNode(QTreeWidgetItem* item);

 private:
  QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, const ClassRecord& c);

  QTreeWidgetItem* allNode_ = nullptr;
};

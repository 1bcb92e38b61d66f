#pragma once

#include <QList>
#include <QString>

#include "common/ui/ClassTree.h"

class QPushButton;
class Database;

// The class table TGGPClass. A class code is its parent's code followed by
// four digits (0001, 00010001, 000100010001), so a code is the prefix of all
// its descendants' codes and "ClassCode like code%" selects a whole subtree.
namespace BillboardClasses {

constexpr int kNameLength = 30;  // longer names are cut
constexpr int kDeepestLevel = 2;

// The name as stored: its first kNameLength characters.
QString CutName(const QString& name);

}  // namespace BillboardClasses

// The billboard classes (TGGPClass): every statement on them.
class BillboardClassStore {
 public:
  explicit BillboardClassStore(Database& db) : db_(db) {}

  // Every class in code order, parents before their children. False with the
  // database's text in *error when the table cannot be read.
  bool LoadAll(QList<ClassRecord>* classes, QString* error) const;
  // The code of a new child of parCode ("" for a new root): parCode followed
  // by one more than the greatest four-digit tail among its children, or by
  // 0001. A tail past 9999 keeps all its digits. "" with *error set when the
  // table cannot be read.
  QString NextCode(const QString& parCode, QString* error) const;

  bool Insert(const ClassRecord& c, QString* error);
  // Renames the class unless another user renamed or deleted it since its
  // name was read (seen): kRecordChanged or kRecordGone in *error.
  bool Rename(const QString& code, const QString& seen, const QString& name, QString* error);
  // Billboards of the class keep its code (they are still listed under "全部").
  bool Delete(const QString& code, QString* error);

 private:
  Database& db_;
};

// The billboard class tree with its four commands, used by the class picker
// and embedded by the billboard management and status windows.
//
//   auto* tree = new BillboardClassTree(BillboardClassTree::Kind::Management, this);
//   QWidget* commands = tree->CreateCommandBar(this);  // hide it in selection modes
//   connect(tree, &QTreeWidget::currentItemChanged, this, [..] { node click });
//   if (!tree->ReadyTree()) return false;  // the read error has been shown
//   if (const ClassRecord* c = tree->SelectedClass()) ... else if (tree->IsAllSelected()) ...
//
// The tree itself (nodes, "全部", name order) is the shared ClassTree.
// Kind decides the details the windows differ in: Management and Status put
// the node "全部" (all classes) on top, Status sorts the classes by name, and
// each shows its own read-error text. Class changes are written at once and
// the tree is updated in place.
class BillboardClassTree : public ClassTree {
  Q_OBJECT
 public:
  enum class Kind { Management, Status, Picker };

  explicit BillboardClassTree(Kind kind, QWidget* parent = nullptr);

  // Loads the tree and selects the first class (Status: "全部" when there is
  // none; Picker: the first node). False after a read error, whose message
  // has been shown.
  bool ReadyTree();

  // The class commands. "添加根" works whatever is selected (the first class
  // of an empty tree must be made somehow); the others need a class node.
  void AddRoot();
  void AddChild();
  void RenameClass();
  void DeleteClass();

  // The small flat buttons "添加根", "添加下级", "修改", "删除" with their hints,
  // wired to the commands. The window places (and may hide) the bar.
  QWidget* CreateCommandBar(QWidget* parent);

 private:
  Kind kind_;
};

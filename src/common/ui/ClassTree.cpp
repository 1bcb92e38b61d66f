/*
 * Shows a flat, code-ordered list of classes as a tree and keeps it in step with single changes.
 * Each class node holds its own copy of the record, and ClassOf tells such nodes from "全部", which
 * has none. Fill derives the nesting from the levels alone, while AddClassNode looks the parent up
 * by its code. The tree never writes to the database.
 */
#include "common/ui/ClassTree.h"

#include <QCollator>
#include <QLocale>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <vector>

namespace {

// A node that owns the record of its class and sorts by name in pinyin order,
// as the program's lists do.
class ClassNode final : public QTreeWidgetItem {
 public:
  explicit ClassNode(const ClassRecord& c) : record(c) { setText(0, c.Name); }
  // Called by sortItems; the collator is static because building one for each comparison would be
  // slow.
  bool operator<(const QTreeWidgetItem& other) const override {
    static const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    return collator.compare(text(0), other.text(0)) < 0;
  }
  ClassRecord record;
};

}  // namespace

ClassTree::ClassTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setIndentation(16);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// The pointer leads into the node: it is valid only until the node is removed or the tree is
// filled again.
const ClassRecord* ClassTree::ClassOf(const QTreeWidgetItem* item) {
  const auto* node = dynamic_cast<const ClassNode*>(item);
  return node ? &node->record : nullptr;
}

QTreeWidgetItem* ClassTree::NewNode(QTreeWidgetItem* parent, const ClassRecord& c) {
  auto* node = new ClassNode(c);
  // Roots look like folders, the classes below them like items.
  node->setIcon(0, style()->standardIcon(c.Level == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
  if (parent)
    parent->addChild(node);
  else
    addTopLevelItem(node);
  return node;
}

void ClassTree::Fill(const QList<ClassRecord>& classes, bool withAllNode, Order order) {
  clear();
  // clear() has deleted the node, so the old pointer must not survive it.
  allNode_ = nullptr;
  if (withAllNode) {
    allNode_ = new QTreeWidgetItem(QStringList{QStringLiteral("全部")});
    allNode_->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    addTopLevelItem(allNode_);
  }
  // lastAt[n]: the class of level n read last; a new class of level n ends
  // the branches below it.
  std::vector<QTreeWidgetItem*> lastAt;
  for (const ClassRecord& c : classes) {
    const auto level = static_cast<size_t>(qMax(0, c.Level));
    // For levels 0, 1, 2, 1 the last class takes lastAt[0] as its parent and clears lastAt[2]. A
    // level 2 class read before any level 1 class finds no parent here.
    QTreeWidgetItem* parent = level > 0 && level - 1 < lastAt.size() ? lastAt[level - 1] : nullptr;
    // Only classes without a parent go under "全部"; roots stand beside it at the top.
    if (level > 0 && !parent) parent = allNode_;
    if (lastAt.size() <= level) lastAt.resize(level + 1, nullptr);
    lastAt[level] = NewNode(parent, c);
    std::fill(lastAt.begin() + static_cast<std::ptrdiff_t>(level) + 1, lastAt.end(), nullptr);
  }
  if (order == Order::Name) {
    // Taken out for the sort, which would otherwise place it among the roots by its name.
    if (allNode_) takeTopLevelItem(indexOfTopLevelItem(allNode_));
    sortItems(0, Qt::AscendingOrder);
    if (allNode_) insertTopLevelItem(0, allNode_);
  }
  setCurrentItem(nullptr);
}

QTreeWidgetItem* ClassTree::FindClass(const QString& code) const {
  for (QTreeWidgetItemIterator it(const_cast<ClassTree*>(this)); *it; ++it)
    if (const ClassRecord* c = ClassOf(*it); c && c->Code == code) return *it;
  return nullptr;
}

QTreeWidgetItem* ClassTree::FirstClassNode() const {
  for (QTreeWidgetItemIterator it(const_cast<ClassTree*>(this)); *it; ++it)
    if (ClassOf(*it)) return *it;
  return nullptr;
}

QTreeWidgetItem* ClassTree::AddClassNode(const ClassRecord& c) {
  if (c.Level <= 0 || c.ParentCode.isEmpty()) return NewNode(nullptr, c);
  QTreeWidgetItem* parent = FindClass(c.ParentCode);
  // Nothing is added in this case, so the caller must be ready for null.
  if (!parent) return nullptr;
  QTreeWidgetItem* node = NewNode(parent, c);
  parent->setExpanded(true);
  return node;
}

void ClassTree::RenameNode(QTreeWidgetItem* item, const QString& name) {
  auto* node = dynamic_cast<ClassNode*>(item);
  if (!node) return;
  // The record changes along with the text, because SelectedClass and ClassOf hand out the record.
  node->record.Name = name;
  node->setText(0, name);
}

void ClassTree::RemoveNode(QTreeWidgetItem* item) {
  // Deleting an item takes it out of the tree together with all its descendants. "全部" and null
  // have no class and are left alone.
  if (ClassOf(item)) delete item;
}

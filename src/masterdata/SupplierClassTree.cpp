#include "masterdata/SupplierClassTree.h"

#include <QCollator>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>

namespace {

// Names sort in pinyin order, as the lists of the program do.
class NameOrderedItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    static const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    return collator.compare(text(0), other.text(0)) < 0;
  }
};

}  // namespace

SupplierClassTree::SupplierClassTree(Kind kind, QWidget* parent)
    : QTreeWidget(parent), kind_(kind) {
  setColumnCount(1);
  header()->hide();
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
}

bool SupplierClassTree::Load(Database& dm) {
  clear();
  classes_.clear();
  allNode_ = nullptr;
  QList<Suppliers::GoodsClass> list;
  if (!Suppliers::ReadClasses(dm, &list)) return false;
  if (kind_ == Kind::Management) {
    allNode_ = new NameOrderedItem(this, {QStringLiteral("全部")});
    allNode_->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
  }
  // Code order puts every child right after its root; a child read before any
  // root hangs under "全部" (or at the top in the picker).
  QTreeWidgetItem* root = allNode_;
  for (const Suppliers::GoodsClass& c : list) {
    QTreeWidgetItem* item = nullptr;
    if (c.Level == 0) {
      item = new NameOrderedItem(this, {c.Name});
      root = item;
      item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    } else {
      item = root ? new NameOrderedItem(root, {c.Name}) : new NameOrderedItem(this, {c.Name});
      item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    classes_.insert(item, c);
  }
  if (kind_ == Kind::Picker) sortItems(0, Qt::AscendingOrder);
  expandAll();
  if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
  return true;
}

const Suppliers::GoodsClass* SupplierClassTree::ClassOf(const QTreeWidgetItem* item) const {
  const auto it = classes_.constFind(item);
  return it == classes_.constEnd() ? nullptr : &it.value();
}

QTreeWidgetItem* SupplierClassTree::FindClass(const QString& code) const {
  for (auto it = classes_.constBegin(); it != classes_.constEnd(); ++it)
    if (it.value().Code == code) return const_cast<QTreeWidgetItem*>(it.key());
  return nullptr;
}

QTreeWidgetItem* SupplierClassTree::AddClassNode(const Suppliers::GoodsClass& c) {
  QTreeWidgetItem* item = nullptr;
  if (c.Level == 0) {
    item = new NameOrderedItem(this, {c.Name});
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  } else {
    QTreeWidgetItem* parent = FindClass(c.ParCode);
    if (!parent) return nullptr;
    item = new NameOrderedItem(parent, {c.Name});
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    parent->setExpanded(true);
  }
  classes_.insert(item, c);
  return item;
}

void SupplierClassTree::RemoveNode(QTreeWidgetItem* item) {
  classes_.remove(item);
  delete item;
}

void SupplierClassTree::RenameNode(QTreeWidgetItem* item, const QString& name) {
  auto it = classes_.find(item);
  if (it == classes_.end()) return;
  it.value().Name = name;
  item->setText(0, name);
}

// The class tree the billboard and supplier windows share: where each class
// hangs, the name order, and following writes in place.
#include <gtest/gtest.h>

#include <QTreeWidgetItemIterator>

#include "common/ui/ClassTree.h"

namespace {

ClassRecord Class(const QString& code, const QString& name) {
  return {code, code.left(code.size() - 4), name, static_cast<int>(code.size() / 4 - 1)};
}

// Every node as "parent>name" ("" for a top node), in display order.
QStringList Shape(const ClassTree& tree) {
  QStringList out;
  for (QTreeWidgetItemIterator it(const_cast<ClassTree*>(&tree)); *it; ++it)
    out << ((*it)->parent() ? (*it)->parent()->text(0) : QString()) + ">" + (*it)->text(0);
  return out;
}

TEST(ClassTree, EachClassHangsUnderTheLastClassOfTheLevelAbove) {
  const QList<ClassRecord> classes{
      Class("00010001", "孤儿"),  // read before any root (a damaged table)
      Class("0001", "城区"),     Class("00010001", "东区"), Class("000100010001", "主干道"),
      Class("00010002", "西区"), Class("0002", "郊区"),     Class("000200010001", "无二级"),
  };
  struct Case {
    bool withAll;
    QStringList shape;
  } const cases[] = {
      {true,
       // A third level whose second level is missing hangs under "全部" too.
       {">全部", "全部>孤儿", "全部>无二级", ">城区", "城区>东区", "东区>主干道", "城区>西区",
        ">郊区"}},
      {false, {">孤儿", ">城区", "城区>东区", "东区>主干道", "城区>西区", ">郊区", ">无二级"}},
  };
  for (const Case& c : cases) {
    ClassTree tree;
    tree.Fill(classes, c.withAll, ClassTree::Order::Code);
    EXPECT_EQ(Shape(tree), c.shape) << c.withAll;
    EXPECT_EQ(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.AllNode() != nullptr, c.withAll);
    EXPECT_EQ(tree.ClassOf(tree.AllNode()), nullptr);
    EXPECT_EQ(tree.FirstClassNode()->text(0), "孤儿");
  }
}

TEST(ClassTree, NameOrderIsPinyinOrderWithAllOnTop) {
  ClassTree tree;
  tree.Fill({Class("0001", "上海"), Class("0002", "北京"), Class("00020001", "朝阳"),
             Class("00020002", "海淀"), Class("0003", "杭州")},
            true, ClassTree::Order::Name);
  EXPECT_EQ(Shape(tree),
            (QStringList{">全部", ">北京", "北京>朝阳", "北京>海淀", ">杭州", ">上海"}));
}

TEST(ClassTree, FollowsWritesInPlace) {
  ClassTree tree;
  tree.Fill({Class("0001", "城区")}, true, ClassTree::Order::Code);
  QTreeWidgetItem* child = tree.AddClassNode(Class("00010001", "东区"));
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->parent()->isExpanded());
  EXPECT_NE(tree.AddClassNode(Class("0002", "郊区")), nullptr);
  // A parent that is not in the tree adds nothing.
  EXPECT_EQ(tree.AddClassNode(Class("00090001", "无主")), nullptr);

  tree.RenameNode(child, "东城区");
  EXPECT_EQ(tree.ClassOf(tree.FindClass("00010001"))->Name, "东城区");
  tree.RemoveNode(tree.AllNode());  // "全部" is no class: it stays
  tree.RemoveNode(child);
  EXPECT_EQ(Shape(tree), (QStringList{">全部", ">城区", ">郊区"}));
  EXPECT_EQ(tree.FindClass("00010001"), nullptr);
}

}  // namespace

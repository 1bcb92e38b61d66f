/*
 * Checks how billboard classes are numbered, shown, edited and picked, against temporary
 * databases. What links the parts is the code: four digits per level, so a class's parent and
 * depth can be read from it. A typical test writes rows to TGGPClass, loads a tree with ReadyTree,
 * queues the user's answer in the prompter, runs a command and compares both the table and the
 * nodes. The answer has to be queued first, since the command asks for it while it runs.
 */
#include <gtest/gtest.h>

#include <QToolButton>

#include "billboards/BillboardClassChooser.h"
#include "billboards/BillboardClasses.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

// The parent is the code without its last four digits: 000100010001 gives 00010001. Nothing checks
// level against the length of the code, so the caller has to keep the two in step.
void AddClass(TempAppFolder& f, const QString& code, const QString& name, int level) {
  const QString parent = level == 0 ? QString() : code.left(code.size() - 4);
  f.Exec("insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) values (?,?,?,?)",
         {code, name, parent, level});
}

QString Code(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// Depth first: a class is followed by its children before its next sibling, and collapsed nodes
// are included. The iterator takes only a non-const tree, hence the cast.
QStringList NodeTexts(const QTreeWidget& tree) {
  QStringList out;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
    out << (*it)->text(0);
  return out;
}

}  // namespace

TEST(BillboardClassCodes, NextCodeFollowsTheGreatestSibling) {
  struct Case {
    const char* what;
    QStringList existing;  // codes; the level follows from the length
    QString parent;
    QString expected;
  };
  // The greatest last group counts, whatever the order or the gaps: 0012 stored before 0004 still
  // gives 0013. In the grandchildren case 000100010009 also begins with 0001, but its parent is
  // 00010001, so the answer stays 00010002.
  const QList<Case> cases = {
      {"first root", {}, "", "0001"},
      {"after seven roots", {"0001", "0002", "0003", "0004", "0005", "0006", "0007"}, "", "0008"},
      {"ninth to tenth child",
       {"0001", "00010001", "00010002", "00010003", "00010004", "00010005", "00010006", "00010007",
        "00010008", "00010009"},
       "0001",
       "00010010"},
      {"children up to twelve", {"0003", "00030012", "00030004"}, "0003", "00030013"},
      {"first grandchild", {"0003", "00030013"}, "00030013", "000300130001"},
      {"grandchildren do not count for children",
       {"0001", "00010001", "000100010009"},
       "0001",
       "00010002"},
      {"past 9999 keeps every digit", {"0001", "00019999"}, "0001", "000110000"},
  };
  for (const Case& c : cases) {
    TempAppFolder f;
    for (const QString& code : c.existing)
      AddClass(f, code, QStringLiteral("类") + code, static_cast<int>(code.size() / 4 - 1));
    QString error;
    EXPECT_EQ(BillboardClassStore(f.Dm()).NextCode(c.parent, &error), c.expected) << c.what;
  }
}

TEST(BillboardClassCodes, RootsStoredWithoutParentCodeCount) {
  TempAppFolder f;
  // In SQL a comparison with '' does not match NULL, so looking up roots by an empty parent alone
  // would miss this row and not arrive at 0005.
  f.Exec(
      "insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) values "
      "('0004', '旧', NULL, 0)");
  QString error;
  EXPECT_EQ(BillboardClassStore(f.Dm()).NextCode(QString(), &error), "0005");
}

// The class table stays empty until Fill runs. The prompter is not passed to the trees, yet it
// receives their questions, so it has to be alive while a command runs.
class BillboardClassTreeTest : public ::testing::Test {
 protected:
  // 0001 城区 > 00010001 东区 > 000100010001 主干道; 0002 郊区 (no children).
  void Fill() {
    // Tests rely on these exact rows: four in all, with 0002 as the greatest root, so that a new
    // root gets 0003.
    AddClass(f, "0001", "城区", 0);
    AddClass(f, "00010001", "东区", 1);
    AddClass(f, "000100010001", "主干道", 2);
    AddClass(f, "0002", "郊区", 0);
  }
  // ASSERT_NE needs a void function and leaves only this helper: when the class is not found, the
  // calling test goes on with the former selection.
  void Select(BillboardClassTree& tree, const QString& code) {
    QTreeWidgetItem* node = tree.FindClass(code);
    ASSERT_NE(node, nullptr) << code.toStdString();
    tree.setCurrentItem(node);
  }
  QString Stored(const QString& sql, const QVariantList& params = {}) {
    return f.Value(sql, params);
  }

  TempAppFolder f;
  ScriptedPrompter prompt;
};

TEST_F(BillboardClassTreeTest, EmptyTableShowsAllOnlyAndTheFirstRootIs0001) {
  BillboardClassTree tree(BillboardClassTree::Kind::Management);
  ASSERT_TRUE(tree.ReadyTree());
  EXPECT_EQ(NodeTexts(tree), QStringList{"全部"});
  EXPECT_EQ(tree.currentItem(), nullptr);

  prompt.Reply("户外大牌");
  tree.AddRoot();
  EXPECT_EQ(prompt.Log().first().title, "输入客户主分类名称");
  // In SQL, joining NULL with || gives NULL, so this match also shows that a root stores an empty
  // string as its parent, not NULL.
  EXPECT_EQ(Stored("select TypeCode || '|' || TypeName || '|' || ParTypeCode || '|' || nLeveal "
                   "from TGGPClass"),
            "0001|户外大牌||0");
  EXPECT_EQ(NodeTexts(tree), (QStringList{"全部", "户外大牌"}));
}

TEST_F(BillboardClassTreeTest, LoadsThreeLevelsAndSelectsTheFirstClass) {
  Fill();
  BillboardClassTree management(BillboardClassTree::Kind::Management);
  ASSERT_TRUE(management.ReadyTree());
  EXPECT_EQ(NodeTexts(management), (QStringList{"全部", "城区", "东区", "主干道", "郊区"}));
  ASSERT_NE(management.SelectedClass(), nullptr);
  EXPECT_EQ(management.SelectedClass()->Code, "0001");
  const ClassRecord* leaf = BillboardClassTree::ClassOf(management.FindClass("000100010001"));
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->ParentCode, "00010001");
  EXPECT_EQ(leaf->Level, 2);

  // Management and Status begin with the node for all classes. Picker leaves it out, so its first
  // top-level node is a class and can be selected.
  BillboardClassTree status(BillboardClassTree::Kind::Status);
  ASSERT_TRUE(status.ReadyTree());
  EXPECT_EQ(status.topLevelItem(0)->text(0), "全部");

  BillboardClassTree picker(BillboardClassTree::Kind::Picker);
  ASSERT_TRUE(picker.ReadyTree());
  EXPECT_EQ(picker.topLevelItem(0)->text(0), "城区");
  EXPECT_EQ(picker.currentItem(), picker.topLevelItem(0));
}

TEST_F(BillboardClassTreeTest, ChildrenGetTheNextCodeAndTheThirdLevelRefuses) {
  Fill();
  // With 00010001 from Fill this makes nine children, so the next code has to carry into the tens:
  // 00010010.
  for (int n = 2; n <= 9; ++n) AddClass(f, "0001" + Code(n), QStringLiteral("区%1").arg(n), 1);
  BillboardClassTree tree(BillboardClassTree::Kind::Management);
  ASSERT_TRUE(tree.ReadyTree());

  Select(tree, "0001");
  prompt.Reply("西区");
  tree.AddChild();
  EXPECT_EQ(prompt.Log().last().title, "输入广告位子分类名称");
  EXPECT_EQ(Stored("select ParTypeCode || '|' || nLeveal from TGGPClass where TypeName='西区'"),
            "0001|1");
  EXPECT_EQ(Stored("select TypeCode from TGGPClass where TypeName='西区'"), "00010010");
  ASSERT_NE(tree.FindClass("00010010"), nullptr);
  EXPECT_TRUE(tree.FindClass("0001")->isExpanded());

  // The class just added serves as a parent without a reload, so its node must already carry a
  // usable record. Its first child gets 00010010 + 0001.
  Select(tree, "00010010");
  prompt.Reply("步行街");
  tree.AddChild();
  EXPECT_EQ(Stored("select TypeCode || '|' || nLeveal from TGGPClass where TypeName='步行街'"),
            "000100100001|2");

  Select(tree, "000100010001");
  // With the log emptied first, the check below proves that the refusal is all that appears and no
  // name is asked for.
  prompt.Clear();
  tree.AddChild();
  EXPECT_EQ(prompt.Texts(), QStringList{"选择一级或二级分类再添加下级"});
  EXPECT_EQ(Stored("select count(*) from TGGPClass where length(TypeCode) > 12"), "0");
}

TEST_F(BillboardClassTreeTest, NamesAreCutTo30AndStoredAsTyped) {
  Fill();
  BillboardClassTree tree(BillboardClassTree::Kind::Management);
  ASSERT_TRUE(tree.ReadyTree());
  const QString longName = QString(31, u'长');
  prompt.Reply(longName);
  tree.AddRoot();
  EXPECT_EQ(Stored("select TypeName from TGGPClass where TypeCode='0003'"), QString(30, u'长'));
  EXPECT_EQ(tree.FindClass("0003")->text(0), QString(30, u'长'));

  Select(tree, "0002");
  // The quote and the SQL text must arrive as plain data. The later count on TGGP shows that the
  // table is still there.
  prompt.Reply("O'Brien 路'); drop table TGGP;");
  tree.RenameClass();
  EXPECT_EQ(Stored("select TypeName from TGGPClass where TypeCode='0002'"),
            "O'Brien 路'); drop table TGGP;");
  EXPECT_EQ(tree.currentItem()->text(0), "O'Brien 路'); drop table TGGP;");
  EXPECT_EQ(Stored("select count(*) from TGGP"), "0");

  prompt.Reply(QString());  // an empty answer changes nothing
  tree.RenameClass();
  EXPECT_EQ(Stored("select TypeName from TGGPClass where TypeCode='0002'"),
            "O'Brien 路'); drop table TGGP;");
}

TEST_F(BillboardClassTreeTest, DeleteRefusesParentsAndDeletesUsedLeavesAfterConfirmation) {
  Fill();
  f.Exec("insert into TGGP (ClassCode, GGPCode) values ('0002', 'JQ0001')");
  BillboardClassTree tree(BillboardClassTree::Kind::Management);
  ASSERT_TRUE(tree.ReadyTree());

  // 00010001 is itself a child, so what blocks the delete is having children, not being a root.
  Select(tree, "00010001");
  tree.DeleteClass();
  EXPECT_EQ(prompt.LastText(), "指定分类下有子分类，不能直接删除！请先删除子分类！");
  EXPECT_EQ(Stored("select count(*) from TGGPClass"), "4");

  Select(tree, "0002");
  prompt.Reply(false);
  tree.DeleteClass();
  EXPECT_EQ(prompt.LastText(), "您确认删除吗？");
  EXPECT_EQ(Stored("select count(*) from TGGPClass where TypeCode='0002'"), "1");

  // No new Select is needed: the declined delete has left 0002 in the tree and selected.
  prompt.Reply(true);
  tree.DeleteClass();
  EXPECT_EQ(Stored("select count(*) from TGGPClass where TypeCode='0002'"), "0");
  EXPECT_EQ(tree.FindClass("0002"), nullptr);
  EXPECT_EQ(Stored("select ClassCode from TGGP"), "0002");  // the billboard keeps its code

  tree.setCurrentItem(tree.AllNode());
  prompt.Clear();
  // The node for all classes is not a class, so these commands have to return before they ask
  // anything. The list compiles only while the three methods share one signature.
  for (auto command : {&BillboardClassTree::AddChild, &BillboardClassTree::RenameClass,
                       &BillboardClassTree::DeleteClass})
    (tree.*command)();
  EXPECT_TRUE(prompt.Log().isEmpty()) << "commands act on classes only";
}

TEST_F(BillboardClassTreeTest, DatabaseErrorsShowTheirNumberAndLeaveTheTreeAlone) {
  Fill();
  struct Case {
    const char* trigger;  // makes the command's write fail
    void (BillboardClassTree::*command)();
    QString select;
    QVariant answer;
    QString message;
  };
  const QList<Case> cases = {
      {"before insert", &BillboardClassTree::AddRoot, "0002", "新根", "操作数据发生错误3！"},
      {"before insert", &BillboardClassTree::AddChild, "0002", "新子类", "操作数据发生错误4！"},
      {"before update", &BillboardClassTree::RenameClass, "0002", "新名", "操作数据发生错误5！"},
      {"before delete", &BillboardClassTree::DeleteClass, "0002", true, "操作数据发生错误6！"},
  };
  // The trigger has the same name in each round, so Allow has to remove it before the next.
  // Comparing the node texts around the command shows that a failed write leaves no trace in the
  // tree.
  for (const Case& c : cases) {
    f.Refuse("Refuse", QLatin1String(c.trigger), "TGGPClass", "refused by test");
    BillboardClassTree tree(BillboardClassTree::Kind::Management);
    ASSERT_TRUE(tree.ReadyTree());
    Select(tree, c.select);
    const QStringList before = NodeTexts(tree);
    prompt.Clear();
    prompt.Reply(c.answer);
    (tree.*c.command)();
    EXPECT_TRUE(prompt.LastText().startsWith(c.message + u'\n')) << prompt.LastText().toStdString();
    EXPECT_TRUE(prompt.LastText().contains("refused by test")) << prompt.LastText().toStdString();
    EXPECT_EQ(NodeTexts(tree), before) << c.message.toStdString();
    f.Allow("Refuse", "TGGPClass");
  }
  EXPECT_EQ(f.Rows("select TypeCode, TypeName from TGGPClass order by TypeCode"),
            QStringList({"0001/城区", "00010001/东区", "000100010001/主干道", "0002/郊区"}));
}

TEST_F(BillboardClassTreeTest, ReadErrorsShowTheirNumber) {
  Fill();
  BillboardClassTree tree(BillboardClassTree::Kind::Management);
  ASSERT_TRUE(tree.ReadyTree());
  // Renamed only after the tree is loaded: Select still works on the nodes in memory, and AddChild
  // fails while reading, with error 2, not at the insert with error 4.
  f.Exec("alter table TGGPClass rename to TGGPClassGone");

  Select(tree, "0001");
  prompt.Reply("新子类");
  tree.AddChild();
  EXPECT_TRUE(prompt.LastText().startsWith("操作数据发生错误2！\n"))
      << prompt.LastText().toStdString();

  BillboardClassTree again(BillboardClassTree::Kind::Management);
  EXPECT_FALSE(again.ReadyTree());
  EXPECT_TRUE(prompt.LastText().startsWith("操作数据发生错误1！\n"))
      << prompt.LastText().toStdString();

  QString code;
  EXPECT_FALSE(ChooseBillboardClass(nullptr, true, &code, nullptr));
  EXPECT_EQ(prompt.LastText(), "读取数据出现错误。");
}

TEST_F(BillboardClassTreeTest, CommandBarButtonsRunTheCommands) {
  BillboardClassTree tree(BillboardClassTree::Kind::Management);
  ASSERT_TRUE(tree.ReadyTree());
  QWidget* bar = tree.CreateCommandBar(nullptr);
  // Created without a parent widget, the bar belongs to the caller. Declared after tree, owner
  // deletes it before the tree its buttons act on.
  std::unique_ptr<QWidget> owner(bar);
  auto* addRoot = bar->findChild<QToolButton*>("cmdAddRoot");
  ASSERT_NE(addRoot, nullptr);
  EXPECT_EQ(addRoot->text(), "添加根");
  EXPECT_EQ(addRoot->toolTip(), "添加根分组");
  prompt.Reply("根");
  addRoot->click();
  EXPECT_EQ(Stored("select TypeName from TGGPClass"), "根");
}

TEST_F(BillboardClassTreeTest, PickerAcceptsLeavesOrAnyClass) {
  Fill();
  struct Case {
    bool canSelectMain;
    QString code;
    bool accepted;
  };
  const QList<Case> cases = {
      {false, "0002", true},          // a root without children is a leaf
      {false, "0001", false},         // a root with children is not
      {false, "000100010001", true},  //
      {true, "0001", true},           // any class
      {true, "00010001", true},
  };
  for (const Case& c : cases) {
    BillboardClassChooser w;
    w.CanSelectMain = c.canSelectMain;
    ASSERT_TRUE(w.ReadyData());
    EXPECT_EQ(w.windowTitle(), "广告牌分类选择");
    w.classTree->setCurrentItem(w.classTree->FindClass(c.code));
    prompt.Clear();
    w.Select();
    // IsCancel is false only after an accepted choice. A refusal keeps it true and shows one
    // message, which the emptied log proves.
    EXPECT_EQ(!w.IsCancel, c.accepted) << c.code.toStdString();
    if (c.accepted) {
      EXPECT_EQ(w.SelDepartmentName, c.code);
      EXPECT_FALSE(w.SelName.isEmpty());
    } else {
      EXPECT_EQ(prompt.Texts(), QStringList{"请选择下级分类！"});
    }
  }
}

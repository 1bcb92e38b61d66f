/*
 * Exercises the supplier classes and suppliers from the store's queries up to the windows, against
 * a temporary database. The class code tests start without the fixture's rows; the fixture seeds a
 * small class tree and four suppliers before each of its tests. Window tests drive the widgets and
 * commands directly, read messages and questions from the scripted prompter and then check the
 * tables with SQL. A reply must be queued before the command that asks for it. Likewise a handler
 * for a modal window must be registered before the call that opens the window, because that call
 * blocks until the window closes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "masterdata/MasterDataTestUtil.h"
#include "masterdata/SupplierClassChooser.h"
#include "masterdata/SupplierClassTree.h"
#include "masterdata/SupplierEditor.h"
#include "masterdata/SupplierStore.h"
#include "masterdata/SuppliersWindow.h"
#include "shell/CommandRegistry.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

void RegisterMasterDataCommands();

using namespace masterdata_test;

namespace {

// Takes direct children only, in the order the tree shows them. The parent must exist:
// topLevelItem returns null past the last root, so check the root list before passing an item by
// index.
QStringList Texts(const QTreeWidgetItem* parent) {
  QStringList out;
  for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
  return out;
}

QStringList TopTexts(const QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
  return out;
}

// Two roots (场地业主 with two second-level classes, 其他 without any) and
// suppliers: one filed under a root, two under a second-level class, one
// named on a lease.
class SuppliersTest : public ::testing::Test {
 protected:
  // Class codes nest by prefix: a second-level code is the four digits of its root followed by
  // four of its own, so 00010002 belongs under 0001. A supplier is tied to a class only by that
  // code.
  void SetUp() override {
    Class("0001", "场地业主", "", 0);
    Class("00010001", "物业公司", "0001", 1);
    Class("00010002", "村集体", "0001", 1);
    Class("0002", "其他", "", 0);
    onRoot = Supplier("0001", "杭州城投集团", "HZCTJT");
    property = Supplier("00010001", "杭州绿城物业管理有限公司", "HZLCWY");
    leased = Supplier("00010001", "杭州万科物业服务有限公司", "HZWKWY");
    village = Supplier("00010002", "西溪股份经济合作社", "XXGFJJ");
    // This lease is the one difference in kind between leased and property, which share a class.
    // It makes the first undeletable while the second can still be deleted in SupplierCommands.
    f.Exec("insert into TLoan (BillID, ProvID) values ('L1', ?)", {leased});
  }

  void Class(const char* code, const char* name, const char* parent, int level) {
    f.Exec(
        "insert into TProviderClass (TypeCode, TypeName, ParTypeCode, nLeveal) values "
        "(?,?,?,?)",
        {code, name, parent, level});
  }
  int Supplier(const char* code, const char* name, const char* shortCode) {
    return static_cast<int>(f.Insert(
        "insert into TProvider (TypeCode, ClientName, ClientCode, PayStyle) values (?,?,?,'0')",
        {code, name, shortCode}));
  }
  // Runs the real list query through a grid, so the names come back in the query's own order and
  // comparisons check the sorting too.
  QStringList Names(const QString& code, const QString& filter) {
    DataGrid grid;
    EXPECT_TRUE(grid.Open(SupplierStore::ListQuery(code, filter)));
    return Column(&grid, "ClientName");
  }

  TempAppFolder f;
  ScriptedPrompter p;
  int onRoot = 0, property = 0, leased = 0, village = 0;
};

}  // namespace

// The next code is the highest sibling plus one, padded to four digits; gaps are not filled. With
// 0001, 0002 and 0009 the next root is 0010, not 0003. A parent without children starts at its own
// code plus 0001, so 0002 gives 00020001 even though 0001 already has a child.
TEST(SupplierClassCodes, NextCodeUnderAParent) {
  TempAppFolder f;
  const struct {
    const char* existing;  // codes already there, with their parents
    const char* parent;
    const char* next;
  } cases[] = {
      {"", "", "0001"},
      {"0001,0002,0009", "", "0010"},
      {"0001", "0001", "00010001"},
      {"0001,00010001,00010003", "0001", "00010004"},
      {"0009,00090009", "0009", "00090010"},
      {"0001,00010001,0002", "0002", "00020001"},
      {"9998", "", "9999"},
  };
  for (const auto& c : cases) {
    f.Exec("delete from TProviderClass");
    // SkipEmptyParts makes an empty list insert no rows; a plain split would yield one empty code
    // and store a bogus class.
    for (const QString& code : QString::fromUtf8(c.existing).split(u',', Qt::SkipEmptyParts)) {
      // The length of the code decides the level: four characters make a root, and anything longer
      // is filed under its first four. So 00010003 gets parent 0001 and level 1. This covers two
      // levels only.
      const bool root = code.size() == 4;
      f.Exec(
          "insert into TProviderClass (TypeCode, TypeName, ParTypeCode, nLeveal) values "
          "(?, 'x', ?, ?)",
          {code, root ? QStringLiteral("") : code.left(4), root ? 0 : 1});
    }
    EXPECT_EQ(SupplierStore(f.Dm()).NextClassCode(QString::fromUtf8(c.parent)), c.next)
        << c.existing << " under " << c.parent;
  }
  // Roots written without a parent code (NULL) count as roots too.
  f.Exec("delete from TProviderClass");
  f.Exec("insert into TProviderClass (TypeCode, TypeName, nLeveal) values ('0004', 'x', 0)");
  EXPECT_EQ(SupplierStore(f.Dm()).NextClassCode(QString()), "0005");

  // Without the table the lookup itself fails. The result must not be 0001, the code for an empty
  // table, or a caller could not tell a failed query from the first class. This step comes last
  // because the table is gone afterwards.
  f.DropTable("TProviderClass");
  EXPECT_EQ(SupplierStore(f.Dm()).NextClassCode(""), "");
}

TEST(SupplierClassCodes, AddedClassesAreCutTo30Characters) {
  TempAppFolder f;
  // One character over the limit. The cut counts characters, not bytes: this character takes three
  // bytes in UTF-8, so a byte limit of 30 would leave only ten of them.
  const QString longName = QString(31, u'类');
  ClassRecord root, child;
  ASSERT_TRUE(SupplierStore(f.Dm()).AddClass("", longName, &root));
  // Needs the root's code that the previous call wrote into the record, which is why that call is
  // asserted and not merely expected.
  ASSERT_TRUE(SupplierStore(f.Dm()).AddClass(root.Code, QStringLiteral("二级"), &child));
  EXPECT_EQ(root.Code, "0001");
  EXPECT_EQ(child.Code, "00010001");
  EXPECT_EQ(child.Level, 1);
  EXPECT_EQ(f.Value("select TypeName from TProviderClass where TypeCode='0001'"),
            QString(30, u'类'));
  // In SQL, joining with NULL gives NULL. Getting the separator and the level back therefore shows
  // that a new root is stored with a parent code that is not NULL, unlike the hand-written root in
  // the test above.
  EXPECT_EQ(f.Value("select ParTypeCode||'|'||nLeveal from TProviderClass where TypeCode='0001'"),
            "|0");
  EXPECT_EQ(f.Value("select ParTypeCode||'|'||nLeveal from TProviderClass where "
                    "TypeCode='00010001'"),
            "0001|1");
  ASSERT_TRUE(SupplierStore(f.Dm()).RenameClass("0001", QString(30, u'类'), QString(40, u'名')));
  EXPECT_EQ(f.Value("select TypeName from TProviderClass where TypeCode='0001'"),
            QString(30, u'名'));
}

// Without a class code all suppliers are listed; with one, only those filed directly under it. The
// filter is looked for as plain text in the name or the short code, ignoring case for the latter:
// hzlc finds HZLCWY. The wildcard, quote and backslash cases must find nothing, since no seeded
// name contains these characters.
TEST_F(SuppliersTest, ListsDirectSuppliersOfAClassWithTheFilterAsText) {
  const struct {
    const char* code;
    const char* filter;
    QStringList names;  // by short code
  } cases[] = {
      {"",
       "",
       {"杭州城投集团", "杭州绿城物业管理有限公司", "杭州万科物业服务有限公司",
        "西溪股份经济合作社"}},
      {"0001", "", {"杭州城投集团"}},  // not its second-level classes' suppliers
      {"00010001", "", {"杭州绿城物业管理有限公司", "杭州万科物业服务有限公司"}},
      {"", "物业", {"杭州绿城物业管理有限公司", "杭州万科物业服务有限公司"}},
      {"", "hzlc", {"杭州绿城物业管理有限公司"}},
      {"", "%", {}},
      {"", "_", {}},
      {"", "'", {}},
      {"", "\\", {}},
      {"0002", "", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(QString::fromUtf8(c.code), QString::fromUtf8(c.filter)), c.names)
        << c.code << " / " << c.filter;
  // Added only after the loop, because this name contains each of the special characters and would
  // turn up in the cases above that expect nothing. The filter must then match the run of four
  // characters literally.
  const int odd = Supplier("0002", "100%_\\'s", "ODD");
  EXPECT_EQ(Names("", "%_\\'"), QStringList{"100%_\\'s"});
  EXPECT_GT(odd, 0);
}

// Class 0001 has both a child class and a supplier of its own, so its expected result also fixes
// the precedence: children are reported before suppliers.
TEST_F(SuppliersTest, DeleteGuards) {
  const struct {
    const char* code;
    SupplierStore::ClassDeleteCheck check;
  } classes[] = {
      {"0001", SupplierStore::ClassDeleteCheck::HasChildren},
      {"00010001", SupplierStore::ClassDeleteCheck::HasSuppliers},
      {"0002", SupplierStore::ClassDeleteCheck::Allowed},
  };
  for (const auto& c : classes)
    EXPECT_EQ(SupplierStore(f.Dm()).CheckClassDelete(c.code), c.check) << c.code;

  // Every kind of accounting record keeps its supplier.
  const int onPayment = Supplier("0002", "付款对象", "FKDX");
  const int onRepair = Supplier("0002", "维修单位", "WXDW");
  const int onMake = Supplier("0002", "制作单位", "ZZDW");
  // The reference sits in a differently named column per table: ClientID for payments, ProvID for
  // repairs and WJGProvID for making. The lease from SetUp covers the fourth, TLoan.
  f.Exec("insert into TLoanFK (BillID, ClientID) values ('P1', ?)", {onPayment});
  f.Exec("insert into TXZDetail (ProvID) values (?)", {onRepair});
  f.Exec("insert into TWXDetail (WJGProvID) values (?)", {onMake});
  for (int id : {leased, onPayment, onRepair, onMake})
    EXPECT_EQ(SupplierStore(f.Dm()).CheckDelete(id).use, References::Use::Used) << id;
  // The counterexample: village is filed under a class but no accounting row names it, and
  // belonging to a class does not count as use.
  EXPECT_EQ(SupplierStore(f.Dm()).CheckDelete(village).use, References::Use::Unused);
}

// The steps build on each other: classes added or deleted early on shift the later indexes and
// codes. Index 0 of the window's tree is the entry for all suppliers, so the stored classes start
// at index 1.
TEST_F(SuppliersTest, WindowTreeAndClassCommands) {
  SuppliersWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "供应商档案维护");
  EXPECT_EQ(TopTexts(w.tvClass), QStringList({"全部", "场地业主", "其他"}));
  EXPECT_EQ(Texts(w.tvClass->topLevelItem(1)), QStringList({"物业公司", "村集体"}));
  EXPECT_TRUE(w.tvClass->IsAllSelected());
  EXPECT_EQ(w.Grid()->RowCount(), 4);
  // "全部" is no class: nothing to add to, rename, delete or hang classes under.
  for (QPushButton* b : {w.cmdAdd, w.cmdAddChild, w.cmdEditClass, w.cmdDelClass})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  EXPECT_TRUE(w.cmdAddRoot->isEnabled());

  // Root: only its own suppliers.
  w.tvClass->setCurrentItem(w.tvClass->topLevelItem(1));
  EXPECT_EQ(Column(w.Grid(), "ClientName"), QStringList{"杭州城投集团"});
  EXPECT_TRUE(w.cmdAdd->isEnabled());

  // Answers the name prompt of the next command. The class gets 00010003, one above the last
  // sibling 00010002.
  p.Reply(QStringLiteral("广告牌制作"));
  w.AddChildClass();
  EXPECT_EQ(p.Log().last().title, "输入供应商二级分类名称");
  EXPECT_EQ(Texts(w.tvClass->topLevelItem(1)), QStringList({"物业公司", "村集体", "广告牌制作"}));
  EXPECT_EQ(f.Value("select TypeName from TProviderClass where TypeCode='00010003'"), "广告牌制作");

  // Second level: no third level.
  w.tvClass->setCurrentItem(w.tvClass->topLevelItem(1)->child(0));
  // No reply is queued here, as the refusal has to come before any question for a name.
  w.AddChildClass();
  EXPECT_EQ(p.LastText(), "选择根分类再添加下级");

  // Deleting: children first, then suppliers, then confirmation.
  w.tvClass->setCurrentItem(w.tvClass->topLevelItem(1));
  w.DeleteClass();
  EXPECT_EQ(p.LastText(), "指定分类下有子分类，不能直接删除！请先删除子分类！");
  w.tvClass->setCurrentItem(w.tvClass->topLevelItem(1)->child(0));
  // Empties the grid without touching the table. The deletion below must still be refused, so the
  // check has to ask the database and not count the visible rows.
  w.EditFilter->setText(QStringLiteral("没有这个"));
  w.Panel()->RunQuery();
  ASSERT_EQ(w.Grid()->RowCount(), 0);  // the filter hides its suppliers
  w.DeleteClass();
  EXPECT_EQ(p.LastText(), "选定分类下有供应商资料，不能删除！");
  // This root has neither child classes nor suppliers, so it passes both checks and is the first
  // to reach the confirmation.
  w.tvClass->setCurrentItem(w.tvClass->topLevelItem(2));
  p.Reply(true);
  w.DeleteClass();
  EXPECT_EQ(p.LastText(), "您确认删除吗？");
  EXPECT_EQ(TopTexts(w.tvClass), QStringList({"全部", "场地业主"}));
  EXPECT_EQ(f.Value("select count(*) from TProviderClass where TypeCode='0002'"), "0");

  // Renaming cuts like adding does.
  w.tvClass->setCurrentItem(w.tvClass->topLevelItem(1));
  p.Reply(QString(35, u'名'));
  w.EditClass();
  EXPECT_EQ(w.tvClass->topLevelItem(1)->text(0), QString(30, u'名'));

  p.Reply(QStringLiteral("新根"));
  w.AddRootClass();
  EXPECT_EQ(TopTexts(w.tvClass).last(), "新根");
  // With 0002 deleted above, the highest remaining root is 0001, so its successor takes 0002
  // again. The code of a deleted last class is reused.
  EXPECT_EQ(f.Value("select TypeCode from TProviderClass where TypeName='新根'"), "0002");
}

// Only the classes are removed; the seeded suppliers keep their class codes. Numbering looks at
// the classes alone and starts again at 0001.
TEST_F(SuppliersTest, EmptyClassTableShowsOnlyAll) {
  f.Exec("delete from TProviderClass");
  SuppliersWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(TopTexts(w.tvClass), QStringList{"全部"});
  EXPECT_FALSE(w.cmdAdd->isEnabled());
  p.Reply(QStringLiteral("第一类"));
  w.AddRootClass();
  EXPECT_EQ(f.Value("select TypeCode from TProviderClass"), "0001");
}

// The class chosen at the start stays selected throughout, and the deletion, the new supplier and
// the move are judged by what the grid shows for it.
TEST_F(SuppliersTest, SupplierCommands) {
  SuppliersWindow w;
  ASSERT_TRUE(w.ReadyData());
  w.tvClass->setCurrentItem(w.tvClass->topLevelItem(1)->child(0));
  // The commands act on the grid's current row, so each of them is preceded by locating its
  // supplier; a missed row would aim the command at another one.
  ASSERT_TRUE(w.Grid()->LocateId(leased));
  w.cmdDelete->click();
  EXPECT_EQ(p.LastText(), "该供应商已经有帐务数据产生，不能直接删除，您只能修改该供应商的名称");
  ASSERT_TRUE(w.Grid()->LocateId(property));
  // Queued only for the second deletion: the first is refused by a message before it gets to a
  // question.
  p.Reply(true);
  w.cmdDelete->click();
  EXPECT_EQ(p.LastText(), "您确认删除选定供应商资料吗？");
  EXPECT_EQ(Column(w.Grid(), "ClientName"), QStringList{"杭州万科物业服务有限公司"});

  // A new supplier lands in the selected class.
  OnNextModal<SupplierEditor>([](SupplierEditor* e) {
    EXPECT_EQ(e->windowTitle(), "新增客户纪录");
    EXPECT_EQ(e->EditHomePage->text(), "http://");
    Type(e->EditName, QStringLiteral("杭州滨江物业"));
    e->EditName->clearFocus();
    // Leaving the name field fills the short code with the pinyin initials, here HZBJWY. The
    // signal is raised by hand so that this does not depend on the window really holding the
    // keyboard focus.
    Q_EMIT e->EditName->editingFinished();
    EXPECT_EQ(e->EditCode->text(), "HZBJWY");
    // A successful save closes the editor, and only then does the click on cmdAdd below return.
    e->cmdSave->click();
  });
  w.cmdAdd->click();
  EXPECT_EQ(w.Grid()->CurrentValue("ClientName").toString(), "杭州滨江物业");
  EXPECT_EQ(
      f.Value("select TypeCode||'|'||PayStyle from TProvider where ClientName='杭州滨江物业'"),
      "00010001|0");

  // Moving a supplier to another class.
  ASSERT_TRUE(w.Grid()->LocateId(leased));
  // The chooser has no entry for all suppliers, so index 1 is 其他 here, while the window's own tree
  // has that class at index 2.
  OnNextModal<SupplierClassChooser>([](SupplierClassChooser* s) {
    EXPECT_EQ(TopTexts(s->tvClass), QStringList({"场地业主", "其他"}));  // by name
    s->tvClass->setCurrentItem(s->tvClass->topLevelItem(1));
    s->cmdSelect->click();
  });
  w.cmdChgClass->click();
  EXPECT_EQ(f.Value("select TypeCode from TProvider where ID=?", {leased}), "0002");
  // The window still shows the old class, so the moved supplier has to disappear from its grid.
  EXPECT_FALSE(w.Grid()->LocateId(leased));
}

// IsCancel stays true until a choice is accepted; callers can rely on it after a refused class as
// well as after closing.
TEST_F(SuppliersTest, ClassPickerTakesOnlyClassesWithoutChildren) {
  SupplierClassChooser s;
  ASSERT_TRUE(s.ReadyDataProv());
  EXPECT_EQ(s.windowTitle(), "选择分类");
  s.tvClass->setCurrentItem(s.tvClass->topLevelItem(0));  // 场地业主, has children
  s.cmdSelect->click();
  EXPECT_EQ(p.LastText(), "请选择下级分类！");
  EXPECT_TRUE(s.IsCancel);
  s.tvClass->setCurrentItem(s.tvClass->topLevelItem(0)->child(0));
  // Activating an item must take the same path as cmdSelect, so the signal alone is enough to
  // accept the class and fill SelCode and SelName.
  Q_EMIT s.tvClass->itemActivated(s.tvClass->currentItem(), 0);  // double click
  EXPECT_FALSE(s.IsCancel);
  EXPECT_EQ(s.SelCode, "00010002");  // 村集体 sorts before 物业公司
  EXPECT_EQ(s.SelName, "村集体");
}

TEST_F(SuppliersTest, SelectionModeHandsBackTheSupplier) {
  OnNextModal<SuppliersWindow>([&](SuppliersWindow* w) {
    EXPECT_TRUE(w->cmdSelect->isVisible());
    EXPECT_TRUE(w->Grid()->LocateId(village));
    // In selection mode activating a row accepts it and closes the window, which lets
    // ChooseSupplier return with the id and name.
    Q_EMIT w->Grid()->RowActivated(w->Grid()->CurrentRow());
  });
  int id = 0;
  QString name;
  EXPECT_TRUE(ChooseSupplier(nullptr, &id, &name));
  EXPECT_EQ(id, village);
  EXPECT_EQ(name, "西溪股份经济合作社");

  OnNextModal<SuppliersWindow>([](SuppliersWindow* w) { w->Panel()->cmdExit->click(); });
  EXPECT_FALSE(ChooseSupplier(nullptr, &id, &name));
}

// SelTypeCode is deliberately not the stored class 00010001: the editor files the record under the
// class its caller sets, which only a save makes permanent. The first editor is abandoned and must
// leave the row alone; the second saves.
TEST_F(SuppliersTest, EditorAsksBeforeLeavingUnsaved) {
  SupplierEditor e;
  e.SelTypeCode = QStringLiteral("0002");
  ASSERT_TRUE(e.ReadyData(property));
  EXPECT_EQ(e.windowTitle(), "修改客户记录");
  EXPECT_EQ(e.editMode, 1);
  e.show();
  e.EditName->clear();
  e.cmdSave->click();
  EXPECT_EQ(p.LastText(), "供应商名称必须输入！");
  EXPECT_EQ(e.focusWidget(), e.EditName);

  // Both No and Cancel mean staying in the editor; only Yes discards the changes.
  for (const auto answer : {Prompter::Answer::No, Prompter::Answer::Cancel}) {
    p.Reply(static_cast<int>(answer));
    e.cmdCancel->click();
    EXPECT_EQ(p.LastText(), "可能有数据没有保存，您确认不保存退出吗？");
    EXPECT_TRUE(e.isVisible());
  }
  p.Reply(static_cast<int>(Prompter::Answer::Yes));
  e.cmdCancel->click();
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(f.Value("select ClientName from TProvider where ID=?", {property}),
            "杭州绿城物业管理有限公司");

  // A successful save leaves without asking and keeps fields it does not show.
  SupplierEditor again;
  again.SelTypeCode = QStringLiteral("0002");
  ASSERT_TRUE(again.ReadyData(property));
  again.show();
  // Empties the log of the earlier questions, so that an empty log after the save proves it asked
  // nothing.
  p.Clear();
  again.EditTele->setText(QStringLiteral("0571-1234"));
  again.cmdSave->click();
  EXPECT_TRUE(p.Log().isEmpty());
  EXPECT_FALSE(again.IsCancel);
  EXPECT_EQ(f.Value("select TypeCode||'|'||Tele from TProvider where ID=?", {property}),
            "0002|0571-1234");
}

TEST_F(SuppliersTest, MenuEntriesOpenTheWindows) {
  RegisterMasterDataCommands();
  for (const char* caption : {"客户信息", "供应商档案"})
    EXPECT_NE(CommandRegistry::Find(QString::fromUtf8(caption)), nullptr) << caption;
  OnNextModal<SuppliersWindow>([](SuppliersWindow* w) {
    // Opened from the menu the window only maintains records, so the select button seen in
    // selection mode is hidden.
    EXPECT_FALSE(w->cmdSelect->isVisible());
    w->reject();
  });
  (*CommandRegistry::Find(QStringLiteral("供应商档案")))(nullptr);
  // The registry is shared by the whole process; entries left behind would be visible to later
  // tests.
  CommandRegistry::Clear();
}

TEST_F(SuppliersTest, Pictures) {
  f.Exec(
      "update TProvider set LinkName='周建国', Address='杭州市西湖区古墩路88号', "
      "PostCode='310030', Tele='0571-87651234', MobileCode='13857112233', "
      "Fax='0571-87651235', HomePage='http://www.lcwy.cn', EMail='lcwy@lcwy.cn', "
      "TaxCode='91330100MA2B7X1234', Bank='中国工商银行杭州古荡支行', "
      "BankNo='1202026209900123456', Desp='合作多年，信誉良好', RecTime=45890.4 where ID=?",
      {property});
  SupplierEditor e;
  e.SelTypeCode = QStringLiteral("00010001");
  ASSERT_TRUE(e.ReadyData(property));
  e.show();
  // Only the writing of the picture is checked; how the editor looks is left to a person.
  EXPECT_TRUE(e.grab().save(GrabPath("provider-edit")));
  e.IsCancel = false;  // no question on closing
}

TEST_F(SuppliersTest, ColumnLayoutSurvivesReopening) {
  {
    SuppliersWindow w;
    ASSERT_TRUE(w.ReadyData());
    // A column's index stays the same when it is moved; only the display order changes. That is
    // why the reopened window can look the column up by field and find that index first in its
    // order.
    const int column = w.Grid()->ColumnIndex("ClientCode");
    w.Grid()->SetColumnWidth(column, 177);
    w.Grid()->MoveColumn(column, 0);
    w.reject();
  }
  // Checked before the second window opens, so the file can only come from closing the first.
  EXPECT_TRUE(QFile::exists(f.Path() + "/DB/frmProvider.Txt"));
  SuppliersWindow again;
  ASSERT_TRUE(again.ReadyData());
  const int column = again.Grid()->ColumnIndex("ClientCode");
  EXPECT_EQ(again.Grid()->ColumnWidth(column), 177);
  EXPECT_EQ(again.Grid()->DisplayOrder().first(), column);
}

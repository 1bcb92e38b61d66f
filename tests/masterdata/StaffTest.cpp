/*
 * Tests the staff window in its two modes, managing and choosing, together with the staff editor,
 * the department chooser and the menu command that opens the window. The staff grid shows the
 * people of the current department, so a test locates the department before the person. Dialogs
 * are handled by callbacks queued before the click that opens them, and questions by replies
 * queued in the prompter. Results are checked in the grids and in TEmployee and TDepart. Sort
 * direction and registered commands are shared by the whole process, so the tests that use them
 * set them back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "masterdata/DepartmentChooser.h"
#include "masterdata/StaffEditor.h"
#include "masterdata/StaffStore.h"
#include "masterdata/StaffWindow.h"
#include "shell/CommandRegistry.h"
#include "shell/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

// Must stay outside the unnamed namespace; inside it, this would declare a different function,
// local to this file, that has no body.
void RegisterMasterDataCommands();

namespace {

// Runs fn on the modal window of type T that the program opens next.
template <typename T, typename Fn>
void OnNextModal(Fn fn) {
  // A zero timer fires as soon as an event loop runs, which is normally the one of the dialog
  // about to open. The callback is captured by value because this function has returned by then.
  QTimer::singleShot(0, [fn] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      ADD_FAILURE() << "expected window did not open";
      // Closing the unexpected dialog lets the call that opened it return, so the test fails
      // instead of hanging.
      if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
      return;
    }
    fn(w);
  });
}

// Chinese text arrives from the input method, not as key presses.
void Type(QLineEdit* edit, const QString& text) {
  // The committed text goes in at the cursor and does not replace what is there: 张 followed by 三
  // gives 张三. A field that already has text must be cleared first.
  QInputMethodEvent e;
  e.setCommitString(text);
  QApplication::sendEvent(edit, &e);
}

// Gives the field's values from top to bottom, so a comparison checks the sort order too. Value
// returns what is stored, while the grid's Text returns the wording shown.
QStringList Column(DataGrid* grid, const char* field) {
  QStringList out;
  for (int r = 0; r < grid->RowCount(); ++r) out << grid->Value(r, field).toString();
  return out;
}

// A department with a few staff: one named on a contract, one on a billboard,
// one only as a lease handler and one who has left.
class StaffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The administrator and its department are already in a new database, so their IDs are looked
    // up instead of created.
    admin = f.Value("select ID from TEmployee where IsSystemUser=1").toInt();
    adminDepartment = f.Value("select DepartID from TEmployee where IsSystemUser=1").toInt();
    sales = f.Insert("insert into TDepart (DepartName) values ('销售部')");
    empty = f.Insert("insert into TDepart (DepartName) values ('仓储部')");
    // Puts each person into the sales department with the password 'pw', which the editing test
    // later expects to find unchanged.
    auto staff = [&](const char* name, const char* code, int employment) {
      return static_cast<int>(
          f.Insert("insert into TEmployee (Name, Code, WorkStu, IsSystemUser, DepartID, Pass) "
                   "values (?,?,?,0,?,'pw')",
                   {name, code, employment, sales}));
    };
    onContract = staff("张三", "ZS", 1);
    onBillboard = staff("王五", "WW", 1);
    leaseOnly = staff("赵六", "ZL", 1);
    // Employment 0 means that the person has left; such a person is still listed for managing but
    // not for choosing.
    left = staff("李四", "LS", 0);
    // Each of these three people is named in a different table. The SalerID of a contract or a
    // billboard prevents deletion, and the JBRID of a lease does not.
    f.Exec("insert into TContract (BillID, SalerID) values ('C1', ?)", {onContract});
    f.Exec("insert into TGGP (GGPCode, SalerID) values ('G1', ?)", {onBillboard});
    f.Exec("insert into TLoan (BillID, JBRID) values ('L1', ?)", {leaseOnly});
  }

  // The management window showing the sales department.
  std::unique_ptr<StaffWindow> Open(int opType = 0) {
    // OpType has to be set before ReadyData, which prepares the window for its mode: 0 for
    // managing, 1 for choosing. Locating the department then fills the staff grid.
    auto w = std::make_unique<StaffWindow>();
    w->OpType = opType;
    EXPECT_TRUE(w->ReadyData());
    EXPECT_TRUE(w->gridDepartments->LocateId(sales));
    return w;
  }

  // Built before the prompter and destroyed after it; windows created inside a test are gone
  // before either of them.
  TempAppFolder f;
  ScriptedPrompter p;
  int admin = 0, adminDepartment = 0, sales = 0, empty = 0;
  int onContract = 0, onBillboard = 0, leaseOnly = 0, left = 0;
};

}  // namespace

TEST_F(StaffTest, DeleteGuards) {
  // The administrator is not named in any of these tables and so counts as unused. That is why a
  // separate question, IsAdministrator, has to protect the row.
  const struct {
    const char* name;
    int* id;
    References::Use use;
    bool administrator;
  } cases[] = {
      {"salesperson on a contract", &onContract, References::Use::Used, false},
      {"salesperson of a billboard", &onBillboard, References::Use::Used, false},
      {"only a lease handler", &leaseOnly, References::Use::Unused, false},
      {"administrator", &admin, References::Use::Unused, true},
  };
  StaffStore store(f.Dm());
  for (const auto& c : cases) {
    EXPECT_EQ(store.CheckDelete(*c.id).use, c.use) << c.name;
    EXPECT_EQ(store.IsAdministrator(*c.id), c.administrator) << c.name;
  }
  // Even when asked directly, the administrator row stays.
  EXPECT_TRUE(store.Delete(admin));
  // The result true means that the statement ran without an error, not that a row was removed.
  EXPECT_EQ(f.Value("select count(*) from TEmployee where ID=?", {admin}), "1");
}

TEST_F(StaffTest, WindowListsTheDepartmentsStaffByCode) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), "业务员信息管理");
  EXPECT_EQ(Column(w->gridDepartments, "DepartName"), QStringList({"仓储部", "管理部", "销售部"}));
  // The order follows the codes LS, WW, ZL, ZS and not the names.
  EXPECT_EQ(Column(w->gridStaff, "Name"), QStringList({"李四", "王五", "赵六", "张三"}));
  // Row 0 is 李四, stored with WorkStu 0. No sex was given for this person, and the grid shows 男.
  EXPECT_EQ(w->gridStaff->Text(0, w->gridStaff->ColumnIndex("WorkStu")), "离职");
  EXPECT_EQ(w->gridStaff->Text(0, w->gridStaff->ColumnIndex("Sex")), "男");
  EXPECT_FALSE(w->cmdSelect->isVisibleTo(w.get()));

  // Title clicks sort, alternating with the program-wide direction.
  App().titleSortFlag = false;
  const int name = w->gridStaff->ColumnIndex("Name");
  // The direction flips with each click, so starting from false the second click sorts the codes
  // downwards and brings ZS, 张三, to the top.
  w->gridStaff->TitleClicked(w->gridStaff->ColumnIndex("Code"));
  w->gridStaff->TitleClicked(w->gridStaff->ColumnIndex("Code"));
  EXPECT_EQ(w->gridStaff->Text(0, name), "张三");
  // The direction belongs to the application and not to the window, so it would carry over into
  // later tests.
  App().titleSortFlag = false;
}

TEST_F(StaffTest, DeletingStaff) {
  auto w = Open();
  // In use: refused without a question.
  for (int id : {onContract, onBillboard}) {
    p.Clear();
    ASSERT_TRUE(w->gridStaff->LocateId(id));
    w->cmdDelete->click();
    // One text in the log shows that no confirmation was asked before or after the refusal.
    EXPECT_EQ(p.Texts(), QStringList({"选定业务员资料已经在操作日志中使用，不能删除！"}));
  }
  // Named only on a lease: asked, and "No" keeps the row.
  p.Clear();
  ASSERT_TRUE(w->gridStaff->LocateId(leaseOnly));
  p.Reply(false);
  w->cmdDelete->click();
  EXPECT_EQ(p.Texts(), QStringList({"您确认删除选定信息[赵六]吗？"}));
  EXPECT_EQ(f.Value("select count(*) from TEmployee where ID=?", {leaseOnly}), "1");
  // The earlier answer was used up, so the second attempt asks again and needs a reply of its own.
  p.Reply(true);
  w->cmdDelete->click();
  EXPECT_EQ(f.Value("select count(*) from TEmployee where ID=?", {leaseOnly}), "0");
  EXPECT_FALSE(Column(w->gridStaff, "Name").contains("赵六"));

  // No row at all.
  p.Clear();
  // This department has no staff, so there is no current row for the two commands to work on.
  ASSERT_TRUE(w->gridDepartments->LocateId(empty));
  w->cmdDelete->click();
  EXPECT_EQ(p.Texts(), QStringList({"没有可删除的信息！"}));
  w->cmdEdit->click();
  EXPECT_EQ(p.LastText(), "没有资料可查看/修改！");
}

TEST_F(StaffTest, AdministratorIsNeitherEditedNorDeletedButCanBeChosen) {
  auto w = Open();
  ASSERT_TRUE(w->gridDepartments->LocateId(adminDepartment));
  ASSERT_TRUE(w->gridStaff->LocateId(admin));
  EXPECT_FALSE(w->cmdEdit->isEnabled());
  EXPECT_FALSE(w->cmdDelete->isEnabled());
  // Enter on the row does nothing either: no editor opens.
  bool opened = false;
  // Watches for a dialog that should not appear. If one did open, the callback would note it and
  // close it, so the key press could not block the test.
  QTimer::singleShot(0, w.get(), [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = true;
      d->reject();
    }
  });
  w->gridStaff->setFocus();
  QTest::keyClick(w->gridStaff, Qt::Key_Return);
  // Called directly because the disabled button would swallow a click; the method has to turn the
  // administrator away by itself.
  w->EditStaff();
  // Nothing so far needs to have run an event loop, so the waiting timer gets its turn here,
  // before its result is read.
  QApplication::processEvents();
  EXPECT_FALSE(opened);
  EXPECT_TRUE(p.Log().isEmpty());
  ASSERT_TRUE(w->gridStaff->LocateId(admin));
  // The buttons follow the current row: they come back once an ordinary member of staff is
  // selected.
  ASSERT_TRUE(w->gridDepartments->LocateId(sales));
  EXPECT_TRUE(w->cmdEdit->isEnabled());

  OnNextModal<StaffWindow>([&](StaffWindow* chooser) {
    EXPECT_TRUE(chooser->gridDepartments->LocateId(adminDepartment));
    EXPECT_TRUE(chooser->gridStaff->LocateId(admin));
    // The same key that does nothing for the administrator in the managing window confirms the
    // choice here.
    QTest::keyClick(chooser->gridStaff, Qt::Key_Return);  // Enter chooses
  });
  int id = 0;
  QString name;
  ASSERT_TRUE(ChooseStaff(nullptr, &id, &name));
  EXPECT_EQ(id, admin);
  EXPECT_EQ(name, "系统管理员");
}

TEST_F(StaffTest, ChoosingMode) {
  auto w = Open(1);
  EXPECT_EQ(w->windowTitle(), "选择操作员");
  // The department commands belong to managing and are hidden. The window is not shown, hence
  // isVisibleTo.
  for (QPushButton* b :
       {w->cmdChangeDepartment, w->cmdAddDepartment, w->cmdEditDepartment, w->cmdDeleteDepartment})
    EXPECT_FALSE(b->isVisibleTo(w.get())) << b->text().toStdString();
  EXPECT_TRUE(w->cmdSelect->isVisibleTo(w.get()));
  // Only employed staff.
  EXPECT_EQ(Column(w->gridStaff, "Name"), QStringList({"王五", "赵六", "张三"}));

  // Choosing by button, by double click, and leaving without a choice.
  OnNextModal<StaffWindow>([&](StaffWindow* c) {
    // ChooseStaff opens a window of its own, with its own current department, so the selection
    // made in w does not count here.
    c->gridDepartments->LocateId(sales);
    c->gridStaff->LocateId(onBillboard);
    c->cmdSelect->click();
  });
  int id = 0;
  QString name;
  ASSERT_TRUE(ChooseStaff(nullptr, &id, &name));
  EXPECT_EQ(id, onBillboard);
  EXPECT_EQ(name, "王五");

  OnNextModal<StaffWindow>([&](StaffWindow* c) {
    c->gridDepartments->LocateId(sales);
    c->gridStaff->LocateId(onContract);
    // visualRect gives the cell in viewport coordinates, so the double click must go to the
    // viewport; sent to the grid itself, it would not reach the cell.
    const QRect cell = c->gridStaff->visualRect(c->gridStaff->Model()->index(
        c->gridStaff->CurrentRow(), c->gridStaff->ColumnIndex("Name")));
    QTest::mouseDClick(c->gridStaff->viewport(), Qt::LeftButton, {}, cell.center());
  });
  ASSERT_TRUE(ChooseStaff(nullptr, &id, &name));
  EXPECT_EQ(name, "张三");

  // The exit button and closing the window must both count as leaving without a choice.
  for (bool viaButton : {true, false}) {
    OnNextModal<StaffWindow>([viaButton](StaffWindow* c) {
      if (viaButton)
        c->cmdExit->click();
      else
        c->close();
    });
    // A value that is no real ID shows that the caller's variable is left untouched.
    id = -5;
    EXPECT_FALSE(ChooseStaff(nullptr, &id, &name));
    EXPECT_EQ(id, -5);
  }
}

TEST_F(StaffTest, NewStaffGetsPinyinCodeAndDuplicateCodesAreRefused) {
  auto w = Open();
  // The whole exchange, the refusal included, takes place while the click on cmdAdd below is still
  // waiting for the editor.
  OnNextModal<StaffEditor>([&](StaffEditor* e) {
    EXPECT_EQ(e->windowTitle(), "新增业务员信息");
    EXPECT_EQ(e->cmbSex->currentText(), "男");
    EXPECT_EQ(e->cmbEmployment->currentText(), "在职");
    // The code is worked out again from the full name after each piece of input: Z for 张, then ZS
    // for 张三.
    Type(e->EditName, "张");
    EXPECT_EQ(e->EditCode->text(), "Z");
    Type(e->EditName, "三");
    EXPECT_EQ(e->EditCode->text(), "ZS");  // "张三" again: taken
    e->findChild<QPushButton*>("cmdEnsure")->click();
    EXPECT_EQ(p.Texts(), QStringList({"编码必须是唯一的！"}));
    // A refused save keeps the editor open with its contents, so the code can be changed and the
    // save repeated.
    EXPECT_TRUE(e->isVisible());
    e->EditCode->setText("ZS2");
    e->cmbSex->setCurrentIndex(1);
    e->EditTel->setText("138");
    e->memDesp->setPlainText("第一行\n第二行");
    e->findChild<QPushButton*>("cmdEnsure")->click();
  });
  w->cmdAdd->click();
  // After the save the grid is loaded again and stands on the new person.
  EXPECT_EQ(w->gridStaff->CurrentValue("Code").toString(), "ZS2");
  // The start of the expected text is 张三, then Sex 1, Tel 138 and WorkStu 1, giving 张三11381.
  // IsSystemUser 0, the department and the two-line remark follow.
  EXPECT_EQ(f.Value("select Name||Sex||Tel||WorkStu||IsSystemUser||DepartID||Desp from TEmployee "
                    "where Code='ZS2'"),
            QString("张三11381") + "0" + QString::number(sales) + "第一行\n第二行");
}

TEST_F(StaffTest, EditingKeepsPasswordAndWritesTheCallersDepartment) {
  f.Exec(
      "update TEmployee set Sex=1, EMail='a@b.c', Address='路1号', PostCode='310000', "
      "Desp='备注' where ID=?",
      {left});
  StaffEditor e;
  e.SelID = left;
  // The person is stored under the sales department, but the editor is given another one, and the
  // save writes the one given.
  e.DepartID = empty;
  ASSERT_TRUE(e.ReadyData());
  EXPECT_EQ(e.windowTitle(), "修改业务员信息");
  EXPECT_EQ(e.EditName->text(), "李四");
  EXPECT_EQ(e.EditCode->text(), "LS");
  EXPECT_EQ(e.cmbSex->currentText(), "女");
  EXPECT_EQ(e.cmbEmployment->currentText(), "离职");
  EXPECT_EQ(e.EditEMail->text(), "a@b.c");
  EXPECT_EQ(e.EditAddress->text(), "路1号");
  EXPECT_EQ(e.EditPostCode->text(), "310000");
  EXPECT_EQ(e.memDesp->toPlainText(), "备注");
  // The code may be overwritten after the name changed it.
  e.EditName->clear();
  // The field was emptied first because input is added to the existing text. The new name replaces
  // the stored code LS with LSS.
  Type(e.EditName, "李四四");
  EXPECT_EQ(e.EditCode->text(), "LSS");
  e.EditCode->setText("li4");
  ASSERT_TRUE(e.SaveData());
  // The editor has no part in the password, so the save must leave the stored 'pw' as it was.
  EXPECT_EQ(
      f.Value("select Name||'|'||Code||'|'||Pass||'|'||DepartID from TEmployee where ID=?", {left}),
      QString("李四四|li4|pw|%1").arg(empty));

  // A name of blanks counts as empty. The log holds this single message, so the successful save
  // before it said nothing.
  e.EditName->setText("  ");
  EXPECT_FALSE(e.SaveData());
  EXPECT_EQ(p.Texts(), QStringList({"业务员姓名不能为空！"}));
}

TEST_F(StaffTest, ChangingDepartment) {
  auto w = Open();
  ASSERT_TRUE(w->gridStaff->LocateId(left));
  OnNextModal<DepartmentChooser>([&](DepartmentChooser* d) {
    EXPECT_EQ(d->windowTitle(), "选择部门");
    EXPECT_EQ(Column(d->gridDepartments, "DepartName"),
              QStringList({"仓储部", "管理部", "销售部"}));
    // Enter on a department confirms it, as it does on a person in the choosing window.
    d->gridDepartments->LocateId(empty);
    QTest::keyClick(d->gridDepartments, Qt::Key_Return);
  });
  w->cmdChangeDepartment->click();
  EXPECT_EQ(f.Value("select DepartID from TEmployee where ID=?", {left}).toInt(), empty);
  // The window still shows the sales department, and its list was read again without the person
  // who moved.
  EXPECT_FALSE(Column(w->gridStaff, "Name").contains("李四"));

  OnNextModal<DepartmentChooser>(
      [](DepartmentChooser* d) { d->findChild<QPushButton*>("cmdExit")->click(); });
  // Leaving the chooser by its exit button must not write anything, so this person stays in sales.
  ASSERT_TRUE(w->gridStaff->LocateId(onContract));
  w->cmdChangeDepartment->click();
  EXPECT_EQ(f.Value("select DepartID from TEmployee where ID=?", {onContract}).toInt(), sales);
}

TEST_F(StaffTest, DepartmentCommands) {
  auto w = Open();
  // A department with staff stays; an empty one goes.
  w->cmdDeleteDepartment->click();
  EXPECT_EQ(p.Texts(), QStringList({"部门下有人员！"}));
  EXPECT_EQ(f.Value("select count(*) from TDepart where ID=?", {sales}), "1");
  // Staff who left still count.
  f.Exec("update TEmployee set DepartID=? where ID=?", {empty, left});
  // The department now holds just 李四, who has left, and that is enough to keep it from being
  // deleted.
  ASSERT_TRUE(w->gridDepartments->LocateId(empty));
  w->cmdDeleteDepartment->click();
  EXPECT_EQ(f.Value("select count(*) from TDepart where ID=?", {empty}), "1");
  f.Exec("delete from TEmployee where ID=?", {left});
  ASSERT_TRUE(w->gridDepartments->LocateId(empty));
  p.Clear();
  w->cmdDeleteDepartment->click();
  // An empty department goes without a question, so nothing is logged.
  EXPECT_TRUE(p.Log().isEmpty());
  EXPECT_EQ(f.Value("select count(*) from TDepart where ID=?", {empty}), "0");

  // Add: the new department becomes current; blank or cancelled answers add nothing.
  p.Reply(QString("市场部"));
  w->cmdAddDepartment->click();
  EXPECT_EQ(p.Log().last().title, "请输入部门名称");
  EXPECT_EQ(p.Log().last().text, "请输入部门名称：");
  EXPECT_EQ(w->gridDepartments->CurrentValue("DepartName").toString(), "市场部");
  EXPECT_EQ(w->gridStaff->RowCount(), 0);
  // Two answers for the two clicks below: the first gives a name of blanks, the second cancels.
  p.Reply(QString("  ")).Cancel();
  w->cmdAddDepartment->click();
  w->cmdAddDepartment->click();
  // 仓储部 was deleted and 市场部 added, which leaves three with 管理部 and 销售部.
  EXPECT_EQ(f.Value("select count(*) from TDepart"), "3");

  // Rename, also by Enter on the department.
  p.Reply(QString("市场一部"));
  w->gridDepartments->setFocus();
  // Enter on a department starts the renaming, which takes the reply queued above as the new name.
  QTest::keyClick(w->gridDepartments, Qt::Key_Return);
  EXPECT_EQ(w->gridDepartments->CurrentValue("DepartName").toString(), "市场一部");
  EXPECT_TRUE(Column(w->gridDepartments, "DepartName").contains("市场一部"));
  EXPECT_FALSE(Column(w->gridDepartments, "DepartName").contains("市场部"));

  // The new department takes staff.
  OnNextModal<StaffEditor>([](StaffEditor* e) {
    Type(e->EditName, "钱七");
    e->findChild<QPushButton*>("cmdEnsure")->click();
  });
  w->cmdAdd->click();
  // The code QQ comes from 钱七, and the list holds nobody else because the department is new.
  EXPECT_EQ(Column(w->gridStaff, "Code"), QStringList({"QQ"}));
}

TEST_F(StaffTest, WithoutDepartmentsStaffCannotBeAdded) {
  // Removes the administrator and its department too, so the window opens with both grids empty.
  f.Exec("delete from TEmployee");
  f.Exec("delete from TDepart");
  auto w = std::make_unique<StaffWindow>();
  ASSERT_TRUE(w->ReadyData());
  w->cmdAdd->click();
  // Editing looks for a department before it looks for a person, so it gives the same message as
  // adding and not the one about a missing row.
  w->cmdEdit->click();
  EXPECT_EQ(p.Texts(), QStringList({"请首先增加部门！", "请首先增加部门！"}));
}

TEST_F(StaffTest, ReadErrorKeepsTheWindowsUnopened) {
  // With its table gone, a query fails. Each ReadyData then reports the error once and returns
  // false, which tells the caller not to show the window.
  f.DropTable("TDepart");
  StaffWindow w;
  EXPECT_FALSE(w.ReadyData());
  DepartmentChooser d;
  EXPECT_FALSE(d.ReadyData());
  f.DropTable("TEmployee");
  StaffEditor e;
  // With an ID set, the editor has to read that person's row, and this fails because TEmployee has
  // been dropped as well.
  e.SelID = 1;
  EXPECT_FALSE(e.ReadyData());
  EXPECT_EQ(p.Texts(),
            QStringList({"读取数据发生错误！", "读取数据发生错误！", "读取数据发生错误！"}));
}

TEST_F(StaffTest, MenuCommandOpensTheStaffWindow) {
  // The registry is shared by the process. It is emptied first so that just these commands are
  // present, and they are registered before the main window is built.
  CommandRegistry::Clear();
  RegisterMasterDataCommands();
  MainWindow main;
  ASSERT_TRUE(main.Action("业务员信息")->isEnabled());
  bool shown = false;
  OnNextModal<StaffWindow>([&](StaffWindow* w) {
    shown = w->windowTitle() == "业务员信息管理" && w->gridDepartments->RowCount() == 3;
    // Closing the window lets the trigger below return.
    w->cmdExit->click();
  });
  main.Action("业务员信息")->trigger();
  // Stays false if no staff window opened, or if it opened with another title or a different
  // number of departments.
  EXPECT_TRUE(shown);
  CommandRegistry::Clear();
}

// Saves pictures of four windows for a look by eye; the checks cover loading, appearing on screen
// and writing the files.
TEST_F(StaffTest, LooksRight) {
  auto w = Open();
  w->show();
  // Waits until the window is really on screen, so the picture is not taken before it has been
  // laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_TRUE(w->grab().save("/tmp/shellwin-operator-grab.png"));
  auto c = Open(1);
  c->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.get()));
  EXPECT_TRUE(c->grab().save("/tmp/shellwin-chooser-grab.png"));
  StaffEditor e;
  e.SelID = onContract;
  ASSERT_TRUE(e.ReadyData());
  e.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  EXPECT_TRUE(e.grab().save("/tmp/shellwin-operatoredit-grab.png"));
  DepartmentChooser d;
  ASSERT_TRUE(d.ReadyData());
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_TRUE(d.grab().save("/tmp/shellwin-selectdepart-grab.png"));
}

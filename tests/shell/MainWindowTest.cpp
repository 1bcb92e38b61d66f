#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "common/AppState.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Passwords.h"
#include "navigation/ProgramCommands.h"
#include "shell/CommandRegistry.h"
#include "shell/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

class ListA : public QWidget {
  Q_OBJECT
 public:
  static inline int loads = 0;
  bool ReadyData() {
    ++loads;
    return true;
  }
};

class ListB : public QWidget {
  Q_OBJECT
 public:
  bool ReadyData() { return false; }  // e.g. a read error already reported
};

}  // namespace

TEST(MainWindow, CaptionFollowsTheParameterRow) {
  TempAppFolder f;
  f.Exec("update TPara set SysTitle='X'");
  MainWindow w;
  EXPECT_EQ(w.windowTitle(), "X");
  f.Exec("update TPara set SysTitle='新名称'");
  w.ReloadSettings();
  EXPECT_EQ(w.windowTitle(), "新名称");
  EXPECT_EQ(App().para.systemTitle, "新名称");
}

TEST(MainWindow, MenusHaveTheirCaptionsAndUnbuiltWindowsAreDisabled) {
  TempAppFolder f;
  CommandRegistry::Register("客户信息", [](QWidget*) {});
  MainWindow w;
  QStringList titles;
  for (QAction* a : w.menuBar()->actions())
    if (a->isVisible()) titles << a->text();
  EXPECT_EQ(titles,
            QStringList({"系统(&S)", "媒体资源管理(&G)", "销售管理(&S)", "设计制作(&D)",
                         "租赁管理(&L)", "统计报表(&C)", "基本信息(&B)", "窗口(&W)", "帮助(&H)"}));
  ASSERT_NE(w.Action("客户信息"), nullptr);
  EXPECT_TRUE(w.Action("客户信息")->isEnabled());
  EXPECT_FALSE(w.Action("合同管理")->isEnabled());
  EXPECT_TRUE(w.Action("关于(&A)...")->isEnabled());
  EXPECT_FALSE(w.Action("打印设置(&P)")->isVisible());
  EXPECT_FALSE(w.Action("结算查询")->isVisible());
  CommandRegistry::Clear();
}

TEST(MainWindow, EveryRegisteredCommandNamesAMenuEntry) {
  TempAppFolder f;
  RegisterProgramCommands();
  MainWindow w;
  const QStringList captions = CommandRegistry::Captions();
  EXPECT_FALSE(captions.isEmpty());
  for (const QString& caption : captions) {
    QAction* entry = w.Action(caption);
    EXPECT_NE(entry, nullptr) << caption.toStdString();
    if (entry) {
      EXPECT_TRUE(entry->isEnabled()) << caption.toStdString();
    }
  }
  CommandRegistry::Clear();
}

namespace {

// Every command entry of the menus, submenus included; the window menu lists
// the open windows and is the main window's own.
void CollectEntries(const QList<QAction*>& actions, QList<QAction*>* entries) {
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    if (QMenu* sub = a->menu()) {
      if (sub->title() != QStringLiteral("窗口(&W)")) CollectEntries(sub->actions(), entries);
      continue;
    }
    entries->append(a);
  }
}

}  // namespace

// With every subsystem's commands registered, an entry is enabled exactly
// when a command stands behind it: nothing leads to a window that is not there.
TEST(MainWindow, EveryMenuEntryWithoutACommandIsDisabled) {
  TempAppFolder f;
  RegisterProgramCommands();
  MainWindow w;
  QList<QAction*> entries;
  CollectEntries(w.menuBar()->actions(), &entries);
  ASSERT_GT(entries.size(), 20);
  int withCommand = 0;
  for (QAction* entry : std::as_const(entries)) {
    const bool registered = CommandRegistry::Find(entry->text()) != nullptr;
    EXPECT_EQ(entry->isEnabled(), registered) << entry->text().toStdString();
    EXPECT_EQ(w.Action(entry->text()), entry) << entry->text().toStdString();
    withCommand += registered;
  }
  EXPECT_GT(withCommand, 0);
  CommandRegistry::Clear();
}

namespace {

// Shows the window and lets the start-up steps (login, reminder) run.
void ShowAndStart(MainWindow& w) {
  w.show();
  QCoreApplication::processEvents();
}

}  // namespace

// The update check (later the daily summary) must not act while the login
// prompt is open. (A wrong password ends the program, which a test process
// cannot survive: LoginRulesTest covers it.)
TEST(MainWindow, UpdateCheckTimerStartsOnlyAfterTheLogin) {
  for (const bool withPassword : {false, true}) {
    TempAppFolder f;
    if (withPassword) f.Exec("update TPara set LogPass=?", {Passwords::Hash("pw")});
    ScriptedPrompter p;
    if (withPassword) p.Reply(QStringLiteral("pw"));
    MainWindow w;
    EXPECT_FALSE(w.TimerCheck()->isActive()) << withPassword;
    ShowAndStart(w);
    EXPECT_TRUE(w.TimerCheck()->isActive()) << withPassword;
    EXPECT_EQ(p.Log().size(), withPassword ? 1 : 0);
  }
  App().para = Parameters();
}

TEST(MainWindow, BackupReminderWaitsUntilBackupIsThere) {
  TempAppFolder f;  // never backed up
  {
    ScriptedPrompter p;
    MainWindow w;
    ShowAndStart(w);
    EXPECT_TRUE(p.Log().isEmpty()) << p.Texts().join(u'|').toStdString();
  }
  CommandRegistry::Register(QString::fromUtf8(MainWindow::kBackupCommand), [](QWidget*) {});
  {
    ScriptedPrompter p;
    MainWindow w;
    ShowAndStart(w);
    ASSERT_EQ(p.Log().size(), 1);
    EXPECT_TRUE(p.LastText().startsWith("您已经超过一个月没备份数据库！上次备份时间：从未备份"));
    EXPECT_TRUE(w.Action(QString::fromUtf8(MainWindow::kBackupCommand))->isEnabled());
  }
  CommandRegistry::Clear();
}

TEST(WindowOpener, ChildIsBroughtToFrontInsteadOfOpenedTwice) {
  QMdiArea area;
  ListA::loads = 0;
  ListA* first = OpenChild<ListA>(&area, [] { return new ListA; });
  ASSERT_NE(first, nullptr);
  OpenNewChild<ListB>(&area, [] { return new ListB; });  // fails to load: never shown
  EXPECT_EQ(area.subWindowList().size(), 1);
  ListA* again = OpenChild<ListA>(&area, [] { return new ListA; });
  EXPECT_EQ(again, first);
  EXPECT_EQ(ListA::loads, 1);
  EXPECT_EQ(area.subWindowList().size(), 1);
  ListA* fresh = OpenNewChild<ListA>(&area, [] { return new ListA; });
  EXPECT_NE(fresh, first);
  EXPECT_EQ(area.subWindowList().size(), 2);
}

#include "MainWindowTest.moc"

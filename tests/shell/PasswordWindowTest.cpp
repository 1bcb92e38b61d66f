/*
 * Checks changing the login password at two levels. The first tests call the change rule directly
 * on a temporary database and read the LogPass column back; the later ones fill in the window,
 * press its button and compare the messages caught by a scripted prompter. The window tests also
 * watch the copy of the password held in the global application state, which outlives a test and
 * is therefore cleared at the end of tests that leave one there.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/AppState.h"
#include "datastore/Passwords.h"
#include "shell/LoginRules.h"
#include "shell/PasswordWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

using LoginPassword::Result;

namespace {

// Reads the column afresh on each call, so a comparison sees what was really written and not a
// value kept in memory.
QString StoredPassword(TempAppFolder& f) { return f.Value("select LogPass from TPara"); }

}  // namespace

TEST(PasswordChange, ChangeRules) {
  // The factory password counts as the old one only while nothing else is set: with an empty
  // column, typing "731" gives Changed and "guess" gives WrongOld, but once the hash of "old" is
  // stored "731" gives WrongOld too.
  const struct {
    const char* name;
    QString stored;  // before
    const char *old, *fresh, *confirm;
    Result result;
  } cases[] = {
      {"new and confirmation differ", "", "", "a", "b", Result::Mismatch},
      {"wrong old password", Passwords::Hash("old"), "guess", "a", "a", Result::WrongOld},
      {"nothing typed while one is set", Passwords::Hash("old"), "", "a", "a", Result::WrongOld},
      {"no password yet", "", "", "new", "new", Result::Changed},
      {"right old password", Passwords::Hash("old"), "old", "new", "new", Result::Changed},
      {"legacy clear-text password", "old", "old", "new", "new", Result::Changed},
      {"switched off", Passwords::Hash("old"), "old", "", "", Result::Changed},
      // No password yet: the window names the factory password as the initial one.
      {"fresh installation, factory password typed", "", "731", "new", "new", Result::Changed},
      {"factory password stored, nothing typed", "731", "", "new", "new", Result::Changed},
      {"factory password stored hashed, typed", Passwords::Hash("731"), "731", "new", "new",
       Result::Changed},
      {"no password yet, something else typed", "", "guess", "new", "new", Result::WrongOld},
      {"a password set, factory password typed", Passwords::Hash("old"), "731", "a", "a",
       Result::WrongOld},
  };
  for (const auto& c : cases) {
    // A new folder for each row keeps a password written by one case from becoming the stored
    // password of the next.
    TempAppFolder f;
    f.Exec("update TPara set LogPass=?", {c.stored});
    // A marker that no case stores, so a refused change that still wrote to the output argument
    // would show up below.
    QString stored = "untouched";
    EXPECT_EQ(LoginPassword::Change(f.Dm(), "731", c.old, c.fresh, c.confirm, &stored), c.result)
        << c.name;
    const QString inDb = StoredPassword(f);
    if (c.result != Result::Changed) {
      EXPECT_EQ(inDb, c.stored) << c.name;
      EXPECT_EQ(stored, "untouched") << c.name;
      continue;
    }
    EXPECT_EQ(stored, inDb) << c.name;
    // An empty new password is stored as an empty column, not as the hash of an empty string; the
    // hash checks below would fail for it.
    if (QString(c.fresh).isEmpty()) {
      EXPECT_EQ(inDb, "") << c.name;
    } else {
      EXPECT_TRUE(Passwords::IsHashed(inDb)) << c.name;
      EXPECT_FALSE(inDb.contains(c.fresh)) << c.name;
      EXPECT_TRUE(Passwords::Matches(inDb, c.fresh)) << c.name;
    }
  }
}

TEST(PasswordChange, LegacyClearPasswordWorksOnceThenOnlyTheHash) {
  TempAppFolder f;
  f.Exec("update TPara set LogPass='old'");
  ASSERT_EQ(LoginPassword::Change(f.Dm(), "731", "old", "next", "next", nullptr), Result::Changed);
  const QString hashed = StoredPassword(f);
  // The clear text is gone: neither the old password nor the stored text opens it.
  EXPECT_EQ(LoginPassword::Change(f.Dm(), "731", "old", "x", "x", nullptr), Result::WrongOld);
  // Typing the stored hash itself must not pass. The comparison with clear text is meant for
  // legacy columns, and accepting it here would make a copy of the column as good as the password.
  EXPECT_EQ(LoginPassword::Change(f.Dm(), "731", hashed, "x", "x", nullptr), Result::WrongOld);
  EXPECT_EQ(LoginPassword::Change(f.Dm(), "731", "next", "x", "x", nullptr), Result::Changed);
}

TEST(PasswordChange, MissingParameterRowIsCreated) {
  TempAppFolder f;
  // With the row gone, a plain update would match nothing and the password would be lost without
  // an error. The count afterwards proves that exactly one row was added.
  f.Exec("delete from TPara");
  ASSERT_EQ(LoginPassword::Change(f.Dm(), "731", "", "pw", "pw", nullptr), Result::Changed);
  EXPECT_EQ(f.Value("select count(*) from TPara"), "1");
  EXPECT_TRUE(Passwords::Matches(StoredPassword(f), "pw"));
}

TEST(PasswordChange, EmptyOrFactoryDefaultRemovesThePrompts) {
  for (const char* fresh : {"", "731"}) {
    TempAppFolder f;
    f.Exec("update TPara set LogPass=?", {Passwords::Hash("old")});
    ASSERT_EQ(LoginPassword::Change(f.Dm(), "731", "old", fresh, fresh, nullptr), Result::Changed);
    ScriptedPrompter p;  // any password dialog would fail the test
    // Both rules receive the stored text and the factory password, so a column that amounts to
    // "731" lets the user through just as an empty one does.
    const QString factory = f.Dm().Settings().factoryLoginPassword;
    EXPECT_TRUE(LoginRules::AskAtStart(nullptr, StoredPassword(f), factory)) << fresh;
    EXPECT_TRUE(LoginRules::ManagementCheck(nullptr, StoredPassword(f), factory)) << fresh;
    EXPECT_TRUE(p.Log().isEmpty()) << fresh;
  }
}

TEST(PasswordWindowFreshInstallation, AcceptsTheInitialPasswordItNames) {
  TempAppFolder f;
  ScriptedPrompter p;
  PasswordWindow w;
  w.show();
  ASSERT_EQ(w.lblInit->text(), "初始密码为731");
  w.EditOld->setText("731");
  w.EditNew->setText("new");
  w.EditConfirm->setText("new");
  w.findChild<QPushButton*>("cmdEnsure")->click();
  EXPECT_EQ(p.Texts(), QStringList({"修改密码成功！"}));
  EXPECT_TRUE(Passwords::Matches(StoredPassword(f), "new"));
  // The application state is shared by the whole test process; a password left here would be seen
  // by later tests.
  App().para.loginPassword.clear();
}

class PasswordWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Exec("update TPara set LogPass=?", {Passwords::Hash("old")});
    // The window's success and failure paths are judged by this copy as well as by the column, so
    // both start out with the same hash.
    App().para.loginPassword = StoredPassword(f);
    w.show();
  }
  void Fill(const char* old, const char* fresh, const char* confirm) {
    w.EditOld->setText(old);
    w.EditNew->setText(fresh);
    w.EditConfirm->setText(confirm);
  }
  void Ensure() { w.findChild<QPushButton*>("cmdEnsure")->click(); }

  // Members are built in this order and destroyed in reverse, so the folder and the prompter exist
  // before the window and outlast it.
  TempAppFolder f;
  ScriptedPrompter p;
  PasswordWindow w;
};

TEST_F(PasswordWindowTest, MismatchClearsTheNewPasswordsAndStaysOpen) {
  Fill("old", "a", "b");
  Ensure();
  EXPECT_EQ(p.Texts(), QStringList({"新密码与确认输入的新密码不一致！"}));
  EXPECT_TRUE(w.isVisible());
  // A mismatch says nothing about the old password, so that field keeps its text and only the two
  // new ones have to be typed again.
  EXPECT_EQ(w.EditOld->text(), "old");
  EXPECT_EQ(w.EditNew->text(), "");
  EXPECT_EQ(w.EditConfirm->text(), "");
}

TEST_F(PasswordWindowTest, WrongOldPasswordClearsItAndStaysOpen) {
  Fill("guess", "a", "a");
  Ensure();
  EXPECT_EQ(p.Texts(), QStringList({"要修改密码，必须输入正确的原密码！"}));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.EditOld->text(), "");
  EXPECT_EQ(w.EditNew->text(), "a");
  EXPECT_TRUE(Passwords::Matches(StoredPassword(f), "old"));
}

TEST_F(PasswordWindowTest, SuccessTakesEffectAtOnceAndCloses) {
  Fill("old", "new", "new");
  Ensure();
  EXPECT_EQ(p.Texts(), QStringList({"修改密码成功！"}));
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.IsCancel);
  EXPECT_EQ(App().para.loginPassword, StoredPassword(f));
  // Queues the answer that the management check will ask for. The check is given no password here,
  // so it passes only if the new one already counts without a restart.
  p.Reply(QStringLiteral("new"));
  EXPECT_TRUE(LoginRules::ManagementCheck(nullptr));
  App().para.loginPassword.clear();
}

TEST_F(PasswordWindowTest, WriteErrorIsReportedAndCloses) {
  // A trigger stands in for a database that refuses the write.
  f.Refuse("refuse", "before update", "TPara", "no");
  Fill("old", "new", "new");
  Ensure();
  EXPECT_EQ(p.Texts(), QStringList({"存储数据发生错误！"}));
  EXPECT_FALSE(w.isVisible());
  // A failed write closes the window as if it had been cancelled, and the copy in memory must
  // still match "old", in step with the unchanged column.
  EXPECT_TRUE(w.IsCancel);
  EXPECT_TRUE(Passwords::Matches(App().para.loginPassword, "old"));
  App().para.loginPassword.clear();
}

TEST_F(PasswordWindowTest, ShowsTheConfiguredFactoryPassword) {
  EXPECT_EQ(w.windowTitle(), "参数修改密码设置");
  EXPECT_EQ(w.lblInit->text(), "初始密码为731");
  EXPECT_EQ(
      w.memHint->text(),
      "如果密码修改为初始密码为空（或731），则表示\n登陆不需要输入密码！否则，表示登陆（清除数据\n"
      "以及还原数据）需要输入密码。");
  for (QLineEdit* e : {w.EditOld, w.EditNew, w.EditConfirm})
    EXPECT_EQ(e->echoMode(), QLineEdit::Password);
  Fill("abc", "defg", "defg");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_TRUE(w.grab().save("/tmp/shellwin-passset.png"));
}

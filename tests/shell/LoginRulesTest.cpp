/*
 * Tests the login rules without a main window: when a password is asked for, what counts as right,
 * and when the user is reminded to back up. Password cases queue the typed answer in a scripted
 * prompter and then read its log to see what was asked and shown. Reminder cases pass in the
 * current time, so the day limits can be hit exactly.
 */
#include <gtest/gtest.h>

#include "datastore/Dates.h"
#include "datastore/Passwords.h"
#include "shell/LoginRules.h"
#include "support/ScriptedPrompter.h"

TEST(LoginRules, StartPrompt) {
  const QString hashed = Passwords::Hash("secret");
  const struct {
    const char* name;
    QString stored;
    const char* typed;  // nullptr: no prompt expected
    bool passes;
  } cases[] = {
      {"empty", "", nullptr, true},
      {"factory default", "731", nullptr, true},
      {"factory default hashed", Passwords::Hash("731"), nullptr, true},
      {"right", hashed, "secret", true},
      {"right legacy clear text", "secret", "secret", true},
      {"wrong", hashed, "guess", false},
      {"cancelled with nothing typed", hashed, "", false},
  };
  for (const auto& c : cases) {
    ScriptedPrompter p;
    // Tests the pointer, not the text: "" is still queued as an answer and must be refused as
    // wrong, while nullptr means no question may come at all.
    if (c.typed) p.Reply(QString::fromUtf8(c.typed));
    EXPECT_EQ(LoginRules::AskAtStart(nullptr, c.stored, "731"), c.passes) << c.name;
    if (c.typed) {
      ASSERT_FALSE(p.Log().isEmpty()) << c.name;
      EXPECT_EQ(p.Log().first().text, "请输入登陆密码：") << c.name;
    } else {
      EXPECT_TRUE(p.Log().isEmpty()) << c.name;
    }
    EXPECT_EQ(p.Showed("密码错误！"), !c.passes) << c.name;
  }
}

TEST(LoginRules, ManagementCheckUsesItsOwnPrompt) {
  ScriptedPrompter p;
  p.Reply(QStringLiteral("pw"));
  EXPECT_TRUE(LoginRules::ManagementCheck(nullptr, Passwords::Hash("pw"), "731"));
  EXPECT_EQ(p.Log().first().text, "请输入登陆/管理密码：");
  // No answer is queued for this call, and the log must stay at one entry: a stored factory
  // default skips the question here as well.
  EXPECT_TRUE(LoginRules::ManagementCheck(nullptr, "731", "731"));  // no prompt
  EXPECT_EQ(p.Log().size(), 1);
}

TEST(LoginRules, BackupReminderDayBoundary) {
  const QDate today(2026, 12, 15);
  const double thirtyAgo = Dates::FromDate(today.addDays(-30));
  const double twentyNineAgo = Dates::FromDate(today.addDays(-29));
  const struct {
    const char* name;
    double last;
    QTime at;
    bool reminds;
  } cases[] = {
      {"29 days, late evening", twentyNineAgo, QTime(23, 59), false},
      {"30 days, just after midnight", thirtyAgo, QTime(0, 1), true},
      {"30 days, exactly midnight", thirtyAgo, QTime(0, 0), false},
      {"never backed up", 0, QTime(9, 0), true},
      {"today", Dates::FromDate(today), QTime(9, 0), false},
  };
  for (const auto& c : cases) {
    const auto text = LoginRules::BackupReminder(c.last, QDateTime(today, c.at));
    EXPECT_EQ(text.has_value(), c.reminds) << c.name;
  }
  // If no reminder came, value_or gives an empty text, so the comparison fails with a readable
  // message instead of reading an empty optional.
  const auto text =
      LoginRules::BackupReminder(thirtyAgo, QDateTime(today, QTime(10, 0))).value_or("");
  EXPECT_EQ(text,
            "您已经超过一个月没备份数据库！上次备份时间：2026-11-15\n可执行菜单 系统-备份数据库！\n"
            "备份结果，建议上传到云盘，以免本地系统重装或磁盘损坏导致数据丢失！");
}

TEST(LoginRules, BackupReminderNamesANeverMadeBackup) {
  // Not "1899-12-30": an unset date is no date.
  for (double unset : {0.0, 42.0}) {
    // 42.0 must be treated as unset just like 0.0, so a test for zero alone would not be enough.
    const auto text =
        LoginRules::BackupReminder(unset, QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    ASSERT_TRUE(text.has_value()) << unset;
    EXPECT_TRUE(text->startsWith("您已经超过一个月没备份数据库！上次备份时间：从未备份\n"))
        << text->toStdString();
  }
}

/*
 * Drives the backup and restore commands as a user would, with a scripted prompter in place of the
 * dialogs. Answers are queued before a command is called, and afterwards the prompter's log, the
 * returned outcome and the database show what happened. The clock and the login password belong to
 * the whole process, so the fixture sets them before each test and puts them back after it. Tests
 * of the embedded file skip when a test server is in use, one test needs the server, and the
 * reminder test runs either way with different expectations.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QSignalSpy>

#include "common/AppState.h"
#include "datastore/Dates.h"
#include "datastore/Passwords.h"
#include "maintenance/BackupFlow.h"
#include "shell/CommandRegistry.h"
#include "shell/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"
#include "support/TestServer.h"

namespace {

using Outcome = BackupFlow::RestoreOutcome;

// The archive holds the embedded database file; a company on a server has
// none (OnAServerCompany... below).
constexpr const char* kFileOnly = "backs up and restores the embedded database file";

class BackupFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dates::SetClockOverride(QDateTime(QDate(2025, 3, 7), QTime(9, 0)));
    // With no password set, a restore goes straight to asking for the file, so the tests that
    // queue a file name alone depend on this.
    App().para.loginPassword.clear();
    folder.Exec("insert into TGGP (GGPCode) values ('G1')");
    archive = QDir(folder.Path()).filePath("Bak/20250307.GGBK");
  }
  void TearDown() override {
    Dates::SetClockOverride({});
    App().para.loginPassword.clear();
  }

  TempAppFolder folder;
  ScriptedPrompter prompter;
  QString archive;
};

}  // namespace

TEST_F(BackupFlowTest, ABackupIsRecordedOnlyOnceItStands) {
  if (TestServer::Used()) GTEST_SKIP() << kFileOnly;
  // A cancelled file dialog ends the command with false; the backup below then starts afresh with
  // a real answer.
  prompter.Cancel();
  EXPECT_FALSE(BackupFlow::RunBackup(nullptr));
  prompter.Reply(archive);
  ASSERT_TRUE(BackupFlow::RunBackup(nullptr)) << prompter.LastText().toStdString();
  EXPECT_EQ(prompter.Log().first().title, " 存储户外广告数据库");
  EXPECT_EQ(prompter.LastText(), "数据文件备份成功！\n" + QDir::toNativeSeparators(archive));
  EXPECT_EQ(folder.Value("select LastBakDate from TPara").toDouble(),
            Dates::FromDate(QDate(2025, 3, 7)));

  // Set back to zero, so that a date recorded by the failing backup below would show.
  folder.Exec("update TPara set LastBakDate = 0");
  // A target inside DB/ is refused, since the archive would have to pack itself.
  prompter.Reply(QDir(folder.Path()).filePath("DB/inside.GGBK"));
  EXPECT_FALSE(BackupFlow::RunBackup(nullptr));
  EXPECT_TRUE(prompter.LastText().startsWith("备份文件发生错误，确认目标位置可写入！\n"));
  EXPECT_EQ(folder.Value("select LastBakDate from TPara").toDouble(), 0);
}

TEST_F(BackupFlowTest, ARefusedArchiveKeepsTheProgramRunningOnItsData) {
  if (TestServer::Used()) GTEST_SKIP() << kFileOnly;
  QFile bad(QDir(folder.Path()).filePath("bad.GGBK"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("PK\x03\x04 not really");
  bad.close();
  prompter.Reply(bad.fileName());
  EXPECT_EQ(BackupFlow::RunRestore(nullptr), Outcome::Refused);
  EXPECT_TRUE(prompter.LastText().startsWith(
      "数据文件还原失败，确认选择的文件是本系统自动升级文件，或该自动升级文件已损坏！\n"));
  // The refusal must come before the running program loses its database: the connection is still
  // open and the row still there.
  EXPECT_TRUE(folder.Dm().IsOpen());
  EXPECT_EQ(folder.Value("select GGPCode from TGGP"), "G1");
}

TEST_F(BackupFlowTest, ARestoreAsksForThePasswordAndBringsTheBackupBack) {
  if (TestServer::Used()) GTEST_SKIP() << kFileOnly;
  prompter.Reply(archive);
  ASSERT_TRUE(BackupFlow::RunBackup(nullptr));
  // Removes the row, so that finding G1 at the end can only be the work of the restore.
  folder.Exec("delete from TGGP");

  // Saved and put back around the window's life, so that later tests do not meet a pointer to an
  // area that has gone with its window.
  QMdiArea* savedArea = App().mdiArea;
  MainWindow main;  // the windows it holds learn that the data were replaced
  QSignalSpy replaced(&main, &MainWindow::DataReplaced);
  App().para.loginPassword = Passwords::Hash("secret");
  // One answer is enough: a wrong password ends the command before any file is asked for, and
  // DataReplaced is not sent.
  prompter.Reply("wrong");
  EXPECT_EQ(BackupFlow::RunRestore(nullptr), Outcome::Cancelled);
  EXPECT_EQ(prompter.LastText(), "密码错误！");
  EXPECT_EQ(replaced.count(), 0);

  // The answers are used in the order queued: first the password, then the archive.
  prompter.Reply("secret").Reply(archive);
  EXPECT_EQ(BackupFlow::RunRestore(nullptr), Outcome::Restored);
  EXPECT_EQ(prompter.LastText(), "还原数据成功，软件将关闭，请手工重新启动系统。");
  EXPECT_EQ(replaced.count(), 1);
  App().mdiArea = savedArea;
  // After a restore the user is told to start the program again, so the test opens the database
  // itself before reading from it.
  ASSERT_TRUE(folder.Dm().Open());
  EXPECT_EQ(folder.Value("select GGPCode from TGGP"), "G1");
}

// A company on a server is backed up and brought back by the server's own
// tools: both commands say so before asking for a file or a password, and
// nothing is written or changed.
TEST_F(BackupFlowTest, OnAServerCompanyBothCommandsPointToTheServersTools) {
  if (!TestServer::Used()) GTEST_SKIP() << "the company is in its embedded file";
  // A password is set so that a question for it would show up as an extra entry in the log.
  App().para.loginPassword = Passwords::Hash("secret");
  EXPECT_FALSE(BackupFlow::RunBackup(nullptr));
  ASSERT_EQ(prompter.Log().size(), 1) << "nothing is asked";
  EXPECT_EQ(prompter.Log().first().kind, "message");
  EXPECT_TRUE(prompter.LastText().startsWith("本公司的数据保存在数据库服务器 "))
      << prompter.LastText().toStdString();
  EXPECT_TRUE(prompter.LastText().contains("pg_dump"));
  EXPECT_EQ(folder.Value("select LastBakDate from TPara").toDouble(), 0) << "no backup is recorded";
  EXPECT_FALSE(QFile::exists(archive));

  EXPECT_EQ(BackupFlow::RunRestore(nullptr), Outcome::Refused);
  // One more entry than before: the restore, too, gave a message and asked nothing.
  ASSERT_EQ(prompter.Log().size(), 2) << "nothing is asked";
  EXPECT_TRUE(prompter.LastText().contains("当前数据没有改动"));
  EXPECT_TRUE(prompter.LastText().contains("pg_restore"));
  EXPECT_TRUE(folder.Dm().IsOpen());
  EXPECT_EQ(folder.Value("select GGPCode from TGGP"), "G1");
  EXPECT_EQ(prompter.PendingAnswers(), 0u);
}

// The monthly reminder sends the user to the backup command: a company on a
// server, which the server backs up, is not sent there.
TEST_F(BackupFlowTest, TheReminderToBackUpIsForACompanyInItsFile) {
  // A handler that does nothing stands in for the backup command, so no real backup can start. The
  // registry is shared by the process and is cleared below.
  CommandRegistry::Register(QString::fromUtf8(MainWindow::kBackupCommand), [](QWidget*) {});
  QMdiArea* savedArea = App().mdiArea;
  {
    MainWindow main;
    main.show();
    // Lets events queued by show() run while the window still exists, so that a reminder raised
    // from them reaches the log.
    QCoreApplication::processEvents();
  }
  App().mdiArea = savedArea;
  CommandRegistry::Clear();
  if (TestServer::Used()) {
    EXPECT_TRUE(prompter.Log().isEmpty()) << prompter.Texts().join(u'|').toStdString();
  } else {
    ASSERT_EQ(prompter.Log().size(), 1);
    EXPECT_TRUE(prompter.LastText().startsWith("您已经超过一个月没备份数据库！"));
  }
}

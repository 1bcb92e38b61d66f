/*
 * Tests the clearing of business and master data, first through SystemRebuild::Run and then
 * through its window. SetUp fills both kinds of tables and creates the attachment files, so that
 * each test can check rows and files together. A failing run must leave both as they were, and the
 * window must ask before it deletes and announce a completed rebuild through DataReplaced.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QSignalSpy>

#include "common/AppState.h"
#include "datastore/AppFolder.h"
#include "maintenance/RebuildWindow.h"
#include "maintenance/SystemRebuild.h"
#include "shell/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

class RebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Exec("insert into TBuy (Name) values ('甲公司')");
    folder.Exec("insert into TGGP (GGPCode) values ('G1')");
    folder.Exec("insert into TGGPFJ (MainID, FileName) values (1, 'board.jpg')");
    // A name that would reach outside the folder is never followed.
    folder.Exec("insert into TGGPFJ (MainID, FileName) values (1, '../../outside.txt')");
    folder.Exec("insert into TContract (BillID, ClientID) values ('C1', 1)");
    folder.Exec("insert into TContractDetail (MainID, GGPID) values (1, 1)");
    folder.Exec("insert into TContractFJ (MainID, FileName) values (1, '20250307101010.pdf')");
    folder.Exec("insert into TWXDetail (ZZMainID) values (1)");
    folder.Exec("insert into TLoan (BillID) values ('L1')");
    for (const char* f : {"FJImage/board.jpg", "20250307101010.pdf", "FJImage/Design1.JPG"})
      Touch(db.filePath(f));
    // Seen from DB/FJImage the attachment name ../../outside.txt leads exactly here, so this file
    // would vanish if the name were followed.
    Touch(QDir(folder.Path()).filePath("outside.txt"));
  }
  static void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  int Rows(const char* table) {
    return folder.Value(QStringLiteral("select count(*) from ") + table).toInt();
  }

  TempAppFolder folder;
  // Initialised from folder, so it has to be declared after it.
  QDir db{AppFolder::DbDir(folder.Path())};
};

}  // namespace

TEST_F(RebuildTest, BusinessDataGoWithTheirFilesMasterDataStay) {
  QString error;
  // The first flag stands for business data, the second for master data.
  ASSERT_TRUE(SystemRebuild::Run(folder.Dm(), {true, false}, &error)) << error.toStdString();
  for (const char* t : {"TContract", "TContractDetail", "TContractFJ", "TWXDetail", "TLoan"})
    EXPECT_EQ(Rows(t), 0) << t;
  EXPECT_EQ(Rows("TBuy"), 1);
  EXPECT_EQ(Rows("TGGP"), 1);
  EXPECT_GE(Rows("TEmployee"), 1);
  EXPECT_FALSE(db.exists("20250307101010.pdf"));
  // No attachment row names this file, yet it goes with the business data, while board.jpg belongs
  // to a billboard and stays.
  EXPECT_FALSE(db.exists("FJImage/Design1.JPG"));
  EXPECT_TRUE(db.exists("FJImage/board.jpg"));
}

TEST_F(RebuildTest, MasterDataGoToo) {
  QString error;
  ASSERT_TRUE(SystemRebuild::Run(folder.Dm(), {true, true}, &error));
  for (const char* t : {"TBuy", "TGGP", "TGGPFJ", "TEmployee", "TDepart", "TContract"})
    EXPECT_EQ(Rows(t), 0) << t;
  // The parameter row and the row in TSelfDataField survive even a full rebuild.
  EXPECT_EQ(Rows("TPara"), 1);
  EXPECT_EQ(Rows("TSelfDataField"), 1);
  EXPECT_FALSE(db.exists("FJImage/board.jpg"));
  EXPECT_TRUE(QFile::exists(QDir(folder.Path()).filePath("outside.txt")));
}

TEST_F(RebuildTest, AFailureChangesNothing) {
  folder.Refuse("keep", "before delete", "TLoan", "kept");
  QString error;
  EXPECT_FALSE(SystemRebuild::Run(folder.Dm(), {true, true}, &error));
  EXPECT_TRUE(error.contains("kept"));
  EXPECT_EQ(Rows("TContract"), 1) << "deleted before the failing table, and back";
  EXPECT_EQ(Rows("TBuy"), 1);
  // A rollback brings rows back but not files, so no file may be deleted before the tables have
  // been cleared successfully.
  EXPECT_TRUE(db.exists("20250307101010.pdf"));
  EXPECT_TRUE(db.exists("FJImage/board.jpg"));
}

TEST_F(RebuildTest, TheWindowAsksAndTiesItsChoices) {
  ScriptedPrompter prompter;
  QMdiArea* savedArea = App().mdiArea;
  MainWindow main;  // the windows it holds learn of the emptied tables
  QSignalSpy replaced(&main, &MainWindow::DataReplaced);
  RebuildWindow w;
  // Master data cannot be cleared without business data: ticking the first ticks the second, and
  // unticking the second unticks the first.
  w.chkMasterData->setChecked(true);
  EXPECT_TRUE(w.chkBusiness->isChecked());
  w.chkBusiness->setChecked(false);
  EXPECT_FALSE(w.chkMasterData->isChecked());
  // With nothing ticked a message is shown and no question is asked, so no reply is queued.
  w.Rebuild();
  EXPECT_EQ(prompter.LastText(), "至少需要选择一项清除项目！");
  w.chkBusiness->setChecked(true);
  prompter.Reply(false);
  w.Rebuild();
  EXPECT_EQ(Rows("TContract"), 1) << "No keeps everything";
  EXPECT_EQ(replaced.count(), 0);
  prompter.Reply(true);
  w.Rebuild();
  EXPECT_EQ(Rows("TContract"), 0);
  EXPECT_FALSE(w.IsCancel);
  EXPECT_EQ(prompter.LastText(), "系统重建完成！");
  EXPECT_EQ(replaced.count(), 1);
  App().mdiArea = savedArea;
}

/*
 * Exercises the custom column settings from end to end: the dialog that edits them, the store that
 * keeps them in the single row of TSelfDataField, and the function that applies them to a list
 * grid. Tests that edit through the dialog call ReadyData first, change its boxes, save or cancel,
 * and read the row back with SQL. The fixture gives each test its own application folder and
 * prompter. Indexes into the dialog's and store's arrays start at 0 while column names start at 1,
 * so index 2 is FieldName3 and SelfDField3.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "billboards/CustomColumnsWindow.h"
#include "common/grid/DataGrid.h"
#include "datastore/AppFolder.h"
#include "datastore/RecordStamp.h"
#include "shell/CommandRegistry.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

void RegisterBillboardCommands();

namespace {

class CustomColumnsTest : public ::testing::Test {
 protected:
  QString DbFile(const QString& name) const {
    return QDir(AppFolder::DbDir(f.Path())).filePath(name);
  }
  // The ASSERT leaves only this helper when the file can't be opened; the calling test runs on.
  void Touch(const QString& name) {
    QFile file(DbFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("广告位编码:80\n");
  }
  // A billboard list declaring the custom columns the way the lists do.
  static void Declare(DataGrid& grid) {
    // GGPCode stands for an ordinary column ahead of the hidden custom ones. The caption pattern
    // and width 66 are what a list shows until settings change them.
    QList<GridColumn> columns{GridColumn("GGPCode", "广告位编码", 90)};
    for (int n = 1; n <= CustomColumns::kCount; ++n)
      columns << GridColumn(CustomColumns::FieldName(n), QStringLiteral("自定义%1").arg(n), 66)
                     .Hidden();
    grid.SetColumns(columns);
  }

  // Members are built in this order and destroyed in reverse, so the folder outlives the prompter.
  TempAppFolder f;
  ScriptedPrompter prompt;
};

}  // namespace

TEST_F(CustomColumnsTest, DialogSavesAllColumnsAndDropsTheManagementLayout) {
  Touch("GGPMain.Txt");
  Touch("GGPStu.Txt");
  CustomColumnsWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "自定义数据列设置");
  EXPECT_EQ(w.EditName[2]->text(), "自定义3");
  EXPECT_EQ(w.EditWidth[2]->text(), "66");
  EXPECT_FALSE(w.chkShow[2]->isChecked());

  w.EditName[2]->setText("业主");
  w.EditWidth[2]->setText("80");
  w.chkShow[2]->setChecked(true);
  // A width left blank is saved as 66, and the box shows that value after the save.
  w.EditWidth[4]->clear();
  w.cmdEnsure->click();
  EXPECT_FALSE(w.IsCancel);
  // Column 3 gives "1" + "业主" + "80", column 5 the replaced blank width, and column 4 its
  // untouched tick.
  EXPECT_EQ(f.Value("select ShowField3 || FieldName3 || FieldWidth3 || '|' || FieldWidth5 || '|' "
                    "|| ShowField4 from TSelfDataField"),
            "1业主80|66|0");
  EXPECT_EQ(w.EditWidth[4]->text(), "66");
  EXPECT_FALSE(QFile::exists(DbFile("GGPMain.Txt")));
  EXPECT_TRUE(QFile::exists(DbFile("GGPStu.Txt"))) << "the status list keeps its layout";

  // The layout file under the other spelling goes too.
  Touch("GGPMain.txt");
  CustomColumnsWindow again;
  ASSERT_TRUE(again.ReadyData());
  EXPECT_EQ(again.EditName[2]->text(), "业主");
  EXPECT_TRUE(again.chkShow[2]->isChecked());
  ASSERT_TRUE(again.SaveData());
  EXPECT_FALSE(QFile::exists(DbFile("GGPMain.txt")));
}

TEST_F(CustomColumnsTest, WithoutASettingsRowTheDialogStartsBlankAndCreatesIt) {
  f.Exec("delete from TSelfDataField");
  EXPECT_FALSE(CustomColumnStore(f.Dm()).Load().found);
  CustomColumnsWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.EditName[23]->text(), "自定义24");
  EXPECT_EQ(w.EditWidth[23]->text(), "66");
  EXPECT_FALSE(w.chkShow[23]->isChecked());

  w.chkShow[23]->setChecked(true);
  ASSERT_TRUE(w.SaveData());
  EXPECT_EQ(f.Value("select count(*) from TSelfDataField"), "1");
  EXPECT_EQ(f.Value("select ShowField24 || FieldName24 from TSelfDataField"), "1自定义24");
}

// Two seats with the dialog open: the second save is told of the first and
// keeps it, also when the first created the settings row.
TEST_F(CustomColumnsTest, SettingsSavedByAnotherSeatAreNotOverwritten) {
  for (const bool withRow : {true, false}) {
    SCOPED_TRACE(withRow ? "row there" : "no row yet");
    // The first pass leaves a row behind, so the second has to delete it to start without one.
    if (!withRow) f.Exec("delete from TSelfDataField");
    // Both dialogs load before either saves, so the later save of "mine" rests on outdated
    // settings.
    CustomColumnsWindow mine, theirs;
    ASSERT_TRUE(mine.ReadyData());
    ASSERT_TRUE(theirs.ReadyData());
    theirs.EditName[0]->setText("业主");
    ASSERT_TRUE(theirs.SaveData());
    ASSERT_TRUE(theirs.SaveData());  // its own save is no conflict
    mine.EditName[1]->setText("朝向");
    EXPECT_FALSE(mine.SaveData());
    EXPECT_EQ(prompt.LastText(), QString::fromUtf8(kRecordChanged));
    // In the pass without a row, a count of 1 shows that the refused save did not insert a second
    // one.
    EXPECT_EQ(f.Value("select count(*) from TSelfDataField"), "1");
    EXPECT_EQ(f.Value("select FieldName1 || '|' || FieldName2 from TSelfDataField"),
              "业主|自定义2");
  }
}

TEST_F(CustomColumnsTest, BoxesTakeDigitsForWidthsAndTwentyCharactersForNames) {
  CustomColumnsWindow w;
  ASSERT_TRUE(w.ReadyData());
  w.EditWidth[0]->clear();
  // Typed key by key because setText bypasses a validator: "a" and "-" are dropped, leaving "120".
  QTest::keyClicks(w.EditWidth[0], "1a2-0");
  EXPECT_EQ(w.EditWidth[0]->text(), "120");
  w.EditName[0]->setText(QString(25, u'名'));
  EXPECT_EQ(w.EditName[0]->text(), QString(20, u'名'));
}

TEST_F(CustomColumnsTest, CancelWritesNothing) {
  CustomColumnsWindow w;
  ASSERT_TRUE(w.ReadyData());
  w.chkShow[0]->setChecked(true);
  w.cmdCancel->click();
  EXPECT_TRUE(w.IsCancel);
  EXPECT_EQ(f.Value("select ShowField1 from TSelfDataField"), "0");
}

TEST_F(CustomColumnsTest, SettingsShapeTheListColumnsAndBatchEntries) {
  // Loading first and changing two entries keeps the stored values of the others.
  CustomColumns s = CustomColumnStore(f.Dm()).Load();
  s.field[2] = {true, QStringLiteral("业主"), QStringLiteral("80")};
  s.field[6] = {true, QStringLiteral("电表"), QStringLiteral("x")};  // no number: 66
  QString error;
  ASSERT_TRUE(CustomColumnStore(f.Dm()).Save(&s, &error));

  DataGrid grid;
  Declare(grid);
  // Entry n - 1 belongs to column n; the grid owns the actions.
  QList<QAction*> batch;
  for (int n = 1; n <= CustomColumns::kCount; ++n)
    batch << new QAction(QStringLiteral("批量修改自定义列%1").arg(n), &grid);
  ApplyCustomColumns(&grid, CustomColumnStore(f.Dm()).Load(), batch);

  const int c3 = grid.ColumnIndex("SelfDField3");
  EXPECT_TRUE(grid.Column(c3).visible);
  EXPECT_EQ(grid.Column(c3).caption, "业主");
  EXPECT_EQ(grid.ColumnWidth(c3), 80);
  // The lower-case name shows that the column lookup ignores case.
  EXPECT_EQ(grid.ColumnWidth(grid.ColumnIndex("selfdfield7")), 66);
  EXPECT_FALSE(grid.Column(grid.ColumnIndex("SelfDField1")).visible);
  EXPECT_TRUE(batch[2]->isVisible());
  EXPECT_FALSE(batch[0]->isVisible());
  EXPECT_EQ(batch[2]->text(), "批量修改自定义列3") << "the caption stays";

  // Without a settings row the list keeps its declared columns.
  f.Exec("delete from TSelfDataField");
  DataGrid plain;
  Declare(plain);
  ApplyCustomColumns(&plain);
  EXPECT_FALSE(plain.Column(plain.ColumnIndex("SelfDField3")).visible);
  EXPECT_EQ(plain.Column(plain.ColumnIndex("SelfDField3")).caption, "自定义3");
}

TEST_F(CustomColumnsTest, MenuEntryOpensTheDialog) {
  // The registry is shared by the whole process: clearing it first proves the entry comes from
  // this registration, and clearing it afterwards keeps it from later tests.
  CommandRegistry::Clear();
  RegisterBillboardCommands();
  EXPECT_NE(CommandRegistry::Find("广告位自定义列设置"), nullptr);
  CommandRegistry::Clear();
}

TEST_F(CustomColumnsTest, Screenshot) {
  CustomColumns s = CustomColumnStore(f.Dm()).Load();
  s.field[0] = {true, QStringLiteral("业主"), QStringLiteral("80")};
  s.field[1] = {true, QStringLiteral("审批文号"), QStringLiteral("120")};
  s.field[16] = {true, QStringLiteral("灯光时段"), QStringLiteral("90")};
  QString error;
  ASSERT_TRUE(CustomColumnStore(f.Dm()).Save(&s, &error));
  CustomColumnsWindow w;
  ASSERT_TRUE(w.ReadyData());
  w.show();
  // Checks only that the picture could be written, not how it looks; /tmp must be writable.
  EXPECT_TRUE(w.grab().save("/tmp/bedit-selfdef-dialog.png"));
}

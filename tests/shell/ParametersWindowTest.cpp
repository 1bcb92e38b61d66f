/*
 * Tests the parameter window from its fields down to the single TPara row, and up to the main
 * window that reloads the settings after a save. Most tests follow one path: prepare the row with
 * SQL, call ReadyData, change widgets, call SaveData, then read the columns back. Others cover a
 * missing row, a second seat saving first, and database errors. The menu test drives the window as
 * a modal dialog, and it resets the registered commands and the shared parameters when done.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "common/AppState.h"
#include "datastore/ParameterStore.h"
#include "datastore/RecordStamp.h"
#include "shell/CommandRegistry.h"
#include "shell/MainWindow.h"
#include "shell/ParametersWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

void RegisterShellCommands();

namespace {

// The fatal assertion leaves only this helper, not the calling test; it is there so that a missing
// button is reported instead of dereferenced.
void ClickButton(QWidget* w, const char* name) {
  auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

}  // namespace

TEST(ParametersWindowTest, WindowShowsAndSavesEveryColumn) {
  TempAppFolder f;
  f.Exec(
      "update TPara set EntName='甲公司', GGPGL=1, SHHintDays=7, MapVer=1, "
      "GGPShowMapType=2, BZFontColor=255, BZBackColor=65280");
  ScriptedPrompter p;
  ParametersWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "参数设置");
  EXPECT_EQ(w.EditEntName->text(), "甲公司");
  EXPECT_EQ(w.EditGetBillID->text(), "C[YYYY][MM][DD][IIII]");
  EXPECT_EQ(w.cmbMapLink->currentText(),
            "启动选择目标顾客（只显示/标注需要推荐给指定顾客的广告位）");
  EXPECT_EQ(w.spinUpPictureHintDays->value(), 7);
  EXPECT_EQ(w.cmbMapPictureType->currentText(), "只显示图标");
  EXPECT_EQ(w.cmbMapVer->currentText(), "V2.0,支持3维地图，但速度较慢");
  // Colours are stored with red in the lowest byte, so 255 is pure red and 65280 (255 * 256) is
  // pure green.
  EXPECT_EQ(w.Values().mapLabelTextColor, 255);
  EXPECT_EQ(w.Values().mapLabelBackColor, 65280);

  w.EditEntAddress->setText("长街1号");
  w.EditEntTele->setText("0571-1234");
  w.EditSysTitle->setText("甲公司广告管理");
  w.EditContractTitle->setText("发布合同");
  w.cmbMapLink->setCurrentIndex(0);
  w.cmbMapPictureType->setCurrentIndex(1);
  w.cmbMapVer->setCurrentIndex(0);
  // Each spin box gets a different number, and the first keeps its 7. Joined without separators
  // they must read 72345, so two swapped columns would show.
  const std::pair<QSpinBox*, int> days[] = {{w.spinExpiryHintDays, 2},
                                            {w.spinCollectionHintDays, 3},
                                            {w.spinRentHintDays, 4},
                                            {w.spinPictureChangeHintDays, 5}};
  for (const auto& [spin, value] : days) spin->setValue(value);
  ASSERT_TRUE(w.SaveData());
  EXPECT_EQ(f.Value("select EntName||'|'||EntAddress||'|'||EntTele||'|'||SysTitle||'|'||"
                    "ContractTitle||'|'||GGPGL||'|'||GGPShowMapType||'|'||MapVer||'|'||"
                    "SHHintDays||DQHintDays||SKHintDays||FKHintDays||ChgHintDays from TPara"),
            "甲公司|长街1号|0571-1234|甲公司广告管理|发布合同|0|1|0|72345");
  EXPECT_TRUE(p.Log().isEmpty());
}

TEST(ParametersWindowTest, LookAheadDaysStayWithinOneToHundred) {
  TempAppFolder f;
  ParametersWindow w;
  ASSERT_TRUE(w.ReadyData());
  const struct {
    QSpinBox* spin;
    const char* column;
  } spins[] = {{w.spinUpPictureHintDays, "SHHintDays"},
               {w.spinExpiryHintDays, "DQHintDays"},
               {w.spinCollectionHintDays, "SKHintDays"},
               {w.spinRentHintDays, "FKHintDays"},
               {w.spinPictureChangeHintDays, "ChgHintDays"}};
  for (const auto& s : spins) {
    s.spin->setValue(1);
    // Stepping by key and setting a value are separate ways past the limit, so both ends are tried
    // with a key and zero is also set directly further down.
    QTest::keyClick(s.spin, Qt::Key_Down);  // the down button stops at 1
    EXPECT_EQ(s.spin->value(), 1) << s.column;
  }
  ASSERT_TRUE(w.SaveData());
  for (const auto& s : spins)
    EXPECT_EQ(f.Value(QString("select %1 from TPara").arg(s.column)), "1");

  for (const auto& s : spins) {
    s.spin->setValue(100);
    QTest::keyClick(s.spin, Qt::Key_Up);
    EXPECT_EQ(s.spin->value(), 100) << s.column;
    s.spin->setValue(0);  // typed or set out of range: clamped
    EXPECT_EQ(s.spin->value(), 1) << s.column;
    // The clamping check left the box at 1, so it goes back to 100 for the save that follows.
    s.spin->setValue(100);
  }
  ASSERT_TRUE(w.SaveData());
  for (const auto& s : spins)
    EXPECT_EQ(f.Value(QString("select %1 from TPara").arg(s.column)), "100");
}

TEST(ParametersWindowTest, ColoursAreChosenAndStoredAsWindowsValues) {
  // Red moves to the low byte and blue to the high one: 0x12, 0x34, 0x56 becomes 0x563412. White
  // reads the same in either order, so this uneven colour is the one that would reveal a mix-up.
  EXPECT_EQ(WinFromColor(QColor(0x12, 0x34, 0x56)), 0x563412);
  EXPECT_EQ(ColorFromWin(0x563412), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(ColorFromWin(16777215), QColor(Qt::white));

  TempAppFolder f;
  ScriptedPrompter p;
  ParametersWindow w;
  ASSERT_TRUE(w.ReadyData());
  p.Reply(QColor(0x12, 0x34, 0x56));
  w.ChooseColor(w.EditNoteFontColor);
  // The colour dialog itself is logged with an empty text, followed by the notice that the map
  // must be refreshed.
  EXPECT_EQ(p.Texts(), QStringList({QString(), "设置后，刷新地图方生效！"}));
  // A double click on the box opens the dialog too; cancelling keeps the colour.
  p.Cancel();
  QTest::mouseDClick(w.EditBZBackColor, Qt::LeftButton);
  EXPECT_EQ(p.PendingAnswers(), 0u);
  // Two entries from the first choice plus one for the cancelled dialog: cancelling must not bring
  // up the notice again.
  EXPECT_EQ(p.Log().size(), 3);
  ASSERT_TRUE(w.SaveData());
  EXPECT_EQ(f.Value("select BZFontColor from TPara"), QString::number(0x563412));
  EXPECT_EQ(f.Value("select BZBackColor from TPara"), "16777215");
  // The style sheet needs the usual red-green-blue order, unlike the number stored in the
  // database.
  EXPECT_TRUE(w.EditNoteFontColor->styleSheet().contains("#123456"));
}

// The program, the parameter window and a row the schema fills itself agree
// on every default (they once disagreed on three look-ahead day counts).
TEST(ParametersWindowTest, DefaultsAreTheSchemasDefaults) {
  TempAppFolder f;
  f.Exec("delete from TPara");
  f.Exec("insert into TPara default values");
  Parameters stored;
  ASSERT_TRUE(ParameterStore(f.Dm()).Load(&stored));
  const Parameters defaults;
  // An empty record has no fields, so FromRecord has to fall back to the program's own default for
  // every value compared below.
  const Parameters program = Parameters::FromRecord(QSqlRecord());
  for (const Parameters* p : {&defaults, &program}) {
    EXPECT_EQ(p->upPictureHintDays, stored.upPictureHintDays);
    EXPECT_EQ(p->expiryHintDays, stored.expiryHintDays);
    EXPECT_EQ(p->collectionHintDays, stored.collectionHintDays);
    EXPECT_EQ(p->rentHintDays, stored.rentHintDays);
    EXPECT_EQ(p->pictureChangeHintDays, stored.pictureChangeHintDays);
    EXPECT_EQ(p->demonstrationClientAtStart, stored.demonstrationClientAtStart);
    EXPECT_EQ(p->mapLabelKind, stored.mapLabelKind);
    EXPECT_EQ(p->mapVersion, stored.mapVersion);
    EXPECT_EQ(p->mapLabelTextColor, stored.mapLabelTextColor);
    EXPECT_EQ(p->mapLabelBackColor, stored.mapLabelBackColor);
  }
  // With the row gone, the window has to supply the defaults itself.
  f.Exec("delete from TPara");
  ParametersWindow w;
  ASSERT_TRUE(w.ReadyData());
  // All five boxes are compared with one stored value, which works only while the five look-ahead
  // defaults are equal. Giving one of them another default means changing this check as well.
  for (QSpinBox* days : {w.spinUpPictureHintDays, w.spinExpiryHintDays, w.spinCollectionHintDays,
                         w.spinRentHintDays, w.spinPictureChangeHintDays})
    EXPECT_EQ(days->value(), stored.upPictureHintDays) << days->objectName().toStdString();
}

TEST(ParametersWindowTest, MissingRowIsCreatedBySaving) {
  TempAppFolder f;
  f.Exec("delete from TPara");
  ParametersWindow w;
  // A missing row is not a read error: the window opens with defaults, and the row is made only by
  // saving.
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.spinUpPictureHintDays->value(), 10);
  EXPECT_EQ(w.cmbMapLink->currentIndex(), 0);
  EXPECT_EQ(w.cmbMapVer->currentIndex(), 0);
  w.EditSysTitle->setText("新系统");
  ASSERT_TRUE(w.SaveData());
  EXPECT_EQ(f.Value("select count(*) from TPara"), "1");
  // The title was typed in, but the background colour was never touched, so the new row must also
  // receive the defaults the user left alone.
  EXPECT_EQ(f.Value("select SysTitle||BZBackColor from TPara"), "新系统16777215");
  ASSERT_TRUE(w.SaveData());  // a second save updates the row it made
  EXPECT_EQ(f.Value("select count(*) from TPara"), "1");
}

// Two seats with the window open: the second save is told of the first and
// keeps it; what other windows store in the row is no conflict.
TEST(ParametersWindowTest, SettingsSavedByAnotherSeatAreNotOverwritten) {
  TempAppFolder f;
  ScriptedPrompter p;
  ParametersWindow mine, theirs;
  ASSERT_TRUE(mine.ReadyData());
  ASSERT_TRUE(theirs.ReadyData());
  // Written after both windows have read the row, to columns this window does not edit; the save
  // two lines down must still succeed.
  f.Exec("update TPara set LastBakDate = 46000, YXClass = 'A'");
  theirs.EditEntName->setText("乙公司");
  ASSERT_TRUE(theirs.SaveData());
  // After saving, a window has to take its own new values as the state it last read, or this
  // second save would be refused as a conflict.
  ASSERT_TRUE(theirs.SaveData());  // its own save is no conflict either
  mine.EditSysTitle->setText("我的标题");
  EXPECT_FALSE(mine.SaveData());
  EXPECT_EQ(p.LastText(), QString::fromUtf8(kRecordChanged));
  // The refusal covers the whole save: the other seat's name stays and the title is still the
  // default, with nothing merged.
  EXPECT_EQ(f.Value("select EntName||'|'||SysTitle from TPara"),
            "乙公司|" + QString::fromUtf8(Parameters::kDefaultTitle));
}

TEST(ParametersWindowTest, ReadAndWriteErrors) {
  TempAppFolder f;
  ScriptedPrompter p;
  {
    ParametersWindow w;
    ASSERT_TRUE(w.ReadyData());
    // Only updates are refused, so the window could load normally and the failure comes at the
    // save. The database's own "no" must reach the user after the general message.
    f.Refuse("refuse", "before update", "TPara", "no");
    EXPECT_FALSE(w.SaveData());
    ASSERT_EQ(p.Texts().size(), 1);
    EXPECT_TRUE(p.LastText().startsWith("存储数据发生错误！\n")) << p.LastText().toStdString();
    EXPECT_TRUE(p.LastText().contains("no"));
  }
  // Empties the log so that the last check sees nothing but the read error.
  p.Clear();
  f.DropTable("TPara");
  ParametersWindow w;
  EXPECT_FALSE(w.ReadyData());
  EXPECT_EQ(p.Texts(), QStringList({"读取数据发生错误！"}));
}

// Through the menu: the window runs modally and the main window picks up the
// saved settings; a blank contract template means the default one.
TEST(ParametersWindowTest, MenuCommandSavesAndTheMainWindowReloads) {
  TempAppFolder f;
  // Starts from an empty registry, then registers the commands before the main window is built,
  // since the menu entry is expected to be enabled straight away.
  CommandRegistry::Clear();
  RegisterShellCommands();
  MainWindow main;
  ASSERT_TRUE(main.Action("系统参数设置")->isEnabled());

  auto answer = [](const char* title, const char* bill, int shDays, const char* button) {
    // Triggering the menu entry blocks until the dialog closes, so the answer must be queued
    // beforehand; the zero timer fires inside the dialog's own event loop. The arguments are
    // captured by copy because the outer lambda has returned by then.
    QTimer::singleShot(0, [=] {
      auto* w = qobject_cast<ParametersWindow*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      w->EditSysTitle->setText(title);
      w->EditGetBillID->setText(bill);
      w->spinUpPictureHintDays->setValue(shDays);
      ClickButton(w, button);
    });
  };
  answer("X", "  ", 30, "cmdSave");
  main.Action("系统参数设置")->trigger();
  EXPECT_EQ(main.windowTitle(), "X");
  // The two blanks are stored as typed, and the default template is put in only when the settings
  // are loaded into the program.
  EXPECT_EQ(App().para.billNumberTemplate, "C[YYYY][MM][DD][IIII]");
  EXPECT_EQ(App().para.upPictureHintDays, 30);
  EXPECT_EQ(f.Value("select GetBillID from TPara"), "  ");

  answer("Y", "Q[YYYY][IIII]", 5, "cmdCancel");
  main.Action("系统参数设置")->trigger();
  // Cancelling must leave the title, the shared parameters and the row as the first round saved
  // them.
  EXPECT_EQ(main.windowTitle(), "X");
  EXPECT_EQ(App().para.upPictureHintDays, 30);
  EXPECT_EQ(f.Value("select SysTitle from TPara"), "X");
  CommandRegistry::Clear();
  App().para = Parameters();
}

TEST(ParametersWindowTest, LooksRight) {
  TempAppFolder f;
  ParametersWindow w;
  ASSERT_TRUE(w.ReadyData());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Passes once the window is exposed and its picture can be written, so it needs a writable /tmp;
  // the picture is not compared with anything.
  EXPECT_TRUE(w.grab().save("/tmp/shellwin-para-grab.png"));
}

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "billboards/BillboardStatusFixture.h"
#include "common/AppState.h"
#include "map/MapView.h"
#include "map/MapViewFile.h"
#include "map/MapWindow.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

#include "billboards/BillboardFilterBar.h"

class MapWindowTest : public BillboardStatusFixture {
 protected:
  void SetUp() override {
    BillboardStatusFixture::SetUp();
    // No tile server: the markers work on a plain background.
    QSettings ini(f.Path() + "/Korvan.ini", QSettings::IniFormat);
    ini.setValue("Map/TileServer", "");
    ini.sync();
    dm = std::make_unique<Database>(f.Path(), AppSettings::Load(f.Path()));
    ASSERT_TRUE(dm->Open());
  }
  std::unique_ptr<Database> dm;
  ScriptedPrompter prompter;
  ScriptedNavigator nav;
};

TEST_F(MapWindowTest, CommandsOnTheMap) {
  const int target = Board("T", {{"HasBZ", 1}, {"JD", 120.16}, {"WD", 30.28}});
  const int bound = Board("B", {{"PosBandID", target}});
  const int fresh = Board("N");
  Board("M", {{"HasBZ", 1}, {"JD", 120.17}, {"WD", 30.29}, {"MideaType", "灯箱"}});

  MapWindow w;
  w.resize(1000, 660);
  w.show();
  QSignalSpy ready(w.View(), &MapView::Ready);
  ASSERT_TRUE(ready.wait(30000));
  QSignalSpy shown(w.View(), &MapView::MarkersShown);
  ASSERT_TRUE(shown.count() > 0 || shown.wait(10000));
  EXPECT_EQ(w.View()->MarkerCount(), 2);
  EXPECT_TRUE(w.cmdMark->isEnabled());

  // Filters redraw.
  w.filterBar->type->setEditText("灯箱");
  w.cmdFilter->click();
  EXPECT_EQ(w.View()->MarkerCount(), 1);
  w.cmdClear->click();
  EXPECT_EQ(w.View()->MarkerCount(), 2);

  // Locating a bound board names the board it is bound to.
  w.Locate({bound});
  EXPECT_EQ(prompter.LastText(), "该位置绑定到：T");
  prompter.Reply(QString("nothing like it"));
  w.FindByCode();
  EXPECT_EQ(prompter.LastText(), "没找到广告位：nothing like it");

  // Marking stores the centre of the map as the board's position.
  w.View()->CentreOn(120.2, 30.3, 15);
  QTRY_VERIFY_WITH_TIMEOUT(std::fabs(w.View()->Centre().lon - 120.2) < 1e-6, 5000);
  nav.chooseOneBillboard = [&](int* id, QString*, QString*) {
    *id = fresh;
    return true;
  };
  w.cmdMark->click();
  EXPECT_TRUE(w.View()->Crosshair());
  EXPECT_EQ(f.Value("select HasBZ from TGGP where ID = ?", {fresh}), "1");
  EXPECT_NEAR(f.Value("select JD from TGGP where ID = ?", {fresh}).toDouble(), 120.2, 1e-4);
  EXPECT_NEAR(f.Value("select WD from TGGP where ID = ?", {fresh}).toDouble(), 30.3, 1e-4);
  EXPECT_EQ(w.View()->MarkerCount(), 3);

  // The start view keeps the centre and the zoom.
  w.cmdSaveStart->click();
  // Five decimals of the centre the page reports (snapped to whole pixels).
  EXPECT_TRUE(
      QRegularExpression("^当前中心位置已经保存：(30\\.29|30\\.30)\\d{3},120\\.(19|20)\\d{3}$")
          .match(prompter.LastText())
          .hasMatch())
      << prompter.LastText().toStdString();
  const MapViewFile saved = MapViewFile::Load(f.Path());
  EXPECT_EQ(saved.startZoom, 15);
  EXPECT_NEAR(saved.startJD, 120.2, 1e-6);

  // The size is stored once the resizing ends (at least 800 x 300), and the
  // page is not reloaded.
  w.resize(1100, 700);
  QTest::qWait(800);
  const MapViewFile sized = MapViewFile::Load(f.Path());
  EXPECT_EQ(sized.formWidth, 1100);
  EXPECT_EQ(sized.formHeight, 700);
  EXPECT_EQ(ready.count(), 1);
}

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "billboards/BillboardStatusFixture.h"
#include "common/AppState.h"
#include "map/LandmarkSearch.h"
#include "map/MapView.h"
#include "map/MapViewFile.h"
#include "map/MapWindow.h"
#include "shell/MainWindow.h"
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

  // A dragged marker moves its board only when the user agrees.
  const MapCoordinates::LonLat dropped{120.25, 30.35};
  prompter.Reply(false);
  w.MoveBoard(fresh, dropped);
  EXPECT_NEAR(f.Value("select JD from TGGP where ID = ?", {fresh}).toDouble(), 120.2, 1e-4);
  prompter.Reply(true);
  w.MoveBoard(fresh, dropped);
  EXPECT_TRUE(prompter.LastText().startsWith("N拖动后位置的坐标为:30.350000,120.250000"))
      << prompter.LastText().toStdString();
  EXPECT_NEAR(f.Value("select JD from TGGP where ID = ?", {fresh}).toDouble(), 120.25, 1e-6);
  EXPECT_NEAR(f.Value("select WD from TGGP where ID = ?", {fresh}).toDouble(), 30.35, 1e-6);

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

  // The page's version and label colours follow the parameter row at the
  // next refresh; the landmark search comes with the new page.
  EXPECT_TRUE(w.View()->Look().classic);
  EXPECT_FALSE(w.cmdLandmark->isVisibleTo(&w));
  const Parameters kept = App().para;
  App().para.mapVersion = 1;
  App().para.mapLabelBackColor = 0x0000FF;
  w.cmdRefresh->click();
  EXPECT_FALSE(w.View()->Look().classic);
  EXPECT_EQ(w.View()->Look().labelBack, QColor(Qt::red));
  EXPECT_TRUE(w.cmdLandmark->isVisibleTo(&w));
  App().para = kept;
}

// The map is the one child window that stays: closing the active window or
// all of them leaves it, only the main window closing ends it.
TEST_F(MapWindowTest, StaysOpenUntilTheMainWindowCloses) {
  class Main : public QMainWindow {
   public:
    QMdiArea* area = new QMdiArea(this);
    Main() { setCentralWidget(area); }

   protected:
    void closeEvent(QCloseEvent* e) override {
      area->closeAllSubWindows();
      QMainWindow::closeEvent(e);
    }
  };
  Main main;
  QMdiArea* saved = App().mdiArea;
  App().mdiArea = main.area;
  main.resize(1200, 800);
  main.show();
  QPointer<MapWindow> map = OpenMapWindow();
  ASSERT_TRUE(map);
  QMdiSubWindow* other = main.area->addSubWindow(new QWidget);
  other->show();

  main.area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
  main.area->closeActiveSubWindow();
  main.area->closeAllSubWindows();
  QTest::qWait(50);
  ASSERT_TRUE(map);
  EXPECT_EQ(main.area->subWindowList().size(), 1);

  main.close();
  QTRY_VERIFY_WITH_TIMEOUT(!map, 5000);
  App().mdiArea = saved;
}

TEST(LandmarkCities, MunicipalitiesFirstThenCitiesByProvince) {
  const QStringList cities = LandmarkSearch::Cities();
  ASSERT_GT(cities.size(), 360);
  EXPECT_EQ(cities.mid(0, 8),
            (QStringList{"北京", "上海", "天津", "重庆", "香港", "澳门", "合肥", "芜湖"}));
  EXPECT_EQ(cities.last(), "丽水");
  // County-level cities directly under a province are offered themselves.
  EXPECT_TRUE(cities.contains("济源"));
  EXPECT_TRUE(cities.contains("延边朝鲜族自治州"));
  EXPECT_FALSE(cities.contains("市辖区"));
  QStringList unique = cities;
  EXPECT_EQ(unique.removeDuplicates(), 0);
}

// A restore or rebuild replaces the data under the open map: nothing of the
// old data stays, and what is there now is drawn.
TEST_F(MapWindowTest, FollowsTheDataBeingReplaced) {
  Board("A", {{"HasBZ", 1}, {"JD", 120.16}, {"WD", 30.28}});
  Board("B", {{"HasBZ", 1}, {"JD", 120.17}, {"WD", 30.29}, {"MideaType", "灯箱"}});
  QMdiArea* saved = App().mdiArea;
  {
    MainWindow main;  // not shown: no login at start
    QPointer<MapWindow> map = OpenMapWindow();
    ASSERT_TRUE(map);
    QSignalSpy ready(map->View(), &MapView::Ready);
    ASSERT_TRUE(ready.wait(30000));
    QTRY_COMPARE_WITH_TIMEOUT(map->View()->MarkerCount(), 2, 10000);

    // A rebuild empties the tables under the map.
    f.Exec("delete from TGGP where GGPCode = 'A'");
    MainWindow::AnnounceDataReplaced();
    EXPECT_EQ(map->View()->MarkerCount(), 1);
    EXPECT_TRUE(map->View()->HasMarker(f.Value("select ID from TGGP").toInt()));

    // A restore closes the file until the program ends: no marker stays.
    dm->Close();
    MainWindow::AnnounceDataReplaced();
    EXPECT_EQ(map->View()->MarkerCount(), 0);
    ASSERT_TRUE(dm->Open());
  }
  App().mdiArea = saved;
}

// The map opens at its remembered size fitted to the main window, also when
// opened at start-up before the main window has its size; a size the
// program sets is never remembered, one the user makes is.
TEST_F(MapWindowTest, RemembersOnlyTheSizeTheUserMakes) {
  MapViewFile remembered = MapViewFile::Load(f.Path());
  remembered.SetSize({1000, 640});
  ASSERT_TRUE(remembered.Save(f.Path()));
  const auto stored = [&] {
    const MapViewFile v = MapViewFile::Load(f.Path());
    return QSize(v.formWidth, v.formHeight);
  };
  QMainWindow main;
  auto* area = new QMdiArea(&main);
  main.setCentralWidget(area);
  QMdiArea* saved = App().mdiArea;
  App().mdiArea = area;
  QPointer<MapWindow> map = OpenMapWindow();  // the area is still small
  ASSERT_TRUE(map);
  main.setGeometry(0, 0, 1400, 900);
  main.show();
  QTRY_COMPARE_WITH_TIMEOUT(map->size(), QSize(1000, 640), 5000);

  // Fitted into a smaller main window: the remembered size stays.
  main.resize(1000, 560);
  QTest::qWait(100);
  map->FitToArea();
  EXPECT_LT(map->height(), 640);
  QTest::qWait(800);
  EXPECT_EQ(stored(), QSize(1000, 640));

  // Resized by the user: remembered.
  map->parentWidget()->resize(map->parentWidget()->size() + QSize(-40, 20));
  QTRY_COMPARE_WITH_TIMEOUT(stored(), map->size(), 3000);
  delete map->parentWidget();
  App().mdiArea = saved;
}

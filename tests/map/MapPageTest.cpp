#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "billboards/BillboardStatusFixture.h"
#include "datastore/Parameters.h"
#include "map/MapStore.h"
#include "map/MapView.h"
#include "support/LocalHttpServer.h"

namespace {

// One light tile with a grid, served for every tile address.
QByteArray TilePng() {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(QColor(0xF2, 0xEF, 0xE6));
  QPainter p(&tile);
  p.setPen(QColor(0xD8, 0xD2, 0xC4));
  for (int i = 0; i < 256; i += 64) {
    p.drawLine(i, 0, i, 255);
    p.drawLine(0, i, 255, i);
  }
  p.fillRect(QRect(0, 120, 256, 14), QColor(0xFF, 0xFF, 0xFF));  // a road
  p.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  return png;
}

// Runs script in the page and waits for its value.
QVariant Evaluate(QWebEngineView* web, const QString& script) {
  QVariant result;
  bool done = false;
  web->page()->runJavaScript(script, [&](const QVariant& v) {
    result = v;
    done = true;
  });
  for (int i = 0; i < 200 && !done; ++i) QTest::qWait(25);
  EXPECT_TRUE(done) << script.toStdString();
  return result;
}

}  // namespace

class MapPageTest : public BillboardStatusFixture {
 protected:
  int Marked(const QString& code, double lon, double lat, const QString& address, int sonPos = 1) {
    return Board(
        code,
        {{"HasBZ", 1}, {"JD", lon}, {"WD", lat}, {"Address", address}, {"SonPosCount", sonPos}});
  }
};

// The real page in a web view: the four states drawn from the occupancy, a
// click on a marker reaching the program, captions staying text.
TEST_F(MapPageTest, MarkersStatesClicksAndCaptions) {
  LocalHttpServer tiles;
  tiles.Serve("/tile.png", TilePng());

  const double lon = 120.1550, lat = 30.2740;
  const int free = Marked("F01", lon - 0.004, lat + 0.002, "文三路口");
  const int publishing = Marked("P02", lon + 0.003, lat + 0.002, "体育场路");
  const int reserved = Marked("R03", lon - 0.003, lat - 0.002, "延安路");
  const int partly = Marked("H04", lon + 0.004, lat - 0.002, "湖滨", 2);
  const QString hostile = R"(<img src=x onerror="window.injected=1">"'&)";
  const int captioned = Marked("X05", lon, lat, hostile);
  Book(publishing, Day(-5), Day(20));
  Book(reserved, Day(10), Day(40));
  Book(partly, Day(-5), Day(20));
  Q_UNUSED(free);

  MapStart start;
  start.tileUrl = tiles.BaseUrl() + "/tile.png?{z}/{x}/{y}";
  start.attribution = "<b>Test tiles</b>";
  start.lon = lon;
  start.lat = lat;
  start.zoom = 16;
  MapView view(start);
  view.resize(900, 620);
  view.show();
  QSignalSpy ready(&view, &MapView::Ready);
  ASSERT_TRUE(ready.wait(30000)) << "the page did not load";

  std::vector<MapMarker> markers;
  ASSERT_TRUE(MapStore(f.Dm()).Markers({}, 0, &markers));
  QSignalSpy shown(&view, &MapView::MarkersShown);
  view.SetMarkers(markers);
  ASSERT_TRUE(shown.wait(10000));
  EXPECT_EQ(shown.first().first().toInt(), 5);

  // The page holds every marker with its state.
  const QJsonArray drawn =
      QJsonDocument::fromJson(
          Evaluate(view.Web(), "JSON.stringify(board._markers.map(m => [m[0], m[3]]))")
              .toString()
              .toUtf8())
          .array();
  QMap<int, QString> states;
  for (const QJsonValue& m : drawn) states[m[0].toInt()] = m[1].toString();
  EXPECT_EQ(states.value(free), "S01");
  EXPECT_EQ(states.value(publishing), "S02");
  EXPECT_EQ(states.value(reserved), "S03");
  EXPECT_EQ(states.value(partly), "S04");

  // A real click on the marker's place reaches the program with its ID.
  const QJsonArray at =
      QJsonDocument::fromJson(
          Evaluate(view.Web(),
                   QStringLiteral("(function(){var p = map.latLngToContainerPoint([%1, %2]);"
                                  "return JSON.stringify([p.x, p.y]);})()")
                       .arg(lat + 0.002, 0, 'f', 6)
                       .arg(lon + 0.003, 0, 'f', 6))
              .toString()
              .toUtf8())
          .array();
  const QPoint point(qRound(at[0].toDouble()), qRound(at[1].toDouble()));
  QSignalSpy clicked(&view, &MapView::MarkerClicked);
  QWidget* target = view.Web()->focusProxy() ? view.Web()->focusProxy() : view.Web();
  QTest::mouseClick(target, Qt::LeftButton, {}, point);
  ASSERT_TRUE(clicked.count() > 0 || clicked.wait(5000));
  EXPECT_EQ(clicked.first().first().toInt(), publishing);

  // Dragging a marker offers its board a new position and is no click.
  {
    const QJsonArray from =
        QJsonDocument::fromJson(
            Evaluate(view.Web(),
                     QStringLiteral("(function(){var p = map.latLngToContainerPoint([%1, %2]);"
                                    "return JSON.stringify([p.x, p.y]);})()")
                         .arg(lat + 0.002, 0, 'f', 6)
                         .arg(lon - 0.004, 0, 'f', 6))
                .toString()
                .toUtf8())
            .array();
    const QPoint start(qRound(from[0].toDouble()), qRound(from[1].toDouble()));
    const QPoint end = start + QPoint(60, 40);
    QSignalSpy dragged(&view, &MapView::MarkerDragged);
    clicked.clear();
    QTest::mousePress(target, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 6; ++step)
      QTest::mouseMove(target, start + (end - start) * step / 6);
    QTest::mouseRelease(target, Qt::LeftButton, {}, end);
    ASSERT_TRUE(dragged.count() > 0 || dragged.wait(5000));
    EXPECT_EQ(dragged.first().at(0).toInt(), free);
    const QJsonArray dropped =
        QJsonDocument::fromJson(
            Evaluate(view.Web(),
                     QStringLiteral("(function(){var l = map.containerPointToLatLng([%1, %2]);"
                                    "return JSON.stringify([l.lng, l.lat]);})()")
                         .arg(end.x())
                         .arg(end.y()))
                .toString()
                .toUtf8())
            .array();
    const auto to = dragged.first().at(1).value<MapCoordinates::LonLat>();
    EXPECT_NEAR(to.lon, dropped[0].toDouble(), 1e-5);
    EXPECT_NEAR(to.lat, dropped[1].toDouble(), 1e-5);
    QTest::qWait(200);
    EXPECT_EQ(clicked.count(), 0);
    // The map pans again once the marker is let go.
    EXPECT_TRUE(Evaluate(view.Web(), "map.dragging.enabled()").toBool());
    view.SetMarkers(markers);  // back where the boards stand
    ASSERT_TRUE(shown.wait(10000));
  }

  // An ID the program never sent is ignored.
  clicked.clear();
  Evaluate(view.Web(), "bridge.markerClicked(987654, 1, 1); true");
  QTest::qWait(300);
  EXPECT_EQ(clicked.count(), 0);

  // The caption of the hovered marker is text, never markup.
  const QString tip =
      Evaluate(view.Web(),
               QStringLiteral("(function(){var p = map.latLngToContainerPoint([%1, %2]);"
                              "map.fire('mousemove', {containerPoint: p, latlng: map.getCenter()});"
                              "return JSON.stringify([tip.textContent, tip.children.length, "
                              "document.querySelectorAll('img[src=x]').length, "
                              "window.injected || 0]);})()")
                   .arg(lat, 0, 'f', 6)
                   .arg(lon, 0, 'f', 6))
          .toString();
  const QJsonArray t = QJsonDocument::fromJson(tip.toUtf8()).array();
  EXPECT_EQ(t[0].toString(), MapStore::Caption(0, "X05", "西湖区", hostile));
  EXPECT_EQ(t[1].toInt(), 0);
  EXPECT_EQ(t[2].toInt(), 0);
  EXPECT_EQ(t[3].toInt(), 0);
  Q_UNUSED(captioned);
  // The attribution is text too.
  EXPECT_EQ(
      Evaluate(view.Web(), "document.querySelectorAll('.leaflet-control-attribution b').length")
          .toInt(),
      0);

  // The tiles came from the tile server; no outline is drawn over them.
  EXPECT_FALSE(tiles.Requests().isEmpty());
  EXPECT_FALSE(Evaluate(view.Web(), "!!outline && map.hasLayer(outline)").toBool());

  // A resize keeps the page: no reload, the markers stay.
  Evaluate(view.Web(), "window.keptAcrossResize = 1; true");
  view.resize(700, 480);
  QTest::qWait(300);
  EXPECT_EQ(Evaluate(view.Web(), "window.keptAcrossResize || 0").toInt(), 1);
  EXPECT_EQ(ready.count(), 1);

  if (const QString dir = qEnvironmentVariable("KORVAN_SCREENSHOT_DIR"); !dir.isEmpty()) {
    view.resize(900, 620);
    Evaluate(view.Web(), "map.setView([30.2740, 120.1550], 16); true");
    QTest::qWait(800);
    view.Web()->grab().save(QDir(dir).filePath("map-markers.png"));
  }
}

// Without any tile server the markers are still drawn and clickable, on the
// outlines of China's provinces.
TEST_F(MapPageTest, MarkersWithoutTiles) {
  const int id = Marked("A", 120.15, 30.27, "文三路");
  MapStart start;
  start.tileUrl = "http://127.0.0.1:9/none/{z}/{x}/{y}.png";  // nothing listens there
  start.lon = 120.15;
  start.lat = 30.27;
  start.zoom = 15;
  MapView view(start);
  view.resize(600, 400);
  view.show();
  QSignalSpy ready(&view, &MapView::Ready);
  ASSERT_TRUE(ready.wait(30000));
  std::vector<MapMarker> markers;
  ASSERT_TRUE(MapStore(f.Dm()).Markers({}, 1, &markers));
  QSignalSpy shown(&view, &MapView::MarkersShown);
  view.SetMarkers(markers);
  ASSERT_TRUE(shown.wait(10000));
  EXPECT_TRUE(view.HasMarker(id));
  EXPECT_EQ(Evaluate(view.Web(), "board.hit(300, 200)").toInt(), 0);

  QTRY_VERIFY_WITH_TIMEOUT(Evaluate(view.Web(), "!!outline && map.hasLayer(outline)").toBool(),
                           10000);
  // The decoded outlines stand where the provinces are.
  const QString contains = QStringLiteral(
      "(function(){var p = outline.getLayers().find(l => l.feature.properties.name === '%1');"
      "return !!p && p.getBounds().contains([%2, %3]);})()");
  const struct {
    const char* province;
    double lat, lon;
    bool inside;
  } places[] = {
      {"浙江", 30.27, 120.15, true},   // 杭州
      {"新疆", 43.83, 87.62, true},    // 乌鲁木齐
      {"海南", 20.04, 110.34, true},   // 海口
      {"浙江", 39.90, 116.40, false},  // 北京
  };
  for (const auto& p : places)
    EXPECT_EQ(
        Evaluate(
            view.Web(),
            contains.arg(QString::fromUtf8(p.province)).arg(p.lat, 0, 'f', 2).arg(p.lon, 0, 'f', 2))
            .toBool(),
        p.inside)
        << p.province << ' ' << p.lat << ',' << p.lon;
}

// Colours are stored as Windows values (0x00BBGGRR); the page takes #rrggbb.
TEST(MapLookTest, FromTheParameterRow) {
  struct Case {
    int version, text, back;
    bool classic;
    const char *textName, *backName;
  } cases[] = {
      {0, 0, 16777215, true, "#000000", "#ffffff"},  // the defaults
      {0, 0x0000FF, 0xFF0000, true, "#ff0000", "#0000ff"},
      {1, 0x804020, 0x00C0E0F0, false, "#204080", "#f0e0c0"},
      {2, 0, 0, false, "#000000", "#000000"},  // any version but 0 is the new page
  };
  for (const Case& c : cases) {
    Parameters para;
    para.mapVersion = c.version;
    para.mapLabelTextColor = c.text;
    para.mapLabelBackColor = c.back;
    const MapLook look = MapLook::FromParameters(para);
    EXPECT_EQ(look.classic, c.classic) << c.version;
    EXPECT_EQ(look.labelText.name(), c.textName) << c.text;
    EXPECT_EQ(look.labelBack.name(), c.backName) << c.back;
  }
}

// The classic page frames each caption as a label in the parameter row's
// colours and offers the pan control; the new page draws captions beside the
// markers and has no pan control. The same page follows a change of version.
TEST_F(MapPageTest, ClassicLabelsAndPanControlByVersion) {
  const double lon = 120.155, lat = 30.274;
  const QString hostile = R"(<b>湖滨</b>"&)";
  Marked("L01", lon, lat, hostile);
  Marked("L02", lon + 0.002, lat, "延安路");
  MapStart start;
  start.lon = lon;
  start.lat = lat;
  start.zoom = 16;
  MapView view(start);
  MapLook classic;
  classic.labelText = QColor(0x20, 0x40, 0x80);
  classic.labelBack = QColor(0xF0, 0xE0, 0xC0);
  view.SetLook(classic);
  view.resize(800, 500);
  view.show();
  QSignalSpy ready(&view, &MapView::Ready);
  ASSERT_TRUE(ready.wait(30000));
  std::vector<MapMarker> markers;
  ASSERT_TRUE(MapStore(f.Dm()).Markers({}, 0, &markers));
  QSignalSpy shown(&view, &MapView::MarkersShown);
  view.SetMarkers(markers);
  ASSERT_TRUE(shown.wait(10000));

  const QString probe = QStringLiteral(
      "(function(){var labels = Array.from(document.querySelectorAll('.korvan-label'))"
      ".filter(l => l.style.display !== 'none');"
      "var first = labels.find(l => l.textContent.startsWith('L01'));"
      "var s = first ? getComputedStyle(first) : null;"
      "return JSON.stringify({labels: labels.length,"
      " pan: document.querySelectorAll('.korvan-pan a').length,"
      " text: first ? first.textContent : '', markup: first ? first.children.length : -1,"
      " color: s ? s.color : '', back: s ? s.backgroundColor : '',"
      " border: s ? s.borderTopColor + ' ' + s.borderTopStyle + ' ' + s.borderTopWidth : '',"
      " padding: s ? s.padding : '', wrap: s ? s.whiteSpace : '', font: s ? s.fontSize : ''});"
      "})()");
  const auto read = [&] {
    return QJsonDocument::fromJson(Evaluate(view.Web(), probe).toString().toUtf8()).object();
  };

  const QJsonObject onClassic = read();
  EXPECT_EQ(onClassic["labels"].toInt(), 2);
  EXPECT_EQ(onClassic["pan"].toInt(), 5);
  EXPECT_EQ(onClassic["text"].toString(), MapStore::Caption(0, "L01", "西湖区", hostile));
  EXPECT_EQ(onClassic["markup"].toInt(), 0);
  EXPECT_EQ(onClassic["color"].toString(), "rgb(32, 64, 128)");
  EXPECT_EQ(onClassic["back"].toString(), "rgb(240, 224, 192)");
  EXPECT_EQ(onClassic["border"].toString(), "rgb(86, 0, 125) solid 1px");
  EXPECT_EQ(onClassic["padding"].toString(), "4px 2px 1px");
  EXPECT_EQ(onClassic["wrap"].toString(), "nowrap");
  EXPECT_EQ(onClassic["font"].toString(), "12px");

  // The pan control moves the map by half its height and comes back home.
  // The centre in world pixels after a click on a pan button.
  const auto pixelOf = [&](const char* button) {
    Evaluate(view.Web(), QStringLiteral("map.options.inertia = false;"
                                        "document.querySelector('.korvan-pan-%1').click(); true")
                             .arg(QLatin1String(button)));
    QTest::qWait(400);
    return QJsonDocument::fromJson(
               Evaluate(view.Web(), "JSON.stringify(map.project(map.getCenter(), map.getZoom()))")
                   .toString()
                   .toUtf8())
        .object();
  };
  const QJsonObject before = pixelOf("reset");
  const QJsonObject down = pixelOf("down");
  EXPECT_NEAR(down["y"].toDouble() - before["y"].toDouble(), 250, 2);
  EXPECT_NEAR(down["x"].toDouble(), before["x"].toDouble(), 1);
  const QJsonObject right = pixelOf("right");
  EXPECT_NEAR(right["x"].toDouble() - down["x"].toDouble(), 400, 2);
  const QJsonObject back = pixelOf("reset");
  EXPECT_NEAR(back["x"].toDouble(), before["x"].toDouble(), 1);
  EXPECT_NEAR(back["y"].toDouble(), before["y"].toDouble(), 1);

  // The new page: no framed labels, no pan control.
  MapLook modern;
  modern.classic = false;
  view.SetLook(modern);
  QTest::qWait(200);
  const QJsonObject onNew = read();
  EXPECT_EQ(onNew["labels"].toInt(), 0);
  EXPECT_EQ(onNew["pan"].toInt(), 0);

  // Back to the classic page: both return.
  view.SetLook(classic);
  QTest::qWait(200);
  const QJsonObject again = read();
  EXPECT_EQ(again["labels"].toInt(), 2);
  EXPECT_EQ(again["pan"].toInt(), 5);
}

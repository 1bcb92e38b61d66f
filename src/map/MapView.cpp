/*
 * Hosts the map page in a web view and translates between it and the program. Calls leave as
 * bridge signals, and answers come back through the bridge and are emitted again as this class's
 * own signals. Positions are WGS84 on the program's side and in the tiles' system on the page's
 * side, so they are converted at this border. The page has to report ready before it can be used:
 * the view then sends configuration and look, and emits Ready().
 */
#include "map/MapView.h"

#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cmath>

#include "datastore/Parameters.h"
#include "map/MapBridge.h"
#include "shell/ParametersWindow.h"

namespace {

// The page never opens other windows or pages.
class MapPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  // The main frame may load only from the built-in resources; subframes are not restricted.
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return !isMainFrame || url.scheme() == QLatin1String("qrc");
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

}  // namespace

MapLook MapLook::FromParameters(const Parameters& para) {
  MapLook look;
  look.classic = para.mapVersion == 0;
  look.labelText = ColorFromWin(para.mapLabelTextColor);
  look.labelBack = ColorFromWin(para.mapLabelBackColor);
  return look;
}

MapView::MapView(const MapStart& start, QWidget* parent)
    : QWidget(parent), start_(start), web_(new QWebEngineView(this)), bridge_(new MapBridge(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(web_);
  auto* page = new MapPage(web_);
  // The page itself comes from qrc while its tiles come from a server, so local content needs
  // access to remote addresses.
  page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  auto* channel = new QWebChannel(page);
  channel->registerObject(QStringLiteral("bridge"), bridge_);
  page->setWebChannel(channel);
  web_->setPage(page);
  web_->setContextMenuPolicy(Qt::NoContextMenu);

  connect(bridge_, &MapBridge::ready, this, [this] {
    const MapCoordinates::LonLat c =
        MapCoordinates::ToDisplay(start_.tiles, {start_.lon, start_.lat});
    // The configuration goes out before the look, and both before Ready(), so listeners find a
    // page already set up. Setting ready_ before the signal lets a SetLook() made by a listener
    // reach the page at once.
    Q_EMIT bridge_->configured(QJsonObject{{QStringLiteral("tileUrl"), start_.tileUrl},
                                           {QStringLiteral("attribution"), start_.attribution},
                                           {QStringLiteral("lon"), c.lon},
                                           {QStringLiteral("lat"), c.lat},
                                           {QStringLiteral("zoom"), start_.zoom}});
    SendLook();
    ready_ = true;
    Q_EMIT Ready();
  });
  connect(bridge_, &MapBridge::markerClickReceived, this, &MapView::OnMarkerClick);
  connect(bridge_, &MapBridge::markersShownReported, this, &MapView::MarkersShown);
  connect(bridge_, &MapBridge::markerDragReceived, this, [this](int id, double lon, double lat) {
    // The finite test is needed beside the ranges, because NaN compares false and would pass both
    // of them.
    if (!shown_.contains(id) || !std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90 ||
        std::fabs(lon) > 180)
      return;
    Q_EMIT MarkerDragged(id, MapCoordinates::FromDisplay(start_.tiles, {lon, lat}));
  });
  connect(bridge_, &MapBridge::viewReported, this, [this](double lon, double lat, int zoom) {
    centre_ = MapCoordinates::FromDisplay(start_.tiles, {lon, lat});
    zoom_ = zoom;
    Q_EMIT ViewChanged();
  });
  web_->setUrl(QUrl(QStringLiteral("qrc:/map/page/map.html")));
}

// Before the page is ready the look is only remembered; the ready handler sends the latest one.
void MapView::SetLook(const MapLook& look) {
  if (look == look_) return;
  look_ = look;
  if (ready_) SendLook();
}

void MapView::SendLook() {
  // Colours as "#rrggbb", which is all the page accepts.
  Q_EMIT bridge_->lookChanged(
      QJsonObject{{QStringLiteral("classic"), look_.classic},
                  {QStringLiteral("labelText"), look_.labelText.name(QColor::HexRgb)},
                  {QStringLiteral("labelBack"), look_.labelBack.name(QColor::HexRgb)}});
}

// Replaces the whole set, and shown_ with it, so clicks and drags are accepted for exactly these
// IDs. Latitude comes before longitude here, unlike in centreRequested: a free board 7 on WGS84
// tiles goes out as [7, 39.9, 116.4, "S01", caption]. Nothing is queued while the page loads, so
// call this after Ready().
void MapView::SetMarkers(const std::vector<MapMarker>& markers) {
  shown_.clear();
  shown_.reserve(static_cast<qsizetype>(markers.size()));
  QJsonArray list;
  for (const MapMarker& m : markers) {
    shown_.insert(m.id, m);
    const MapCoordinates::LonLat p = MapCoordinates::ToDisplay(start_.tiles, {m.lon, m.lat});
    list.append(QJsonArray{m.id, p.lat, p.lon, MarkerCode(m.state), m.caption});
  }
  Q_EMIT bridge_->markersChanged(list);
}

void MapView::CentreOn(double lon, double lat, int zoom) {
  const MapCoordinates::LonLat p = MapCoordinates::ToDisplay(start_.tiles, {lon, lat});
  Q_EMIT bridge_->centreRequested(p.lon, p.lat, zoom);
}

// Once the fresh page reports ready, configuration and look are sent again and Ready() is emitted
// again. The markers are not resent, so whoever listens to Ready() has to set them.
void MapView::Reload() {
  ready_ = false;
  web_->setUrl(QUrl(QStringLiteral("qrc:/map/page/map.html")));
}

void MapView::SetLocated(int id) { Q_EMIT bridge_->locatedChanged(id); }

void MapView::SetCrosshair(bool on) {
  crosshair_ = on;
  Q_EMIT bridge_->crosshairChanged(on);
}

void MapView::OnMarkerClick(int id, int x, int y) {
  // The page is not trusted with IDs: only a marker this view sent counts.
  if (!shown_.contains(id)) return;
  // The page gives the click relative to the web view; listeners receive screen coordinates.
  Q_EMIT MarkerClicked(id, web_->mapToGlobal(QPoint(x, y)));
}

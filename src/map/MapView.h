#pragma once

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "map/MapCoordinates.h"
#include "map/MapStore.h"

class MapBridge;
class QWebEngineView;
struct Parameters;

// What the page starts with.
struct MapStart {
  QString tileUrl;  // "{z}/{x}/{y}" template; empty: no base map
  QString attribution;
  MapCoordinates::System tiles = MapCoordinates::System::Wgs84;
  double lon = 120.15, lat = 30.27;  // stored (WGS84) coordinates
  int zoom = 14;
};

// How the page shows captions and which controls it offers. The classic
// page (MapVer 0) shows each caption as a framed label in the colours of the
// parameter row and offers the pan control; the new page draws captions
// beside the markers.
struct MapLook {
  bool classic = true;
  QColor labelText = Qt::black;  // BZFontColor
  QColor labelBack = Qt::white;  // BZBackColor

  static MapLook FromParameters(const Parameters& para);
  bool operator==(const MapLook&) const = default;
};

// The web map: a Leaflet page compiled into the program, driven through the
// web channel. Positions in and out are the stored WGS84 ones; the view moves
// them to the tile server's system and back. The page is loaded once; a
// resize only resizes it.
class MapView : public QWidget {
  Q_OBJECT
 public:
  explicit MapView(const MapStart& start, QWidget* parent = nullptr);

  bool IsReady() const { return ready_; }
  // Takes effect at once on a loaded page, otherwise once it is loaded.
  void SetLook(const MapLook& look);
  const MapLook& Look() const { return look_; }
  // Sends every marker in one JSON array; MarkersShown follows once painted.
  void SetMarkers(const std::vector<MapMarker>& markers);
  bool HasMarker(int id) const { return shown_.contains(id); }
  // A marker of the current set; an empty one for any other ID.
  MapMarker Marker(int id) const { return shown_.value(id); }
  int MarkerCount() const { return static_cast<int>(shown_.size()); }
  void CentreOn(double lon, double lat, int zoom = 0);
  void SetLocated(int id);
  void SetCrosshair(bool on);
  // Loads the page again ("刷新地图"); Ready follows.
  void Reload();
  bool Crosshair() const { return crosshair_; }
  // The centre and zoom the page last reported.
  MapCoordinates::LonLat Centre() const { return centre_; }
  int Zoom() const { return zoom_; }
  QWebEngineView* Web() const { return web_; }

 Q_SIGNALS:
  void Ready();
  // A marker of the current set was clicked; globalPos is where.
  void MarkerClicked(int id, const QPoint& globalPos);
  void MarkersShown(int count);
  // A marker of the current set was dragged to this stored position.
  void MarkerDragged(int id, const MapCoordinates::LonLat& to);
  void ViewChanged();

 private:
  void OnMarkerClick(int id, int x, int y);
  void SendLook();

  MapStart start_;
  MapLook look_;
  QWebEngineView* web_;
  MapBridge* bridge_;
  bool ready_ = false;
  bool crosshair_ = false;
  QHash<int, MapMarker> shown_;
  MapCoordinates::LonLat centre_;
  int zoom_ = 0;
};

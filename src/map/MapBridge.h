#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

// The object the map page sees as "bridge" through the web channel. The
// program speaks to the page only through these signals, with JSON values;
// the page answers through the slots. Values from the page are checked by
// the receiver.
class MapBridge : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 Q_SIGNALS:
  // ---- to the page
  void configured(const QJsonObject& config);              // tileUrl, attribution, lon, lat, zoom
  void lookChanged(const QJsonObject& look);               // classic, labelText, labelBack
  void markersChanged(const QJsonArray& markers);          // [[id, lat, lon, state, caption], ...]
  void centreRequested(double lon, double lat, int zoom);  // zoom 0 keeps the zoom
  void locatedChanged(int id);
  void crosshairChanged(bool on);

  // ---- from the page, for the map view
  void ready();
  void markerClickReceived(int id, int x, int y);
  void mapClickReceived(double lon, double lat);
  void viewReported(double lon, double lat, int zoom);
  void markersShownReported(int count);
  void markerDragReceived(int id, double lon, double lat);

 public Q_SLOTS:
  void pageReady() { Q_EMIT ready(); }
  void markerClicked(int id, int x, int y) { Q_EMIT markerClickReceived(id, x, y); }
  void mapClicked(double lon, double lat) { Q_EMIT mapClickReceived(lon, lat); }
  void viewChanged(double lon, double lat, int zoom) { Q_EMIT viewReported(lon, lat, zoom); }
  void markersShown(int count) { Q_EMIT markersShownReported(count); }
  void markerDragged(int id, double lon, double lat) { Q_EMIT markerDragReceived(id, lon, lat); }
};

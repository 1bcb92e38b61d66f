#pragma once

#include <QSize>
#include <QString>

// The map's start view, kept in "MapPara.Ini" (section SYSPARA) in the
// application folder: centre, zoom, window size and the last city of the
// landmark search. A missing file or key gives the defaults.
struct MapViewFile {
  double startWD = 30.65788;   // latitude
  double startJD = 104.06576;  // longitude
  int startZoom = 14;
  int formWidth = 1000;
  int formHeight = 660;
  QString findCity = QStringLiteral("北京");
  // A start view the user saved; without one the map opens where the boards
  // are, and storing the window's size leaves the start keys unwritten.
  bool hasStartView = false;

  static QString FileName() { return QStringLiteral("MapPara.Ini"); }
  static MapViewFile Load(const QString& appDir);
  bool Save(const QString& appDir) const;
  // The size a resize stores: at least 800 x 300.
  void SetSize(const QSize& size);
};

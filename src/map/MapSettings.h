#pragma once

#include <QString>

#include "map/MapCoordinates.h"

// The map's keys of Korvan.ini (docs/settings.md): the tile server comes with
// AppSettings, the others are read here, where only the map needs them.
struct MapSettings {
  QString tileServer;  // Map/TileServer
  QString attribution = QStringLiteral("© OpenStreetMap contributors");
  MapCoordinates::System tileCoordinates = MapCoordinates::System::Wgs84;
  QString geocoder = QStringLiteral("https://nominatim.openstreetmap.org/search");

  // The settings of the data module's folder (defaults without one).
  static MapSettings Current();
  static MapSettings Load(const QString& appDir, const QString& tileServer);
};

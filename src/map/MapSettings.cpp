/*
 * Collects the map's settings from the open database's folder and its ini file. Without a
 * database, a folder or the file, the member defaults stand beside the given tile server.
 */
#include "map/MapSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "datastore/AppSettings.h"
#include "datastore/Database.h"

MapSettings MapSettings::Current() {
  if (!Db()) return Load(QString(), AppSettings().mapTileServer);
  return Load(Db()->AppDir(), Db()->Settings().mapTileServer);
}

MapSettings MapSettings::Load(const QString& appDir, const QString& tileServer) {
  MapSettings s;
  s.tileServer = tileServer.trimmed();
  const QString path = QDir(appDir).filePath(AppSettings::FileName());
  // An empty folder must be caught here, because QDir would take it as the current directory.
  if (appDir.isEmpty() || !QFileInfo::exists(path)) return s;
  QSettings ini(path, QSettings::IniFormat);
  s.attribution = ini.value(QStringLiteral("Map/Attribution"), s.attribution).toString();
  s.tileCoordinates = MapCoordinates::FromSetting(
      ini.value(QStringLiteral("Map/TileCoordinates"), QStringLiteral("WGS84")).toString());
  // The present value serves as fallback, so a missing key keeps the default.
  s.geocoder = ini.value(QStringLiteral("Map/Geocoder"), s.geocoder).toString();
  return s;
}

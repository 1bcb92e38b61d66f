/*
 * Reads and writes the settings as an INI file through one key table, which Load and Save walk
 * with their own callbacks, so a key added there takes part in both.
 */
#include "datastore/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

template <typename F>
void ForEachKey(F&& f, AppSettings& s) {
  f("Database/Password", s.databasePassword);
  f("Login/FactoryPassword", s.factoryLoginPassword);
  f("Web/VideoTutorial", s.videoTutorialUrl);
  f("Web/OnlineEdition", s.onlineEditionUrl);
  f("Web/HomePage", s.homePageUrl);
  f("Web/StreetView", s.streetViewUrl);
  f("Update/VersionService", s.versionServiceUrl);
  f("Update/Server", s.updateServerUrl);
  f("Update/ProductType", s.productType);
  f("Update/FileName", s.updateFileName);
  f("Update/PublicKey", s.updatePublicKey);
  f("Map/TileServer", s.mapTileServer);
}

}  // namespace

AppSettings AppSettings::Load(const QString& appDir) {
  AppSettings s;
  const QString path = QDir(appDir).filePath(FileName());
  if (!QFileInfo::exists(path)) return s;
  QSettings ini(path, QSettings::IniFormat);
  // The member's current value is the fallback, so an absent key leaves its initializer in place.
  ForEachKey([&](const char* key, QString& value) { value = ini.value(key, value).toString(); }, s);
  return s;
}

bool AppSettings::Save(const QString& appDir) const {
  QSettings ini(QDir(appDir).filePath(FileName()), QSettings::IniFormat);
  // The table binds non-const references, so this const method walks a copy.
  AppSettings copy = *this;
  ForEachKey([&](const char* key, QString& value) { ini.setValue(key, value); }, copy);
  // Forces the write now, so that status() can report its failure.
  ini.sync();
  return ini.status() == QSettings::NoError;
}

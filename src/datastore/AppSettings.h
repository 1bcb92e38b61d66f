#pragma once

#include <QString>

// Settings that do not belong in the parameter row: they are needed before the
// database opens, or they are addresses and keys of the maker's services. They
// live in "Korvan.ini" beside the DB folder; every key has a documented default
// (docs/settings.md), so a missing file or key is never an error.
struct AppSettings {
  // Jet-era database password. SQLite files carry no password, so this only
  // applies to a server database; it is kept so both programs share one setting.
  QString databasePassword = QStringLiteral("qmtz39157206");
  // A login password equal to this value counts as "no password".
  QString factoryLoginPassword = QStringLiteral("731");
  QString videoTutorialUrl = QStringLiteral("https://www.tarvex.example/video");
  QString onlineEditionUrl = QStringLiteral("https://www.tarvex.example/online");
  QString homePageUrl = QStringLiteral("https://www.tarvex.example/");
  QString streetViewUrl = QStringLiteral("https://map.baidu.com/");
  // Mandatory-update check at start-up and the updater's catalogue.
  QString versionServiceUrl = QStringLiteral("https://update.tarvex.example/version");
  QString updateServerUrl = QStringLiteral("https://update.tarvex.example/Pellan/");
  QString productType = QStringLiteral("KORVAN");
  QString updateFileName = QStringLiteral("KorvanSetup.run");
  // Ed25519 public key (hex) that every downloaded update must be signed with.
  QString updatePublicKey;
  QString mapTileServer = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");

  static QString FileName() { return QStringLiteral("Korvan.ini"); }
  // Reads appDir/Korvan.ini; keys that are absent keep their defaults.
  static AppSettings Load(const QString& appDir);
  // Writes every key (used when a fresh folder is installed).
  bool Save(const QString& appDir) const;
};

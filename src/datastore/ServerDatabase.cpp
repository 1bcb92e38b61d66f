#include "datastore/ServerDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"

namespace {

const char* const kPasswordKey = "Database/Password";

template <typename F>
void ForEachKey(F&& f, ServerSettings& s) {
  f("Database/Engine", s.engine);
  f("Database/Host", s.host);
  f("Database/Port", s.port);
  f("Database/Name", s.database);
  f("Database/User", s.user);
  f("Database/Schema", s.schema);
}

QString IniPath(const QString& appDir) { return QDir(appDir).filePath(AppSettings::FileName()); }

}  // namespace

QString ServerSettings::Description() const {
  return QStringLiteral("%1@%2:%3/%4 (%5)").arg(user, host, port, database, schema);
}

bool ServerSettings::SetUrl(const QString& text, QString* password, QString* error) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme();
  if (!url.isValid() ||
      (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres"))) {
    *error = QStringLiteral("expected postgresql://user[:password]@host[:port]/database");
    return false;
  }
  const QString name = url.path().mid(1);
  const QString schemaName = QUrlQuery(url).queryItemValue(QStringLiteral("schema"));
  if (name.isEmpty() || name.contains(u'/')) {
    *error = QStringLiteral("the address names no database");
    return false;
  }
  ServerSettings s = *this;
  s.engine = QString::fromLatin1(kPostgresEngine);
  s.host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
  s.port = QString::number(url.port(5432));
  s.database = name;
  s.user = url.userName();
  s.schema = schemaName.isEmpty() ? QStringLiteral("public") : schemaName;
  if (!Sql::IsPlainName(s.schema)) {
    *error = QStringLiteral("a schema name is letters, digits and underscores");
    return false;
  }
  *this = s;
  *password = url.password();
  return true;
}

ServerSettings ServerSettings::Load(const QString& appDir) {
  ServerSettings s;
  const QString path = IniPath(appDir);
  if (!QFileInfo::exists(path)) return s;
  QSettings ini(path, QSettings::IniFormat);
  ForEachKey([&](const char* key, QString& value) { value = ini.value(key, value).toString(); }, s);
  return s;
}

bool ServerSettings::Save(const QString& appDir, const QString& password) const {
  {
    QSettings ini(IniPath(appDir), QSettings::IniFormat);
    ServerSettings copy = *this;
    ForEachKey([&](const char* key, QString& value) { ini.setValue(key, value); }, copy);
    ini.setValue(kPasswordKey, password);
    ini.sync();
    if (ini.status() != QSettings::NoError) return false;
  }
  return ProtectPassword(appDir);
}

bool ServerSettings::ProtectPassword(const QString& appDir) {
  const QString path = IniPath(appDir);
  if (!Load(appDir).Used() || AppSettings::Load(appDir).databasePassword.isEmpty()) return true;
  const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther;
  if (!(QFile::permissions(path) & others)) return true;
  return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

namespace ServerDatabase {

bool Connect(QSqlDatabase& db, const ServerSettings& server, const QString& password,
             QSqlError* error) {
  db.setHostName(server.host);
  db.setPort(server.port.toInt());
  db.setDatabaseName(server.database);
  if (!server.user.isEmpty()) db.setUserName(server.user);
  // Empty: libpq looks in ~/.pgpass.
  if (!password.isEmpty()) db.setPassword(password);
  db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=Korvan"));
  if (!db.open()) {
    *error = db.lastError();
    return false;
  }
  return Sql::PrepareServerSession(db, server.schema, error);
}

bool OpenWorkerConnection(const Database& dm, const QString& name, QString* error) {
  const ServerSettings server = ServerSettings::Load(dm.AppDir());
  if (server.Used()) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    QSqlError e;
    if (Connect(db, server, dm.Settings().databasePassword, &e)) return true;
    *error = DatabaseErrorText(e);
    return false;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
  db.setDatabaseName(Sql::FileUri(AppFolder::MainDatabasePath(dm.AppDir()), QStringLiteral("ro")));
  if (!db.open()) {
    *error = DatabaseErrorText(db.lastError());
    return false;
  }
  if (!Sql::RegisterFunctions(db)) {
    *error = QStringLiteral("cannot register the date functions");
    return false;
  }
  QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -65536"));
  return true;
}

}  // namespace ServerDatabase

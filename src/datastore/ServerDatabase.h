#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class Database;

// Where a company kept on a PostgreSQL server lives: the Database/* keys of
// Korvan.ini (docs/settings.md). The password is AppSettings::databasePassword
// (Database/Password); empty, libpq takes it from ~/.pgpass. Without the
// engine key the company is the embedded file DB/ZYDB.dat.
struct ServerSettings {
  static constexpr const char* kSqliteEngine = "SQLite";
  static constexpr const char* kPostgresEngine = "PostgreSQL";
  QString engine = QString::fromLatin1(kSqliteEngine);
  QString host = QStringLiteral("localhost");
  QString port = QStringLiteral("5432");
  QString database = QStringLiteral("korvan");
  QString user;  // empty: the operating-system user's name
  // The schema holding the company's tables, so one server database can hold
  // several companies.
  QString schema = QStringLiteral("public");

  bool Used() const {
    return engine.compare(QLatin1String(kPostgresEngine), Qt::CaseInsensitive) == 0;
  }
  // "user@host:port/database (schema)", without the password, for messages.
  QString Description() const;

  // Takes the server from postgresql://user[:password]@host[:port]/database
  // [?schema=name] and the password into *password; false with the reason in
  // *error (never naming the password), leaving everything as it was.
  bool SetUrl(const QString& url, QString* password, QString* error);

  // Reads appDir/Korvan.ini; keys that are absent keep their defaults.
  static ServerSettings Load(const QString& appDir);
  // Writes the keys, with the password into Database/Password; a file that
  // then holds a password for a server is made readable by its owner only.
  bool Save(const QString& appDir, const QString& password) const;
  // Makes an existing Korvan.ini that holds a server password readable by its
  // owner only; true when nothing else can read it afterwards.
  static bool ProtectPassword(const QString& appDir);
};

namespace ServerDatabase {

// Connects db (a QPSQL connection) to the server and prepares its session
// (Sql::PrepareServerSession). False with the server's error.
bool Connect(QSqlDatabase& db, const ServerSettings& server, const QString& password,
             QSqlError* error);

// Creates the company's tables, default rows and functions in the schema
// (the schema too when missing), all in one transaction; a schema that holds
// them already is left alone (*created false).
bool InstallCompany(const ServerSettings& server, const QString& password, bool* created,
                    QString* error);

// Opens a further connection named name to dm's database for work on another
// thread (read-only on the embedded file), set up like the program's own. The
// caller closes and removes it.
bool OpenWorkerConnection(const Database& dm, const QString& name, QString* error);

}  // namespace ServerDatabase

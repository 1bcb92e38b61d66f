/*
 * Sets up a company's data so the program can start: the DB/ folder with its SQLite files and
 * default files, the settings file and, where the settings name a PostgreSQL server, the schema
 * and tables there. Install runs the steps in order; each looks for its result first and keeps
 * what it finds, so running it again fills only gaps. The embedded file and the server share
 * ExecAll and InsertMainRows and so start with the same rows and schema version. New database
 * files and a new DB/ are built under a temporary name and renamed when complete.
 */
#include "datastore/Installer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>

#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Backup.h"
#include "datastore/Schema.h"
#include "datastore/ServerDatabase.h"
#include "datastore/SqlEngine.h"
#include "datastore/Transaction.h"

namespace {

// Owns a private connection to a file being built and drops it on every path.
class BuildConnection {
 public:
  // The random name keeps two builds in one process from sharing a connection. A failed open() is
  // not reported here: BuildDatabase asks isOpen() and reads lastError().
  explicit BuildConnection(const QString& path)
      : name_(QStringLiteral("install-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
    db.open();
  }
  // The inner block ends the local handle before removeDatabase, which expects no QSqlDatabase
  // copy of that name to be alive any more.
  ~BuildConnection() {
    {
      auto db = QSqlDatabase::database(name_, false);
      if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

 private:
  QString name_;
};

// Stops at the first statement that fails and leaves the rollback to the caller, who must have
// opened the transaction. error must not be null.
bool ExecAll(QSqlDatabase db, const QStringList& statements, QString* error) {
  QSqlQuery q(db);
  for (const QString& s : statements) {
    if (!q.exec(s)) {
      *error = q.lastError().text() + QStringLiteral(" in: ") + s.left(80);
      return false;
    }
  }
  return true;
}

bool InsertDefaultRows(QSqlDatabase db, QString* error) {
  QSqlQuery q(db);
  // The one parameter row, with the program's defaults.
  if (!q.exec(QStringLiteral(
          "INSERT INTO TPara (EntName, EntAddress, EntTele, SysTitle, ContractTitle, GetBillID, "
          "GGPGL, SHHintDays, DQHintDays, SKHintDays, FKHintDays, ChgHintDays, GGPShowMapType, "
          "MapVer, BZFontColor, BZBackColor, YXClass, LogPass, LastBakDate, ClientVer) VALUES "
          "('', '', '', 'Tarvex管理系统', '广告发布合同', 'C[YYYY][MM][DD][IIII]', 0, 10, 10, 10, "
          "10, 10, 0, 0, 0, 16777215, 'A级\nB级\nC级', '', 0, '" KORVAN_VERSION "')"))) {
    *error = q.lastError().text();
    return false;
  }
  QStringList cols, vals;
  // Three columns for each custom field, names and values in step: i = 1 gives ShowField1,
  // FieldName1, FieldWidth1 with 0, '自定义1', '66'.
  for (int i = 1; i <= Schema::kCustomColumns; ++i) {
    cols << QStringLiteral("ShowField%1").arg(i) << QStringLiteral("FieldName%1").arg(i)
         << QStringLiteral("FieldWidth%1").arg(i);
    vals << QStringLiteral("0") << QStringLiteral("'自定义%1'").arg(i) << QStringLiteral("'66'");
  }
  if (!q.exec(QStringLiteral("INSERT INTO TSelfDataField (%1) VALUES (%2)")
                  .arg(cols.join(u','), vals.join(u',')))) {
    *error = q.lastError().text();
    return false;
  }
  // The department goes in first because the employee row takes its ID through max(ID); in a newly
  // made table that is the row just inserted.
  if (!q.exec(QStringLiteral("INSERT INTO TDepart (DepartName) VALUES ('管理部')")) ||
      !q.exec(QStringLiteral(
          "INSERT INTO TEmployee (Name, Code, Sex, WorkStu, IsSystemUser, DepartID) VALUES "
          "('系统管理员', 'admin', 0, 1, 1, (SELECT max(ID) FROM TDepart))"))) {
    *error = q.lastError().text();
    return false;
  }
  return true;
}

// Reads one of the area lists (tab-separated, header line first).
QList<QStringList> ReadTsv(const QString& resource) {
  // An unreadable resource gives an empty list, which InsertAreas treats as an error. Splitting
  // keeps empty fields, so a blank value still counts as a column.
  QList<QStringList> rows;
  QFile f(resource);
  if (!f.open(QIODevice::ReadOnly)) return rows;
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  in.readLine();
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (!line.isEmpty()) rows << line.split(u'\t');
  }
  return rows;
}

bool InsertAreas(QSqlDatabase db, QString* error) {
  struct Table {
    const char* resource;
    const char* insert;
    int columns;
  };
  const Table tables[] = {
      {":/areas/provinces.tsv", "INSERT INTO TCustprovince (provinceID, province) VALUES (?,?)", 2},
      {":/areas/cities.tsv", "INSERT INTO TCustcity (id, cityID, city, father) VALUES (?,?,?,?)",
       4},
      {":/areas/areas.tsv", "INSERT INTO TCustarea (id, area, father) VALUES (?,?,?)", 3},
  };
  QSqlQuery q(db);
  for (const Table& t : tables) {
    const auto rows = ReadTsv(QString::fromLatin1(t.resource));
    if (rows.isEmpty()) {
      *error = QStringLiteral("area list missing: ") + QString::fromLatin1(t.resource);
      return false;
    }
    // Prepared once per list and run again for each row with new values bound by position.
    q.prepare(QString::fromLatin1(t.insert));
    for (const QStringList& row : rows) {
      // Checked before row[i] is read below: a short row would be indexed past its end, and a long
      // one would silently lose fields.
      if (row.size() != t.columns) {
        *error = QStringLiteral("malformed area row: ") + row.join(u'|');
        return false;
      }
      for (int i = 0; i < t.columns; ++i) q.bindValue(i, row[i]);
      if (!q.exec()) {
        *error = q.lastError().text();
        return false;
      }
    }
  }
  return true;
}

// The version is stamped in the same transaction as the tables, so Database::CheckAndUpgrade never
// meets finished tables without it.
bool InsertMainRows(QSqlDatabase db, QString* error) {
  QSqlError e;
  if (!InsertDefaultRows(db, error)) return false;
  if (Schema::SetFileVersion(db, Schema::CurrentVersion(), &e)) return true;
  *error = e.text();
  return false;
}

// Builds the file beside its final name and renames it into place only when it
// is complete, so an interrupted installation never leaves a half-made database.
bool BuildDatabase(const QString& path, const QStringList& statements,
                   bool (*fill)(QSqlDatabase, QString*), QString* error) {
  const QString part = path + QStringLiteral(".part");
  // A leftover from an interrupted run would be opened as it is, and the CREATE statements would
  // then run against its old contents.
  QFile::remove(part);
  bool ok = false;
  {
    // The block closes the connection before the rename, since Windows does not rename a file that
    // is still open. db is declared after conn and so destroyed first, leaving no handle when conn
    // removes the connection.
    BuildConnection conn(part);
    QSqlDatabase db = conn.db();
    if (!db.isOpen()) {
      *error = db.lastError().text();
    } else {
      db.transaction();
      // Tables and rows share one transaction, which also spares SQLite a disk sync for each
      // inserted row. fill runs only when all statements succeeded.
      ok = ExecAll(db, statements, error) && fill(db, error);
      ok = ok ? db.commit() : (db.rollback(), false);
    }
  }
  // QFile::rename does not replace an existing file: if path has appeared meanwhile, this fails,
  // the .part file is removed and the other file stays.
  if (ok && !QFile::rename(part, path)) {
    *error = QStringLiteral("cannot rename ") + part;
    ok = false;
  }
  if (!ok) QFile::remove(part);
  return ok;
}

// Copies the default files below the resource folder sub ("" for all) into
// target, keeping what is there.
bool CopyDefaultFiles(const QString& sub, const QString& targetDir, QString* error) {
  const QString root = Installer::DefaultFilesRoot() + (sub.isEmpty() ? QString() : u'/' + sub);
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    // The path below root, without the slash: with sub "DB", a source of root + "/a/b.txt" gives
    // "a/b.txt", and the subfolder a is made in targetDir.
    const QString relative = source.mid(root.size() + 1);
    const QString target = QDir(targetDir).filePath(relative);
    if (QFileInfo::exists(target)) continue;
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(source, target)) {
      *error = QStringLiteral("cannot write ") + target;
      return false;
    }
    // Files copied out of Qt resources arrive read-only; without this the user could neither edit
    // nor overwrite them.
    QFile::setPermissions(
        target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  return true;
}

// Makes DB/FJImage, the database files and the default files of DB/ in
// dbDir, keeping whatever is there. With a server database the folder still
// holds the attachments, the area file and the layouts.
bool FillDbFolder(const QString& dbDir, bool embedded, Installer::Result* r) {
  // mkpath creates missing parents too, so this also makes dbDir itself.
  if (!QDir().mkpath(QDir(dbDir).filePath(QStringLiteral("FJImage")))) {
    r->error = QStringLiteral("cannot create ") + QDir::toNativeSeparators(dbDir);
    return false;
  }
  const QString mainPath = QDir(dbDir).filePath(QStringLiteral("ZYDB.dat"));
  if (embedded && !QFileInfo::exists(mainPath)) {
    if (!BuildDatabase(mainPath, Schema::MainDatabaseStatements(), InsertMainRows, &r->error))
      return false;
    r->createdMainDatabase = true;
  }
  const QString areaPath = QDir(dbDir).filePath(QStringLiteral("ZYDBSS.dat"));
  if (!QFileInfo::exists(areaPath)) {
    if (!BuildDatabase(areaPath, Schema::AreaDatabaseStatements(), InsertAreas, &r->error))
      return false;
    r->createdAreaDatabase = true;
  }
  return CopyDefaultFiles(QStringLiteral("DB"), dbDir, &r->error);
}

// Builds a complete DB/ in a temporary folder beside it and renames it into
// place. Another program that installed DB/ meanwhile wins; then nothing of
// this one's work is kept.
bool InstallDbFolder(const QString& appDir, bool embedded, Installer::Result* r) {
  const QString dbDir = AppFolder::DbDir(appDir);
  // Beside DB/ so that the rename stays within one folder. The random part keeps two programs
  // installing at once out of each other's files.
  const QString staging =
      dbDir + QStringLiteral(".install-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
  // Collected apart from r, so that a build that loses the race to another program does not report
  // its discarded files as created.
  Installer::Result built;
  const bool ok = FillDbFolder(staging, embedded, &built);
  if (ok && QDir().rename(staging, dbDir)) {
    r->createdDbFolder = true;
    r->createdMainDatabase = built.createdMainDatabase;
    r->createdAreaDatabase = built.createdAreaDatabase;
    // Staging folders of earlier starts that were interrupted.
    const QDir app(appDir);
    for (const QString& stale : app.entryList({QStringLiteral("DB.install-*")}, QDir::Dirs))
      QDir(app.filePath(stale)).removeRecursively();
    return true;
  }
  QDir(staging).removeRecursively();
  if (!ok) {
    r->error = built.error;
    return false;
  }
  // The build succeeded but the rename did not, and DB/ is there: another program installed it
  // first. That counts as success, with the created flags left false.
  if (QFileInfo(dbDir).isDir()) return true;
  r->error = QStringLiteral("cannot create ") + QDir::toNativeSeparators(dbDir);
  return false;
}

bool BuildOnServer(QSqlDatabase& db, const ServerSettings& server, const QString& password,
                   bool* created, QString* error) {
  QSqlError e;
  // A schema name cannot be a bound parameter and is pasted into CREATE SCHEMA below, so only a
  // plain name may pass.
  if (!Sql::IsPlainName(server.schema)) {
    *error = QStringLiteral("invalid schema name: ") + server.schema;
    return false;
  }
  // The schema goes onto the search path only once it exists.
  ServerSettings publicFirst = server;
  publicFirst.schema = QStringLiteral("public");
  if (!ServerDatabase::Connect(db, publicFirst, password, &e)) {
    *error = e.text();
    return false;
  }
  QSqlQuery q(db);
  // An existing schema is asked for first: "if not exists" alone has the
  // server print a notice on every run of korvanctl.
  if (!q.prepare(QStringLiteral("select count(*) from pg_namespace where nspname = ?"))) {
    *error = q.lastError().text();
    return false;
  }
  q.addBindValue(server.schema);
  if (!q.exec() || !q.next()) {
    *error = q.lastError().text();
    return false;
  }
  const bool schemaExists = q.value(0).toInt() > 0;
  q.finish();
  // "IF NOT EXISTS" still matters here: another program may have created the schema since the
  // count.
  if (!schemaExists &&
      !q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"%1\"").arg(server.schema))) {
    *error = q.lastError().text();
    return false;
  }
  // Must come before the lock and the table count: the lock's key is the hash of current_schema(),
  // which has to be the company's schema by then.
  if (!Sql::PrepareServerSession(db, server.schema, &e)) {
    *error = e.text();
    return false;
  }
  // The advisory lock taken below lasts until this transaction ends, so looking for the tables and
  // creating them cannot interleave with another installer.
  Transaction t(db);
  if (!t.Started()) {
    *error = t.Error();
    return false;
  }
  // Two programs installing at once: the second waits here and then finds the
  // tables.
  if (!q.exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(current_schema()))")) ||
      !q.prepare(Sql::TableCountQuery(db))) {
    *error = q.lastError().text();
    return false;
  }
  q.addBindValue(QStringLiteral("TPara"));
  if (!q.exec() || !q.next()) {
    *error = q.lastError().text();
    return false;
  }
  // The company is already there: the commit only ends the transaction and releases the lock, and
  // *created stays false.
  if (q.value(0).toInt() > 0) return t.Commit();
  if (!ExecAll(db, Sql::ServerSchemaStatements(server.schema), error) || !InsertMainRows(db, error))
    return false;
  if (!t.Commit()) {
    *error = t.Error();
    return false;
  }
  *created = true;
  return true;
}

}  // namespace

// Uses a connection of its own under a random name. BuildOnServer's queries are gone when it
// returns, and db ends with the block, so removeDatabase finds nothing still using the connection.
bool ServerDatabase::InstallCompany(const ServerSettings& server, const QString& password,
                                    bool* created, QString* error) {
  *created = false;
  const QString name = QStringLiteral("install-") + QUuid::createUuid().toString(QUuid::Id128);
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    ok = BuildOnServer(db, server, password, created, error);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return ok;
}

namespace Installer {

Result Install(const QString& appDir) {
  Result r;
  if (!QDir().mkpath(appDir)) {
    r.ok = false;
    r.error = QStringLiteral("cannot create ") + QDir::toNativeSeparators(appDir);
    return r;
  }
  const QString dbDir = AppFolder::DbDir(appDir);
  // Has to run before DB/ is looked for: otherwise a folder set aside by a cut-off restore would
  // count as missing and an empty one would be installed.
  Backup::RecoverInterruptedSwap(appDir);
  const bool hadDbFolder = QFileInfo::exists(dbDir);
  const ServerSettings server = ServerSettings::Load(appDir);
  const bool embedded = !server.Used();
  // FillDbFolder runs even after a fresh InstallDbFolder: it then finds everything in place, but
  // it completes an older DB/ or one that another program installed. The last copy covers the
  // whole application folder and skips the DB/ files already there.
  r.ok = (hadDbFolder ? true : InstallDbFolder(appDir, embedded, &r)) &&
         FillDbFolder(dbDir, embedded, &r) && CopyDefaultFiles(QString(), appDir, &r.error);
  if (!r.ok) return r;
  // Existing settings are never overwritten; only a folder without the file gets the defaults.
  if (!QFileInfo::exists(QDir(appDir).filePath(AppSettings::FileName()))) {
    const AppSettings defaults;
    defaults.Save(appDir);
    ServerSettings().Save(appDir, defaults.databasePassword);
  }
  // Comes last, so a server that cannot be reached still leaves the local folder and settings in
  // place for the next try. createdMainDatabase then means that the server's tables were created.
  if (!embedded)
    r.ok = ServerDatabase::InstallCompany(server, AppSettings::Load(appDir).databasePassword,
                                          &r.createdMainDatabase, &r.error);
  return r;
}

}  // namespace Installer

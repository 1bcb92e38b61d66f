#include "datastore/Backup.h"

#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/Schema.h"
#include "datastore/ServerDatabase.h"
#include "datastore/SqlDialect.h"
#include "datastore/ZipArchive.h"

namespace Backup {

namespace {

const QString kMainFile = QStringLiteral("ZYDB.dat");
const QString kAreaFile = QStringLiteral("ZYDBSS.dat");
constexpr int kMaxEntries = 200000;
constexpr qint64 kMaxEntryBytes = 16LL * 1024 * 1024 * 1024;
// Limits the sum of the sizes an archive declares; PrepareRestore tests it before it unpacks
// anything.
constexpr qint64 kMaxTotalBytes = 64LL * 1024 * 1024 * 1024;

// A private connection to one SQLite file, dropped on every path.
class FileConnection {
 public:
  // Qt keeps connections in a global table by name, so a fresh UUID stops two of these from
  // replacing each other. A failed open is not reported here: callers see it through isOpen() or a
  // failing statement.
  FileConnection(const QString& path, bool readOnly)
      : name_(QStringLiteral("backup-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    db.setDatabaseName(Sql::FileUri(path, readOnly ? QStringLiteral("ro") : QStringLiteral("rw")));
    db.open();
  }
  ~FileConnection() {
    {
      // The inner block ends this handle's life before removeDatabase, which needs the connection
      // to be unreferenced. For the same reason a QSqlQuery must be declared after its
      // FileConnection, so that it is destroyed first.
      auto db = QSqlDatabase::database(name_, false);
      if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }

 private:
  QString name_;
};

// Binds params by position to the question marks in sql. The error pointer must not be null; it is
// written on failure and left alone on success.
bool Exec(QSqlDatabase db, const QString& sql, const QVariantList& params, QString* error) {
  QSqlQuery q(db);
  if (!q.prepare(sql)) {
    *error = q.lastError().text();
    return false;
  }
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  if (q.exec()) return true;
  *error = q.lastError().text();
  return false;
}

// A consistent copy of a database that may be in use (SQLite's VACUUM INTO).
bool Snapshot(const QString& source, const QString& target, QString* error) {
  FileConnection conn(source, true);
  if (!conn.Db().isOpen()) {
    *error = source + QStringLiteral(": ") + conn.Db().lastError().text();
    return false;
  }
  // SQLite refuses a target that already exists with content, so callers pass a path in a fresh
  // folder. The source connection is read-only.
  return Exec(conn.Db(), QStringLiteral("VACUUM INTO ?"), {target}, error);
}

// Files of a database beside it that are no data of their own.
bool IsDatabaseCompanion(const QString& name) {
  for (const QString& db : {kMainFile, kAreaFile})
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
      if (name.compare(db + QLatin1String(suffix), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Pictures and packed files gain nothing from deflating them again. The
// fastest deflate level halves the time of a backup against the default level
// for an archive about 15 % larger: a backup the user waits for is taken more
// often.
int CompressionFor(const QString& name) {
  // The last suffix decides, in lower case: "scan.JPG" and "a.tar.gz" are stored as they are (0),
  // "notes.txt" gets level 1.
  static const QStringList packed = {"jpg", "jpeg", "png",  "gif",  "webp", "zip", "rar",
                                     "7z",  "gz",   "bz2",  "xz",   "mp4",  "mp3", "avi",
                                     "mov", "docx", "xlsx", "pptx", "ggbk"};
  return packed.contains(QFileInfo(name).suffix().toLower()) ? 0 : 1;
}

bool SyncFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // fsync flushes the file's data whichever handle wrote it, so a read-only handle is enough here.
  return ::fsync(f.handle()) == 0;
}

bool StartsAsSqlite(const QString& path) {
  QFile f(path);
  // The explicit length keeps the terminating zero byte in the comparison. A file shorter than 16
  // bytes compares unequal and gives false.
  return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The restored main database: SQLite, intact, with its parameter row, and a
// schema this program can open or bring up to date.
bool CheckMainDatabase(const QString& path, QString* error) {
  // SQLite opens a zero-length file as an empty database, so the header is tested before the
  // connection is made.
  if (!StartsAsSqlite(path)) {
    *error = QStringLiteral("备份中的数据库不是本系统的数据库文件");
    return false;
  }
  FileConnection conn(path, true);
  QSqlQuery q(conn.Db());
  if (!conn.Db().isOpen() || !q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next()) {
    *error = QStringLiteral("备份中的数据库无法读取：") + conn.Db().lastError().text() +
             q.lastError().text();
    return false;
  }
  if (q.value(0).toString() != QLatin1String("ok")) {
    *error = QStringLiteral("备份中的数据库已损坏：") + q.value(0).toString();
    return false;
  }
  if (!q.exec(QStringLiteral("select count(*) from TPara")) || !q.next() ||
      q.value(0).toInt() < 1) {
    *error = QStringLiteral("备份中的数据库没有参数表数据，不是本系统的备份");
    return false;
  }
  q.finish();
  const int version = Schema::FileVersion(conn.Db());
  if (version < 0) {
    *error = QStringLiteral("备份中的数据库无法读取版本");
    return false;
  }
  if (version > Schema::CurrentVersion()) {
    *error = QStringLiteral(
                 "备份来自更新版本的程序（数据库版本%1，本程序最高支持%2），"
                 "请先升级本程序再还原")
                 .arg(version)
                 .arg(Schema::CurrentVersion());
    return false;
  }
  return true;
}

bool CheckAreaDatabase(const QString& path, QString* error) {
  FileConnection conn(path, true);
  QSqlQuery q(conn.Db());
  // quick_check skips comparing indexes with their tables, which makes it faster than the
  // integrity_check used on the main database. No parameter row or version is asked for here.
  if (StartsAsSqlite(path) && conn.Db().isOpen() && q.exec(QStringLiteral("PRAGMA quick_check")) &&
      q.next() && q.value(0).toString() == QLatin1String("ok"))
    return true;
  *error = QStringLiteral("备份中的地区数据文件已损坏");
  return false;
}

void Report(const Progress& progress, int percent, const QString& step) {
  if (progress) progress(percent, step);
}

}  // namespace

QString ServerBackupNote(const QString& appDir) {
  const ServerSettings server = ServerSettings::Load(appDir);
  if (!server.Used()) return {};
  return QStringLiteral(
             "本公司的数据保存在数据库服务器 %1 上，不在本机的数据文件中，不能在这里备份。\n"
             "请由服务器管理员用 pg_dump 备份服务器上的数据。")
      .arg(server.Description());
}

QString ServerRestoreNote(const QString& appDir) {
  const ServerSettings server = ServerSettings::Load(appDir);
  if (!server.Used()) return {};
  return QStringLiteral(
             "本公司的数据保存在数据库服务器 %1 上，备份文件不能还原到服务器，当前数据没有改动。\n"
             "请由服务器管理员用 pg_restore 还原服务器上的数据。")
      .arg(server.Description());
}

QString ProposedPath(const QString& appDir, const QDate& day) {
  // 5 March 2024 gives Bak/20240305.GGBK. A second backup on that day proposes the same name, and
  // Create then replaces the first.
  return QDir(appDir).filePath(QStringLiteral("Bak/") + day.toString(QStringLiteral("yyyyMMdd")) +
                               QStringLiteral(".GGBK"));
}

Result Create(const QString& appDir, const QString& archivePath, double backupDay,
              const Progress& progress) {
  Result r;
  r.archive = archivePath;
  r.error = ServerBackupNote(appDir);
  if (!r.error.isEmpty()) return r;
  const QString dbDir = AppFolder::DbDir(appDir);
  const QString targetDir = QFileInfo(archivePath).absolutePath();
  // An archive inside DB/ would be packed into itself and every later backup.
  const QString inside = QDir(dbDir).relativeFilePath(targetDir);
  if (inside == QLatin1String(".") || !inside.startsWith(QLatin1String(".."))) {
    r.error = QStringLiteral("备份文件不能保存在数据文件夹DB中，请选择其他位置");
    return r;
  }
  if (!QDir().mkpath(targetDir)) {
    r.error = QStringLiteral("无法创建文件夹 ") + targetDir;
    return r;
  }
  QTemporaryDir work(QDir(targetDir).filePath(QStringLiteral(".korvan-backup-XXXXXX")));
  if (!work.isValid()) {
    r.error = QStringLiteral("无法在 %1 写入临时文件").arg(targetDir);
    return r;
  }

  Report(progress, 0, QStringLiteral("正在复制数据库……"));
  const QString mainCopy = work.filePath(kMainFile);
  if (!Snapshot(AppFolder::MainDatabasePath(appDir), mainCopy, &r.error)) return r;
  {
    // The archive carries the date of its own backup.
    FileConnection copy(mainCopy, false);
    if (!Exec(copy.Db(), QStringLiteral("update TPara set LastBakDate = ?"), {backupDay}, &r.error))
      return r;
  }
  QString areaCopy;
  if (QFileInfo::exists(AppFolder::AreaDatabasePath(appDir))) {
    areaCopy = work.filePath(kAreaFile);
    if (!Snapshot(AppFolder::AreaDatabasePath(appDir), areaCopy, &r.error)) return r;
  }
  Report(progress, 10, QStringLiteral("正在压缩数据文件……"));

  const QString part = work.filePath(QStringLiteral("archive.part"));
  ZipWriter zip;
  if (!zip.Create(part, &r.error)) return r;
  QStringList entries;
  auto add = [&](const QString& name, const QString& source) {
    entries << name;
    r.bytes += QFileInfo(source).size();
    return zip.AddFile(name, source, CompressionFor(name), &r.error);
  };
  if (!add(kMainFile, mainCopy) || (!areaCopy.isEmpty() && !add(kAreaFile, areaCopy))) return r;
  const QDir db(dbDir);
  QDirIterator it(dbDir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = db.relativeFilePath(path);
    const QFileInfo info = it.fileInfo();
    if (info.isSymLink()) continue;  // a link could lead anywhere on the machine
    if (info.isDir()) {
      entries << name + u'/';
      if (!zip.AddDirectory(name + u'/', &r.error)) return r;
    } else if (!(IsDatabaseCompanion(name) && !name.contains(u'/'))) {
      if (!add(name, path)) return r;
    }
  }
  if (!zip.Close([&](double done) { Report(progress, 10 + static_cast<int>(done * 70), {}); },
                 &r.error))
    return r;

  // Read everything back: a damaged archive is found now, not on the day of
  // the restore.
  Report(progress, 80, QStringLiteral("正在校验备份文件……"));
  ZipReader check;
  if (!check.Open(part, kMaxEntries, &r.error)) return r;
  if (check.Entries().size() != entries.size()) {
    r.error = QStringLiteral("备份文件校验失败：条目数不符");
    return r;
  }
  for (int i = 0; i < check.Entries().size(); ++i) {
    if (check.Entries()[i].isDirectory) continue;
    if (!check.Read(
            i, kMaxEntryBytes, [](const char*, qint64) { return true; }, &r.error))
      return r;
    Report(progress, 80 + 18 * (i + 1) / static_cast<int>(check.Entries().size()), {});
  }
  check.Close();
  if (!SyncFile(part)) {
    r.error = QStringLiteral("备份文件无法写入磁盘");
    return r;
  }
  // rename() replaces an older file of that name in one step.
  if (std::rename(QFile::encodeName(part).constData(),
                  QFile::encodeName(archivePath).constData()) != 0) {
    r.error = QStringLiteral("无法写入 ") + archivePath;
    return r;
  }
  r.files = static_cast<int>(entries.size());
  r.ok = true;
  Report(progress, 100, QStringLiteral("备份完成"));
  return r;
}

bool RecordBackupDate(Database& db, double backupDay, QString* error) {
  // There is no where clause, so the date goes into whatever rows TPara holds.
  return db.Execute(QStringLiteral("update TPara set LastBakDate = ?"), {backupDay}, error);
}

Result PrepareRestore(const QString& appDir, const QString& archivePath, const Progress& progress) {
  Result r;
  r.archive = archivePath;
  r.error = ServerRestoreNote(appDir);
  if (!r.error.isEmpty()) return r;
  Report(progress, 0, QStringLiteral("正在检查备份文件……"));
  ZipReader zip;
  QString reason;
  if (!zip.Open(archivePath, kMaxEntries, &reason)) {
    r.error = QStringLiteral("不是有效的备份文件：") + reason;
    return r;
  }
  qint64 declared = 0;
  int mainEntry = -1;
  for (int i = 0; i < zip.Entries().size(); ++i) {
    const ZipReader::Entry& e = zip.Entries()[i];
    if (!IsSafeEntryName(e.name) || e.isLink) {
      r.error = QStringLiteral("备份文件中含有不安全的路径：") + e.name;
      return r;
    }
    if (e.size < 0 || e.size > kMaxEntryBytes || (declared += e.size) > kMaxTotalBytes) {
      r.error = QStringLiteral("备份文件中的文件过大：") + e.name;
      return r;
    }
    if (e.name == kMainFile) mainEntry = i;
  }
  if (mainEntry < 0) {
    r.error = QStringLiteral("备份文件中没有数据库文件 ") + kMainFile;
    return r;
  }

  // Beside DB/, so that the swap is a rename on the same disk.
  const QString staged = QDir(appDir).filePath(QStringLiteral("DB.restore-") +
                                               QUuid::createUuid().toString(QUuid::Id128).left(12));
  if (!QDir().mkpath(staged)) {
    r.error = QStringLiteral("无法创建文件夹 ") + staged;
    return r;
  }
  auto fail = [&](const QString& error) {
    DiscardStaged(staged);
    r.error = error;
    return r;
  };
  const QDir target(staged);
  for (int i = 0; i < zip.Entries().size(); ++i) {
    const ZipReader::Entry& e = zip.Entries()[i];
    const QString path = target.filePath(e.name);
    if (e.isDirectory) {
      if (!QDir().mkpath(path)) return fail(QStringLiteral("无法创建文件夹 ") + path);
      continue;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
      return fail(QStringLiteral("无法创建文件夹 ") + QFileInfo(path).absolutePath());
    // An entry that unpacks to more than it declares is cut off and refused.
    if (!zip.Extract(i, path, e.size, &reason))
      return fail(QStringLiteral("备份文件已损坏：") + reason);
    r.bytes += e.size;
    ++r.files;
    Report(progress, 5 + 80 * (i + 1) / static_cast<int>(zip.Entries().size()), {});
  }

  Report(progress, 85, QStringLiteral("正在检查数据库……"));
  if (!CheckMainDatabase(target.filePath(kMainFile), &reason)) return fail(reason);
  const QString area = target.filePath(kAreaFile);
  if (QFileInfo::exists(area)) {
    if (!CheckAreaDatabase(area, &reason)) return fail(reason);
  } else if (QFileInfo::exists(AppFolder::AreaDatabasePath(appDir))) {
    // An archive without the area list keeps the installed one.
    if (!Snapshot(AppFolder::AreaDatabasePath(appDir), area, &reason)) return fail(reason);
  }
  r.staged = staged;
  r.ok = true;
  Report(progress, 100, QStringLiteral("检查完成"));
  return r;
}

// Database connections must be closed before this call, since an open one would go on using the
// files that are moved away and deleted. On failure the staged folder is not removed here.
bool SwapIn(const QString& appDir, const QString& staged, QString* error) {
  const QString dbDir = AppFolder::DbDir(appDir);
  const QString previous =
      dbDir + QStringLiteral(".previous-") +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
  const bool hadDb = QFileInfo::exists(dbDir);
  // A folder cannot be renamed onto one that has content, so the current DB has to step aside
  // first.
  if (hadDb && !QDir().rename(dbDir, previous)) {
    *error = QStringLiteral("无法移开当前的数据文件夹 ") + dbDir;
    return false;
  }
  if (!QDir().rename(staged, dbDir)) {
    // Puts the old data back, so a failed exchange leaves the program with the database it had.
    if (hadDb) QDir().rename(previous, dbDir);
    *error = QStringLiteral("无法放入还原的数据文件夹 ") + dbDir;
    return false;
  }
  // The old data goes last, once the new folder is in place. A failed removal leaves a leftover
  // folder but does not fail the restore.
  if (hadDb) QDir(previous).removeRecursively();
  return true;
}

bool RecoverInterruptedSwap(const QString& appDir) {
  const QString dbDir = AppFolder::DbDir(appDir);
  // An existing DB folder ends the call at once, so this has to run before anything creates DB
  // anew.
  if (QFileInfo::exists(dbDir)) return false;
  const QDir app(appDir);
  // The newest folder set aside that still holds its database; the names end
  // in the time they were set aside.
  const QStringList previous =
      app.entryList({QFileInfo(dbDir).fileName() + QStringLiteral(".previous-*")}, QDir::Dirs,
                    QDir::Name | QDir::Reversed);
  const QString database = QFileInfo(AppFolder::MainDatabasePath(appDir)).fileName();
  for (const QString& name : previous) {
    const QString path = app.filePath(name);
    // A folder whose database file is gone, as after a removal that was cut short, is passed over
    // for the next older one. The first match decides: if its rename fails, the result is false
    // and older folders are not tried.
    if (QFileInfo(QDir(path).filePath(database)).isFile()) return QDir().rename(path, dbDir);
  }
  return false;
}

void DiscardStaged(const QString& staged) {
  // An empty path would make QDir mean the current working directory, and its contents would be
  // deleted.
  if (!staged.isEmpty()) QDir(staged).removeRecursively();
}

}  // namespace Backup

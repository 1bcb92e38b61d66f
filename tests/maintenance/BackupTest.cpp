/*
 * Tests the archive work beneath the dialogs: packing the data folder, checking an archive and
 * swapping its contents in. The normal path is Backup::Create, then PrepareRestore, which checks
 * the archive and returns a staged folder, then closing the database, and last SwapIn with that
 * folder. Checksums of the files in DB/ taken before and after show that a refused archive changed
 * nothing. The last test breaks off a swap by hand and lets Installer::Install find the data
 * again.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "datastore/AppFolder.h"
#include "datastore/Backup.h"
#include "datastore/Dates.h"
#include "datastore/Installer.h"
#include "datastore/ZipArchive.h"
#include "support/TempAppFolder.h"
#include "support/TestServer.h"

namespace {

// Makes the missing parent folders first. ASSERT_TRUE needs a function returning void and leaves
// just this helper, so the calling test goes on after a failure.
void Write(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// A file that cannot be opened gives the same empty bytes as an empty one; a caller that must tell
// them apart has to check that it exists.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below a folder with a checksum of its bytes.
QStringList Snapshot(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // One entry per file, its relative path and its SHA-1, so an added, removed or altered file
    // each makes two snapshots differ.
    files << QDir(folder).relativeFilePath(path) + " " +
                 QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha1).toHex();
  }
  // The directory iterator promises no order, and the lists are compared entry by entry.
  files.sort();
  return files;
}

// A SQLite file built by statements, as a backup's database would be.
QByteArray SqliteFile(const QStringList& statements) {
  QTemporaryDir dir;
  const QString path = dir.filePath("db");
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", "backup-test-build");
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    for (const QString& s : statements) EXPECT_TRUE(q.exec(s)) << s.toStdString();
    db.close();
  }
  QSqlDatabase::removeDatabase("backup-test-build");
  return ReadAll(path);
}

// Gives -1 when the count fails, for instance because the table is missing, which keeps that apart
// from a table with 0 rows.
int Rows(const QString& file, const QString& table) {
  int rows = -1;
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", "backup-test-rows");
    db.setDatabaseName(file);
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    if (q.exec("select count(*) from " + table) && q.next()) rows = q.value(0).toInt();
  }
  QSqlDatabase::removeDatabase("backup-test-rows");
  return rows;
}

// A company on a server has no database file to pack or to swap in; its
// backup is the server's (BackupFlowTest.OnAServerCompany...).
constexpr const char* kFileOnly = "packs, checks and swaps in the embedded database file";

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Exec("insert into TGGP (GGPCode, Address) values ('G1', '学院路')");
    Write(AppFolder::AttachmentDir(folder.Path()) + "/photo.jpg", QByteArray(5000, 'j'));
    Write(AppFolder::DbDir(folder.Path()) + "/frmXZList.Txt", "编码:80\n");
    // Beside DB/ and not in it, as Create refuses a target inside the folder it packs.
    archive = QDir(folder.Path()).filePath("Bak/20250307.GGBK");
  }

  // An archive with these entries.
  QString Archive(const QString& name, const QList<QPair<QString, QByteArray>>& entries) {
    const QString path = outside.filePath(name);
    ZipWriter w;
    QString error;
    EXPECT_TRUE(w.Create(path, &error));
    // Entry names are passed on as given, so a test can build archives whose paths lead out of the
    // folder.
    for (const auto& [entry, data] : entries) EXPECT_TRUE(w.AddData(entry, data, 6, &error));
    EXPECT_TRUE(w.Close({}, &error)) << error.toStdString();
    return path;
  }

  TempAppFolder folder;
  QTemporaryDir outside;
  QString archive;
};

}  // namespace

TEST_F(BackupTest, ABackupBringsTheWholeDataFolderBack) {
  if (TestServer::Used()) GTEST_SKIP() << kFileOnly;
  int lastPercent = -1;
  bool ordered = true;
  // 45723 is the day number of 2025-03-07, counted from 1899-12-30. The callback checks that
  // progress never runs backwards; starting from -1 lets the first report be 0.
  const Backup::Result made =
      Backup::Create(folder.Path(), archive, 45723, [&](int percent, const QString&) {
        ordered = ordered && percent >= lastPercent;
        lastPercent = percent;
      });
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(lastPercent, 100);
  EXPECT_TRUE(QFile::exists(archive));
  EXPECT_EQ(folder.Value("select LastBakDate from TPara").toDouble(), 0)
      << "the caller records the date once the archive stands";
  const QStringList before = Snapshot(AppFolder::DbDir(folder.Path()));

  // Work goes on after the backup.
  folder.Exec("delete from TGGP");
  QFile::remove(AppFolder::AttachmentDir(folder.Path()) + "/photo.jpg");
  // A file made after the backup must be gone after the restore, because the folder is replaced as
  // a whole and not merged.
  Write(AppFolder::AttachmentDir(folder.Path()) + "/later.jpg", "later");

  const Backup::Result checked = Backup::PrepareRestore(folder.Path(), archive);
  ASSERT_TRUE(checked.ok) << checked.error.toStdString();
  // The swap moves the folder that holds the database file, so the connection must be closed first
  // and opened again afterwards.
  folder.Dm().Close();
  QString error;
  ASSERT_TRUE(Backup::SwapIn(folder.Path(), checked.staged, &error)) << error.toStdString();
  ASSERT_TRUE(folder.Dm().Open());
  EXPECT_EQ(folder.Value("select GGPCode from TGGP"), "G1");
  EXPECT_EQ(folder.Value("select LastBakDate from TPara").toDouble(), 45723)
      << "the archive carries the date of its own backup";
  EXPECT_FALSE(QFile::exists(AppFolder::AttachmentDir(folder.Path()) + "/later.jpg"));
  EXPECT_EQ(ReadAll(AppFolder::DbDir(folder.Path()) + "/frmXZList.Txt"), "编码:80\n");
  EXPECT_EQ(QDir(folder.Path()).entryList({"DB.*"}, QDir::Dirs), QStringList())
      << "neither the staged nor the previous folder stays behind";
  // Every other file is as it was; the databases were copied by SQLite, which
  // packs them anew.
  auto files = [](QStringList list) {
    list.removeIf([](const QString& s) { return s.startsWith("ZYDB"); });
    return list;
  };
  EXPECT_EQ(files(Snapshot(AppFolder::DbDir(folder.Path()))), files(before));
  // The area database is left out of the comparison above, so its 31 provinces are counted
  // instead.
  EXPECT_EQ(Rows(AppFolder::AreaDatabasePath(folder.Path()), "TCustprovince"), 31);
}

TEST_F(BackupTest, AFailedBackupLeavesNoFileUnderTheChosenName) {
  // Inside DB/ the archive would pack itself.
  const QString inside = AppFolder::DbDir(folder.Path()) + "/x.GGBK";
  EXPECT_FALSE(Backup::Create(folder.Path(), inside, 1).ok);
  EXPECT_FALSE(QFile::exists(inside));
  // A folder in the way of the final name.
  const QString blocked = outside.filePath("blocked.GGBK");
  // With something inside it the folder cannot simply be removed or replaced by a finished
  // archive, so the last step of Create has to fail.
  ASSERT_TRUE(QDir().mkpath(blocked + "/x"));
  const Backup::Result r = Backup::Create(folder.Path(), blocked, 1);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
  // Hidden files are listed too, so a forgotten temporary file could not escape notice; only the
  // folder made by the test may be left.
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"blocked.GGBK"})
      << "the temporary files went";
}

TEST_F(BackupTest, ABadArchiveLeavesTheCurrentDataExactlyAsTheyWere) {
  if (TestServer::Used()) GTEST_SKIP() << kFileOnly;
  ASSERT_TRUE(Backup::Create(folder.Path(), archive, 1).ok);
  const QByteArray good = ReadAll(archive);
  // The parameter table exists but has no row, which must be refused as well as a missing table.
  const QByteArray sqliteWithoutParameters = SqliteFile({"create table TPara (ClientVer text)"});
  // Has its parameter row, so the schema number of 1000 is what is left to refuse it for.
  QByteArray newer = SqliteFile({"create table TPara (ClientVer text)",
                                 "insert into TPara values ('9.0')", "pragma user_version = 1000"});
  QByteArray damaged =
      SqliteFile({"create table TPara (ClientVer text)", "insert into TPara values ('1')",
                  "create table T (x)", "insert into T values (randomblob(9000))",
                  "create index IX on T (x)"});
  // With SQLite's default page size of 4096, page 2 starts at byte 4096. Page 1 with the file
  // header stays whole, so the file still looks like a database and the damage must be found by
  // checking its contents.
  damaged.replace(4096, 16, QByteArray(16, '\x5a'));  // page 2 loses its header

  struct Case {
    const char* what;
    QString path;
    const char* reason;
  };
  Write(outside.filePath("truncated.GGBK"), good.left(good.size() / 2));
  Write(outside.filePath("text.GGBK"), "not a zip at all");
  // The archives with bad paths carry this real database, so the path is the one thing wrong with
  // them.
  const QByteArray current = ReadAll(AppFolder::MainDatabasePath(folder.Path()));
  const Case cases[] = {
      {"a truncated archive", outside.filePath("truncated.GGBK"), "不是有效的备份文件"},
      {"not a ZIP", outside.filePath("text.GGBK"), "不是有效的备份文件"},
      {"an entry leaving the folder",
       Archive("slip.GGBK", {{"ZYDB.dat", current}, {"../../evil.txt", "x"}}), "不安全的路径"},
      {"an absolute entry", Archive("abs.GGBK", {{"ZYDB.dat", current}, {"/tmp/evil.txt", "x"}}),
       "不安全的路径"},
      {"a backslash entry",
       Archive("bs.GGBK", {{"ZYDB.dat", current}, {"FJImage\\..\\..\\evil.txt", "x"}}),
       "不安全的路径"},
      {"no database", Archive("nodb.GGBK", {{"frmXZList.Txt", "x"}}), "没有数据库文件"},
      {"a database that is no SQLite file",
       Archive("garbage.GGBK", {{"ZYDB.dat", QByteArray(8192, '\x42')}}), "不是本系统的数据库文件"},
      {"a database of another program",
       Archive("other.GGBK", {{"ZYDB.dat", sqliteWithoutParameters}}), "没有参数表数据"},
      {"a database from a newer schema", Archive("newer.GGBK", {{"ZYDB.dat", newer}}), "更新版本"},
      {"a damaged database", Archive("damaged.GGBK", {{"ZYDB.dat", damaged}}), "备份中的数据库"},
  };
  const QStringList before = Snapshot(AppFolder::DbDir(folder.Path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Backup::Result r = Backup::PrepareRestore(folder.Path(), c.path);
    EXPECT_FALSE(r.ok);
    // Part of the message is compared, so each archive must be refused for its own fault and not
    // by some other check on the way.
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << r.error.toStdString();
    EXPECT_EQ(Snapshot(AppFolder::DbDir(folder.Path())), before);
    EXPECT_EQ(QDir(folder.Path()).entryList({"DB.*"}, QDir::Dirs), QStringList());
    // From a folder directly below the company's folder, "../../evil.txt" leads to the parent of
    // the company's folder, which is where this looks.
    EXPECT_FALSE(QFile::exists(QDir(folder.Path()).filePath("../evil.txt")));
  }
  EXPECT_EQ(folder.Value("select GGPCode from TGGP"), "G1");
}

// Killed halfway through the swap: DB/ set aside, the restored folder not yet
// in its place. The next start must find the company's data, not install an
// empty database over its absence.
TEST_F(BackupTest, AStartAfterASwapCutShortFindsTheDataAgain) {
  if (TestServer::Used()) GTEST_SKIP() << kFileOnly;
  const Backup::Result made = Backup::Create(folder.Path(), archive, 45723);
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  // Added after the backup, so G2 tells the live data, which have it, from the archive, which does
  // not.
  folder.Exec("insert into TGGP (GGPCode, Address) values ('G2', '文三路')");
  const Backup::Result checked = Backup::PrepareRestore(folder.Path(), archive);
  ASSERT_TRUE(checked.ok) << checked.error.toStdString();
  folder.Dm().Close();
  const QString dbDir = AppFolder::DbDir(folder.Path());
  // Does by hand the first half of a swap: DB/ now has the name of a folder set aside, and nothing
  // stands in its place.
  ASSERT_TRUE(QDir().rename(dbDir, dbDir + ".previous-20261216101500000"));
  // An older leftover whose database was already removed is no candidate.
  ASSERT_TRUE(QDir().mkpath(dbDir + ".previous-20261216101600000"));

  const Installer::Result started = Installer::Install(folder.Path());
  ASSERT_TRUE(started.ok) << started.error.toStdString();
  // False shows that the old folder was taken back; a newly installed database would have neither
  // G1 nor G2.
  EXPECT_FALSE(started.createdMainDatabase);
  ASSERT_TRUE(folder.Dm().Open());
  EXPECT_EQ(folder.Rows("select GGPCode from TGGP order by GGPCode"), (QStringList{"G1", "G2"}))
      << "the data as they were before the restore began";

  // A restore can still be run: the checked folder is where it was.
  QString error;
  // The database was opened for the check above and must be closed again before its folder is
  // swapped.
  folder.Dm().Close();
  EXPECT_TRUE(Backup::SwapIn(folder.Path(), checked.staged, &error)) << error.toStdString();
  ASSERT_TRUE(folder.Dm().Open());
  // G1 alone: the staged folder was made from the archive, which is older than G2.
  EXPECT_EQ(folder.Value("select GGPCode from TGGP"), "G1");
}

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

#include "datastore/AppFolder.h"
#include "datastore/Installer.h"
#include "datastore/Schema.h"
#include "datastore/Transaction.h"
#include "support/OrdinaryUser.h"
#include "support/TempAppFolder.h"
#include "support/TestServer.h"

using Failure = Database::OpenFailure;

namespace {

QByteArray FileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void Overwrite(const QString& path, qint64 offset, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(offset));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A second program's connection to the same file, with statements of its own.
class OtherProgram {
 public:
  explicit OtherProgram(const QString& path) {
    auto db = QSqlDatabase::addDatabase("QSQLITE", kName);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
  }
  ~OtherProgram() {
    QSqlDatabase::database(kName, false).close();
    QSqlDatabase::removeDatabase(kName);
  }
  void Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(kName, false));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
  }

 private:
  static constexpr const char* kName = "other-program";
};

}  // namespace

TEST(OpeningTest, UnusableFilesAreReportedWithTheirCause) {
  if (TestServer::Used()) GTEST_SKIP() << "the embedded file only";
  const struct {
    const char* name;
    std::function<void(const QString& path)> spoil;
    Failure failure;
    const char* says;
  } cases[] = {
      {"missing", [](const QString& p) { QFile::remove(p); }, Failure::Missing, "找不到数据库文件"},
      {"a folder in its place",
       [](const QString& p) {
         QFile::remove(p);
         QDir().mkpath(p);
       },
       Failure::NotAFile, "是一个文件夹"},
      {"zero bytes", [](const QString& p) { QFile::resize(p, 0); }, Failure::NotADatabase,
       "不是本系统的数据库"},
      {"garbage",
       [](const QString& p) {
         QFile f(p);
         f.open(QIODevice::WriteOnly | QIODevice::Truncate);
         f.write(QByteArray(10000, 'x'));
       },
       Failure::NotADatabase, "不是本系统的数据库"},
      {"truncated", [](const QString& p) { QFile::resize(p, QFileInfo(p).size() / 2); },
       Failure::Damaged, "已损坏"},
      {"a damaged page",
       [](const QString& p) {
         const qint64 middle = QFileInfo(p).size() / 2 / 4096 * 4096;
         Overwrite(p, middle, QByteArray(4096, '\x55'));
       },
       Failure::Damaged, "已损坏"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempAppFolder f;
    f.Dm().Close();
    const QString path = AppFolder::MainDatabasePath(f.Path());
    c.spoil(path);
    const QByteArray before = FileHash(path);
    EXPECT_FALSE(f.Dm().Open());
    EXPECT_FALSE(f.Dm().IsOpen());
    EXPECT_EQ(f.Dm().LastOpenFailure(), c.failure);
    const QString text = f.Dm().OpenErrorText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
    EXPECT_EQ(FileHash(path), before);  // looked at, never repaired or replaced
    // Helpers on the closed connection read as empty, never throw.
    EXPECT_EQ(f.Dm().ScalarText("select 1"), "");
  }
}

TEST(OpeningTest, FileLockedByAnotherProgramIsSaidSo) {
  if (TestServer::Used()) GTEST_SKIP() << "the embedded file only";
  TempAppFolder f;
  f.Dm().Close();
  OtherProgram other(AppFolder::MainDatabasePath(f.Path()));
  other.Exec("PRAGMA locking_mode = EXCLUSIVE");
  other.Exec("BEGIN EXCLUSIVE");
  f.Dm().SetBusyTimeoutMs(100);
  EXPECT_FALSE(f.Dm().Open());
  EXPECT_EQ(f.Dm().LastOpenFailure(), Failure::Locked);
  EXPECT_TRUE(f.Dm().OpenErrorText().contains("正被另一个程序锁定"));
  other.Exec("ROLLBACK");
}

// A file the user may only read, or in a folder that takes no journal, would
// open for reading and fail every save: it is refused at once, untouched.
TEST(OpeningTest, AFileOrFolderThatCannotBeWrittenIsSaidSo) {
  if (TestServer::Used()) GTEST_SKIP() << "the embedded file only";
  const auto kRead = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  const auto kReadWrite = kRead | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  const auto kExe = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
  const struct {
    const char* name;
    QFile::Permissions file, folder;
    bool opens;
    const char* blocked;  // "file" or "folder"
  } cases[] = {
      {"both writable", kReadWrite, kReadWrite | kExe, true, ""},
      {"a read-only file", kRead, kReadWrite | kExe, false, "file"},
      {"a read-only folder", kReadWrite, kRead | kExe, false, "folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempAppFolder f;
    f.Dm().Close();
    OrdinaryUser::OpenToEveryone(f.Path());
    const QString path = AppFolder::MainDatabasePath(f.Path());
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(path, c.file));
    ASSERT_TRUE(QFile::setPermissions(folder, c.folder));
    const QByteArray before = FileHash(path);
    {
      OrdinaryUser user;
      ASSERT_TRUE(user.Ok());
      EXPECT_EQ(f.Dm().Open(), c.opens) << f.Dm().OpenErrorText().toStdString();
      if (!c.opens) {
        EXPECT_EQ(f.Dm().LastOpenFailure(), Failure::ReadOnly);
        const QString text = f.Dm().OpenErrorText();
        EXPECT_TRUE(
            text.startsWith("数据库文件只能读，不能写入：" + QDir::toNativeSeparators(path)))
            << text.toStdString();
        const QString blocked = QString::fromUtf8(c.blocked) == "file" ? path : folder;
        EXPECT_TRUE(text.contains("不能写入的是：" + QDir::toNativeSeparators(blocked)))
            << text.toStdString();
        EXPECT_EQ(FileHash(path), before);
      }
      f.Dm().Close();
    }
    QFile::setPermissions(folder, kReadWrite | kExe);
  }
}

// Two programs on one file: while the first holds a write transaction the
// second opens and reads; its own writes wait for the lock, then say why they
// failed.
TEST(OpeningTest, SecondProgramWorksWhileAnotherWrites) {
  if (TestServer::Used()) GTEST_SKIP() << "the embedded file only";
  TempAppFolder f;
  f.Dm().Close();
  OtherProgram other(AppFolder::MainDatabasePath(f.Path()));
  other.Exec("BEGIN IMMEDIATE");
  other.Exec("insert into TDepart (DepartName) values ('写入中')");

  f.Dm().SetBusyTimeoutMs(200);
  ASSERT_TRUE(f.Dm().Open()) << f.Dm().OpenErrorText().toStdString();
  EXPECT_EQ(f.Dm().ScalarText("select count(*) from TDepart"), "1");

  QElapsedTimer waited;
  waited.start();
  {
    Transaction t(f.Dm());
    EXPECT_FALSE(t.Started());
    EXPECT_EQ(t.Error(), QString::fromUtf8(kDatabaseLocked));
  }
  EXPECT_GE(waited.elapsed(), 150);  // it waited for the lock instead of failing at once
  QString error;
  EXPECT_FALSE(f.Dm().Execute("insert into TDepart (DepartName) values ('第二个')", {}, &error));
  EXPECT_EQ(error, QString::fromUtf8(kDatabaseLocked));

  other.Exec("COMMIT");
  Transaction t(f.Dm());
  ASSERT_TRUE(t.Started());
  EXPECT_TRUE(f.Dm().Execute("insert into TDepart (DepartName) values ('第二个')"));
  EXPECT_TRUE(t.Commit());
  EXPECT_EQ(f.Dm().ScalarText("select count(*) from TDepart"), "3");
}

TEST(OpeningTest, FolderNamesWithUriCharactersOpen) {
  if (TestServer::Used()) GTEST_SKIP() << "the embedded file only";
  for (const char* name : {"a#b", "what?", "100%", "with blanks", "file:x", "年报 #1?%20"}) {
    SCOPED_TRACE(name);
    QTemporaryDir root;
    const QString appDir = QDir(root.path()).filePath(QString::fromUtf8(name));
    ASSERT_TRUE(Installer::Install(appDir).ok);
    Database dm(appDir, AppSettings::Load(appDir));
    ASSERT_TRUE(dm.Open()) << dm.OpenErrorText().toStdString();
    EXPECT_TRUE(dm.Execute("insert into TDepart (DepartName) values ('销售部')"));
    EXPECT_EQ(dm.ScalarText("select count(*) from TDepart"), "2");
    // Nothing was created beside the folder under a cut-off name.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QString::fromUtf8(name)}));
  }
}

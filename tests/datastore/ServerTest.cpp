// The PostgreSQL engine: its settings, how opening a server fails, and moving
// a company from its file to a server. The cases that need a server run in the
// "-pg" set (TestServer::Used) and skip in the other.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>

#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Installer.h"
#include "datastore/RowWriter.h"
#include "datastore/ServerCopy.h"
#include "datastore/ServerDatabase.h"
#include "support/TempAppFolder.h"
#include "support/TestServer.h"

TEST(ServerTest, AddressesAreReadIntoTheSettings) {
  const struct {
    const char* url;
    bool ok;
    const char* host;
    const char* port;
    const char* database;
    const char* user;
    const char* password;
    const char* schema;
  } cases[] = {
      {"postgresql://sales@db.example:6543/korvan", true, "db.example", "6543", "korvan", "sales",
       "", "public"},
      {"postgres://sales:s%40cret@db.example/korvan?schema=north", true, "db.example", "5432",
       "korvan", "sales", "s@cret", "north"},
      {"postgresql:///korvan", true, "localhost", "5432", "korvan", "", "", "public"},
      {"postgresql://db.example/", false, "", "", "", "", "", ""},
      {"mysql://db.example/korvan", false, "", "", "", "", "", ""},
      {"postgresql://db.example/korvan?schema=a;drop", false, "", "", "", "", "", ""},
      {"not an address", false, "", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    ServerSettings s;
    QString password, error;
    EXPECT_EQ(s.SetUrl(QString::fromUtf8(c.url), &password, &error), c.ok);
    if (!c.ok) {
      EXPECT_FALSE(error.isEmpty());
      EXPECT_FALSE(s.Used());  // a refused address changes nothing
      continue;
    }
    EXPECT_TRUE(s.Used());
    EXPECT_EQ(s.host, c.host);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.database, c.database);
    EXPECT_EQ(s.user, c.user);
    EXPECT_EQ(password, c.password);
    EXPECT_EQ(s.schema, c.schema);
    EXPECT_FALSE(s.Description().contains(QStringLiteral("cret")));
  }
}

TEST(ServerTest, SettingsFileWithAServerPasswordIsReadableByItsOwnerOnly) {
  QTemporaryDir dir;
  ServerSettings s;
  QString password, error;
  ASSERT_TRUE(s.SetUrl("postgresql://sales:secret@127.0.0.1:1/korvan", &password, &error));
  ASSERT_TRUE(AppSettings().Save(dir.path()));
  const QString path = QDir(dir.path()).filePath(AppSettings::FileName());
  const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther;
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  ASSERT_TRUE(s.Save(dir.path(), password));
  EXPECT_FALSE(QFile::permissions(path) & others);
  EXPECT_EQ(AppSettings::Load(dir.path()).databasePassword, "secret");
  EXPECT_TRUE(ServerSettings::Load(dir.path()).Used());

  // A file widened by hand is narrowed again when a program opens the company
  // (here it fails to: nothing listens on port 1).
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  Database dm(dir.path(), AppSettings::Load(dir.path()));
  EXPECT_FALSE(dm.Open());
  EXPECT_FALSE(QFile::permissions(path) & others);
}

TEST(ServerTest, UnreachableServerIsSaidSoWithoutThePassword) {
  QTemporaryDir dir;
  ServerSettings s;
  QString password, error;
  ASSERT_TRUE(s.SetUrl("postgresql://sales:topsecret@127.0.0.1:1/korvan", &password, &error));
  ASSERT_TRUE(s.Save(dir.path(), password));
  Database dm(dir.path(), AppSettings::Load(dir.path()));
  EXPECT_FALSE(dm.Open());
  EXPECT_FALSE(dm.IsOpen());
  EXPECT_EQ(dm.LastOpenFailure(), Database::OpenFailure::Unreadable);
  const QString text = dm.OpenErrorText();
  EXPECT_TRUE(text.contains("不能打开数据库服务器上的公司数据")) << text.toStdString();
  EXPECT_TRUE(text.contains("127.0.0.1:1/korvan"));
  EXPECT_FALSE(text.contains("topsecret"));
}

TEST(ServerTest, SchemaWithoutACompanyIsSaidSo) {
  if (!TestServer::Used()) GTEST_SKIP() << "needs the test server";
  QTemporaryDir dir;
  ServerSettings s;
  QString password, error;
  ASSERT_TRUE(s.SetUrl(TestServer::Url(), &password, &error));
  s.schema = QStringLiteral("public");  // exists, holds no company
  ASSERT_TRUE(s.Save(dir.path(), password));
  Database dm(dir.path(), AppSettings::Load(dir.path()));
  EXPECT_FALSE(dm.Open());
  EXPECT_EQ(dm.LastOpenFailure(), Database::OpenFailure::NotADatabase);
  EXPECT_TRUE(dm.OpenErrorText().contains("korvanctl init --postgres"));
}

// A read that runs other statements between its rows gets every row.
TEST(ServerTest, ReadsSurviveStatementsBetweenTheirRows) {
  TempAppFolder f;
  for (int i = 0; i < 50; ++i)
    f.Exec("insert into TDepart (DepartName) values (?)", {QStringLiteral("部门%1").arg(i)});
  QSqlQuery outer(f.Db());
  ASSERT_TRUE(RunQuery(outer, "select ID from TDepart order by ID"));
  int rows = 0;
  while (outer.next()) {
    ++rows;
    EXPECT_FALSE(
        f.Dm().ScalarText("select DepartName from TDepart where ID=?", {outer.value(0)}).isEmpty());
  }
  EXPECT_EQ(rows, 51);  // with the installer's department
}

TEST(ServerTest, NewIdsFollowTheHighestOne) {
  TempAppFolder f;
  int first = 0, second = 0;
  ASSERT_TRUE(InsertRow(f.Dm(), "TDepart", ColumnValues().Set("DepartName", "甲"), &first));
  ASSERT_TRUE(InsertRow(f.Dm(), "TDepart", ColumnValues().Set("DepartName", "乙"), &second));
  EXPECT_GT(first, 0);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(f.Value("select DepartName from TDepart where ID=?", {second}), "乙");
}

namespace {

// A fresh schema on the test server and an application folder naming it;
// the schema is dropped afterwards.
class ServerTarget {
 public:
  ServerTarget() {
    QString error;
    EXPECT_TRUE(server.SetUrl(TestServer::Url(), &password, &error));
    server.schema = QStringLiteral("copy_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    EXPECT_TRUE(AppSettings().Save(seat.path()) && server.Save(seat.path(), password));
  }
  ~ServerTarget() {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "copy-target-drop");
      ServerSettings plain = server;
      plain.schema = "public";
      QSqlError error;
      if (ServerDatabase::Connect(db, plain, password, &error))
        QSqlQuery(db).exec(
            QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(server.schema));
      db.close();
    }
    QSqlDatabase::removeDatabase("copy-target-drop");
  }
  ServerSettings server;
  QString password;
  QTemporaryDir seat;
};

}  // namespace

TEST(ServerTest, CompanyMovesToTheServerTableByTable) {
  if (!TestServer::Used()) GTEST_SKIP() << "needs the test server";
  // The company in a file of its own, as korvanctl finds it.
  QTemporaryDir dir;
  ASSERT_TRUE(Installer::Install(dir.path()).ok);
  Database file(dir.path(), AppSettings::Load(dir.path()));
  ASSERT_TRUE(file.Open());
  int client = 0;
  ASSERT_TRUE(InsertRow(
      file, "TBuy", ColumnValues().Set("Name", "华联商厦").Set("RecordDate", 46000.75), &client));
  ASSERT_TRUE(file.Execute("insert into TBuy (ID, Name) values (40, '远东')"));
  ASSERT_TRUE(file.Execute("insert into TTSHDetailFPrint (WZImage) values (?)",
                           {QByteArray("\x89PNG\0\x01", 6)}));

  ServerTarget target;
  const ServerCopy::Result r = ServerCopy::Run(file, target.server, target.password);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_GE(r.tables.size(), 30);
  for (const auto& t : r.tables) EXPECT_EQ(t.source, t.target) << t.table.toStdString();
  const auto buy = std::find_if(r.tables.begin(), r.tables.end(),
                                [](const auto& t) { return t.table == "TBuy"; });
  ASSERT_NE(buy, r.tables.end());
  EXPECT_EQ(buy->target, 2);

  // The copy opens as a company of its own: values, dates, blobs and IDs kept;
  // new IDs continue after the highest.
  Database server(target.seat.path(), AppSettings::Load(target.seat.path()));
  ASSERT_TRUE(server.Open()) << server.OpenErrorText().toStdString();
  EXPECT_EQ(server.ScalarText("select Name from TBuy where ID=?", {client}), "华联商厦");
  EXPECT_EQ(server.ScalarText("select RecordDate from TBuy where ID=?", {client}).toDouble(),
            46000.75);
  EXPECT_EQ(server.ScalarText("select length(WZImage) from TTSHDetailFPrint"), "6");
  int next = 0;
  ASSERT_TRUE(InsertRow(server, "TBuy", ColumnValues().Set("Name", "新客户"), &next));
  EXPECT_EQ(next, 41);

  // A second copy into the same schema is refused and changes nothing there.
  const ServerCopy::Result again = ServerCopy::Run(file, target.server, target.password);
  EXPECT_FALSE(again.ok);
  EXPECT_TRUE(again.error.contains("already holds a company")) << again.error.toStdString();
  EXPECT_EQ(server.ScalarText("select count(*) from TBuy"), "3");
}

TEST(ServerTest, FailedCopyLeavesNothingOnTheServer) {
  if (!TestServer::Used()) GTEST_SKIP() << "needs the test server";
  QTemporaryDir dir;
  ASSERT_TRUE(Installer::Install(dir.path()).ok);
  Database file(dir.path(), AppSettings::Load(dir.path()));
  ASSERT_TRUE(file.Open());
  // The embedded file takes any value in any column; the server does not.
  ASSERT_TRUE(file.Execute("insert into TBuy (Name, RecordDate) values ('旧客户', 'x')"));

  ServerTarget target;
  const ServerCopy::Result r = ServerCopy::Run(file, target.server, target.password);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.startsWith("TBuy")) << r.error.toStdString();
  Database server(target.seat.path(), AppSettings::Load(target.seat.path()));
  EXPECT_FALSE(server.Open());
  EXPECT_EQ(server.LastOpenFailure(), Database::OpenFailure::NotADatabase);
}

// A data module opened again after its settings moved the company to the
// other engine works where the settings now point, there and back: the
// connection of the engine before is not reused.
TEST(ServerTest, OpeningAgainFollowsTheSettingsToTheOtherEngine) {
  if (!TestServer::Used()) GTEST_SKIP() << "needs the test server";
  QTemporaryDir dir;
  ASSERT_TRUE(Installer::Install(dir.path()).ok);
  Database dm(dir.path(), AppSettings::Load(dir.path()));
  ASSERT_TRUE(dm.Open()) << dm.OpenErrorText().toStdString();
  ASSERT_TRUE(dm.Execute("insert into TDepart (DepartName) values ('文件')"));

  ServerTarget target;
  ASSERT_TRUE(target.server.Save(dir.path(), target.password));
  ASSERT_TRUE(Installer::Install(dir.path()).ok);
  ASSERT_TRUE(dm.Open()) << dm.OpenErrorText().toStdString();
  ASSERT_TRUE(dm.Execute("insert into TDepart (DepartName) values ('服务器')"));
  EXPECT_EQ(dm.ScalarText("select count(*) from TDepart where DepartName = '文件'"), "0");

  ServerSettings embedded;
  ASSERT_TRUE(embedded.Save(dir.path(), {}));
  ASSERT_TRUE(dm.Open()) << dm.OpenErrorText().toStdString();
  EXPECT_EQ(dm.ScalarText("select count(*) from TDepart where DepartName = '文件'"), "1");
  EXPECT_EQ(dm.ScalarText("select count(*) from TDepart where DepartName = '服务器'"), "0");

  ASSERT_TRUE(target.server.Save(dir.path(), target.password));
  ASSERT_TRUE(dm.Open()) << dm.OpenErrorText().toStdString();
  EXPECT_EQ(dm.ScalarText("select count(*) from TDepart where DepartName = '服务器'"), "1");
}

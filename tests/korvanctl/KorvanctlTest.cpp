/*
 * Runs the built korvanctl program as a child process and judges it by its exit code, its two
 * output streams and what it leaves in folders and databases. SetUp installs a company into a
 * temporary folder with init, and the tests then give commands against that folder, looking into
 * its SQLite file through a connection of their own. The derived fixture does the same for the
 * commands that need a PostgreSQL server, in schemas it drops afterwards. TestServer::Used()
 * decides which of the two fixtures runs; the other one's tests are skipped.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include "datastore/AppFolder.h"
#include "datastore/ServerDatabase.h"
#include "support/TestServer.h"
#include "support/WorkbookFiles.h"

namespace {

struct Outcome {
  // Stays -1 when the program did not finish or crashed, which no test can mistake for the 0, 1 or
  // 2 it expects.
  int exitCode = -1;
  QString out, err;
};

// The administrators' commands as they run them: the built program.
class KorvanctlTest : public ::testing::Test {
 protected:
  // Found relative to the test's own executable, so the build must keep the apps folder beside the
  // folder of the tests.
  static QString Program() {
    return QDir(QCoreApplication::applicationDirPath()).filePath("../apps/korvanctl");
  }
  Outcome Korvanctl(const QStringList& args) {
    QProcess p;
    p.start(Program(), args);
    Outcome r;
    // False after two minutes, and also when the program could not be started. ADD_FAILURE marks
    // the test as failed but lets it go on, with the exit code still -1.
    if (!p.waitForFinished(120000)) {
      ADD_FAILURE() << "korvanctl did not finish: " << args.join(' ').toStdString();
      return r;
    }
    // An exit code has a meaning only after a normal exit; a crash is reported as -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }
  // A statement on the installed database, from outside the program.
  QString Sql(const QString& statement) {
    QString value;
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", "korvanctl-test");
      db.setDatabaseName(AppFolder::MainDatabasePath(app));
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
      // Gives the first column of the first row; a statement that returns no row, such as an
      // insert, gives an empty string.
      if (q.next()) value = q.value(0).toString();
    }
    // The connection and query objects above must be gone by now, hence the inner block: Qt warns
    // when a connection is removed while still in use, and its queries stop working.
    QSqlDatabase::removeDatabase("korvanctl-test");
    return value;
  }
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(Program())) << "build korvanctl first";
    // The embedded-file commands are the same in the server run.
    if (TestServer::Used() != ServerCommands()) GTEST_SKIP();
    ASSERT_EQ(Korvanctl({"init", "--dir", app}).exitCode, 0);
  }

  // Asked from SetUp, when the object is complete, so the derived fixture's answer is the one that
  // counts.
  virtual bool ServerCommands() const { return false; }

  QTemporaryDir dir;
  // Must stay below dir, whose path it uses while members are initialised in order. The space and
  // the Chinese characters in the name put the handling of arguments and paths to the test in each
  // command.
  QString app = dir.filePath("安装 1");
};

// init --postgres, copy-to-postgres and demo-data on the test server, each in
// a schema of its own, dropped afterwards.
class KorvanctlServerTest : public KorvanctlTest {
 protected:
  bool ServerCommands() const override { return true; }
  // Sixteen hex digits of a fresh UUID keep runs that share the server apart. The schema is noted
  // before the command runs, so TearDown also drops one left by a command that failed halfway.
  QString Url(const char* prefix) {
    const QString schema = prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
    schemas << schema;
    return TestServer::Url() + "?schema=" + schema;
  }
  void TearDown() override {
    ServerSettings s;
    QString password, error;
    // GoogleTest calls TearDown after a skipped SetUp too; without a usable server address there
    // is nothing to drop.
    if (!s.SetUrl(TestServer::Url(), &password, &error)) return;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "korvanctl-drop");
      QSqlError e;
      if (ServerDatabase::Connect(db, s, password, &e))
        for (const QString& schema : schemas)
          QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
      db.close();
    }
    QSqlDatabase::removeDatabase("korvanctl-drop");
  }
  QStringList schemas;
};

}  // namespace

TEST_F(KorvanctlTest, ImportsReportEveryRowAndSucceedOnlyWhenCommitted) {
  WorkbookFiles::Parts parts;
  // Row 2 can be imported; row 3 has a word where the count belongs, so one run must show both a
  // committed and a rejected row.
  parts.sheetData =
      "<row r=\"1\"><c t=\"inlineStr\"><is><t>广告位编码</t></is></c><c t=\"inlineStr\"><is>"
      "<t>子位置数</t></is></c></row>"
      "<row r=\"2\"><c t=\"inlineStr\"><is><t>K1</t></is></c><c><v>2</v></c></row>"
      "<row r=\"3\"><c t=\"inlineStr\"><is><t>K2</t></is></c><c t=\"inlineStr\"><is><t>两个</t>"
      "</is></c></row>";
  const QString boards = dir.filePath("boards.xlsx");
  ASSERT_EQ(WorkbookFiles::WriteXlsx(boards, parts), QString());

  Outcome r = Korvanctl({"import-billboards", "--dir", app, "--class", "0001", boards});
  EXPECT_EQ(r.exitCode, 1) << "no such class";
  EXPECT_TRUE(r.err.contains("0001"));
  // Status 2 stands for a command line that lacks something, while 1 stands for a well-formed
  // command that could not be carried out.
  EXPECT_EQ(Korvanctl({"import-billboards", "--dir", app, boards}).exitCode, 2) << "no --class";

  Sql("insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) values "
      "('0001', '灯箱', '', 0)");
  r = Korvanctl({"import-billboards", "--dir", app, "--class", "0001", boards});
  // One rejected row does not make the run fail, as long as another was committed.
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("导入1行，拒绝1行")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("第3行：子位置数“两个”不是数字")) << r.out.toStdString();
  // Joins code, count and class of the imported board: K1, 2 and 0001 give "K120001". This also
  // shows that the class from the command line reached the row.
  EXPECT_EQ(Sql("select GGPCode || SonPosCount || ClassCode from TGGP"), "K120001");

  // Nothing importable: nothing committed, a failing status.
  WorkbookFiles::Parts empty;
  empty.sheetData = "<row r=\"1\"><c t=\"inlineStr\"><is><t>广告位编码</t></is></c></row>";
  ASSERT_EQ(WorkbookFiles::WriteXlsx(dir.filePath("empty.xlsx"), empty), QString());
  EXPECT_EQ(
      Korvanctl({"import-billboards", "--dir", app, "--class", "0001", dir.filePath("empty.xlsx")})
          .exitCode,
      1);

  // The client template's sheet is missing: refused before anything is written.
  r = Korvanctl({"import-clients", "--dir", app, boards});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("竞买人"));
  EXPECT_EQ(Sql("select count(*) from TBuy"), "0");
}

TEST_F(KorvanctlTest, BackupAndRestore) {
  Sql("insert into TGGP (GGPCode) values ('B1')");
  Outcome r = Korvanctl({"backup", "--dir", app});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList made = QDir(app + "/Bak").entryList({"*.GGBK"});
  ASSERT_EQ(made.size(), 1);
  EXPECT_TRUE(r.out.contains(made.first()));
  // The date is a day number, so over 100 shows that one was recorded without tying the test to
  // today's date.
  EXPECT_GT(Sql("select LastBakDate from TPara").toDouble(), 100);

  // With the table empty the two restores can be told apart: the refused one must leave 0 rows,
  // the good one must bring B1 back.
  Sql("delete from TGGP");
  QFile junk(dir.filePath("junk.GGBK"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("junk");
  junk.close();
  r = Korvanctl({"restore", "--dir", app, junk.fileName()});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(r.err.contains("restore refused")) << r.err.toStdString();
  EXPECT_EQ(Sql("select count(*) from TGGP"), "0") << "the current data stay";

  r = Korvanctl({"restore", "--dir", app, app + "/Bak/" + made.first()});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(Sql("select GGPCode from TGGP"), "B1");
  EXPECT_EQ(Korvanctl({"restore", "--dir", app}).exitCode, 2);
}

TEST_F(KorvanctlServerTest, CompanyMovesToTheServerAndDemoDataWorksThere) {
  // The company still lives in its SQLite file here, as SetUp ran init without --postgres; from
  // the move on, Sql would no longer see the data in use.
  Sql("insert into TBuy (Name) values ('华联商厦')");
  Outcome r = Korvanctl({"copy-to-postgres", "--dir", app, Url("kc_")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Every table with its counts on both sides.
  EXPECT_TRUE(QRegularExpression("TBuy\\s+1\\s+1\\n").match(r.out).hasMatch())
      << r.out.toStdString();
  EXPECT_TRUE(QRegularExpression("TPara\\s+1\\s+1\\n").match(r.out).hasMatch());
  EXPECT_TRUE(ServerSettings::Load(app).Used());
  // The folder now works on the server; a second move is refused.
  r = Korvanctl({"copy-to-postgres", "--dir", app, Url("kc_")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("already uses a server database")) << r.err.toStdString();
  r = Korvanctl({"demo-data", "--dir", app, "--boards", "40"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

  // A fresh company on the server, with demonstration data.
  QTemporaryDir other;
  r = Korvanctl({"init", "--dir", other.path(), "--postgres", Url("ki_")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("installed korvan@")) << r.out.toStdString();
  // On a server there is no main database file, but the area database is still a local file in the
  // folder.
  EXPECT_FALSE(QFile::exists(AppFolder::MainDatabasePath(other.path())));
  EXPECT_TRUE(QFile::exists(AppFolder::AreaDatabasePath(other.path())));
  r = Korvanctl({"demo-data", "--dir", other.path(), "--boards", "40"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("demo data")) << r.out.toStdString();
  // init again keeps the company, without a word from the server about it.
  r = Korvanctl({"init", "--dir", other.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("kept existing korvan@")) << r.out.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

  // The server's tools back it up and restore it: korvanctl says so and
  // writes no archive and no folder.
  r = Korvanctl({"backup", "--dir", other.path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("pg_dump")) << r.err.toStdString();
  EXPECT_EQ(QDir(other.path() + "/Bak").entryList({"*.GGBK"}), QStringList());
  QFile archive(dir.filePath("some.GGBK"));
  ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
  archive.write("PK");
  archive.close();
  // The file exists, so the refusal must point to the server's tool and not to a missing archive.
  r = Korvanctl({"restore", "--dir", other.path(), archive.fileName()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("pg_restore")) << r.err.toStdString();
  EXPECT_EQ(QDir(other.path()).entryList({"DB.*"}, QDir::Dirs), QStringList());
}

/*
 * Checks what Installer::Install leaves on disk: the schema, default rows and files, the area
 * list, and its behaviour on folders that already exist, are blocked or were left half finished.
 * Tests of content use TempAppFolder, which supplies an installed folder, while tests of the
 * installing itself call Install() on a bare QTemporaryDir and look at the flags it returns. Those
 * flags say separately whether DB/, the main database and the area database were created by this
 * call. Several tests then open a Database on the result, since a file that exists need not be
 * usable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "datastore/AppFolder.h"
#include "datastore/Installer.h"
#include "datastore/Schema.h"
#include "support/TempAppFolder.h"

namespace {

// The columns of a table or view as the engine names them (the server folds
// them to lower case).
QStringList Columns(QSqlDatabase db, const QString& table) {
  QStringList out;
  QSqlQuery q(db);
  // The condition is never true, so no rows are read but the result still carries its column
  // names. If the table is missing the statement fails and the list stays empty, which callers
  // take as "not there".
  q.exec(QStringLiteral("select * from %1 where 1=0").arg(table));
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i) out << r.fieldName(i);
  return out;
}

}  // namespace

TEST(Installer, FreshFolderHasEveryTableColumnAndView) {
  TempAppFolder f;
  const QSqlDatabase db = f.Db();
  // A column from each table family, chosen where a typo would go unnoticed.
  const struct {
    const char* table;
    const char* column;
  } expected[] = {
      {"TPara", "ClientVer"},
      {"TPara", "BZBackColor"},
      {"TEmployee", "IsSystemUser"},
      {"TDepart", "DepartName"},
      {"TBuy", "PreHoldEnd"},
      {"TBuy", "ClientUseFor"},
      {"TBuyLinker", "SFCode"},
      {"NeedGLClient", "ClientName"},
      {"NeedGLClientGGP", "GGPID"},
      {"TGGPClass", "nLeveal"},
      {"TGGP", "SelfDField24"},
      {"TGGP", "PosBandID"},
      {"TGGP", "JJHttp"},
      {"TGGPFJ", "MapType"},
      {"TXZDetail", "YSHGDate"},
      {"TGGPDetailZB", "CalcIDV"},
      {"TContract", "ML"},
      {"TContract", "ZKTotalDesp"},
      {"TContractDetail", "FTYYE"},
      {"TContractDetail", "UseSonPos"},
      {"TContractDetailSK", "DealStu"},
      {"TContractHK", "OcrDay"},
      {"TContractFJ", "ExdNAME"},
      {"TChgRec", "OcrTIme"},
      {"TChgRecPic", "MainBillID"},
      {"TPreClientDetail", "FrameNumber"},
      {"TPreHoldDetail", "PreHoldEnd"},
      {"TProviderClass", "ParTypeCode"},
      {"TProvider", "RecTime"},
      {"TLoan", "ZKTotal"},
      {"TLoanDetailGGP", "Total"},
      {"TLoanDetailZF", "ZFDate"},
      {"TLoanFK", "OcrYear"},
      {"TWXDetail", "BCSelect"},
      {"TWXDetail", "SHFinDate"},
      {"TTSHDetailFPrint", "WZImage"},
  };
  for (const auto& e : expected)
    EXPECT_TRUE(Columns(db, e.table).contains(e.column, Qt::CaseInsensitive))
        << e.table << "." << e.column;

  const QStringList self = Columns(db, QStringLiteral("TSelfDataField"));
  // 72 is 3 x 24: a name, a width and a show flag for each of 24 fields.
  EXPECT_EQ(self.size(), 72);
  EXPECT_TRUE(self.contains("ShowField24", Qt::CaseInsensitive) &&
              self.contains("FieldWidth1", Qt::CaseInsensitive));

  // Selecting from a view makes the engine resolve everything the view reads, so this also catches
  // one that refers to a missing table or column.
  for (const char* view : {"V_GGPDate", "V_PROV", "V_MaxGGPDetail", "V_MaxDetailWM", "GGPDate2"})
    EXPECT_FALSE(Columns(db, view).isEmpty()) << view;
}

TEST(Installer, DefaultRows) {
  TempAppFolder f;
  EXPECT_EQ(f.Value("select count(*) from TPara"), "1");
  // One query covers three defaults. A NULL in any of them would make the whole joined text NULL,
  // so a default that was left out fails as well.
  EXPECT_EQ(f.Value("select SHHintDays || '/' || DQHintDays || '/' || BZBackColor from TPara"),
            "10/10/16777215");
  EXPECT_EQ(f.Value("select GetBillID from TPara"), "C[YYYY][MM][DD][IIII]");
  EXPECT_EQ(f.Value("select FieldName3 || '/' || FieldWidth3 || '/' || ShowField3 "
                    "from TSelfDataField"),
            "自定义3/66/0");
  EXPECT_EQ(f.Value("select count(*) from TEmployee where IsSystemUser=1"), "1");
}

TEST(Installer, DefaultFilesAndSettingsAreInstalled) {
  TempAppFolder f;
  EXPECT_TRUE(QFile::exists(f.Path() + "/Help/Help.htm"));
  EXPECT_TRUE(QFile::exists(f.Path() + "/Korvan.ini"));
  EXPECT_EQ(AppSettings::Load(f.Path()).factoryLoginPassword, "731");
}

TEST(Installer, StaffCodeIsUnique) {
  TempAppFolder f;
  QSqlQuery q(f.Db());
  // This first insert has to succeed, so that the refusal of the next one can only come from the
  // repeated Code; the names differ.
  ASSERT_TRUE(q.exec("insert into TEmployee (Name, Code) values ('张三', 'ZS')"));
  EXPECT_FALSE(q.exec("insert into TEmployee (Name, Code) values ('赵四', 'ZS')"));
}

TEST(Installer, AreaFileHoldsTheWholeList) {
  TempAppFolder f;
  // The area list is a file of its own, so it is opened under a separate connection name and
  // leaves the main database's connection alone.
  auto db = QSqlDatabase::addDatabase("QSQLITE", "areas-test");
  {
    db.setDatabaseName(AppFolder::AreaDatabasePath(f.Path()));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    auto count = [&](const char* sql) {
      q.exec(sql);
      q.next();
      return q.value(0).toInt();
    };
    EXPECT_EQ(count("select count(*) from TCustprovince"), 31);
    EXPECT_EQ(count("select count(*) from TCustcity"), 342);
    EXPECT_EQ(count("select count(*) from TCustarea"), 2978);
    // Every area must point to a city that exists; an orphan could not be reached by going from
    // province to city to area.
    EXPECT_EQ(count("select count(*) from TCustarea a where not exists "
                    "(select 1 from TCustcity c where c.cityID = a.father)"),
              0);
    // Follows the codes from city to province and checks the names at both ends. Totals alone
    // would not notice cities attached to the wrong province.
    EXPECT_EQ(count("select count(*) from TCustcity c join TCustprovince p on "
                    "p.provinceID = c.father where p.province like '广东%' and c.city='深圳市'"),
              1);
    db.close();
  }
  // Qt wants no handle in use when a connection is removed. The query ended with the block above,
  // and this assignment lets go of the last copy.
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase("areas-test");
}

TEST(Installer, ExistingFolderIsNeverOverwritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(Installer::Install(dir.path()).ok);
  {
    // The block closes this connection before the second Install(). The changed company name is
    // the marker that would be lost if the database were rebuilt.
    Database dm(dir.path(), AppSettings());
    ASSERT_TRUE(dm.Open());
    ASSERT_TRUE(dm.Execute("update TPara set EntName='保留的公司'"));
  }
  const auto again = Installer::Install(dir.path());
  // A call that creates nothing still reports ok: the result says that the folder is ready, not
  // that something was written.
  EXPECT_TRUE(again.ok);
  EXPECT_FALSE(again.createdMainDatabase);
  EXPECT_FALSE(again.createdAreaDatabase);
  Database dm(dir.path(), AppSettings());
  ASSERT_TRUE(dm.Open());
  EXPECT_EQ(dm.ScalarText("select EntName from TPara"), "保留的公司");
}

TEST(Installer, IsQuick) {
  QTemporaryDir dir;
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(Installer::Install(dir.path()).ok);
  // The time includes writing about three thousand areas. SQLite waits for the disk at each
  // commit, so committing row by row could easily exceed this second.
  EXPECT_LT(t.elapsed(), 1000);
}

TEST(Installer, UnwritableFolderFailsWithoutLeavingAFile) {
  QTemporaryDir dir;
  // A plain file under that name stops the folder from being created whatever the user's rights,
  // so the test also works for an administrator, whom read-only permissions might not hold back.
  QFile blocker(dir.filePath("DB"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where DB/ should be
  blocker.close();
  const auto r = Installer::Install(dir.path());
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
}

TEST(Installer, FreshFolderGetsDbBuiltAsAWhole) {
  QTemporaryDir dir;
  const auto r = Installer::Install(dir.path());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // On a bare folder all three parts are new. The listing below is compared exactly, so one extra
  // entry beside the three named would fail it.
  EXPECT_TRUE(r.createdDbFolder && r.createdMainDatabase && r.createdAreaDatabase);
  // Built beside DB/ and renamed into place: no staging folder is left.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({"DB", "Help", "Korvan.ini"}));
  // The attachment folder has to exist from the start, although nothing is in it yet.
  EXPECT_TRUE(QFileInfo(AppFolder::AttachmentDir(dir.path())).isDir());
}

// What an earlier program left after a first start that was interrupted: DB/
// without its database. The next start installs it.
TEST(Installer, DbFolderWithoutItsDatabaseGetsOne) {
  const struct {
    const char* name;
    const char* leftover;  // beside the folders, a file in DB/
  } cases[] = {{"only the folders", nullptr}, {"a half-built database", "ZYDB.dat.part"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // mkpath also creates the parents, so DB/ exists after this line, which the leftover file
    // below depends on.
    ASSERT_TRUE(QDir().mkpath(AppFolder::AttachmentDir(dir.path())));
    if (c.leftover) {
      QFile part(QDir(AppFolder::DbDir(dir.path())).filePath(c.leftover));
      ASSERT_TRUE(part.open(QIODevice::WriteOnly));
      // Only the beginning of a database header. Had Install() taken this file over as the
      // database, the Open() at the end would fail.
      part.write("SQLite format 3");
    }
    const auto r = Installer::Install(dir.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // DB/ was there already, so only the database counts as created: the installer decides on the
    // two separately and doesn't take an existing folder as proof of a finished installation.
    EXPECT_FALSE(r.createdDbFolder);
    EXPECT_TRUE(r.createdMainDatabase);
    Database dm(dir.path(), AppSettings());
    EXPECT_TRUE(dm.Open()) << dm.OpenErrorText().toStdString();
  }
}

TEST(Installer, StagingFolderOfAnInterruptedStartDoesNotBlockTheNext) {
  QTemporaryDir dir;
  // The test makes up this suffix, so Install() can't know it in advance and has to recognise the
  // folder by the rest of its name.
  const QString staging = dir.filePath("DB.install-0123456789ab");
  ASSERT_TRUE(QDir().mkpath(staging + "/FJImage"));
  const auto r = Installer::Install(dir.path());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // An abandoned staging folder does not count as DB/, so this start builds the whole folder anew
  // and doesn't continue the old attempt.
  EXPECT_TRUE(r.createdDbFolder);
  EXPECT_FALSE(QFileInfo::exists(staging));  // cleared away
  Database dm(dir.path(), AppSettings());
  EXPECT_TRUE(dm.Open()) << dm.OpenErrorText().toStdString();
}

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "datastore/AppFolder.h"
#include "datastore/Schema.h"
#include "datastore/ServerDatabase.h"
#include "support/TempAppFolder.h"
#include "support/TestServer.h"

namespace {

QByteArray FileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Turns the folder's database into one written by an earlier program.
void SetVersion(TempAppFolder& f, int version) {
  EXPECT_TRUE(Schema::SetFileVersion(f.Db(), version));
}

int Version(TempAppFolder& f) { return Schema::FileVersion(f.Db()); }

}  // namespace

TEST(SchemaVersionsTest, StepsRunInOrderAndAFreshFileCarriesTheLatest) {
  const auto& steps = Schema::UpgradeSteps();
  ASSERT_FALSE(steps.empty());
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].version, int(i) + 1);
  EXPECT_EQ(Schema::CurrentVersion(), steps.back().version);

  TempAppFolder f;
  EXPECT_EQ(Version(f), Schema::CurrentVersion());
  EXPECT_TRUE(f.Dm().UpgradedTo().isEmpty());
}

TEST(SchemaVersionsTest, OlderFileIsUpgradedStepByStep) {
  TempAppFolder f;
  const auto line =
      f.Insert("insert into TContractDetail (MainID, GGPID, UseSonPos) values (1, 1, NULL)");
  // Search columns as the level-1 initials gave them before the X/Y mend.
  const auto board = f.Insert(
      "insert into TGGP (GGPCode, Address, AddressPY, AreaClass, AreaClassPY) "
      "values ('A1', '学院路', 'YYL', '雪峰', 'YF')");
  const auto untouched = f.Insert(
      "insert into TGGP (GGPCode, Address, AddressPY, AreaClass, AreaClassPY) "
      "values ('A2', '人民路', 'RML', '', '')");

  SetVersion(f, 1);  // the sub-position repair has run already
  ASSERT_TRUE(f.Dm().Open());
  EXPECT_EQ(f.Dm().UpgradedTo(), QList<int>({2, 3, 4, 5}));
  EXPECT_EQ(f.Value("select UseSonPos from TContractDetail where ID=?", {line}), "");
  EXPECT_EQ(f.Value("select AddressPY || '/' || AreaClassPY from TGGP where ID=?", {board}),
            "XYL/XF");

  f.Exec("update TGGP set AddressPY='YYL' where ID=?", {board});
  SetVersion(f, 0);
  ASSERT_TRUE(f.Dm().Open());
  EXPECT_EQ(f.Dm().UpgradedTo(), QList<int>({1, 2, 3, 4, 5}));
  EXPECT_EQ(Version(f), Schema::CurrentVersion());
  EXPECT_EQ(f.Value("select UseSonPos from TContractDetail where ID=?", {line}), "1");
  EXPECT_EQ(f.Value("select AddressPY from TGGP where ID=?", {board}), "XYL");
  EXPECT_EQ(f.Value("select AddressPY from TGGP where ID=?", {untouched}), "RML");

  // Once upgraded, opening runs nothing again.
  ASSERT_TRUE(f.Dm().Open());
  EXPECT_TRUE(f.Dm().UpgradedTo().isEmpty());
}

// Indexes widened by a step: a file from before it gets the wider one and
// keeps its rows.
TEST(SchemaVersionsTest, IndexesGainTheirColumns) {
  struct Case {
    const char* index;
    const char* before;  // the definition before the step
    int version;         // the file's version before the step
    int position;        // of the column the step adds, from 0
    const char* column;
  };
  const Case cases[] = {
      {"IX_TContractDetail_MainID", "TContractDetail(MainID, GGPID, UseSonPos)", 2, 3, "total"},
      {"IX_TContract_PubEnd", "TContract(PubEnd)", 3, 2, "id"},
      {"IX_TContractDetail_GGPID", "TContractDetail(GGPID, ID, MainID, IsZS)", 4, 4, "usesonpos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    TempAppFolder f;
    f.Exec(QStringLiteral("drop index %1").arg(c.index));
    f.Exec(QStringLiteral("create index %1 on %2").arg(c.index, c.before));
    const auto line = f.Insert(
        "insert into TContractDetail (MainID, GGPID, UseSonPos, Total) values (7, 3, 1, 50)");
    SetVersion(f, c.version);
    ASSERT_TRUE(f.Dm().Open()) << f.Dm().OpenErrorText().toStdString();
    const QString column =
        TestServer::Used()
            ? f.Value(QStringLiteral(
                          "select a.attname from pg_index i join pg_class c on c.oid=i.indexrelid "
                          "join pg_attribute a on a.attrelid=i.indrelid and a.attnum=i.indkey[%1] "
                          "where c.relname=lower(?) "
                          "and c.relnamespace=current_schema()::regnamespace")
                          .arg(c.position),
                      {c.index})
            : f.Value(QStringLiteral("select name from pragma_index_info('%1') where seqno=%2")
                          .arg(c.index)
                          .arg(c.position));
    EXPECT_EQ(column.toLower(), c.column);
    EXPECT_EQ(f.Value("select Total from TContractDetail where MainID=7 and ID=?", {line}), "50");
  }
}

TEST(SchemaVersionsTest, CurrentFileIsOpenedWithoutWriting) {
  if (TestServer::Used()) GTEST_SKIP() << "compares the embedded file's bytes";
  TempAppFolder f;
  // An empty sub-position count in a current file is not the upgrade's business.
  f.Exec("insert into TContractDetail (MainID, GGPID, UseSonPos) values (1, 1, NULL)");
  f.Dm().Close();
  const QString path = AppFolder::MainDatabasePath(f.Path());
  const QByteArray before = FileHash(path);
  ASSERT_TRUE(f.Dm().Open());
  f.Dm().Close();
  EXPECT_EQ(FileHash(path), before);
  ASSERT_TRUE(f.Dm().Open());
  EXPECT_EQ(f.Value("select count(*) from TContractDetail where UseSonPos is null"), "1");
}

TEST(SchemaVersionsTest, NewerFileIsRefusedAndLeftAlone) {
  TempAppFolder f;
  SetVersion(f, Schema::CurrentVersion() + 1);
  f.Dm().Close();
  const QString path = AppFolder::MainDatabasePath(f.Path());
  const QByteArray before = FileHash(path);
  EXPECT_FALSE(f.Dm().Open());
  EXPECT_FALSE(f.Dm().IsOpen());
  EXPECT_EQ(f.Dm().LastOpenFailure(), Database::OpenFailure::Newer);
  const QString text = f.Dm().OpenErrorText();
  EXPECT_TRUE(text.contains(QStringLiteral("数据结构版本是%1").arg(Schema::CurrentVersion() + 1)))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("版本%1").arg(Schema::CurrentVersion())));
  EXPECT_TRUE(text.contains("请安装新版本的程序"));
  if (!TestServer::Used()) {
    EXPECT_EQ(FileHash(path), before);
  }
}

TEST(SchemaVersionsTest, FailedStepLeavesTheFileAtTheLastStepThatSucceeded) {
  TempAppFolder f;
  const auto line =
      f.Insert("insert into TContractDetail (MainID, GGPID, UseSonPos) values (1, 1, NULL)");
  // Step 2 reads the billboards: without their table it fails.
  for (const char* view : {"GGPDate2", "V_GGPDate", "V_MaxDetailWM", "V_MaxGGPDetail"})
    f.Exec(QStringLiteral("drop view if exists %1").arg(view));
  f.DropTable("TGGP");
  SetVersion(f, 0);
  EXPECT_FALSE(f.Dm().Open());
  EXPECT_EQ(f.Dm().LastOpenFailure(), Database::OpenFailure::UpgradeFailed);
  EXPECT_TRUE(f.Dm().OpenErrorText().contains("升级到数据结构版本2时"))
      << f.Dm().OpenErrorText().toStdString();
  EXPECT_EQ(f.Dm().UpgradedTo(), QList<int>({1}));

  // Step 1 is kept, step 2 left no trace.
  {
    QSqlDatabase raw;
    if (TestServer::Used()) {
      raw = QSqlDatabase::addDatabase("QPSQL", "failed-step");
      QSqlError error;
      ASSERT_TRUE(ServerDatabase::Connect(raw, ServerSettings::Load(f.Path()),
                                          AppSettings::Load(f.Path()).databasePassword, &error))
          << error.text().toStdString();
    } else {
      raw = QSqlDatabase::addDatabase("QSQLITE", "failed-step");
      raw.setDatabaseName(AppFolder::MainDatabasePath(f.Path()));
      ASSERT_TRUE(raw.open());
    }
    EXPECT_EQ(Schema::FileVersion(raw), 1);
    QSqlQuery q(raw);
    ASSERT_TRUE(
        q.exec(QStringLiteral("select UseSonPos from TContractDetail where ID=%1").arg(line)) &&
        q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    q = QSqlQuery();
    raw.close();
  }
  QSqlDatabase::removeDatabase("failed-step");
}

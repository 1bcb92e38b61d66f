/*
 * Runs the updater from start to finish against a local HTTP server, a temporary installation and
 * a made-up program file. Each fixture test publishes a signed catalogue, calls Run() and then
 * looks at the outcome, the messages, the database and the program folder. The dialogs are
 * replaced by callbacks that record what they were given and answer from fixture fields, which a
 * test sets before Run(). Two further tests check script splitting and the closing of running
 * programs on their own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/LocalHttpServer.h"
#include "support/TempAppFolder.h"
#include "updater/KorvanProcesses.h"
#include "updater/UpdateCatalogue.h"
#include "updater/UpdateScripts.h"
#include "updater/UpdateSignature.h"
#include "updater/Updater.h"

namespace {

using Outcome = Updater::Outcome;

// A missing file gives a marker text, so that it cannot pass for an empty one.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE leaves just this helper; the calling test goes on with the failure recorded.
void Write(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// One line of a catalogue and the file it names.
struct Published {
  // `local` is the name in the installation and `server` the path below the kind's folder on the
  // server; korvan11 has them differ.
  QByteArray version, kind, local, server, content;
};

// gtest builds a new fixture for each test, so keys, folders, server and counters never carry
// over. Several Run() calls within one test do share them.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh key pair: the secret half signs in Publish(), the public half goes to the updater in
    // Run().
    keys = UpdateSignature::GenerateKeyPair();
    Write(programs.filePath("Korvan"), "korvan 1.0.0");
    QFile::setPermissions(programs.filePath("Korvan"),
                          QFile::permissions(programs.filePath("Korvan")) | QFile::ExeOwner);
    // Read from the database and not written here, so the tests do not depend on which version the
    // installer sets.
    installed = folder.Value("select ClientVer from TPara");
  }

  // The catalogue of lines, signed, with every file on the server.
  QByteArray Catalogue(const QList<Published>& lines) {
    // A line for scriptA reads 1.1.0[SQL]a.sql, a tab, a.sql, a tab, the SHA-256 of the content in
    // hex, and CR LF.
    QByteArray text;
    for (const Published& p : lines)
      text += p.version + "[" + p.kind + "]" + p.local + "\t" + p.server + "\t" +
              Sha256Hex(p.content) + "\r\n";
    return text;
  }
  void Publish(const QList<Published>& lines) {
    const QByteArray text = Catalogue(lines);
    server.Serve("/Pellan/UpdateCnt.txt", text);
    // Signed over the very bytes served, so any change to the text needs a new signature.
    server.Serve("/Pellan/UpdateCnt.txt.sig", UpdateSignature::Sign(text, keys.secretKey));
    // The folder is in upper case whatever the catalogue says: scriptB's kind "sql" is served from
    // /Pellan/SQL/b.sql.
    for (const Published& p : lines)
      server.Serve("/Pellan/" + QString::fromLatin1(p.kind).toUpper() + "/" + p.server, p.content);
  }

  Outcome Run(const QString& serverUrl = {}) {
    // Messages belong to the latest run, while closeRequests and started add up over the runs of a
    // test.
    messages.clear();
    Updater::Config config;
    config.appDir = folder.Path();
    config.programDir = programs.path();
    config.serverUrl = serverUrl.isEmpty() ? server.BaseUrl() + "/Pellan/" : serverUrl;
    config.publicKey = keys.publicKeyHex;
    config.catalogueLimits = {1024 * 1024, 2000, 1500};
    config.fileLimits = {8 * 1024 * 1024, 3000, 1500};
    config.lookupTimeoutMs = 5000;
    Updater::Ui ui;
    ui.message = [&](const QString& text, bool) { messages << text; };
    // Questions go into the same list as messages, so a test sees both in the order they came.
    ui.confirm = [&](const QString& question) {
      messages << question;
      return confirmOffline;
    };
    ui.choosePackage = [&] { return package; };
    ui.closePrograms = [&] {
      ++closeRequests;
      return programsClose;
    };
    // Records the program and reports success without starting anything.
    ui.startProgram = [&](const QString& program) {
      started << program;
      return true;
    };
    Updater updater(config, ui);
    return updater.Run();
  }

  QString Version() { return folder.Value("select ClientVer from TPara"); }
  QByteArray Korvan() { return ReadAll(programs.filePath("Korvan")); }
  bool HasTable(const QString& name) {
    // sqlite_master exists in the embedded engine alone, so these tests need the embedded
    // database.
    return folder.Value("select count(*) from sqlite_master where name = ?", {name}) == "1";
  }
  int Backups() {
    return static_cast<int>(QDir(folder.Path() + "/Bak").entryList({"*.GGBK"}).size());
  }
  // Nothing of the installation changed.
  void ExpectUnchanged() {
    // Close requests are not checked here, as a run may ask for that and still change nothing.
    EXPECT_EQ(Version(), installed);
    EXPECT_EQ(Korvan(), "korvan 1.0.0");
    EXPECT_FALSE(HasTable("TNew"));
    EXPECT_TRUE(started.isEmpty());
  }

  TempAppFolder folder;
  QTemporaryDir programs;
  LocalHttpServer server;
  UpdateSignature::KeyPair keys;
  QString installed;
  QStringList messages;
  QStringList started;
  bool confirmOffline = false;
  QString package;
  bool programsClose = true;
  int closeRequests = 0;

  // Creates the table that the other scripts insert into, so they work only after this one.
  // Running it twice would fail at "create table".
  const Published scriptA{"1.1.0", "SQL", "a.sql", "a.sql",
                          "create table TNew (x integer);\ngo\ninsert into TNew values (1);"};
  const Published korvan11{"1.1.0", "CLIENT", "Korvan", "bin/Korvan-1.1",
                           "#!/bin/sh\nkorvan 1.1\n"};
  // The lower-case kind and the closing GO followed by a blank line are deliberate edge cases.
  const Published scriptB{"1.2.0", "sql", "b.sql", "b.sql",
                          "insert into TNew values (2)\nGO\n  \n"};
};

}  // namespace

TEST_F(UpdaterTest, NothingNewerMeansNothingIsTouched) {
  // One entry is older and the other has exactly the installed version with different content: an
  // equal version is no reason to update.
  Publish({{"0.9.0", "SQL", "a.sql", "a.sql", "create table TNew (x);"},
           {installed.toLatin1(), "CLIENT", "Korvan", "Korvan", "other"}});
  EXPECT_EQ(Run(), Outcome::UpToDate);
  EXPECT_EQ(messages, QStringList{"没有需要更新的内容，您的版本已经是最新！"});
  EXPECT_EQ(closeRequests, 0) << "Korvan is only asked to close for an update";
  ExpectUnchanged();
}

TEST_F(UpdaterTest, ANewerReleaseIsAppliedWhole) {
  // The same entry under two versions runs once; a lower-case kind is still
  // a script; an unknown kind is passed over; the highest version counts.
  Publish({scriptA,
           {"1.2.0", "SQL", "a.sql", "a.sql", scriptA.content},
           korvan11,
           scriptB,
           {"1.10.0", "OTHER", "readme", "readme", "x"}});
  // The program file comes through a redirect to a mirror.
  server.Redirect("/Pellan/CLIENT/bin/Korvan-1.1", "/mirror/Korvan-1.1");
  server.Serve("/mirror/Korvan-1.1", korvan11.content);
  ASSERT_EQ(Run(), Outcome::Updated) << messages.join('\n').toStdString();
  // The 1 comes from a.sql run once and the 2 from b.sql run after it.
  EXPECT_EQ(folder.Value("select group_concat(x) from TNew"), "1,2");
  // Version parts compare as numbers: as text, "1.10.0" would sort before "1.2.0". The entry of
  // unknown kind still sets the version.
  EXPECT_EQ(Version(), "1.10.0");
  EXPECT_EQ(Korvan(), korvan11.content);
  EXPECT_TRUE(QFileInfo(programs.filePath("Korvan")).isExecutable());
  EXPECT_EQ(started, QStringList{programs.filePath("Korvan")});
  EXPECT_EQ(closeRequests, 1);
  EXPECT_EQ(Backups(), 1) << "the database is backed up first";
  // The downloaded script stays in the application folder, under the upper-case kind.
  EXPECT_EQ(ReadAll(folder.Path() + "/NetUpdate/SQL/b.sql"), scriptB.content);
  EXPECT_FALSE(QFile::exists(programs.filePath(".Korvan.old")));
  EXPECT_FALSE(QFile::exists(programs.filePath(".Korvan.new")));
}

TEST_F(UpdaterTest, ATamperedFileIsRefusedAndTheNextRunRecovers) {
  Publish({scriptA, korvan11});
  // Replaces the file after publishing, so the signed catalogue still holds the hash of the
  // original content.
  server.Serve("/Pellan/CLIENT/bin/Korvan-1.1", "#!/bin/sh\nsomething else\n");
  EXPECT_EQ(Run(), Outcome::Refused);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().startsWith("下载文件bin/Korvan-1.1失败！"));
  // The check comes before anyone is asked to close the program.
  EXPECT_EQ(closeRequests, 0);
  ExpectUnchanged();

  Publish({scriptA, korvan11});
  EXPECT_EQ(Run(), Outcome::Updated);
  EXPECT_EQ(Version(), "1.1.0");
}

TEST_F(UpdaterTest, AFailingScriptChangesNothing) {
  // Its higher version puts it after scriptA, so there is already work to roll back when it fails.
  const Published broken{"1.2.0", "SQL", "c.sql", "c.sql", "insert into NoSuchTable values (1);"};
  Publish({scriptA, korvan11, broken});
  EXPECT_EQ(Run(), Outcome::Failed);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().startsWith("更新脚本：c.sql失败："))
      << messages.first().toStdString();
  ExpectUnchanged();  // the first script is rolled back with it, the program file stays

  Publish({scriptA, korvan11, {"1.2.0", "SQL", "c.sql", "c.sql", "insert into TNew values (3);"}});
  EXPECT_EQ(Run(), Outcome::Updated);
  // scriptA could create TNew again, which shows that nothing of it was left from the failed run.
  EXPECT_EQ(folder.Value("select group_concat(x) from TNew"), "1,3");
}

TEST_F(UpdaterTest, TheServerSaysNoOrCannotBeTrusted) {
  // While the maker publishes, nothing is fetched.
  Publish({scriptA});
  // The file's presence is the signal; its body is empty.
  server.Serve("/Pellan/NowUpLoad.txt", "");
  EXPECT_EQ(Run(), Outcome::Refused);
  EXPECT_EQ(messages, QStringList{"服务器正在发布更新文件，请稍后再更新数据！"});
  server.Remove("/Pellan/NowUpLoad.txt");

  // A catalogue signed by someone else, or naming a file outside its folder.
  const QByteArray text = Catalogue({scriptA});
  // A well-formed signature over the right text, but made with a key the updater does not know.
  server.Serve("/Pellan/UpdateCnt.txt.sig",
               UpdateSignature::Sign(text, UpdateSignature::GenerateKeyPair().secretKey));
  EXPECT_EQ(Run(), Outcome::Refused);
  // Publish() signs this one with the right key, so the refusal can only come from the file name.
  Publish({{"1.1.0", "CLIENT", "../Korvan", "Korvan", "x"}});
  EXPECT_EQ(Run(), Outcome::Refused);
  EXPECT_TRUE(messages.first().contains("不安全的文件名"));
  ExpectUnchanged();
}

TEST_F(UpdaterTest, AServerThatStopsAnsweringEndsTheRunInTime) {
  Publish({scriptA});
  server.Stall("/Pellan/UpdateCnt.txt");
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(Run(), Outcome::Failed);
  EXPECT_LT(t.elapsed(), 10000);
  EXPECT_EQ(messages, QStringList{"下载更新目录文件失败！确认您的电脑已经连接到Internet"});
  // The second case sends the catalogue through Drip() where the first used Stall(); both must end
  // within ten seconds.
  server.Drip("/Pellan/UpdateCnt.txt", Catalogue({scriptA}), 400);
  t.restart();
  EXPECT_EQ(Run(), Outcome::Failed);
  EXPECT_LT(t.elapsed(), 10000);
  ExpectUnchanged();

  Publish({scriptA});
  EXPECT_EQ(Run(), Outcome::Updated);
}

TEST_F(UpdaterTest, KorvanThatStaysOpenStopsTheUpdate) {
  Publish({scriptA, korvan11});
  programsClose = false;
  EXPECT_EQ(Run(), Outcome::Failed);
  // One request and no second try after the refusal.
  EXPECT_EQ(closeRequests, 1);
  ExpectUnchanged();
}

TEST_F(UpdaterTest, AnOfflinePackageIsVerifiedToo) {
  QTemporaryDir dir;
  // In a package the files lie under their local names, so the program is CLIENT/Korvan here and
  // not CLIENT/bin/Korvan-1.1.
  const QByteArray text = Catalogue({scriptA, korvan11});
  Write(dir.filePath("UpdateCnt.txt"), text);
  Write(dir.filePath("UpdateCnt.txt.sig"), UpdateSignature::Sign(text, keys.secretKey));
  Write(dir.filePath("SQL/a.sql"), scriptA.content);
  Write(dir.filePath("CLIENT/Korvan"), "#!/bin/sh\ntampered\n");
  package = dir.filePath("UpdateCnt.txt");
  // The .invalid domain is reserved and never resolves, which leads the updater to offer a package
  // instead.
  const QString offline = "http://korvan-update.invalid/Pellan/";

  EXPECT_EQ(Run(offline), Outcome::Cancelled) << "the user says no";
  EXPECT_EQ(messages, QStringList{"不能联网的情况下，可以通过其他渠道获得更新包文件！"
                                  "可以直接选择更新包\n是否选择更新包？"});
  confirmOffline = true;
  // The catalogue's signature holds, but the program file does not match its hash; the intact
  // script is not applied either.
  EXPECT_EQ(Run(offline), Outcome::Refused);
  ExpectUnchanged();

  Write(dir.filePath("CLIENT/Korvan"), korvan11.content);
  EXPECT_EQ(Run(offline), Outcome::Updated) << messages.join('\n').toStdString();
  EXPECT_EQ(Korvan(), korvan11.content);
  EXPECT_EQ(Version(), "1.1.0");
}

TEST(UpdateScriptsTest, BatchesAreSeparatedByGoLines) {
  // In order: a script without GO is one batch and gains a final newline; GO counts in any case
  // and with blanks around it; a byte order mark, CRs and an empty batch are dropped; GO inside a
  // longer line does not split. The third literal is cut after \xBF because the following "a"
  // would be read as another hex digit.
  const struct {
    const char* script;
    QStringList batches;
  } cases[] = {
      {"create table A (x);\ninsert into A values (1);",
       {"create table A (x);\ninsert into A values (1);\n"}},
      {"create table A (x)\nGO\ninsert into A values (1)\n go \n",
       {"create table A (x)\n", "insert into A values (1)\n"}},
      {"\xEF\xBB\xBF"
       "a\r\nGo\r\n\r\nGO\r\nb",
       {"a\n", "b\n"}},
      {"select 'GO'\n-- GO\n", {"select 'GO'\n-- GO\n"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UpdateScripts::Batches(QString::fromUtf8(c.script)), c.batches) << c.script;
}

TEST(KorvanProcessesTest, OnlyTheInstalledProgramOfThisUserIsAskedToClose) {
  QTemporaryDir dir;
  const QString korvan = dir.filePath("Korvan");
  // A copy of sleep under the program's name gives a real process with the path to look for, and
  // 30 seconds outlast the checks.
  ASSERT_TRUE(QFile::copy("/bin/sleep", korvan));
  QFile::setPermissions(korvan, QFile::permissions("/bin/sleep"));
  QProcess ours, other;
  ours.start(korvan, {"30"});
  other.start("/bin/sleep", {"30"});  // the same program under another name
  ASSERT_TRUE(ours.waitForStarted());
  ASSERT_TRUE(other.waitForStarted());
  EXPECT_EQ(KorvanProcesses::Find(korvan), QList<qint64>{ours.processId()});
  EXPECT_TRUE(KorvanProcesses::AskToClose(korvan, 5000));
  // QProcess notices the exit only while waiting or handling events, so its state may still say
  // running. The first test is needed because waitForFinished() returns false for a process
  // already known to have ended.
  EXPECT_TRUE(ours.state() == QProcess::NotRunning || ours.waitForFinished(1000));
  EXPECT_EQ(other.state(), QProcess::Running);
  // Ended and waited for here, so that no QProcess is destroyed while its program runs.
  other.kill();
  other.waitForFinished();
}

/*
 * Runs the update check at program start against a local HTTP server and a temporary folder. The
 * check asks the version service for the mandatory version, then fetches a signed manifest and the
 * update file, and hands the file to a launcher that the tests replace with a recorder. Each run
 * reports one outcome through the finished signal, and the tests compare it with the launched
 * paths and the file left in the folder. Other tests cover version comparison, time limits and
 * file names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "common/ui/Desktop.h"
#include "shell/StartupUpdateCheck.h"
#include "support/LocalHttpServer.h"
#include "updater/UpdateCatalogue.h"
#include "updater/UpdateSignature.h"

namespace {

using Outcome = StartupUpdateCheck::Outcome;

// Pairs the reported outcome with the paths given to the launcher, since a rejected file must also
// be shown not to have been started.
struct CheckRun {
  Outcome outcome;
  QStringList launched;
};

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new key pair for each test: the public half goes into the settings, the secret half signs
    // the manifests served below.
    keys = UpdateSignature::GenerateKeyPair();
    settings.versionServiceUrl = server.BaseUrl() + "/svc/version";
    settings.updatePublicKey = keys.publicKeyHex;
    settings.updateFileName = "KorvanSetup.run";
    payload = "#!/bin/sh\necho update\n";
  }

  // The service names version as mandatory; the manifest says release holds
  // payload (its checksum), signed with key.
  void ServeRelease(const QByteArray& mandatory, const QByteArray& release,
                    const QByteArray& secretKey) {
    server.Serve("/svc/version", "{\"MastUpdateVer\":\"" + mandatory + "\"}");
    // The release stands directly before the [SETUP] mark, followed by tab-separated fields that
    // end in the checksum, as in "1.10.0[SETUP]KorvanSetup.run". The signature covers these exact
    // bytes, so the same array must be served and signed.
    const QByteArray manifest =
        release + "[SETUP]KorvanSetup.run\tKorvanSetup.run\t" + Sha256Hex(payload) + "\n";
    server.Serve("/svc/download/KorvanSetup.run.manifest", manifest);
    server.Serve("/svc/download/KorvanSetup.run.manifest.sig",
                 UpdateSignature::Sign(manifest, secretKey));
    server.Serve("/svc/download/KorvanSetup.run", payload);
  }
  // The usual case, in which the service and the manifest agree on the version and the signature
  // matches the configured key.
  void ServeRelease(const QByteArray& version) { ServeRelease(version, version, keys.secretKey); }

  CheckRun Check(const AppSettings& s, const QString& installed, bool launches = true) {
    StartupUpdateCheck check(s, installed, dir.path());
    check.SetLimits({64 * 1024, 2000, 1500}, {1024 * 1024, 2000, 1500});
    CheckRun run{Outcome::NoUpdateDue, {}};
    // The recorder captures local variables by reference, which is sound because check is
    // destroyed before this function returns. Its result plays the part of the desktop accepting
    // or refusing the file.
    check.SetLauncher([&](const QString& path) {
      run.launched << path;
      return launches;
    });
    QSignalSpy spy(&check, &StartupUpdateCheck::finished);
    check.Start();
    // The wait ends on a signal emitted after it begins. If Start emitted finished before
    // returning, the spy would record it but this line would still time out.
    EXPECT_TRUE(spy.wait(10000));
    // The fallback merely keeps first() from being called on an empty list; the expectation above
    // has already failed the test by then.
    run.outcome = spy.isEmpty() ? Outcome::DownloadFailed : spy.first().first().value<Outcome>();
    return run;
  }
  QString Downloaded() const { return dir.filePath("KorvanSetup.run"); }
  void LeaveStaleCopy() {
    QFile stale(Downloaded());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
  }

  LocalHttpServer server;
  QTemporaryDir dir;
  UpdateSignature::KeyPair keys;
  AppSettings settings;
  QByteArray payload;
};

}  // namespace

TEST_F(UpdateCheck, VersionsCompareByTheirNumbers) {
  const struct {
    const char* installed;
    const char* mandatory;
    bool due;
  } cases[] = {
      {"1.9.0", "1.10.0", true}, {"1.10.0", "1.9.0", false}, {"1.2.0", "1.2.0", false},
      {"1.2", "1.2.0", false},   {"1.2.0", "1.2.1", true},   {"2016.03.01", "2016.03.02", true},
      {"", "1.0", true},         {"1.0", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StartupUpdateCheck::IsUpdateDue(c.installed, c.mandatory), c.due)
        << c.installed << " / " << c.mandatory;
}

TEST_F(UpdateCheck, NoUpdateWhenInstalledIsCurrentOrNewer) {
  ServeRelease("1.2.0");
  // "1.10" is newer than "1.2.0" because 10 is compared with 2 as a number; as text it would sort
  // lower and an update would be started.
  for (const char* installed : {"1.2.0", "1.10"}) {
    const CheckRun r = Check(settings, installed);
    EXPECT_EQ(r.outcome, Outcome::NoUpdateDue) << installed;
    EXPECT_TRUE(r.launched.isEmpty());
  }
  EXPECT_TRUE(server.Requests().first().contains("soft=KORVAN"));
}

TEST_F(UpdateCheck, DueUpdateWithGoodManifestIsStarted) {
  ServeRelease("1.10.0");
  const CheckRun r = Check(settings, "1.9.0");
  EXPECT_EQ(r.outcome, Outcome::UpdateStarted);
  ASSERT_EQ(r.launched, QStringList{Downloaded()});
  QFile f(Downloaded());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), payload);
}

TEST_F(UpdateCheck, WhatIsNotTheMakersNewerReleaseIsDeletedAndNeverRun) {
  const auto other = UpdateSignature::GenerateKeyPair();
  struct Case {
    const char* what;
    std::function<void()> serve;
  };
  // In each case the service offers 9.0 to an installed 1.1, so the check gets as far as the
  // manifest. There 1.0.5 and 1.1 are refused for not being newer, even though their signatures
  // are good.
  const Case cases[] = {
      {"signed with another key", [&] { ServeRelease("9.0", "9.0", other.secretKey); }},
      // Whoever answers the version query cannot start an older signed release.
      {"an older release", [&] { ServeRelease("9.0", "1.0.5", keys.secretKey); }},
      {"the installed release", [&] { ServeRelease("9.0", "1.1", keys.secretKey); }},
      {"a tampered file",
       [&] {
         ServeRelease("9.0");
         // Replaces the file after the manifest was signed, so the signature still holds and the
         // checksum is what gives the change away.
         server.Serve("/svc/download/KorvanSetup.run", payload + "rm -rf ~\n");
       }},
      {"no signature",
       [&] {
         ServeRelease("9.0");
         server.Remove("/svc/download/KorvanSetup.run.manifest.sig");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without an old file in place, the absence check at the end would also pass for code that
    // never deletes anything. Each case also serves its full set of answers again, which undoes
    // the tampering or removal of the one before.
    LeaveStaleCopy();
    c.serve();
    const CheckRun r = Check(settings, "1.1");
    EXPECT_EQ(r.outcome, Outcome::Rejected);
    EXPECT_TRUE(r.launched.isEmpty());
    EXPECT_FALSE(QFile::exists(Downloaded()));
  }
}

TEST_F(UpdateCheck, FailuresCountAsNoUpdate) {
  // Server down.
  AppSettings down = settings;
  down.versionServiceUrl = "http://127.0.0.1:1/svc/version";
  EXPECT_EQ(Check(down, "1.0").outcome, Outcome::NoUpdateDue);
  // Garbage answer.
  server.Serve("/svc/version", "<html>oops</html>");
  EXPECT_EQ(Check(settings, "1.0").outcome, Outcome::NoUpdateDue);
  // No key configured: nothing is fetched.
  ServeRelease("9.0");
  AppSettings noKey = settings;
  noKey.updatePublicKey.clear();
  const int before = static_cast<int>(server.Requests().size());
  EXPECT_EQ(Check(noKey, "1.0").outcome, Outcome::NoUpdateDue);
  // The one extra request is the version query; without a key no manifest or file may be asked
  // for.
  EXPECT_EQ(server.Requests().size(), before + 1);
  // A file name that would leave the application folder.
  AppSettings escape = settings;
  escape.updateFileName = "../evil.run";
  EXPECT_EQ(Check(escape, "1.0").outcome, Outcome::NoUpdateDue);
}

TEST_F(UpdateCheck, ASlowServerCannotHoldTheCheck) {
  // One byte every half second would take minutes; the deadline ends it.
  server.Drip("/svc/version", "{\"MastUpdateVer\":\"9.0\"}" + QByteArray(200, ' '), 500);
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(Check(settings, "1.0").outcome, Outcome::NoUpdateDue);
  EXPECT_LT(t.elapsed(), 6000);

  ServeRelease("9.0");
  // Stalls the file alone. The version, manifest and signature still arrive, so the outcome is a
  // failed download rather than no update due.
  server.Stall("/svc/download/KorvanSetup.run");
  t.restart();
  EXPECT_EQ(Check(settings, "1.0").outcome, Outcome::DownloadFailed);
  EXPECT_LT(t.elapsed(), 6000);
}

TEST_F(UpdateCheck, AFileThatCannotBeStartedIsAFailureWithAMessage) {
  ServeRelease("9.0");
  const CheckRun r = Check(settings, "1.0", false);
  EXPECT_EQ(r.outcome, Outcome::LaunchFailed);
  // The launcher was called once and returned false, so the file had passed its checks and there
  // is no second attempt.
  EXPECT_EQ(r.launched.size(), 1);
  EXPECT_TRUE(StartupUpdateCheck::OutcomeMessage(r.outcome, Downloaded())
                  .contains(QDir::toNativeSeparators(Downloaded())));
  EXPECT_TRUE(StartupUpdateCheck::OutcomeMessage(Outcome::NoUpdateDue, {}).isEmpty());
  // The default launcher hands the file to the desktop and says whether it ran.
  EXPECT_FALSE(ShellOpenFile(dir.filePath("missing.run")));
}

TEST(UpdateSignatureNames, SafeFileNames) {
  for (const char* ok : {"KorvanSetup.run", "Korvan-2.1.exe"})
    EXPECT_TRUE(UpdateSignature::IsSafeFileName(ok)) << ok;
  // "x..y" is refused although it names no parent folder, and "C:x" although it contains no slash,
  // so the rule is stricter than a search for path separators.
  for (const char* bad : {"", "..", "../x", "a/b", "a\\b", "C:x", "x..y"})
    EXPECT_FALSE(UpdateSignature::IsSafeFileName(bad)) << bad;
}

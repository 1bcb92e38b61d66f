#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "shell/StartupUpdateCheck.h"
#include "support/LocalHttpServer.h"
#include "updater/UpdateSignature.h"

namespace {

using Outcome = StartupUpdateCheck::Outcome;

struct CheckRun {
  Outcome outcome;
  QStringList launched;
};

CheckRun Check(const AppSettings& settings, const QString& installed, const QString& dir) {
  StartupUpdateCheck check(settings, installed, dir);
  check.SetTimeoutMs(3000);
  CheckRun run{Outcome::NoUpdateDue, {}};
  check.SetLauncher([&](const QString& path) {
    run.launched << path;
    return true;
  });
  QSignalSpy spy(&check, &StartupUpdateCheck::finished);
  check.Start();
  EXPECT_TRUE(spy.wait(10000));
  run.outcome = spy.isEmpty() ? Outcome::DownloadFailed : spy.first().first().value<Outcome>();
  return run;
}

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    keys = UpdateSignature::GenerateKeyPair();
    settings.versionServiceUrl = server.BaseUrl() + "/svc/version";
    settings.updatePublicKey = keys.publicKeyHex;
    settings.updateFileName = "KorvanSetup.run";
    payload = "#!/bin/sh\necho update\n";
  }
  void ServeRelease(const QByteArray& version, const QByteArray& signature) {
    server.Serve("/svc/version", "{\"MastUpdateVer\":\"" + version + "\"}");
    server.Serve("/svc/download/KorvanSetup.run", payload);
    server.Serve("/svc/download/KorvanSetup.run.sig", signature);
  }
  QString Downloaded() const { return dir.filePath("KorvanSetup.run"); }

  LocalHttpServer server;
  QTemporaryDir dir;
  UpdateSignature::KeyPair keys;
  AppSettings settings;
  QByteArray payload;
};

}  // namespace

TEST_F(UpdateCheck, NoUpdateWhenInstalledIsCurrentOrNewer) {
  ServeRelease("1.2.0", UpdateSignature::Sign(payload, keys.secretKey));
  for (const char* installed : {"1.2.0", "1.3"}) {
    const CheckRun r = Check(settings, installed, dir.path());
    EXPECT_EQ(r.outcome, Outcome::NoUpdateDue) << installed;
    EXPECT_TRUE(r.launched.isEmpty());
  }
  EXPECT_TRUE(server.Requests().first().contains("soft=KORVAN"));
}

TEST_F(UpdateCheck, DueUpdateWithGoodSignatureIsStarted) {
  ServeRelease("1.2.0", UpdateSignature::Sign(payload, keys.secretKey));
  const CheckRun r = Check(settings, "1.1.9", dir.path());
  EXPECT_EQ(r.outcome, Outcome::UpdateStarted);
  ASSERT_EQ(r.launched, QStringList{Downloaded()});
  QFile f(Downloaded());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), payload);
}

TEST_F(UpdateCheck, BadOrMissingSignatureIsDeletedAndNeverRun) {
  const auto other = UpdateSignature::GenerateKeyPair();
  const QByteArray bad[] = {UpdateSignature::Sign(payload, other.secretKey),
                            UpdateSignature::Sign(payload + "tampered", keys.secretKey),
                            QByteArray("not a signature")};
  for (const QByteArray& sig : bad) {
    QFile stale(Downloaded());  // a leftover copy must not survive either
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    ServeRelease("9.0", sig);
    const CheckRun r = Check(settings, "1.0", dir.path());
    EXPECT_EQ(r.outcome, Outcome::Rejected);
    EXPECT_TRUE(r.launched.isEmpty());
    EXPECT_FALSE(QFile::exists(Downloaded()));
  }
}

TEST_F(UpdateCheck, FailuresCountAsNoUpdate) {
  // Server down.
  AppSettings down = settings;
  down.versionServiceUrl = "http://127.0.0.1:1/svc/version";
  EXPECT_EQ(Check(down, "1.0", dir.path()).outcome, Outcome::NoUpdateDue);
  // Garbage answer.
  server.Serve("/svc/version", "<html>oops</html>");
  EXPECT_EQ(Check(settings, "1.0", dir.path()).outcome, Outcome::NoUpdateDue);
  // No key configured: nothing is fetched.
  ServeRelease("9.0", UpdateSignature::Sign(payload, keys.secretKey));
  AppSettings noKey = settings;
  noKey.updatePublicKey.clear();
  const int before = static_cast<int>(server.Requests().size());
  EXPECT_EQ(Check(noKey, "1.0", dir.path()).outcome, Outcome::NoUpdateDue);
  EXPECT_EQ(server.Requests().size(), before + 1);
  // A file name that would leave the application folder.
  AppSettings escape = settings;
  escape.updateFileName = "../evil.run";
  EXPECT_EQ(Check(escape, "1.0", dir.path()).outcome, Outcome::NoUpdateDue);
}

TEST_F(UpdateCheck, DownloadFailure) {
  server.Serve("/svc/version", "{\"MastUpdateVer\":\"9.0\"}");
  const CheckRun r = Check(settings, "1.0", dir.path());
  EXPECT_EQ(r.outcome, Outcome::DownloadFailed);
  EXPECT_TRUE(r.launched.isEmpty());
}

TEST(UpdateSignatureNames, SafeFileNames) {
  for (const char* ok : {"KorvanSetup.run", "Korvan-2.1.exe"})
    EXPECT_TRUE(UpdateSignature::IsSafeFileName(ok)) << ok;
  for (const char* bad : {"", "..", "../x", "a/b", "a\\b", "C:x", "x..y"})
    EXPECT_FALSE(UpdateSignature::IsSafeFileName(bad)) << bad;
}

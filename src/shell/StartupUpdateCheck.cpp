/*
 * Runs the update check as a chain of network callbacks, each of which either starts the next
 * request or ends the check through Finish. Start asks for the mandatory version, OnVersion
 * requests manifest and signature side by side, OnManifest waits for both and then requests the
 * file, and OnFile verifies, saves and launches it. The requests live in members because the
 * callbacks read their answers from there. SetLimits affects only requests made after it, so it
 * belongs before Start.
 */
#include "shell/StartupUpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QUrlQuery>

#include "common/ui/Desktop.h"
#include "updater/UpdateCatalogue.h"
#include "updater/UpdateSignature.h"
#include "updater/Version.h"

StartupUpdateCheck::StartupUpdateCheck(const AppSettings& settings, const QString& installedVersion,
                                       const QString& appDir, QObject* parent)
    : QObject(parent),
      settings_(settings),
      installed_(installedVersion),
      appDir_(appDir),
      net_(new QNetworkAccessManager(this)) {
  // Execute rights are added to those the file has; a newly saved file normally lacks them on
  // Unix-like systems.
  launcher_ = [](const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return ShellOpenFile(path);
  };
}

StartupUpdateCheck::~StartupUpdateCheck() = default;

void StartupUpdateCheck::SetLauncher(std::function<bool(const QString&)> launcher) {
  launcher_ = std::move(launcher);
}

void StartupUpdateCheck::SetLimits(const HttpFetch::Limits& answer, const HttpFetch::Limits& file) {
  answerLimits_ = answer;
  fileLimits_ = file;
}

// An empty mandatory version means that none is demanded. With 2.0 installed, a mandatory 2.1 is
// due.
bool StartupUpdateCheck::IsUpdateDue(const QString& installed, const QString& mandatory) {
  return !mandatory.trimmed().isEmpty() && IsNewerVersion(mandatory, installed);
}

QString StartupUpdateCheck::OutcomeMessage(Outcome outcome, const QString& file) {
  switch (outcome) {
    case Outcome::LaunchFailed:
      return QStringLiteral("必须安装的新版本已下载，但无法启动：%1\n请手工运行该文件完成升级。")
          .arg(QDir::toNativeSeparators(file));
    case Outcome::Rejected:
      return QStringLiteral("下载的更新文件未通过签名校验，已删除，没有运行。");
    default:
      return {};
  }
}

// The relative path replaces the last segment of the service address: /app/version leads to
// /app/download/. Percent-encoding keeps a space or # in the file name part of the path.
QUrl StartupUpdateCheck::DownloadUrl(const QString& suffix) const {
  return QUrl(settings_.versionServiceUrl)
      .resolved(QUrl(QStringLiteral("download/") + QString::fromLatin1(QUrl::toPercentEncoding(
                                                       settings_.updateFileName + suffix))));
}

std::unique_ptr<HttpFetch> StartupUpdateCheck::Fetch(const QUrl& url,
                                                     const HttpFetch::Limits& limits,
                                                     void (StartupUpdateCheck::*then)()) {
  auto fetch = std::make_unique<HttpFetch>(net_, url, limits);
  connect(fetch.get(), &HttpFetch::finished, this, then);
  fetch->Start();
  return fetch;
}

void StartupUpdateCheck::Start() {
  QUrl url(settings_.versionServiceUrl);
  if (!url.isValid() || url.isEmpty()) return Finish(Outcome::NoUpdateDue);
  QUrlQuery query(url);
  query.addQueryItem(QStringLiteral("soft"), settings_.productType);
  url.setQuery(query);
  version_ = Fetch(url, answerLimits_, &StartupUpdateCheck::OnVersion);
}

void StartupUpdateCheck::OnVersion() {
  if (!version_->Ok()) return Finish(Outcome::NoUpdateDue);
  // Malformed JSON gives an empty object and a missing or non-text value an empty string, so both
  // end as no update due.
  const QJsonObject answer = QJsonDocument::fromJson(version_->Data()).object();
  const QString mandatory = answer.value(QStringLiteral("MastUpdateVer")).toString();
  if (!IsUpdateDue(installed_, mandatory)) return Finish(Outcome::NoUpdateDue);
  // Without a key nothing could be verified, so nothing is fetched.
  if (settings_.updatePublicKey.trimmed().isEmpty() ||
      !UpdateSignature::IsSafeFileName(settings_.updateFileName))
    return Finish(Outcome::NoUpdateDue);
  Q_EMIT updateDue(mandatory);
  // Set only after the file name passed its check, because the name becomes part of a path in the
  // program's directory.
  path_ = QDir(appDir_).filePath(settings_.updateFileName);
  manifest_ = Fetch(DownloadUrl(QStringLiteral(".manifest")), answerLimits_,
                    &StartupUpdateCheck::OnManifest);
  signature_ = Fetch(DownloadUrl(QStringLiteral(".manifest.sig")), answerLimits_,
                     &StartupUpdateCheck::OnManifest);
}

void StartupUpdateCheck::OnManifest() {
  // Both requests report here in either order; the call that finds one still running leaves the
  // work to the later one.
  if (done_ || !manifest_->Done() || !signature_->Done()) return;
  if (!manifest_->Ok()) return Finish(Outcome::DownloadFailed);
  // Besides the signature, the manifest must hold exactly one entry and name the configured file,
  // so a signed manifest for another file is refused.
  UpdateCatalogue manifest;
  QString error;
  // The signature ties the file (its checksum) to the version it claims; an
  // answer of the version service alone can never start an older file.
  if (!manifest.Load(manifest_->Data(), signature_->Data(), settings_.updatePublicKey, &error) ||
      manifest.Entries().size() != 1 ||
      manifest.Entries().first().localName != settings_.updateFileName ||
      !IsNewerVersion(manifest.Entries().first().version, installed_)) {
    QFile::remove(path_);  // a stale copy of the same name must not be run either
    return Finish(Outcome::Rejected);
  }
  expectedSha256_ = manifest.Entries().first().sha256;
  file_ = Fetch(DownloadUrl(QString()), fileLimits_, &StartupUpdateCheck::OnFile);
}

void StartupUpdateCheck::OnFile() {
  if (done_) return;
  if (!file_->Ok()) return Finish(Outcome::DownloadFailed);
  const QByteArray data = file_->Data();
  // Compared in memory first, so a wrong download is never written; the removal concerns an
  // earlier file of that name.
  if (Sha256Hex(data) != expectedSha256_) {
    QFile::remove(path_);
    return Finish(Outcome::Rejected);
  }
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves no half-written update.
  QSaveFile out(path_);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
    return Finish(Outcome::DownloadFailed);
  // Re-read what landed on disk: only those bytes are started.
  QFile written(path_);
  if (!written.open(QIODevice::ReadOnly) || Sha256Hex(written.readAll()) != expectedSha256_) {
    written.close();
    QFile::remove(path_);
    return Finish(Outcome::Rejected);
  }
  // Closed before launching, since Windows may refuse to start a file that is still open.
  written.close();
  Finish(launcher_(path_) ? Outcome::UpdateStarted : Outcome::LaunchFailed);
}

void StartupUpdateCheck::Finish(Outcome o) {
  if (done_) return;
  // Set before the signal, so a slot that leads back here cannot cause a second finished.
  done_ = true;
  Q_EMIT finished(o);
}

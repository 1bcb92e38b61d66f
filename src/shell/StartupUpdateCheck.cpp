#include "shell/StartupUpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrlQuery>

#include "common/ui/Desktop.h"
#include "updater/UpdateSignature.h"

StartupUpdateCheck::StartupUpdateCheck(const AppSettings& settings, const QString& installedVersion,
                                       const QString& appDir, QObject* parent)
    : QObject(parent),
      settings_(settings),
      installed_(installedVersion),
      appDir_(appDir),
      net_(new QNetworkAccessManager(this)) {
  launcher_ = [](const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    ShellOpenFile(path);
    return true;
  };
}

void StartupUpdateCheck::SetLauncher(std::function<bool(const QString&)> launcher) {
  launcher_ = std::move(launcher);
}

bool StartupUpdateCheck::IsUpdateDue(const QString& installed, const QString& mandatory) {
  return !mandatory.isEmpty() && installed < mandatory;
}

void StartupUpdateCheck::Start() {
  QUrl url(settings_.versionServiceUrl);
  if (!url.isValid() || url.isEmpty()) return Finish(Outcome::NoUpdateDue);
  QUrlQuery query(url);
  query.addQueryItem(QStringLiteral("soft"), settings_.productType);
  url.setQuery(query);
  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs_);
  QNetworkReply* reply = net_->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] { OnVersionReply(reply); });
}

void StartupUpdateCheck::OnVersionReply(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply->error() != QNetworkReply::NoError) return Finish(Outcome::NoUpdateDue);
  const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
  const QString mandatory = answer.value(QStringLiteral("MastUpdateVer")).toString();
  if (!IsUpdateDue(installed_, mandatory)) return Finish(Outcome::NoUpdateDue);
  // Without a key nothing could be verified, so nothing is fetched.
  if (settings_.updatePublicKey.trimmed().isEmpty() ||
      !UpdateSignature::IsSafeFileName(settings_.updateFileName))
    return Finish(Outcome::NoUpdateDue);
  Q_EMIT updateDue(mandatory);
  Download();
}

void StartupUpdateCheck::Download() {
  const QUrl base(settings_.versionServiceUrl);
  const QUrl fileUrl =
      base.resolved(QUrl(QStringLiteral("download/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(settings_.updateFileName))));
  QUrl sigUrl = fileUrl;
  sigUrl.setPath(fileUrl.path() + QStringLiteral(".sig"));
  auto fetch = [this](const QUrl& url) {
    QNetworkRequest r(url);
    r.setTransferTimeout(timeoutMs_);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = net_->get(r);
    connect(reply, &QNetworkReply::finished, this, &StartupUpdateCheck::OnDownloaded);
    return reply;
  };
  fileReply_ = fetch(fileUrl);
  sigReply_ = fetch(sigUrl);
}

void StartupUpdateCheck::OnDownloaded() {
  if (!fileReply_->isFinished() || !sigReply_->isFinished()) return;
  fileReply_->deleteLater();
  sigReply_->deleteLater();
  if (fileReply_->error() != QNetworkReply::NoError) return Finish(Outcome::DownloadFailed);
  const QByteArray data = fileReply_->readAll();
  const QByteArray sig =
      sigReply_->error() == QNetworkReply::NoError ? sigReply_->readAll() : QByteArray();

  const QString path = QDir(appDir_).filePath(settings_.updateFileName);
  if (!UpdateSignature::Verify(data, sig, settings_.updatePublicKey)) {
    QFile::remove(path);  // a stale copy of the same name must not be run either
    return Finish(Outcome::Rejected);
  }
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
    return Finish(Outcome::DownloadFailed);
  // Re-read what landed on disk: only those bytes are started.
  QFile written(path);
  if (!written.open(QIODevice::ReadOnly) ||
      !UpdateSignature::Verify(written.readAll(), sig, settings_.updatePublicKey)) {
    written.close();
    QFile::remove(path);
    return Finish(Outcome::Rejected);
  }
  written.close();
  Finish(launcher_(path) ? Outcome::UpdateStarted : Outcome::DownloadFailed);
}

void StartupUpdateCheck::Finish(Outcome o) {
  if (done_) return;
  done_ = true;
  Q_EMIT finished(o);
}

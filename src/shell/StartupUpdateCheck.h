#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "datastore/AppSettings.h"
#include "updater/HttpFetch.h"

class QNetworkAccessManager;

// The mandatory-update check run shortly after start. It asks the version
// service for the version every installation must have; when the installed
// one is older, it fetches the release's signed manifest, and starts the
// update file only when the manifest carries the maker's signature, names a
// version newer than the installed one and the file's checksum matches.
//
// Service protocol: GET <versionService>?soft=<productType> answers a JSON
// object {"MastUpdateVer": "..."}. Beside it, download/<file>.manifest is one
// catalogue line "<version>[SETUP]<file>\t<file>\t<sha256>" (see
// updater/UpdateCatalogue.h) with its signature in download/<file>.manifest.sig,
// and download/<file> is the file itself.
class StartupUpdateCheck : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    NoUpdateDue,     // includes every failure of the version query
    UpdateStarted,   // verified file started; the program should close
    DownloadFailed,  // connection or download failed
    Rejected,        // manifest or file not the maker's, or not newer: deleted, never run
    LaunchFailed,    // verified, but the file could not be started
  };
  Q_ENUM(Outcome)

  StartupUpdateCheck(const AppSettings& settings, const QString& installedVersion,
                     const QString& appDir, QObject* parent = nullptr);
  ~StartupUpdateCheck() override;

  // Starts the verified file; the default marks it executable and hands it
  // to the desktop. False when nothing was started.
  void SetLauncher(std::function<bool(const QString& path)> launcher);
  // The limits of each request (tests shorten them).
  void SetLimits(const HttpFetch::Limits& answer, const HttpFetch::Limits& file);

  void Start();
  static bool IsUpdateDue(const QString& installed, const QString& mandatory);
  // What the main window tells the user after an outcome; empty for none.
  static QString OutcomeMessage(Outcome outcome, const QString& file);
  const QString& FilePath() const { return path_; }

 Q_SIGNALS:
  void updateDue(const QString& version);  // the window shows a notice
  void finished(StartupUpdateCheck::Outcome outcome);

 private:
  void OnVersion();
  void OnManifest();
  void OnFile();
  // <versionService>/../download/<file><suffix>
  QUrl DownloadUrl(const QString& suffix) const;
  std::unique_ptr<HttpFetch> Fetch(const QUrl& url, const HttpFetch::Limits& limits,
                                   void (StartupUpdateCheck::*then)());
  void Finish(Outcome o);

  AppSettings settings_;
  QString installed_;
  QString appDir_;
  QString path_;
  QNetworkAccessManager* net_;
  std::function<bool(const QString&)> launcher_;
  HttpFetch::Limits answerLimits_{64 * 1024, 30000, 15000};
  HttpFetch::Limits fileLimits_{512LL * 1024 * 1024, 30 * 60000, 60000};
  std::unique_ptr<HttpFetch> version_, manifest_, signature_, file_;
  QByteArray expectedSha256_;
  bool done_ = false;
};

#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "datastore/AppSettings.h"

class QNetworkAccessManager;
class QNetworkReply;

// The mandatory-update check run shortly after start. It asks the version
// service for the version every installation must have; when the installed one
// is older (compared as text), it downloads the update file with its signature,
// verifies it against the configured public key, and only then starts it.
//
// Service protocol: GET <versionService>?soft=<productType> answers a JSON
// object {"MastUpdateVer": "..."}; the file is <versionService>/../download/<file>
// and its signature the same address with ".sig" appended.
class StartupUpdateCheck : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    NoUpdateDue,     // includes every failure of the version query
    UpdateStarted,   // verified file started; the program should close
    DownloadFailed,  // connection or download failed
    Rejected,        // signature missing or wrong: the file was deleted
  };
  Q_ENUM(Outcome)

  StartupUpdateCheck(const AppSettings& settings, const QString& installedVersion,
                     const QString& appDir, QObject* parent = nullptr);

  // Starts the verified file; the default marks it executable and runs it.
  void SetLauncher(std::function<bool(const QString& path)> launcher);
  void SetTimeoutMs(int ms) { timeoutMs_ = ms; }

  void Start();
  static bool IsUpdateDue(const QString& installed, const QString& mandatory);

 Q_SIGNALS:
  void updateDue(const QString& version);  // the window shows a notice
  void finished(StartupUpdateCheck::Outcome outcome);

 private:
  void OnVersionReply(QNetworkReply* reply);
  void Download();
  void OnDownloaded();
  void Finish(Outcome o);

  AppSettings settings_;
  QString installed_;
  QString appDir_;
  QNetworkAccessManager* net_;
  std::function<bool(const QString&)> launcher_;
  int timeoutMs_ = 15000;
  QNetworkReply* fileReply_ = nullptr;
  QNetworkReply* sigReply_ = nullptr;
  bool done_ = false;
};

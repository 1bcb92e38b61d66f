#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "updater/HttpFetch.h"
#include "updater/UpdateCatalogue.h"

class Database;
class QNetworkAccessManager;

// The updater's steps: read the installed version, fetch and verify the
// catalogue (or take it from a package folder), download and verify the
// files of every newer entry, back up the database, then apply everything or
// nothing: the scripts in one transaction with the new version, the program
// files renamed into place. Korvan is asked to close only right before that.
class Updater : public QObject {
  Q_OBJECT
 public:
  struct Config {
    QString appDir;      // DB/, NetUpdate/ and Bak/ are below it
    QString programDir;  // the installed programs: Korvan and the CLIENT files
    QString serverUrl;   // the maker's update folder (ends in "Pellan/")
    QString publicKey;   // Ed25519, hex
    HttpFetch::Limits catalogueLimits{1024 * 1024, 60000, 20000};
    HttpFetch::Limits fileLimits{512LL * 1024 * 1024, 30 * 60000, 60000};
    int lookupTimeoutMs = 15000;
  };

  // What the window does for the updater; tests script it.
  struct Ui {
    std::function<void(int page)> page;  // 0 连接数据库, 1 下载更新文件
    std::function<void(const QString&)> status;
    std::function<void(const QString&)> caption;
    std::function<void(qint64 received, qint64 total)> progress;
    std::function<void(const QString& text, bool error)> message;
    std::function<bool(const QString& question)> confirm;
    std::function<QString()> choosePackage;  // a package's UpdateCnt.txt; empty: cancelled
    std::function<bool()> closePrograms;     // true once no Korvan of this folder runs
    std::function<bool(const QString& program)> startProgram;
  };

  enum class Outcome { Updated, UpToDate, Refused, Failed, Cancelled };
  Q_ENUM(Outcome)

  Updater(Config config, Ui ui, QObject* parent = nullptr);
  ~Updater() override;

  // Runs every step once; the program's events are handled meanwhile.
  Outcome Run();

  const QString& InstalledVersion() const { return installed_; }
  const QString& BackupFile() const { return backup_; }

  static QString DownloadDir(const QString& appDir);  // NetUpdate

 private:
  Outcome Online();
  Outcome Offline();
  Outcome Apply(const QString& packageDir, const UpdateCatalogue::Selection& selection);
  bool SaveFile(const QString& path, const QByteArray& data);
  void Status(const QString& text);
  Outcome Stop(Outcome outcome, const QString& text);

  Config config_;
  Ui ui_;
  QNetworkAccessManager* net_;
  Database* db_ = nullptr;
  QString installed_;
  QString backup_;
};

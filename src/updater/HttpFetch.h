#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One HTTP(S) GET with limits, for the update check and the updater: a server
// that answers slowly, drips its answer or sends too much is cut off instead
// of holding the program. Redirects are followed, but never from HTTPS to
// HTTP.
class HttpFetch : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    qint64 maxBytes = 1024 * 1024;
    int deadlineMs = 30000;  // for the whole answer
    int stallMs = 15000;     // without any byte arriving
  };

  HttpFetch(QNetworkAccessManager* net, const QUrl& url, const Limits& limits,
            QObject* parent = nullptr);
  ~HttpFetch() override;

  void Start();
  bool Ok() const { return done_ && error_.isEmpty(); }
  bool Done() const { return done_; }
  const QByteArray& Data() const { return data_; }
  const QString& Error() const { return error_; }
  bool NotFound() const { return notFound_; }

  // Starts the fetch and waits for it while the program handles its events.
  static std::unique_ptr<HttpFetch> Wait(QNetworkAccessManager* net, const QUrl& url,
                                         const Limits& limits,
                                         const std::function<void(qint64, qint64)>& progress = {});

 Q_SIGNALS:
  void progress(qint64 received, qint64 total);
  void finished();

 private:
  void Fail(const QString& error);
  void OnReadyRead();
  void OnFinished();

  QNetworkAccessManager* net_;
  QUrl url_;
  Limits limits_;
  QNetworkReply* reply_ = nullptr;
  QTimer* deadline_;
  QByteArray data_;
  QString error_;
  bool done_ = false;
  bool notFound_ = false;
};

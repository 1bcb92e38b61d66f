#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>

// A small HTTP/1.1 server on 127.0.0.1 for tests of network code: serves fixed
// bodies by path (query strings ignored) and records the requested targets.
// A path may also redirect, never answer, or answer one byte at a time.
class LocalHttpServer : public QObject {
  Q_OBJECT
 public:
  LocalHttpServer();
  void Serve(const QString& path, const QByteArray& body, int status = 200);
  // 302 to location (a path of this server or a whole address).
  void Redirect(const QString& path, const QString& location);
  // Accepts the request and never answers.
  void Stall(const QString& path);
  // Sends the headers, then body one byte every intervalMs.
  void Drip(const QString& path, const QByteArray& body, int intervalMs);
  void Remove(const QString& path);
  QString BaseUrl() const;  // "http://127.0.0.1:<port>"
  QStringList Requests() const { return requests_; }

 private:
  enum class Mode { Answer, Stall, Drip };
  struct Route {
    int status = 404;
    QByteArray body = "not found";
    Mode mode = Mode::Answer;
    QByteArray extraHeaders;
    int intervalMs = 0;
  };
  void OnConnection();

  QTcpServer server_;
  QHash<QString, Route> routes_;
  QStringList requests_;
};

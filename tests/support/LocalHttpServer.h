#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>

// A small HTTP/1.1 server on 127.0.0.1 for tests of network code: serves fixed
// bodies by path (query strings ignored) and records the requested targets.
class LocalHttpServer : public QObject {
  Q_OBJECT
 public:
  LocalHttpServer();
  void Serve(const QString& path, const QByteArray& body, int status = 200);
  QString BaseUrl() const;  // "http://127.0.0.1:<port>"
  QStringList Requests() const { return requests_; }

 private:
  void OnConnection();

  QTcpServer server_;
  QHash<QString, QPair<int, QByteArray>> routes_;
  QStringList requests_;
};

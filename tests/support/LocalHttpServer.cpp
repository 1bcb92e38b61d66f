/*
 * Answers HTTP requests on the loopback interface from a table of routes keyed by path. Serve,
 * Redirect, Stall and Drip each store a route, replacing any earlier one for that path, and
 * OnConnection looks it up when a request arrives. Everything runs on Qt signals, so the thread
 * that owns the server must be running an event loop for answers to go out.
 */
#include "support/LocalHttpServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

LocalHttpServer::LocalHttpServer() {
  // Port 0 lets the system pick a free one, which BaseUrl then reports.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::OnConnection);
}

void LocalHttpServer::Serve(const QString& path, const QByteArray& body, int status) {
  Route r;
  r.status = status;
  r.body = body;
  routes_.insert(path, r);
}

void LocalHttpServer::Redirect(const QString& path, const QString& location) {
  Route r;
  r.status = 302;
  r.body = "moved";
  r.extraHeaders = "Location: " + location.toUtf8() + "\r\n";
  routes_.insert(path, r);
}

void LocalHttpServer::Stall(const QString& path) {
  Route r;
  r.mode = Mode::Stall;
  routes_.insert(path, r);
}

void LocalHttpServer::Drip(const QString& path, const QByteArray& body, int intervalMs) {
  Route r;
  r.status = 200;
  r.body = body;
  r.mode = Mode::Drip;
  r.intervalMs = intervalMs;
  routes_.insert(path, r);
}

// The path answers 404 again afterwards, as an unknown one does.
void LocalHttpServer::Remove(const QString& path) { routes_.remove(path); }

QString LocalHttpServer::BaseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void LocalHttpServer::OnConnection() {
  while (QTcpSocket* s = server_.nextPendingConnection()) {
    connect(s, &QTcpSocket::readyRead, this, [this, s] {
      const QByteArray request = s->readAll();
      // For "GET /a?x=1 HTTP/1.1" the target recorded is "/a?x=1" and the route looked up is "/a".
      const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
      QString target = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
      requests_ << target;
      const QString path = target.section(u'?', 0, 0);
      // An unknown path yields a default Route, which is the 404 answer.
      const Route route = routes_.value(path);
      // The request is already recorded; the socket stays open without a reply.
      if (route.mode == Mode::Stall) return;
      QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n";
      head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
      head += route.extraHeaders + "Connection: close\r\n\r\n";
      if (route.mode == Mode::Answer) {
        s->write(head + route.body);
        s->disconnectFromHost();
        return;
      }
      s->write(head);
      // Owned by the socket, so it stops when the client goes away.
      auto* timer = new QTimer(s);
      // Shared, because the count must outlive this handler and change from tick to tick.
      auto sent = std::make_shared<int>(0);
      connect(timer, &QTimer::timeout, s, [s, timer, sent, body = route.body] {
        // Closes one tick after the last byte: three bytes take four ticks.
        if (*sent >= body.size()) {
          timer->stop();
          s->disconnectFromHost();
          return;
        }
        s->write(body.mid((*sent)++, 1));
      });
      timer->start(route.intervalMs);
    });
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  }
}

#include "support/LocalHttpServer.h"

#include <QTcpSocket>

LocalHttpServer::LocalHttpServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::OnConnection);
}

void LocalHttpServer::Serve(const QString& path, const QByteArray& body, int status) {
  routes_.insert(path, {status, body});
}

QString LocalHttpServer::BaseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void LocalHttpServer::OnConnection() {
  while (QTcpSocket* s = server_.nextPendingConnection()) {
    connect(s, &QTcpSocket::readyRead, this, [this, s] {
      const QByteArray request = s->readAll();
      const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
      QString target = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
      requests_ << target;
      const QString path = target.section(u'?', 0, 0);
      const auto route = routes_.value(path, {404, QByteArray("not found")});
      QByteArray response = "HTTP/1.1 " + QByteArray::number(route.first) + " X\r\n";
      response += "Content-Length: " + QByteArray::number(route.second.size()) + "\r\n";
      response += "Connection: close\r\n\r\n" + route.second;
      s->write(response);
      s->disconnectFromHost();
    });
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  }
}

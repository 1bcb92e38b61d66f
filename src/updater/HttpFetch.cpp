/*
 * Runs one GET and collects its body in memory. Start connects the reply's signals and starts the
 * deadline timer; the outcome is settled in OnFinished or Fail, whichever comes first, and done_
 * keeps finished from being emitted twice. The state is set before that signal, so a slot can read
 * Ok, Data and Error.
 */
#include "updater/HttpFetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

HttpFetch::HttpFetch(QNetworkAccessManager* net, const QUrl& url, const Limits& limits,
                     QObject* parent)
    : QObject(parent), net_(net), url_(url), limits_(limits), deadline_(new QTimer(this)) {
  deadline_->setSingleShot(true);
  connect(deadline_, &QTimer::timeout, this, [this] {
    Fail(QStringLiteral("服务器在%1秒内没有答完").arg(limits_.deadlineMs / 1000));
  });
}

HttpFetch::~HttpFetch() {
  if (reply_) {
    // abort can emit finished at once, so the reply is disconnected first; otherwise OnFinished
    // would run on an object being destroyed.
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
}

void HttpFetch::Start() {
  QNetworkRequest request(url_);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  // This limit starts again as bytes arrive; deadline_ is what ends an answer that drips on.
  request.setTransferTimeout(limits_.stallMs);
  reply_ = net_->get(request);
  reply_->setReadBufferSize(0);
  connect(reply_, &QNetworkReply::readyRead, this, &HttpFetch::OnReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &HttpFetch::OnFinished);
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    // An announced size over the limit is refused early. total is -1 when the size is unknown, so
    // the received bytes are checked as well.
    if (total > limits_.maxBytes)
      Fail(QStringLiteral("文件过大（%1字节）").arg(total));
    else
      Q_EMIT progress(received, total);
  });
  deadline_->start(limits_.deadlineMs);
}

void HttpFetch::OnReadyRead() {
  if (done_ || !reply_->isOpen()) return;
  data_ += reply_->readAll();
  if (data_.size() > limits_.maxBytes) Fail(QStringLiteral("文件过大"));
}

void HttpFetch::OnFinished() {
  if (done_) return;
  if (reply_->isOpen()) data_ += reply_->readAll();
  if (reply_->error() != QNetworkReply::NoError) {
    notFound_ = reply_->error() == QNetworkReply::ContentNotFoundError;
    return Fail(reply_->errorString());
  }
  if (data_.size() > limits_.maxBytes) return Fail(QStringLiteral("文件过大"));
  done_ = true;
  deadline_->stop();
  Q_EMIT finished();
}

void HttpFetch::Fail(const QString& error) {
  if (done_) return;
  done_ = true;
  // Ok goes by an empty error_, so a failure must have some text.
  error_ = error.isEmpty() ? QStringLiteral("下载失败") : error;
  data_.clear();
  deadline_->stop();
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
  }
  Q_EMIT finished();
}

std::unique_ptr<HttpFetch> HttpFetch::Wait(QNetworkAccessManager* net, const QUrl& url,
                                           const Limits& limits,
                                           const std::function<void(qint64, qint64)>& progress) {
  auto fetch = std::make_unique<HttpFetch>(net, url, limits);
  if (progress) connect(fetch.get(), &HttpFetch::progress, fetch.get(), progress);
  QEventLoop loop;
  connect(fetch.get(), &HttpFetch::finished, &loop, &QEventLoop::quit);
  fetch->Start();
  // A fetch that ended within Start has already sent its quit, and a loop entered after that would
  // not return.
  if (!fetch->Done()) loop.exec();
  return fetch;
}

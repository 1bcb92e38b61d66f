/*
 * Runs a long computation on a worker thread while a local event loop keeps the window alive, so
 * the caller still gets a plain return value. The two threads share an atomic percentage, which a
 * timer copies into the dialog, and an atomic cancel flag, which the work sees as false from its
 * progress callback.
 */
#include "statistics/BackgroundFigures.h"

#include <QAtomicInt>
#include <QEventLoop>
#include <QProgressDialog>
#include <QSqlError>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "datastore/Database.h"
#include "datastore/ServerDatabase.h"

namespace {

// Short computations finish before this and never flash a dialog.
constexpr int kDialogAfterMs = 400;

bool RunOnOwnConnection(const Database& dm, const FigureWork& work, const FigureProgress& progress,
                        QString* error) {
  const QString name =
      QStringLiteral("figures-%1").arg(reinterpret_cast<quintptr>(QThread::currentThread()));
  bool result = false;
  if (ServerDatabase::OpenWorkerConnection(dm, name, error))
    result = work(QSqlDatabase::database(name, false), progress);
  {
    // The handle must go out of scope before removeDatabase, which expects no QSqlDatabase copy of
    // that connection to be left.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return result;
}

}  // namespace

bool ComputeInBackground(QWidget* parent, const Database& dm, const QString& title,
                         const FigureWork& work, QString* error) {
  std::atomic<bool> cancelled{false};
  QAtomicInt percent = 0;
  const FigureProgress progress = [&](int p) {
    percent.storeRelaxed(p);
    return !cancelled.load();
  };
  bool result = false;
  QString openError;
  QEventLoop loop;
  QThread* thread =
      QThread::create([&] { result = RunOnOwnConnection(dm, work, progress, &openError); });
  // The signal is queued to this thread, so work that ends before loop.exec() still stops the
  // loop.
  QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);

  QProgressDialog dialog(title, QStringLiteral("取消"), 0, 100, parent);
  dialog.setWindowTitle(title);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(kDialogAfterMs);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancelled.store(true); });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { dialog.setValue(percent.loadRelaxed()); });
  poll.start(100);

  thread->start();
  loop.exec();
  // The worker uses this function's locals by reference, so it must have ended before they go.
  thread->wait();
  delete thread;
  poll.stop();
  dialog.close();
  if (!openError.isEmpty() && error) *error = openError;
  return result;
}

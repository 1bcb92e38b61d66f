/*
 * Runs a job on a worker thread while a nested event loop keeps the calling thread's windows
 * alive. Progress travels to the dialog as queued calls, cancellation travels back through an
 * atomic flag.
 */
#include "common/ui/BackgroundWork.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

void WorkProgress::Report(int percent, const QString& step) {
  if (sink_) sink_(percent, step);
}

bool RunInBackground(QWidget* parent, const QString& title,
                     const std::function<bool(WorkProgress&)>& work, bool cancellable) {
  QProgressDialog dialog(title, cancellable ? QStringLiteral("取消") : QString(), 0, 100, parent);
  dialog.setWindowTitle(title);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(0);
  // With these on, a report of 100 would reset and hide the dialog while the job is still running.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  if (!cancellable) dialog.setCancelButton(nullptr);
  dialog.setValue(0);

  WorkProgress progress;
  QPointer<QProgressDialog> target(&dialog);
  // Reports cross to the window's thread; a late one after the dialog is gone
  // is dropped.
  progress.sink_ = [target](int percent, QString step) {
    QMetaObject::invokeMethod(
        target.data(),
        [target, percent, step] {
          if (!target) return;
          // An empty range makes the bar show activity without a value; the next report from 0 up
          // restores 0..100.
          if (percent < 0) {
            target->setRange(0, 0);
          } else {
            target->setRange(0, 100);
            target->setValue(percent);
          }
          if (!step.isEmpty()) target->setLabelText(step);
        },
        Qt::QueuedConnection);
  };
  QObject::connect(&dialog, &QProgressDialog::canceled,
                   [&progress] { progress.cancelled_.store(true); });

  bool result = false;
  QEventLoop loop;
  QThread* thread = QThread::create([&] { result = work(progress); });
  // Connected before the start. The quit is queued to this thread, so even a job that ends before
  // loop.exec() still stops the loop.
  QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
  thread->start();
  dialog.show();
  loop.exec();
  // finished is emitted shortly before the thread really ends, and a running QThread must not be
  // deleted. The job also uses locals of this function by reference.
  thread->wait();
  delete thread;
  progress.sink_ = nullptr;
  dialog.close();
  return result;
}

#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

// Long work that touches no widget and no database connection of the window
// (reading a workbook, writing or checking an archive) runs on a worker
// thread while a modal progress dialog keeps the window painted and shows
// how far it got.
class WorkProgress {
 public:
  // From the worker: percent 0..100 (-1 shows a busy bar) and what it does.
  void Report(int percent, const QString& step = {});
  bool Cancelled() const { return cancelled_.load(); }

 private:
  friend bool RunInBackground(QWidget*, const QString&, const std::function<bool(WorkProgress&)>&,
                              bool);
  std::function<void(int, QString)> sink_;
  std::atomic<bool> cancelled_{false};
};

// Runs work on a worker thread and returns its result once it is done. With
// cancellable, the dialog's cancel button sets Cancelled() for the work to
// notice. Without a display (tests, offscreen) it behaves the same.
bool RunInBackground(QWidget* parent, const QString& title,
                     const std::function<bool(WorkProgress&)>& work, bool cancellable = false);

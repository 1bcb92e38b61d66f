#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QStackedWidget;

// The updater's one window: the page "连接数据库" while the database is
// opened, then "下载更新文件" with what is being done and a progress bar.
class UpdaterWindow : public QDialog {
  Q_OBJECT
 public:
  explicit UpdaterWindow(const QString& caption, QWidget* parent = nullptr);

  void ShowPage(int page);
  void SetStatus(const QString& text);
  void SetProgress(qint64 received, qint64 total);

 private:
  QStackedWidget* pages_;
  QLabel* connectLabel_;
  QLabel* downloadLabel_;
  QProgressBar* progress_;
};

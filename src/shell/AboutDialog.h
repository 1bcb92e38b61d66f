#pragma once

#include <QDialog>

// The About window: product name, installed version and the maker's home page.
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
  bool ReadyData();
  QString VersionText() const;
  bool IsCancel = false;

 private:
  class QLabel* version_;
};

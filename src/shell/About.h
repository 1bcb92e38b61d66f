#pragma once

#include <QDialog>

// The About window: product name, installed version and the maker's home page.
class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget* parent = nullptr);
  bool ReadyData();
  QString VersionText() const;
  bool IsCancel = false;

 private:
  class QLabel* version_;
};

#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// "系统重建": clears the test data entered while getting to know the program.
class RebuildWindow : public QDialog {
  Q_OBJECT
 public:
  explicit RebuildWindow(QWidget* parent = nullptr);

  bool IsCancel = true;

  void Rebuild();  // 系统重建

  QCheckBox *chkBusiness, *chkMasterData;
  QPushButton *cmdRebuild, *cmdCancel;
};

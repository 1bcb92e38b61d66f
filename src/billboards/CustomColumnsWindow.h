#pragma once

#include <QDialog>
#include <QList>

#include "billboards/CustomColumns.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "自定义数据列设置" (menu "广告位自定义列设置"): names, widths and use of the
// 24 custom billboard columns. The settings themselves, CustomColumns::Current()
// and ApplyCustomColumns() for the lists are in billboards/CustomColumns.h.
class CustomColumnsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CustomColumnsWindow(QWidget* parent = nullptr);

  bool ReadyData();  // fills the rows; without a settings row they keep their start values
  bool SaveData();   // writes the rows; false after a write error (shown)

  bool IsCancel = true;

  // Row n-1 holds custom column n.
  QList<QLineEdit*> EditName;
  QList<QLineEdit*> EditWidth;
  QList<QCheckBox*> chkShow;
  QPushButton* cmdEnsure;
  QPushButton* cmdCancel;

 private:
  CustomColumns asRead_;  // as ReadyData found them: a save over another seat's is refused
};

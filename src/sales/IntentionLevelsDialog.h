#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "意向等级定义" (menu "意向等级设置"): the intention levels, one name per
// line. Clients store the index of their level, so a list shorter than the
// levels in use is refused: it would leave those clients without a level.
class IntentionLevelsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit IntentionLevelsDialog(QWidget* parent = nullptr);

  bool ReadyData();
  bool SaveData();  // "确认(&E)": stores the list and makes it the program's

  bool IsCancel = true;
  QPlainTextEdit* memLevels;
  QPushButton *cmdEnsure, *cmdCancel;
};

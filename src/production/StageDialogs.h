#pragma once

#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The small dialog of the item overview that names who does a stage, or which
// supplier makes an item outside, and by when. It writes nothing.
//   mode 0 "设计安排" (设计师), 1 "加工安排" (加工人), 2 "后期制作安排" (制作人),
//   3 "送货安装安排" (送货安装人); -1 "外加工约定" (加工单位).
class StageAssignmentDialog : public QDialog {
  Q_OBJECT
 public:
  explicit StageAssignmentDialog(int mode, QWidget* parent = nullptr);

  // The person (or supplier) preset, 0 for none.
  void SetChosen(int id);
  int Chosen() const { return chosenId_; }
  double AgreedDate() const;  // day number
  bool IsCancel = true;

  void Choose();  // the chooser beside the name, also a double-click on it

  QLabel* lblWho;
  QLineEdit* editWho;
  QToolButton* cmdChoose;
  QDateTimeEdit* dtAgreed;
  QPushButton *cmdEnsure, *cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Save();

  int mode_;
  int chosenId_ = 0;
};

// The entry points: true with the choice when confirmed.
bool AssignStage(QWidget* parent, int mode, int* personId, double* date);
bool ArrangeOutsideProcessing(QWidget* parent, int* supplierId, double* date);

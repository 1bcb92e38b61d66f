#pragma once

#include <QDialog>

#include "sales/ProspectRecords.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "新增/修改潜在顾客跟踪记录": one follow-up record's note and next step; its
// time is shown, not edited.
class FollowUpDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FollowUpDialog(QWidget* parent = nullptr);

  void Show(const FollowUpRecord& record);
  // "确认(&E)": giving up needs a reason; true when the record may be taken.
  bool Confirm();
  FollowUpRecord Record() const;

  bool IsCancel = true;

  QLineEdit* editTime;
  QPlainTextEdit* memNote;
  QComboBox* cmbStep;
  QPushButton *cmdEnsure, *cmdCancel;

 private:
  FollowUpRecord record_;
};

// Opens the dialog on *record; true with the edited values when confirmed.
bool EditFollowUp(QWidget* parent, FollowUpRecord* record);

#pragma once

#include <QDialog>
#include <QString>

#include "masterdata/StaffStore.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// "新增/修改业务员信息": edits one staff member of the caller's department.
class StaffEditor : public QDialog {
  Q_OBJECT
 public:
  explicit StaffEditor(QWidget* parent = nullptr);

  int SelID = -1;    // the staff row; -1 for a new one
  int DepartID = 0;  // the department the row is saved in
  bool ReadyData();
  bool SaveData();
  bool IsCancel = true;

  QLineEdit *EditName, *EditCode, *EditTel, *EditEMail, *EditAddress, *EditPostCode;
  QComboBox *cmbSex, *cmbEmployment;
  QPlainTextEdit* memDesp;

 private:
  StaffRecord record_;
};

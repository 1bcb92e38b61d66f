#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class Database;

// One staff row as the edit window handles it.
struct StaffRecord {
  int id = -1;  // -1: not yet stored
  QString name, code;
  int sex = 0;  // 0 男, 1 女
  QString tel, address, postCode, email, desp;
  int workStu = 1;  // 0 离职, 1 在职
  QString pass;     // personal password, kept as it is
  int departId = 0;
};

namespace StaffEdit {

enum class ReadResult { Found, NotFound, ReadError };
ReadResult Read(Database& dm, int id, StaffRecord* record);
// Inserts or updates the row, always as an ordinary staff member. False when
// the database refused it (the code is unique); a new row gets its id.
bool Save(Database& dm, StaffRecord* record);

}  // namespace StaffEdit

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
  QComboBox *cmbSex, *cmbWorkStu;
  QPlainTextEdit* memDesp;

 private:
  StaffRecord record_;
};

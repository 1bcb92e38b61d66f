#pragma once

#include <QDialog>
#include <QString>

class DataGrid;
class QGroupBox;
class QPushButton;

// "业务员信息管理": departments and their staff. With OpType = 1 it is the
// staff chooser "选择操作员" and hands back the chosen ID and Name.
class StaffWindow : public QDialog {
  Q_OBJECT
 public:
  explicit StaffWindow(QWidget* parent = nullptr);

  int OpType = 0;  // 1: choosing mode; set before ReadyData
  bool ReadyData();

  bool IsCancel = true;
  int ID = 0;
  QString Name;

  DataGrid* gridDepartments;
  DataGrid* gridStaff;
  QGroupBox* grpDepartments;
  QPushButton *cmdAddDepartment, *cmdEditDepartment, *cmdDeleteDepartment;
  QPushButton *cmdAdd, *cmdEdit, *cmdDelete, *cmdChangeDepartment, *cmdSelect, *cmdExit;

  void AddStaff();
  void EditStaff();
  void DeleteStaff();
  void ChangeStaffDepartment();
  void AddDepartment();
  void EditDepartment();
  void DeleteDepartment();
  void Select();

 private:
  bool LoadDepartments();
  void LoadStaff();
  void UpdateButtons();
  bool Choosing() const { return OpType == 1; }
};

// Lets the user pick a salesperson or handler (employed staff only) in the
// staff chooser. True with *id and *name set when one was chosen; false when
// the user left without choosing.
bool ChooseStaff(QWidget* parent, int* id, QString* name);

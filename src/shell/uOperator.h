#pragma once

#include <QDialog>
#include <QString>

#include "common/DataGridData.h"

class DataGrid;
class QGroupBox;
class QPushButton;
class TDM;

// Staff and departments: the queries and writes of the staff window.
namespace Staff {

GridQuery DepartsQuery();
// The staff of one department by code; choosers list only employed staff.
GridQuery StaffQuery(int departId, bool employedOnly);

enum class DeleteCheck { Allowed, InUse, Administrator, ReadError };
// A salesperson named on a contract or as a billboard's salesperson stays.
DeleteCheck CheckDelete(TDM& dm, int staffId);
bool Delete(TDM& dm, int staffId);  // never deletes the administrator
bool ChangeDepart(TDM& dm, int staffId, int departId);

int AddDepart(TDM& dm, const QString& name);  // the new ID; 0 on failure
bool RenameDepart(TDM& dm, int departId, const QString& name);
enum class DepartDelete { Deleted, HasStaff, Failed };
DepartDelete DeleteDepart(TDM& dm, int departId);

}  // namespace Staff

// "业务员信息管理": departments and their staff. With OpType = 1 it is the
// staff chooser "选择操作员" and hands back the chosen ID and Name.
class TfrmOperator : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmOperator(QWidget* parent = nullptr);

  int OpType = 0;  // 1: choosing mode; set before ReadyData
  bool ReadyData();

  bool IsCancel = true;
  int ID = 0;
  QString Name;

  DataGrid* gridDepart;
  DataGrid* gridStaff;
  QGroupBox* grpDepart;
  QPushButton *cmdAddDepart, *cmdEditDepart, *cmdDelDepart;
  QPushButton *cmdAdd, *cmdEdit, *cmdDelete, *cmdChgDepart, *cmdSelect, *cmdExit;

  void AddStaff();
  void EditStaff();
  void DeleteStaff();
  void ChangeStaffDepart();
  void AddDepart();
  void EditDepart();
  void DeleteDepart();
  void Select();

 private:
  bool LoadDeparts();
  void LoadStaff();
  void UpdateButtons();
  bool Choosing() const { return OpType == 1; }
};

// Lets the user pick a salesperson or handler (employed staff only) in the
// staff chooser. True with *id and *name set when one was chosen; false when
// the user left without choosing.
bool SelectOperator(QWidget* parent, int* id, QString* name);

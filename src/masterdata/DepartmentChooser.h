#pragma once

#include <QDialog>

class DataGrid;

// "选择部门": the department chooser.
class DepartmentChooser : public QDialog {
  Q_OBJECT
 public:
  explicit DepartmentChooser(QWidget* parent = nullptr);

  bool ReadyData();
  bool IsCancel = true;
  int ID = 0;
  QString DepartName;

  DataGrid* gridDepartments;

  void Select();
};

// Lets the user pick a department. True with *id and *name set (either may be
// null) when one was chosen.
bool ChooseDepartment(QWidget* parent, int* id, QString* name);

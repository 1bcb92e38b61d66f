#pragma once

#include <QString>

#include "common/grid/ListWindow.h"

class SupplierClassTree;
class QLineEdit;
class QPushButton;

// "供应商档案维护": the supplier class tree and the suppliers of the chosen
// class. With OpType 1 it is the supplier chooser and hands back SelID and
// SelName.
class SuppliersWindow : public ListDialog {
  Q_OBJECT
 public:
  explicit SuppliersWindow(QWidget* parent = nullptr);

  int OpType = 0;  // 0 maintenance, 1 selection; set before ReadyData
  bool ReadyData();

  int SelID = 0;
  QString SelName;

  SupplierClassTree* tvClass;
  QPushButton *cmdAddRoot, *cmdAddChild, *cmdEditClass, *cmdDelClass;
  QLineEdit* EditFilter;
  QPushButton *cmdAdd, *cmdEdit, *cmdDelete, *cmdChgClass, *cmdSelect;

  // Class commands. "全部" is no class: it cannot be renamed, deleted or given
  // second-level classes, so those commands are disabled while it is selected.
  void AddRootClass();
  void AddChildClass();
  void EditClass();
  void DeleteClass();

  void AddSupplier();
  void EditSupplier();
  void DeleteSupplier();
  void ChangeSupplierClass();
  void ChooseSupplier();

  void TreeClick();  // lists the selected node's suppliers

 protected:
  GridQuery BuildQuery() override;

 private:
  QString SelectedCode() const;  // "" for "全部"
  void UpdateClassCommands();
  bool listLoaded_ = false;
};

// The supplier chooser. True with *id and *name of the chosen supplier.
bool ChooseSupplier(QWidget* parent, int* id, QString* name);

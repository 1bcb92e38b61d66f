#pragma once

#include <QDialog>
#include <QString>

class SupplierClassTree;
class QPushButton;

// "选择分类": picks the supplier class a supplier moves to. Only classes
// without second-level classes can be chosen.
class SupplierClassChooser : public QDialog {
  Q_OBJECT
 public:
  explicit SupplierClassChooser(QWidget* parent = nullptr);

  bool ReadyDataProv();  // loads the supplier classes, sorted by name
  bool ReadyData() { return ReadyDataProv(); }
  bool IsCancel = true;
  QString SelCode, SelName;

  SupplierClassTree* tvClass;
  QPushButton *cmdSelect, *cmdExit;

  void Select();
};

// True with *code and *name of the chosen supplier class.
bool ChooseSupplierClass(QWidget* parent, QString* code, QString* name);

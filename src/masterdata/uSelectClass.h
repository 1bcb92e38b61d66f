#pragma once

#include <QDialog>
#include <QString>

class ProviderClassTree;
class QPushButton;

// "选择分类": picks the supplier class a supplier moves to. Only classes
// without second-level classes can be chosen.
class TfrmSelectClass : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSelectClass(QWidget* parent = nullptr);

  bool ReadyDataProv();  // loads the supplier classes, sorted by name
  bool ReadyData() { return ReadyDataProv(); }
  bool IsCancel = true;
  QString SelCode, SelName;

  ProviderClassTree* tvClass;
  QPushButton *cmdSelect, *cmdExit;

  void Select();
};

// True with *code and *name of the chosen supplier class.
bool SelectProviderClass(QWidget* parent, QString* code, QString* name);

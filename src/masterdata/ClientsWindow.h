#pragma once

#include <QString>
#include <functional>

#include "common/grid/ListWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "客户信息管理": the formal clients with their search, management commands,
// import and export. The choosing modes add "选中(&S)".
class ClientsWindow : public ListDialog {
  Q_OBJECT
 public:
  enum class Mode { Manage, ChooseWithManage, ChooseOnly };

  explicit ClientsWindow(QWidget* parent = nullptr);

  Mode OpType = Mode::Manage;  // set before ReadyData
  bool ReadyData();

  int SelID = 0;  // the chosen client
  QString SelName;

  QLineEdit* EditName;
  QComboBox *cmbAreaClass, *cmbClientUseFor;
  QPushButton *cmdAdd, *cmdEdit, *cmdDelete, *cmdImport, *cmdSelect;

  void AddClient();
  void EditClient();
  void DeleteClient();
  void ImportClients();
  void ExportClients();
  void SelectClient();

 protected:
  GridQuery BuildQuery() override;

 private:
  bool Choosing() const { return OpType != Mode::Manage; }
  void RequeryWithoutFilters(int locateId);
};

// The client chooser: with management (the list's commands plus 选中) or
// choose only ("选择顾客信息"). True with *id and *name set when a client was
// chosen.
bool SelectClient(QWidget* parent, bool withManagement, int* id, QString* name);

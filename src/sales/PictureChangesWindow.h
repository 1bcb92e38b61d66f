#pragma once

#include <QWidget>

#include "common/grid/ListWindow.h"
#include "sales/PictureChangeStore.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "换画登记提醒(更功能应用于合同期内多次换画的情况)" (menu "换画登记提醒"):
// the sales contracts with their next due picture change, and below them the
// change records of the current contract.
class PictureChangesWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit PictureChangesWindow(QWidget* parent = nullptr);

  PictureChangeFilter CurrentFilter() const;
  QString CurrentBillId() const;

  void ViewContract();  // "查看合同", double-click on a contract
  void AddChange();     // "新增"
  void EditChange();    // "修改", double-click on a change
  void DeleteChange();  // "删除": the record with its photos

  DateRangeFilter registered;
  QLineEdit *editBillId, *editContractNo, *editClient;
  QCheckBox* chkDueOnly;
  QPushButton *cmdViewContract, *cmdAdd, *cmdEdit, *cmdDelete;
  QGroupBox* changesBox;
  DataGrid* changesGrid;

 protected:
  GridQuery BuildQuery() override;
  QSize sizeHint() const override;

 private:
  void ShowChanges();
  void UpdateCommands();
};

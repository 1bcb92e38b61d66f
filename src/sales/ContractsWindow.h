#pragma once

#include "common/grid/ListWindow.h"

class ContractFilterBar;
class QPushButton;

// "合同登记与管理" (menu "合同管理", toolbar "合同登记"): the sales contracts,
// added, changed, copied and deleted through contract editing.
class ContractsWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit ContractsWindow(QWidget* parent = nullptr);
  // The size it opens at in the main window's area.
  QSize sizeHint() const override { return {1180, 640}; }

  void Add();     // "增加(&A)"
  void Modify();  // "修改(&E)", double-click, Enter
  void Copy();    // "复制新增(&C)"
  void Delete();  // "删除(&D)"

  ContractFilterBar* filters;
  QPushButton *cmdAdd, *cmdEdit, *cmdCopy, *cmdDelete;

 protected:
  GridQuery BuildQuery() override;
};

// "选择合同信息": one sales contract chosen by the user. *billId receives its
// number; false when the chooser was left without a choice.
class ContractChooser : public ListDialog {
  Q_OBJECT
 public:
  explicit ContractChooser(QWidget* parent = nullptr);

  void Select();  // "选中(&S)", double-click

  QString SelBillID;  // the chosen contract's number
  ContractFilterBar* filters;
  QPushButton* cmdSelect;

 protected:
  GridQuery BuildQuery() override;
};

bool SelectContract(QWidget* parent, QString* billId);

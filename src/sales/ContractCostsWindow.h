#pragma once

#include <QDialog>

#include "common/grid/ListWindow.h"
#include "sales/CollectionStore.h"

class ContractFilterBar;
class QLineEdit;
class QPushButton;

// "合同成本登记与核算": sales contracts with their costs and gross profit.
class ContractCostsWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit ContractCostsWindow(QWidget* parent = nullptr);
  // The size it opens at in the main window's area.
  QSize sizeHint() const override { return {1400, 700}; }

  void SetCosts();      // "设定成本(&E)", double-click
  void ViewContract();  // "查看合同"

  ContractFilterBar* filters;
  QPushButton *cmdSetCosts, *cmdViewContract;

 protected:
  GridQuery BuildQuery() override;
};

// "合同成本设定": the costs of one contract; only the cost columns are written.
class ContractCostEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ContractCostEditor(QWidget* parent = nullptr);

  int SelID = -1;  // the contract
  bool IsCancel = true;

  bool ReadyData();  // false (reported) when the contract cannot be read
  bool SaveData();
  ContractCosts Costs() const;  // as the fields stand

  QLineEdit *editBillId, *editRent, *editPictures, *editBusiness, *editCommission;
  QLineEdit *editTransport, *editTaxes, *editOther, *editTotal, *editRemarks;
  QPushButton *cmdEnsure, *cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QLineEdit*> CostFields() const;
  void ShowTotal();

  ContractCosts asRead_;  // saving checks nobody changed them meanwhile
};

bool EditContractCosts(QWidget* parent, int contractId);

#pragma once

#include "common/grid/ListWindow.h"
#include "sales/CollectionStore.h"

class ContractFilterBar;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

// "合同回款跟踪": sales contracts with what they are worth, what came in and
// what is still owed, their next uncollected instalment, and below the
// receipts of the current one.
class CollectionTrackingWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit CollectionTrackingWindow(QWidget* parent = nullptr);
  // The size it opens at in the main window's area.
  QSize sizeHint() const override { return {1400, 760}; }

  // The filters as they stand; "需要马上收款" reaches SKHintDays past today.
  TrackingFilter CurrentFilter() const;

  void NewReceipt();       // "新增回款"
  void ModifyReceipt();    // "修改回款", double-click on a receipt
  void DeleteReceipt();    // "删除回款"
  void ChangeAgreement();  // "变更收款约定与确认"
  void ModifyContract();   // "修改合同", double-click on a contract
  void DeleteContract();   // "删除合同"

  ContractFilterBar* filters;
  QComboBox* cmbState;
  QCheckBox* chkDueNow;
  QGroupBox* receiptsBox;
  DataGrid* receiptsGrid;
  QPushButton *cmdNewReceipt, *cmdModifyReceipt, *cmdDeleteReceipt, *cmdAgreement;
  QPushButton *cmdModifyContract, *cmdDeleteContract;

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;

 private:
  void ShowReceipts();
  void Requery();  // after a receipt command: fresh sums, same contract
};

// Opens the window (or brings it forward) with "需要马上收款" as asked.
void ShowCollectionTracking(bool dueNow);

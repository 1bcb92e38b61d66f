#pragma once

#include <QDialog>

#include "sales/CollectionAgreement.h"

class DataGrid;
class QLineEdit;
class QPushButton;

// "合同收款约定变更与确认": the agreed instalments of one contract, changed
// and confirmed as collected; nothing is written before "保存(&S)".
class CollectionAgreementWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CollectionAgreementWindow(QWidget* parent = nullptr);

  int SelID = -1;  // the contract
  bool IsCancel = true;

  bool ReadyData();
  CollectionAgreement& Logic() { return logic_; }
  int CurrentItem() const;  // index into the logic's items, -1 when none

  QLineEdit *editBillId, *editClient, *editContent, *editTotal;
  DataGrid* grid;
  QPushButton *cmdAdd, *cmdModify, *cmdDelete, *cmdConfirm, *cmdEnsure, *cmdCancel;

 private:
  void ShowItems();
  void UpdateCommands();
  void Run(bool (CollectionAgreement::*command)(QWidget*, int));

  CollectionAgreement logic_;
};

// Opens the agreement window of the contract; true when it was saved.
bool EditCollectionAgreement(QWidget* parent, int contractId);

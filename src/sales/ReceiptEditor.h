#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "sales/CollectionStore.h"

class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class Report;

// "新增/修改合同回款记录": one receipt of a contract, its amount in capitals
// and its printed receipt (DB/Cust_DJ.rav). The most it may be is read from
// the database when it is saved; a stored receipt stays with its contract.
class ReceiptEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ReceiptEditor(QWidget* parent = nullptr);

  // Inputs, set before ReadyData.
  int SelID = -1;         // the receipt; -1 for a new one
  QString DefaultBillID;  // a new receipt's contract
  bool IsCancel = true;

  bool ReadyData();  // false (reported) when the receipt cannot be read
  bool SaveData();   // validates and writes; false when refused or failed
  void Print();      // the stored receipt; never saves
  // The printed receipt of the stored row; false (reported) when it cannot be made.
  bool PrepareReport(Report* report);
  const ReceiptRecord& Receipt() const { return receipt_; }
  // Opens the agreement window of the contract after a save; tests replace it.
  std::function<void(QWidget*, int contractId)> openAgreement;

  QLineEdit *editNumber, *editClient, *editAmount, *editCapitals, *editWorkNotes, *editRemarks;
  QDateTimeEdit* dtReceived;
  QPushButton *cmdEnsure, *cmdCancel, *cmdPrint;

 private:
  void ShowCapitals();

  ReceiptRecord receipt_;
};

// Opens the receipt (id -1 for a new one of the contract with this number).
// True when it was saved; after a save of a receipt with a contract the
// agreement window opens, so the user can confirm what was collected.
bool EditReceipt(QWidget* parent, int receiptId, const QString& contractBillId);

#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "sales/ContractEditorLogic.h"

class DataGrid;
class PeriodBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// "新增/修改广告发布合同": a sales contract with its billboard lines, its
// collection schedule and its attachments. Nothing reaches the database
// before "保存(&S)"; everything but the widgets is in ContractEditorLogic.
class ContractEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ContractEditor(QWidget* parent = nullptr);

  // Inputs, set before ReadyData.
  ContractEditorLogic::OpenRequest request;
  bool IsCancel = true;

  // Reads or starts the contract; false when the window must not open (the
  // user was told why, or declined a conflict of the cart's billboards).
  bool ReadyData();
  bool SaveData();  // validates, checks and writes; false when refused or failed
  void Print();     // prints what is shown, never saving
  ContractEditorLogic& Logic() { return logic_; }

  // The grids' rows, as the user highlighted them, as indexes into the logic's lines.
  QList<int> SelectedLines() const;
  int CurrentLine() const;

  // ---- controls
  QLineEdit *editBillId, *editApprovalNo, *editClient, *editContact, *editPhone, *editSalesperson;
  QDateEdit* dtSigned;
  PeriodBox *dtStart, *dtEnd;
  QToolButton *cmdChooseClient, *cmdChooseSalesperson, *cmdRecompute;
  QLineEdit *editContent, *editReceivable, *editOtherFees, *editDiscount, *editTotal;
  QLineEdit *editDiscountTotal, *editRemarks;
  QComboBox *cmbRegion, *cmbTrade, *cmbStoredAt, *cmbInvoice;
  DataGrid *linesGrid, *scheduleGrid, *attachmentGrid;
  QPushButton *cmdAddLine, *cmdModifyLine, *cmdDeleteLine, *cmdImportClass, *cmdBatchAdd;
  QPushButton *cmdBatchMenu, *cmdPriceDiscount, *cmdExportLines;
  QMenu* batchMenu;
  QPushButton *cmdAddItem, *cmdModifyItem, *cmdDeleteItem;
  QPushButton *cmdAddAttachment, *cmdOpenAttachment, *cmdDeleteAttachment;
  QPushButton *cmdPrint, *cmdEnsure, *cmdCancel;

 protected:
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildHeader(QWidget* box);
  void BuildLines(QWidget* box);
  void BuildSchedule(QWidget* box);
  void BuildAttachments(QWidget* box);
  void ConnectHeader();

  // Widgets into the logic, before every command; the logic into the widgets after it.
  void Collect();
  void ShowHeader();
  void ShowTotals();
  void ShowLines();
  void ShowSchedule();
  void ShowAttachments();
  // Runs a line command and shows its outcome.
  void RunLineCommand(const std::function<bool()>& command);
  void ChooseClient();
  void ChooseSalesperson();
  void ExportLines();
  void Focus(ContractEditorLogic::Field field);
  void SetReadOnly();

  ContractEditorLogic logic_;
  bool showing_ = false;  // widgets being filled: their signals change nothing
};

// The entry points. Each returns true when the user saved.
bool EditContract(QWidget* parent, int id);
// A new contract copied from the contract with this bill number.
bool CopyContract(QWidget* parent, const QString& billId);
// A new contract whose lines are these billboards (the shopping cart), which
// names them in the message about billboards deleted meanwhile.
bool NewContractWithBoards(QWidget* parent, const QList<int>& billboardIds,
                           const QHash<int, QString>& names = {});
// A new contract for a client; with its reserved billboards as lines.
bool EditContractForClient(QWidget* parent, int clientId);
bool EditContractFromPreClient(QWidget* parent, int clientId);
// The contract read-only: it can be printed and closed, not saved.
void ViewContract(QWidget* parent, int id);
// The contract of the billboard's newest line, or a message that it has none.
void ShowLatestContract(QWidget* parent, int billboardId);

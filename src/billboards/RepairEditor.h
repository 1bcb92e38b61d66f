#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "billboards/Repairs.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "新增/修改休整信息": one repair record. Nothing is written before
// "保存(&S)"; the logic is in billboards/Repairs.h.
class RepairEditor : public QDialog {
  Q_OBJECT
 public:
  explicit RepairEditor(QWidget* parent = nullptr);

  // Inputs, set before ReadyData.
  int SelID = -1;                // the record; -1 for a new one; after a save its ID
  int FZID = 0;                  // copy-add: the record to copy from; 0 none
  QString DefaultBillboardCode;  // a new record's billboard, by its exact code
  // Window state.
  int SelBillboardId = 0;
  int chosenContractorId = 0;
  int SelZXRID = 0;
  int SelRecorder = 0;  // the registering staff member is never linked
  bool IsCancel = true;

  bool ReadyData();  // false after a read error (shown): the editor is not shown
  bool SaveData();   // checks and writes; false when refused or failed (shown)

  // Commands.
  void ChooseBoard();       // the button beside the code, a double-click on code, area or address
  void ChooseContractor();  // 受托单位
  void ChooseExecutor();    // 执行人
  void RecalcPaid();        // 已付合计 from the four payments
  void RoundCost();         // the cost box shows the whole number that will be stored

  Repairs::Record Record() const;  // the form's values as a record

  // ---- controls
  QLineEdit *EditCode, *EditArea, *EditAddress;
  QToolButton* cmdChooseBillboard;
  QLineEdit* EditOcrTime;
  QComboBox* cmbOpName;
  QComboBox *cmbWorkType, *cmbProgress;
  QLineEdit *EditProv, *EditZXR, *EditWorkContractNo;
  QToolButton *cmdSelProv, *cmdSelZXR;
  QCheckBox *chkRepairedOn, *chkFinishedOn, *chkAcceptedOn, *chkContractSignedOn;
  QDateEdit *dtRepairedOn, *dtFinishedOn, *dtAcceptedOn, *dtContractSignedOn;
  QLineEdit *EditTotal, *EditPayment1, *EditPayment2, *EditPayment3, *EditPayment4, *EditPaidTotal;
  QPlainTextEdit *memRepairContent, *memPublishedContent, *memDesp;
  QPushButton *cmdSave, *cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildBoardSection();
  QWidget* BuildJobSection();
  QWidget* BuildPaymentSection();
  QWidget* BuildTextSection();
  QWidget* OptionalDate(QWidget* parent, const char* name, QCheckBox** check, QDateEdit** date);
  void ConnectCommands();
  void FillForm(const Repairs::Record& r);
  void SetDate(QCheckBox* check, QDateEdit* box, double dayNumber);
  double DateValue(const QCheckBox* check, const QDateEdit* box) const;
  void DateTicked(QCheckBox* check, QDateEdit* box);

  double ocrTime_ = 0;
  RecordStamp stamp_;  // the repair as read
  QString contractorName_, zxrName_;
};

// Opens the repair editor: id -1 for a new record, defaultBillboardCode the
// billboard a new record starts with (exact code; may be empty), copyFromId
// the record a new one copies (0 none). True when saved; *savedId then holds
// the record's ID.
bool EditRepair(QWidget* parent, int id, const QString& defaultBillboardCode = {},
                int copyFromId = 0, int* savedId = nullptr);

#pragma once

#include <QDialog>

#include "sales/ProspectFile.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "新增/修改顾客档案": a client's follow-up file with its follow-up records
// and reserved billboards. The rules are in ProspectFile; nothing is written
// before "保存(&S)".
class ProspectEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ProspectEditor(QWidget* parent = nullptr);

  // Inputs, set before ReadyData.
  int ActID = -1;             // the client; -1 for a new one; after a save its ID
  int DefaultClientType = 0;  // a new client's type
  bool IsCancel = true;

  // False after a read error (shown): the file is not shown.
  bool ReadyData();
  bool SaveData();  // checks and writes; false when refused or failed (shown)
  ProspectFile& File() { return file_; }

  // Commands.
  void NameLeft();      // leaving the name of a new client: offer a client of that name
  void ChooseFormal();  // "从正式顾客中选择"
  void ChooseSalesperson();
  void AddFollowUp();         // "新增"
  void ChangeFollowUp();      // "修改", double-click
  void DeleteFollowUp();      // "删除": the selected record
  void AddReservation();      // "增加": one billboard
  void AddReservations();     // "批量增加": the billboards chosen in the chooser
  void DeleteReservation();   // "删除"
  void ExportReservations();  // "输出XLS"
  void ToContract();          // "预留转合同"

  // ---- controls
  QLineEdit *editName, *editCode, *editTel, *editMobile, *editFax, *editAddress, *editPostCode;
  QLineEdit *editEmail, *editTaxCode, *editBank, *editBankNo, *editIdCard, *editOrgCode;
  QLineEdit *editLinkName, *editLinkTel, *editSalesperson, *editClientType, *editState;
  QLineEdit* editReceived;
  QComboBox *cmbSex, *cmbLevel;
  QDateTimeEdit* dtNextTrack;
  QPlainTextEdit* memDesp;
  QPushButton* cmdFromFormal;
  QToolButton* cmdChooseSalesperson;
  DataGrid *followUpGrid, *reservationGrid;
  QPushButton *cmdAddFollowUp, *cmdChangeFollowUp, *cmdDeleteFollowUp;
  QDateEdit *dtHoldStart, *dtHoldEnd;
  QPushButton *cmdAddReservation, *cmdAddReservations, *cmdDeleteReservation,
      *cmdExportReservations;
  QPushButton *cmdToContract, *cmdEnsure, *cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildClient();
  QWidget* BuildFollowUps();
  QWidget* BuildReservations();
  void ShowFile();  // the file into the widgets
  void Collect();   // the widgets into the file
  void ShowState();
  void ShowFollowUps();
  void ShowReservations();
  void UpdateCommands();

  ProspectFile file_;
  bool codeEdited_ = false;  // the short code follows the name until typed into
  bool showing_ = false;
};

// Opens the file for a client (-1 new, with the type given); true when saved.
bool EditProspect(QWidget* parent, int id, int defaultClientType = 0);

#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "billboards/BillboardEditorLogic.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class AttachmentPicture;
struct CustomColumns;

// "新增/修改广告位": one billboard with its attachments. Nothing reaches the
// database before "保存(&S)"; the logic is in billboards/BillboardEditorLogic.h.
class BillboardEditor : public QDialog {
  Q_OBJECT
 public:
  explicit BillboardEditor(QWidget* parent = nullptr);

  // Inputs, set before ReadyData.
  QString SelClassCode;  // the class of a new billboard
  int SelID = -1;        // the billboard; -1 for a new one; after a save its ID
  int FZID = 0;          // copy-add: the billboard to copy from; 0 none
  // Window state.
  int chosenSalespersonId = 0;
  int PosBandID = 0;
  bool IsCancel = true;

  bool ReadyData();  // false after a read error of the record (shown)
  bool SaveData();   // checks and writes; false when refused or failed (shown)
  // Labels and enables the custom boxes; a window with none in use is
  // narrower (the two panels are left out).
  void ApplyCustomColumns(const CustomColumns& fields);

  // Commands.
  void GenerateCode();  // the button beside the code and Ctrl+A in the code box
  void RecalcArea();    // width x height into the area box
  void ChooseRegion();
  void ChooseSalesperson();
  void OpenStreetView();
  void SetForever();  // "永久"
  void SetConstructionDateOn(bool on);
  void AddAttachment();
  void EditAttachment();
  void DeleteAttachment();
  void BatchAddAttachments();
  void AddOtherAttachment();

  BillboardRecord Record() const;  // the form's values as a record
  PendingAttachments& Attachments() { return attachments_; }

  // ---- controls
  QTabWidget* pages;
  QLineEdit *EditCode, *EditName, *EditAddress, *EditProvince, *EditCity, *EditArea;
  QToolButton *cmdGetCode, *cmdChooseArea, *cmdChooseSalesperson, *cmdStreetView;
  QComboBox *cmbAreaClass, *cmbBoardType, *cmbBoardStyle, *cmbPosition, *cmbRoute, *cmbSize;
  QComboBox *cmbBusinessDistrict, *cmbShowingHours, *cmbLighting, *cmbUnit, *cmbEnabledState;
  QLineEdit *EditSubPositions, *EditWidth, *EditHeight, *EditAreaCount, *EditPrice, *EditCostPrice;
  QLineEdit *EditSalesperson, *EditPeopleFlow, *EditCarFlow, *EditViewStep, *EditDesp,
      *edtStreetViewUrl;
  QPlainTextEdit* memMultiPrice;
  QDateEdit *dtValidFrom, *dtValidTo, *dtBuiltOn;
  QCheckBox* chkBuiltOn;
  QPushButton* cmdForever;
  QWidget *customPanel1, *customPanel2;  // custom boxes 1-16 and 17-24
  QList<QLabel*> lblCustom;
  QList<QLineEdit*> EditCustom;
  // Second page.
  DataGrid* listGrid;
  AttachmentPicture* imgPreview;
  QPlainTextEdit* memIntroduction;
  QPushButton *cmdAddAttachment, *cmdEditAttachment, *cmdDeleteAttachment, *cmdBatchAddAttachments,
      *cmdAddOtherAttachment;
  QPushButton *cmdSave, *cmdCancel;

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildFixedFields(QWidget* page);
  void BuildCustomPanels(QWidget* page);
  void BuildAttachmentPage(QWidget* page);
  void ConnectCommands();
  void FillForm(const BillboardRecord& r);
  void FillSuggestions();
  void ShowAttachments(int currentRow = -1);
  int CurrentAttachment() const;
  void ShowPreview();
  void SetDateBox(QDateEdit* box, double dayNumber);
  double DateBoxValue(const QDateEdit* box) const;

  BillboardRecord record_;
  PendingAttachments attachments_;
  int designWidth_ = 0;
};

// Opens the billboard editor: id -1 for a new billboard, copyFromId the
// billboard a new one copies (0 none). A new billboard goes into classCode,
// a copy into its source's class. True when saved; the saved ID is then in
// App().lastSavedBillboardId.
bool EditBillboard(QWidget* parent, const QString& classCode, int id, int copyFromId = 0);
// The same for an existing billboard or a copy, whose class is known.
bool EditBillboard(QWidget* parent, int id, int copyFromId = 0);

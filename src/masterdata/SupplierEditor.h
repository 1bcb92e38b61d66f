#pragma once

#include <QDialog>
#include <QString>

#include "masterdata/SupplierStore.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "新增／修改供应商信息": edits one supplier of the class SelTypeCode.
class SupplierEditor : public QDialog {
  Q_OBJECT
 public:
  explicit SupplierEditor(QWidget* parent = nullptr);

  QString SelTypeCode;  // the class the supplier is filed under
  int ActID = -1;       // the supplier; -1 for a new one. Holds the saved ID afterwards.
  int editMode = 0;     // 0 new, 1 edit
  bool ReadyData(int id);
  bool ReadyData() { return ReadyData(ActID); }
  bool SaveData();
  bool IsCancel = true;

  QLineEdit *EditName, *EditCode, *EditLinkName, *EditAddress, *EditPostCode, *EditTele;
  QLineEdit *EditMobile, *EditFax, *EditHomePage, *EditEMail, *EditTaxCode, *EditBank, *EditBankNo;
  QLineEdit* EditRecTime;
  QPlainTextEdit* memDesp;
  QPushButton *cmdSave, *cmdCancel;

 protected:
  // Leaving unsaved asks first; No and Cancel keep the editor open.
  void done(int result) override;

 private:
  SupplierRecord record_;
};

// Opens the supplier editor for a supplier of class typeCode (-1: a new one);
// true when it was saved.
bool EditSupplier(QWidget* parent, const QString& typeCode, int id);

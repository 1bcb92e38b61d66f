#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Database;

// A supplier (TProvider row). ID -1: new.
struct SupplierRecord {
  int ID = -1;
  QString TypeCode, ClientName, ClientCode, LinkName, Address, PostCode, Tele, MobileCode, Fax,
      HomePage, EMail, TaxCode, Bank, BankNo, Desp;
  double RecTime = 0;  // shown only
};

namespace SupplierEditing {

enum class ReadResult { Found, NotFound, ReadError };
ReadResult Read(Database& dm, int id, SupplierRecord* r);
// Inserts (ID -1, then set) or updates the supplier with PayStyle "0".
bool Save(Database& dm, SupplierRecord* r);

}  // namespace SupplierEditing

// "新增／修改供应商信息": edits one supplier of the class SelTypeCode.
class SupplierEditor : public QDialog {
  Q_OBJECT
 public:
  explicit SupplierEditor(QWidget* parent = nullptr);

  QString SelTypeCode;  // the class the supplier is filed under
  int ActID = -1;       // the supplier; -1 for a new one. Holds the saved ID afterwards.
  int OpStu = 0;        // 0 new, 1 edit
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

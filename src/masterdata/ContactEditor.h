#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// One contact person of a client (a TBuyLinker row). ID 0: not stored yet.
struct ContactRecord {
  int ID = 0;
  int MainID = 0;
  QString Name, Duty, WorkTel, Mobile, Email, Fax, SFCode;
};

// "新增/修改联系人信息": edits a contact in memory; the client window stores it
// when the client is saved.
class ContactEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ContactEditor(QWidget* parent = nullptr);

  // The contact shown; set before ReadyData, read after a confirmed close.
  ContactRecord Contact;
  bool ReadyData();
  bool SaveData();  // validates and copies the fields into Contact

  bool IsCancel = true;

  QLineEdit *EditName, *EditDuty, *EditWorkTel, *EditMobile, *EditEmail, *EditFax, *EditSFCode;
};

// Opens the contact dialog on *contact; true (with *contact updated) when
// the user confirmed.
bool EditContact(QWidget* parent, ContactRecord* contact);

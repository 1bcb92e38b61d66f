#pragma once

#include <QDialog>
#include <QString>

#include "masterdata/ClientRecords.h"

class QLineEdit;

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

#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "masterdata/ContactEditor.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "新增/修改客户信息": a client with its contact list. Contact changes stay in
// the window until the client is saved.
class ClientEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ClientEditor(QWidget* parent = nullptr);

  int SelID = -1;  // the client; -1 for a new one. Holds the saved ID afterwards.
  bool ReadyData();
  bool SaveData();
  bool IsCancel = true;

  QLineEdit *EditName, *EditCode, *EditCity, *EditAddress, *EditPostCode, *EditHomePage;
  QLineEdit *EditLinkName, *EditTel, *EditMobile, *EditEMail;
  QComboBox *cmbAreaClass, *cmbClientUseFor;
  QPlainTextEdit* memDesp;
  QToolButton* cmdArea;
  DataGrid* gridContacts;
  QPushButton *cmdAddContact, *cmdEditContact, *cmdDeleteContact, *cmdEnsure, *cmdCancel;

  void ChooseArea();
  void AddContact();
  void EditContactRow();
  void DeleteContact();

  // The contacts as the list shows them.
  QList<ContactRecord> Contacts() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowContacts(const QList<ContactRecord>& contacts);
  void PutContact(int row, const ContactRecord& c);

  ClientRecord record_;
  QList<int> removedContacts_;
};

// Opens the client editor for a client, -1 for a new one; true when saved.
bool EditClient(QWidget* parent, int id);

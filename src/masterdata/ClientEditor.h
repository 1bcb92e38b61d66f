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
class Database;

// A formal client (TBuy row with ClientType 1, UserType 0). ID -1: new.
struct ClientRecord {
  int ID = -1;
  QString Name, Code, City, Address, PostCode, HomePage, LinkName, Tel, Mobile, EMail, Desp;
  int AreaClass = 0;     // 0 本省市, 1 其他省市, 2 境外(含港、澳、台)
  int ClientUseFor = 0;  // 0 一般顾客, 1 广告公司
  double TrackDate = 0;  // written for new clients only
};

// Reading and writing a client with its contact persons.
namespace ClientEditing {

enum class ReadResult { Found, NotFound, ReadError };
ReadResult Read(Database& dm, int id, ClientRecord* client, QList<ContactRecord>* contacts);

// Writes the client and its contacts in one transaction: the client row, then
// the removed contacts (removedIds), the changed ones (ID > 0) and the new
// ones (ID 0, stored under the client's ID). All or nothing; on success a new
// client's ID is set in *client and the new contacts' IDs in *contacts.
bool Save(Database& dm, ClientRecord* client, QList<ContactRecord>* contacts,
          const QList<int>& removedIds, QString* error = nullptr);

// A prospective client becomes a formal one (a contract was signed with it).
// Runs inside the caller's transaction when there is one.
bool MakeFormal(Database& dm, int id, QString* error = nullptr);

}  // namespace ClientEditing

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

/*
 * Shows one client with its contact list in a modal window and writes both back together.
 * ReadyData loads the client named by SelID into record_, the fields and the grid; the contact
 * buttons then change only the grid and removedContacts_. SaveData checks the input, copies the
 * fields over record_, hands everything to ClientStore and takes the stored IDs and the new stamp
 * back. The grid is therefore the one place where the current contacts are held between loading
 * and saving.
 */
#include "masterdata/ClientEditor.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/text/Pinyin.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "masterdata/AreaChooser.h"
#include "masterdata/ClientStore.h"

// ---------------------------------------------------------------- window

namespace {

// The fields each grid row carries. ID, MainID and SFCode have no visible column but must be here,
// because Contacts() rebuilds the records from the rows and saving tells stored contacts from new
// ones by ID.
const QStringList kContactFields = {
    QStringLiteral("ID"),    QStringLiteral("MainID"),  QStringLiteral("Name"),
    QStringLiteral("Duty"),  QStringLiteral("WorkTel"), QStringLiteral("Mobile"),
    QStringLiteral("Email"), QStringLiteral("Fax"),     QStringLiteral("SFCode")};

constexpr int kOtherProvinces = 1;  // 区域类别 "其他省市": the area chooser applies

}  // namespace

// Builds the controls and connects them; the data comes later with ReadyData.
ClientEditor::ClientEditor(QWidget* parent) : QDialog(parent) {
  using namespace FormKit;
  setObjectName(QStringLiteral("frmClient"));
  setWindowTitle(QStringLiteral("新增/修改客户信息"));

  EditName = LineEdit(this, "EditName", 150);
  EditCode = LineEdit(this, "EditCode", 50);
  EditCity = LineEdit(this, "EditCity", 100);
  EditAddress = LineEdit(this, "EditAddress", 100);
  EditPostCode = LineEdit(this, "EditPostCode", 10);
  EditHomePage = LineEdit(this, "EditHomePage", 50);
  EditLinkName = LineEdit(this, "EditLinkName", 150);
  EditTel = LineEdit(this, "EditTel", 150);
  EditMobile = LineEdit(this, "EditMobile", 150);
  EditEMail = LineEdit(this, "EditEMail", 150);
  cmbAreaClass = new QComboBox(this);
  cmbAreaClass->setObjectName(QStringLiteral("cmbAreaClass"));
  // The order of the entries is the stored AreaClass value, so entries may not be reordered or
  // inserted in between.
  cmbAreaClass->addItems(
      {QStringLiteral("本省市"), QStringLiteral("其他省市"), QStringLiteral("境外(含港、澳、台)")});
  cmbClientUseFor = new QComboBox(this);
  cmbClientUseFor->setObjectName(QStringLiteral("cmbClientUseFor"));
  // Here too the index is what gets stored, as ClientUseFor.
  cmbClientUseFor->addItems({QStringLiteral("一般顾客"), QStringLiteral("广告公司")});
  memDesp = Memo(this, "memDesp", 180, 2);
  cmdArea = new QToolButton(this);
  cmdArea->setObjectName(QStringLiteral("cmdArea"));
  cmdArea->setText(QStringLiteral("…"));
  cmdArea->setToolTip(QStringLiteral("选择省/市/区县"));
  // A line edit has no double-click signal, so eventFilter watches for it.
  EditCity->installEventFilter(this);
  EditCity->setToolTip(QStringLiteral("区域类别为“其他省市”时可双击选择省/市/区县"));

  // The short code follows the name as it is typed; the user may then change it.
  connect(EditName, &QLineEdit::textEdited, this,
          [this](const QString& name) { EditCode->setText(PinyinInitials(name)); });
  // Enables the button only for index 1. The signal comes only when the index changes, so
  // ReadyData sets the button state once more itself.
  connect(cmbAreaClass, &QComboBox::currentIndexChanged, this,
          [this](int index) { cmdArea->setEnabled(index == kOtherProvinces); });
  connect(cmdArea, &QToolButton::clicked, this, &ClientEditor::ChooseArea);

  auto* city = new QHBoxLayout;
  city->setSpacing(2);
  city->addWidget(EditCity, 1);
  city->addWidget(cmdArea);

  auto* info = new QGroupBox(QStringLiteral("客户资料"), this);
  // The fields were created as children of the window; adding them to this layout makes the group
  // box their parent.
  auto* grid = new QGridLayout(info);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  auto label = [&](const QString& text) {
    auto* l = new QLabel(text, info);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  // Counts the rows of a four-column grid: labels stand in columns 0 and 2, fields in 1 and 3.
  // Name, address and remarks span columns 1 to 3.
  int row = 0;
  auto* nameLabel = RequiredLabel(QStringLiteral("客户名称："), info);
  nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(nameLabel, row, 0);
  grid->addWidget(EditName, row, 1, 1, 3);
  ++row;
  grid->addWidget(label(QStringLiteral("客户简码：")), row, 0);
  grid->addWidget(EditCode, row, 1);
  grid->addWidget(label(QStringLiteral("客户类型：")), row, 2);
  grid->addWidget(cmbClientUseFor, row, 3);
  ++row;
  grid->addWidget(label(QStringLiteral("区域类别：")), row, 0);
  grid->addWidget(cmbAreaClass, row, 1);
  grid->addWidget(label(QStringLiteral("总部所在地：")), row, 2);
  grid->addLayout(city, row, 3);
  ++row;
  grid->addWidget(label(QStringLiteral("联系地址：")), row, 0);
  grid->addWidget(EditAddress, row, 1, 1, 3);
  ++row;
  grid->addWidget(label(QStringLiteral("邮政编码：")), row, 0);
  grid->addWidget(EditPostCode, row, 1);
  grid->addWidget(label(QStringLiteral("网址：")), row, 2);
  grid->addWidget(EditHomePage, row, 3);
  ++row;
  grid->addWidget(label(QStringLiteral("联系人：")), row, 0);
  grid->addWidget(EditLinkName, row, 1);
  grid->addWidget(label(QStringLiteral("联系电话：")), row, 2);
  grid->addWidget(EditTel, row, 3);
  ++row;
  grid->addWidget(label(QStringLiteral("联系手机：")), row, 0);
  grid->addWidget(EditMobile, row, 1);
  grid->addWidget(label(QStringLiteral("电子邮件：")), row, 2);
  grid->addWidget(EditEMail, row, 3);
  ++row;
  auto* despLabel = label(QStringLiteral("备注："));
  despLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
  grid->addWidget(despLabel, row, 0);
  grid->addWidget(memDesp, row, 1, 1, 3);
  // Only the field columns take up extra width; the labels keep theirs.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  auto* linkers = new QGroupBox(QStringLiteral("联系人资料(至少有一条联系人记录)"), this);
  gridContacts = new DataGrid(linkers);
  gridContacts->setObjectName(QStringLiteral("gridLinker"));
  gridContacts->SetColumns({
      GridColumn(QStringLiteral("Name"), QStringLiteral("姓名"), 70),
      GridColumn(QStringLiteral("Duty"), QStringLiteral("职务"), 80),
      GridColumn(QStringLiteral("Email"), QStringLiteral("电子邮件"), 170),
      GridColumn(QStringLiteral("WorkTel"), QStringLiteral("办公电话"), 105),
      GridColumn(QStringLiteral("Mobile"), QStringLiteral("移动电话"), 105),
      GridColumn(QStringLiteral("Fax"), QStringLiteral("传真"), 112),
  });
  // Gives the grid its fields before any row exists, so that adding a contact works on an empty
  // list.
  gridContacts->OpenEmpty(kContactFields);
  gridContacts->setMinimumHeight(120);
  cmdAddContact = Button(linkers, "增加", "cmdAddLinker");
  cmdEditContact = Button(linkers, "修改", "cmdEditLinker");
  cmdDeleteContact = Button(linkers, "删除", "cmdDelLinker");
  auto* linkerButtons = new QVBoxLayout;
  for (QPushButton* b : {cmdAddContact, cmdEditContact, cmdDeleteContact})
    linkerButtons->addWidget(b);
  linkerButtons->addStretch(1);
  auto* linkerLayout = new QHBoxLayout(linkers);
  linkerLayout->addWidget(gridContacts, 1);
  linkerLayout->addLayout(linkerButtons);
  connect(cmdAddContact, &QPushButton::clicked, this, &ClientEditor::AddContact);
  connect(cmdEditContact, &QPushButton::clicked, this, &ClientEditor::EditContactRow);
  connect(cmdDeleteContact, &QPushButton::clicked, this, &ClientEditor::DeleteContact);
  connect(gridContacts, &DataGrid::RowActivated, this, [this] { EditContactRow(); });

  cmdEnsure = Button(this, "确认", "cmdEnsure");
  cmdCancel = Button(this, "取消", "cmdCancel");
  // A failed check or save leaves the window open with the input intact. IsCancel turns false only
  // after a successful save, so closing the window in another way still counts as cancelled.
  connect(cmdEnsure, &QPushButton::clicked, this, [this] {
    if (!SaveData()) return;
    IsCancel = false;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(info);
  layout->addWidget(linkers, 1);
  layout->addLayout(ButtonRow({cmdEnsure, cmdCancel}));
  resize(780, 580);
  InstallEnterAsTab(this);
}

// Loads the client and fills the window; false means the data could not be read. An ID without a
// row, such as the -1 of a new client, is no error: the window then starts with an empty client.
bool ClientEditor::ReadyData() {
  QList<ContactRecord> contacts;
  // Having no database counts as a read error, so a lost connection is not mistaken for a new
  // client.
  const ReadResult result =
      Db() ? ClientStore(*Db()).Read(SelID, &record_, &contacts) : ReadResult::ReadError;
  if (result == ReadResult::ReadError) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  if (result == ReadResult::Found) {
    setWindowTitle(QStringLiteral("查看/修改客户信息"));
  } else {
    setWindowTitle(QStringLiteral("新增竟买人信息"));
    // The fresh record has ID -1, which makes Save insert a row, even if SelID named a client that
    // no longer exists.
    record_ = ClientRecord();
    record_.TrackDate = Dates::Now();
    contacts.clear();
  }
  using FormKit::SetStoredText;
  SetStoredText(EditName, record_.Name);
  SetStoredText(EditCode, record_.Code);
  SetStoredText(EditCity, record_.City);
  SetStoredText(EditAddress, record_.Address);
  SetStoredText(EditPostCode, record_.PostCode);
  SetStoredText(EditHomePage, record_.HomePage);
  SetStoredText(EditLinkName, record_.LinkName);
  SetStoredText(EditTel, record_.Tel);
  SetStoredText(EditMobile, record_.Mobile);
  SetStoredText(EditEMail, record_.EMail);
  memDesp->setPlainText(record_.Desp);
  const int area = record_.AreaClass;
  // A stored value outside the list falls back to the first entry: with three entries 2 stays 2,
  // while 3 or -1 becomes 0. Saving then stores the value shown.
  cmbAreaClass->setCurrentIndex(area >= 0 && area < cmbAreaClass->count() ? area : 0);
  // Any value other than 1 is shown as the first entry.
  cmbClientUseFor->setCurrentIndex(record_.ClientUseFor == 1 ? 1 : 0);
  // Needed when the index set above equals the old one, as no signal is sent then and the button
  // would keep its former state.
  cmdArea->setEnabled(cmbAreaClass->currentIndex() == kOtherProvinces);
  ShowContacts(contacts);
  // Removals noted for an earlier load must not reach the next save.
  removedContacts_.clear();
  return true;
}

// Replaces the whole list: the grid is emptied first, then each contact gets an empty row that
// PutContact fills. The first row becomes current so that the edit and delete buttons have a
// target; an empty list gets no current row.
void ClientEditor::ShowContacts(const QList<ContactRecord>& contacts) {
  gridContacts->OpenEmpty(kContactFields);
  for (const ContactRecord& c : contacts) PutContact(gridContacts->AppendRow({}), c);
  if (gridContacts->RowCount() > 0) gridContacts->SetCurrentRow(0);
}

// Writes every field of kContactFields, hidden ones included. Contacts() is the reverse, so a new
// contact field has to be added in all three places or it is lost on the way through the grid.
void ClientEditor::PutContact(int row, const ContactRecord& c) {
  gridContacts->SetValue(row, QStringLiteral("ID"), c.ID);
  gridContacts->SetValue(row, QStringLiteral("MainID"), c.MainID);
  gridContacts->SetValue(row, QStringLiteral("Name"), c.Name);
  gridContacts->SetValue(row, QStringLiteral("Duty"), c.Duty);
  gridContacts->SetValue(row, QStringLiteral("WorkTel"), c.WorkTel);
  gridContacts->SetValue(row, QStringLiteral("Mobile"), c.Mobile);
  gridContacts->SetValue(row, QStringLiteral("Email"), c.Email);
  gridContacts->SetValue(row, QStringLiteral("Fax"), c.Fax);
  gridContacts->SetValue(row, QStringLiteral("SFCode"), c.SFCode);
}

// Rebuilds the records from the grid in row order, so index i of the result is grid row i.
// EditContactRow and SaveData depend on that.
QList<ContactRecord> ClientEditor::Contacts() const {
  QList<ContactRecord> out;
  for (int row = 0; row < gridContacts->RowCount(); ++row) {
    auto text = [&](const char* f) {
      return gridContacts->Value(row, QString::fromLatin1(f)).toString();
    };
    ContactRecord c;
    c.ID = gridContacts->Value(row, QStringLiteral("ID")).toInt();
    c.MainID = gridContacts->Value(row, QStringLiteral("MainID")).toInt();
    c.Name = text("Name");
    c.Duty = text("Duty");
    c.WorkTel = text("WorkTel");
    c.Mobile = text("Mobile");
    c.Email = text("Email");
    c.Fax = text("Fax");
    c.SFCode = text("SFCode");
    out << c;
  }
  return out;
}

// Reached from the button and from a double click on the city field. A disabled button sends no
// click, but the double click still arrives here, so the check keeps the chooser to the one area
// class it applies to.
void ClientEditor::ChooseArea() {
  if (!cmdArea->isEnabled()) return;
  // The leading :: calls the free function, which the member of the same name would otherwise
  // hide.
  const QString area = ::ChooseArea(this);
  // An empty result means nothing was chosen, and the city already entered stays.
  if (!area.isEmpty()) EditCity->setText(area);
}

void ClientEditor::AddContact() {
  ContactRecord c;
  // A client not stored yet has ID -1, so its contacts carry 0 until Save puts them under the new
  // client's ID.
  c.MainID = record_.ID > 0 ? record_.ID : 0;
  // The row is appended only after the contact was confirmed, so cancelling leaves no empty line
  // behind.
  if (!EditContact(this, &c)) return;
  const int row = gridContacts->AppendRow({});
  PutContact(row, c);
  gridContacts->SetCurrentRow(row);
}

void ClientEditor::EditContactRow() {
  const int row = gridContacts->CurrentRow();
  if (row < 0) return;
  // The contact editor works on a copy; the row changes only when it is confirmed. The ID goes
  // along in the copy, so the save updates the stored contact instead of adding one.
  ContactRecord c = Contacts().at(row);
  if (EditContact(this, &c)) PutContact(row, c);
}

void ClientEditor::DeleteContact() {
  const int row = gridContacts->CurrentRow();
  if (row < 0) return;
  const int id = gridContacts->Value(row, QStringLiteral("ID")).toInt();
  // Only stored contacts have to be deleted from the database. Removing a row with ID 12 and then
  // one with ID 0 notes just 12; the other one simply disappears from the grid.
  if (id > 0) removedContacts_ << id;
  gridContacts->RemoveRow(row);
}

// Checks the input, saves and brings the window in line with what was stored. On false nothing in
// record_, SelID or removedContacts_ has changed, so the user can correct the input and try again.
bool ClientEditor::SaveData() {
  // A name of nothing but spaces counts as empty; the name is stored without outer spaces.
  if (EditName->text().trimmed().isEmpty()) {
    ShowWarning(this, QStringLiteral("受让人名称不能为空！"));
    EditName->setFocus();
    return false;
  }
  if (gridContacts->RowCount() == 0) {
    ShowWarning(this, QStringLiteral("至少需要录入一条联系人记录！"));
    gridContacts->setFocus();
    return false;
  }
  // Starting from the loaded record carries over what no field shows: the ID, the TrackDate and
  // the stamp that Save compares.
  ClientRecord c = record_;
  c.Name = EditName->text().trimmed();
  c.Code = EditCode->text();
  c.City = EditCity->text();
  c.Address = EditAddress->text();
  c.PostCode = EditPostCode->text();
  c.HomePage = EditHomePage->text();
  c.LinkName = EditLinkName->text();
  c.Tel = EditTel->text();
  c.Mobile = EditMobile->text();
  c.EMail = EditEMail->text();
  c.Desp = memDesp->toPlainText();
  c.AreaClass = cmbAreaClass->currentIndex();
  c.ClientUseFor = cmbClientUseFor->currentIndex();
  QList<ContactRecord> contacts = Contacts();
  QString error;
  // Without a database the store is not called and error stays empty.
  if (!Db() || !ClientStore(*Db()).Save(&c, &contacts, removedContacts_, &error)) {
    ShowSaveFailure(this, QStringLiteral("保存数据发生错误，可能与服务器的连接已经断开！"), error);
    return false;
  }
  // Takes over the renewed stamp; with the old one a second save from this window would be refused
  // as changed by someone else.
  record_ = c;
  SelID = c.ID;
  removedContacts_.clear();
  // New contacts now have their IDs. Without writing them back to the grid, another save would see
  // ID 0 and insert them again.
  for (int row = 0; row < contacts.size(); ++row) PutContact(row, contacts[row]);
  return true;
}

bool ClientEditor::eventFilter(QObject* watched, QEvent* event) {
  // The event is not consumed: it still reaches the line edit after the chooser has closed.
  if (watched == EditCity && event->type() == QEvent::MouseButtonDblClick) ChooseArea();
  return QDialog::eventFilter(watched, event);
}

bool EditClient(QWidget* parent, int id) {
  // ReadyData reads by SelID, so the ID has to be in place before the data is loaded.
  return OpenModal<ClientEditor>(parent, [id](ClientEditor& w) { w.SelID = id; });
}

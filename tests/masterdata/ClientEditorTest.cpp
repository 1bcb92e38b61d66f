/*
 * Drives the client editor and its contact dialog through their own widgets against a temporary
 * database, then reads TBuy and TBuyLinker back with SQL to see what was stored. Contact changes
 * collect in the editor's grid and reach the tables together with the client when cmdEnsure saves.
 * A modal dialog blocks the click that opens it, so its answers are queued before that click. The
 * prompter records the messages shown, and IsCancel tells whether a window was left with a
 * completed save.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "datastore/Dates.h"
#include "masterdata/AreaChooser.h"
#include "masterdata/ClientEditor.h"
#include "masterdata/ClientStore.h"
#include "masterdata/ContactEditor.h"
#include "masterdata/MasterDataTestUtil.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

using namespace masterdata_test;

namespace {

// The single blank in SFCode is the form in which an empty ID card is stored; the dialog shows it
// as an empty field.
ContactRecord Contact(const char* name, const char* mobile = "") {
  ContactRecord c;
  c.Name = QString::fromUtf8(name);
  c.Mobile = QString::fromUtf8(mobile);
  c.SFCode = QStringLiteral(" ");
  return c;
}

// Adds a contact through the contact dialog, as the user would.
void AddContactInDialog(ClientEditor& w, const char* name, const char* duty) {
  // Queued before the click below, which does not return until the dialog has closed; the callback
  // runs inside the dialog's own event loop.
  OnNextModal<ContactEditor>([=](ContactEditor* d) {
    Type(d->EditName, QString::fromUtf8(name));
    Type(d->EditDuty, QString::fromUtf8(duty));
    d->findChild<QPushButton*>("cmdEnsure")->click();
  });
  w.cmdAddContact->click();
}

class ClientEditorTest : public ::testing::Test {
 protected:
  // A write of a contact named "拒收" fails, as a full disk or a lost
  // connection would fail it.
  void RefuseContact() {
    // The condition names one contact, so other contacts can still be written. That lets a test
    // tell a rollback from a save that never began.
    f.Refuse("refuse_contact", "before insert", "TBuyLinker", "refused", "new.Name = '拒收'");
  }

  // Declared before the prompter, so it is built first and destroyed last.
  TempAppFolder f;
  ScriptedPrompter p;
};

}  // namespace

TEST_F(ClientEditorTest, NewClientAndItsContactsAreStoredTogether) {
  // With the clock held still, the stored TrackDate can be compared exactly.
  Dates::SetClockOverride(QDateTime(QDate(2026, 3, 7), QTime(9, 30)));
  ClientEditor w;
  // -1 stands for a client not stored yet; after the save SelID holds the ID of the new row.
  w.SelID = -1;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "新增竟买人信息");
  EXPECT_EQ(w.cmbAreaClass->currentText(), "本省市");
  EXPECT_EQ(w.cmbClientUseFor->currentText(), "一般顾客");

  Type(w.EditName, QStringLiteral("北京华联商场"));
  EXPECT_EQ(w.EditCode->text(), "BJHLSC");
  // Typing into a field other than the name must leave the short code as it is.
  Type(w.EditTel, QStringLiteral("010-6688"));
  EXPECT_EQ(w.EditCode->text(), "BJHLSC");
  AddContactInDialog(w, "张三", "经理");
  AddContactInDialog(w, "李四", "主管");
  ASSERT_EQ(w.gridContacts->RowCount(), 2);
  w.cmdEnsure->click();
  EXPECT_FALSE(w.IsCancel) << p.Texts().join(u'|').toStdString();
  // The override is shared by the whole process, so it is taken back once the save has used it.
  Dates::SetClockOverride({});

  const QString id = QString::number(w.SelID);
  // "01" is UserType 0 followed by ClientType 1, and the bars make the single blank in SFCode
  // visible. A null in one of these columns would make the whole joined text null, so the match
  // also shows that none of them is null.
  EXPECT_EQ(f.Value("select Name||'|'||Code||'|'||Tel||'|'||UserType||ClientType||'|'||SFCode||'|' "
                    "from TBuy where ID=?",
                    {id}),
            "北京华联商场|BJHLSC|010-6688|01| |");
  EXPECT_EQ(f.Value("select TrackDate from TBuy where ID=?", {id}).toDouble(),
            Dates::FromDateTime(QDateTime(QDate(2026, 3, 7), QTime(9, 30))));
  // Ordering by ID shows that the contacts were written in the order in which they were added.
  EXPECT_EQ(f.Rows("select Name, Duty, SFCode from TBuyLinker where MainID=? order by ID", {id}),
            QStringList({"张三/经理/ ", "李四/主管/ "}));
}

TEST_F(ClientEditorTest, FailingContactWriteLeavesNoClient) {
  RefuseContact();
  ClientRecord c;
  c.Name = QStringLiteral("失败客户");
  // The acceptable contact comes first, so the save has work to undo when the second one is
  // refused.
  QList<ContactRecord> contacts{Contact("张三"), Contact("拒收")};
  QString error;
  EXPECT_FALSE(ClientStore(f.Dm()).Save(&c, &contacts, {}, &error));
  EXPECT_TRUE(error.contains("refused")) << error.toStdString();
  // The caller's records must still look unsaved. An ID left over from the undone write would
  // point at a row that does not exist.
  EXPECT_EQ(c.ID, -1);
  EXPECT_EQ(contacts[0].ID, 0);
  EXPECT_EQ(f.Value("select count(*) from TBuy"), "0");
  EXPECT_EQ(f.Value("select count(*) from TBuyLinker"), "0");

  // The window says so and keeps everything for another try.
  ClientEditor w;
  ASSERT_TRUE(w.ReadyData());
  Type(w.EditName, QStringLiteral("失败客户"));
  AddContactInDialog(w, "张三", "");
  AddContactInDialog(w, "拒收", "");
  w.cmdEnsure->click();
  // The first line is the editor's own text, and the cause given by the database follows after the
  // line break.
  EXPECT_TRUE(p.LastText().startsWith("保存数据发生错误，可能与服务器的连接已经断开！\n"));
  EXPECT_TRUE(p.LastText().contains("refused")) << p.LastText().toStdString();
  EXPECT_TRUE(w.IsCancel);
  EXPECT_EQ(f.Value("select count(*) from TBuy"), "0");
  EXPECT_EQ(f.Value("select count(*) from TBuyLinker"), "0");

  // The same window saves again with nothing retyped. A count of 2 shows that both contacts were
  // kept and neither was stored twice.
  f.Allow("refuse_contact", "TBuyLinker");
  w.cmdEnsure->click();
  EXPECT_FALSE(w.IsCancel);
  EXPECT_EQ(f.Value("select count(*) from TBuyLinker where MainID=?", {w.SelID}), "2");
}

TEST_F(ClientEditorTest, EditingAnExistingClientWritesContactChangesOnSave) {
  const int id = static_cast<int>(
      f.Insert("insert into TBuy (Name, Code, City, AreaClass, ClientUseFor, ClientType, UserType, "
               "TrackDate) values ('老客户', 'LKH', '浙江省\\杭州市', 1, 1, 1, 0, 45000)"));
  // The dialog steps below never touch the address, so it has to come through the save unchanged.
  const int keep = static_cast<int>(f.Insert(
      "insert into TBuyLinker (MainID, Name, Mobile, Address) values (?, '甲', '139', '地址甲')",
      {id}));
  const int drop =
      static_cast<int>(f.Insert("insert into TBuyLinker (MainID, Name) values (?, '乙')", {id}));

  ClientEditor w;
  w.SelID = id;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "查看/修改客户信息");
  EXPECT_EQ(w.EditCode->text(), "LKH");  // loading does not recompute the code
  // The stored number is a position in the combo box: AreaClass 1 gives the second entry, where a
  // new client starts on 本省市.
  EXPECT_EQ(w.cmbAreaClass->currentText(), "其他省市");
  EXPECT_EQ(w.cmbClientUseFor->currentText(), "广告公司");
  EXPECT_EQ(Column(w.gridContacts, "Name"), QStringList({"甲", "乙"}));

  // Change the first, remove the second, add a third: nothing is written yet.
  w.gridContacts->SetCurrentRow(0);
  OnNextModal<ContactEditor>([](ContactEditor* d) {
    EXPECT_EQ(d->EditMobile->text(), "139");
    d->EditMobile->setText(QStringLiteral("138"));
    d->findChild<QPushButton*>("cmdEnsure")->click();
  });
  w.cmdEditContact->click();
  w.gridContacts->SetCurrentRow(1);
  w.cmdDeleteContact->click();
  AddContactInDialog(w, "丙", "");
  // The grid now holds 甲 and 丙, while the table still holds 甲 and 乙.
  EXPECT_EQ(f.Value("select count(*) from TBuyLinker where MainID=?", {id}), "2");

  w.cmdEnsure->click();
  ASSERT_FALSE(w.IsCancel);
  EXPECT_EQ(f.Rows("select Name, Mobile, Address from TBuyLinker where MainID=? order by ID", {id}),
            QStringList({"甲/138/地址甲", "丙//"}));
  EXPECT_EQ(f.Value("select count(*) from TBuyLinker where ID=?", {drop}), "0");
  // The row kept its ID, so it was updated in place and not deleted and inserted anew.
  EXPECT_EQ(f.Value("select Mobile from TBuyLinker where ID=?", {keep}), "138");
  // TrackDate is set when a client is created; a later edit leaves the stored 45000 alone.
  EXPECT_EQ(f.Value("select TrackDate from TBuy where ID=?", {id}).toDouble(), 45000.0);
}

TEST_F(ClientEditorTest, SaveNeedsANameAndAContact) {
  ClientEditor w;
  w.show();
  ASSERT_TRUE(w.ReadyData());
  // The name is checked before the contacts, and each failed check ends the save and moves the
  // focus to the field concerned.
  w.cmdEnsure->click();
  EXPECT_EQ(p.LastText(), "受让人名称不能为空！");
  EXPECT_EQ(w.focusWidget(), w.EditName);
  Type(w.EditName, QStringLiteral("新客户"));
  w.cmdEnsure->click();
  EXPECT_EQ(p.LastText(), "至少需要录入一条联系人记录！");
  EXPECT_EQ(w.focusWidget(), w.gridContacts);
  EXPECT_TRUE(w.IsCancel);
  EXPECT_EQ(f.Value("select count(*) from TBuy"), "0");
}

TEST_F(ClientEditorTest, AreaButtonOnlyForOtherProvinces) {
  ClientEditor w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_FALSE(w.cmdArea->isEnabled());
  w.cmbAreaClass->setCurrentIndex(1);
  ASSERT_TRUE(w.cmdArea->isEnabled());
  OnNextModal<AreaChooser>([](AreaChooser* a) {
    ASSERT_TRUE(a->gridProvince->Locate("province", QStringLiteral("浙江省")));
    ASSERT_TRUE(a->gridCity->Locate("city", QStringLiteral("杭州市")));
    a->cmdCity->click();
  });
  w.cmdArea->click();
  // Province and city are joined by one backslash, written as two in the literal.
  EXPECT_EQ(w.EditCity->text(), "浙江省\\杭州市");

  OnNextModal<AreaChooser>([](AreaChooser* a) { a->cmdCancel->click(); });
  w.cmdArea->click();
  EXPECT_EQ(w.EditCity->text(), "浙江省\\杭州市");  // nothing chosen: text kept

  // Leaving 其他省市 disables the button but does not clear the city already chosen.
  w.cmbAreaClass->setCurrentIndex(2);
  EXPECT_FALSE(w.cmdArea->isEnabled());
  EXPECT_EQ(w.EditCity->text(), "浙江省\\杭州市");
}

TEST_F(ClientEditorTest, ContactDialogNeedsANameAndStoresABlankIdCard) {
  ContactEditor d;
  d.show();
  ASSERT_TRUE(d.ReadyData());
  d.findChild<QPushButton*>("cmdEnsure")->click();
  EXPECT_EQ(p.LastText(), "请输入联系人姓名！");
  EXPECT_EQ(d.focusWidget(), d.EditName);
  EXPECT_TRUE(d.IsCancel);
  Type(d.EditName, QStringLiteral("王五"));
  d.findChild<QPushButton*>("cmdEnsure")->click();
  EXPECT_FALSE(d.IsCancel);
  EXPECT_EQ(d.Contact.Name, "王五");
  // An ID card left empty is stored as one blank, not as an empty text.
  EXPECT_EQ(d.Contact.SFCode, " ");

  // Cancel changes nothing.
  ContactRecord c = Contact("赵六", "137");
  OnNextModal<ContactEditor>([](ContactEditor* e) {
    EXPECT_EQ(e->EditSFCode->text(), "");  // the stored blank shows empty
    e->EditName->setText(QStringLiteral("改了"));
    e->findChild<QPushButton*>("cmdCancel")->click();
  });
  // The dialog changed its own field, but the caller's record is written only when the dialog is
  // confirmed.
  EXPECT_FALSE(EditContact(nullptr, &c));
  EXPECT_EQ(c.Name, "赵六");
}

// Saves pictures of both windows with realistic data for a look by eye; the test itself checks
// only that they load and that the files are written.
TEST_F(ClientEditorTest, Pictures) {
  const int id = static_cast<int>(
      f.Insert("insert into TBuy (Name, Code, City, AreaClass, Address, PostCode, HomePage, "
               "LinkName, Tel, Mobile, EMail, Desp, ClientType, UserType) values "
               "('杭州星河传媒有限公司', 'HZXHCMYXGS', '浙江省\\杭州市\\西湖区', 1, "
               "'杭州市西湖区文三路478号', '310012', 'www.xinghe-media.cn', '陈晓东', "
               "'0571-88231560', '13905718821', 'chenxd@xinghe-media.cn', '年度框架客户', 1, 0)"));
  // One statement inserts two contacts, so the client's ID is bound twice.
  f.Exec(
      "insert into TBuyLinker (MainID, Name, Duty, WorkTel, Mobile, Email, Fax) values "
      "(?, '陈晓东', '市场总监', '0571-88231560', '13905718821', 'chenxd@xinghe-media.cn', "
      "'0571-88231561'), (?, '林婉', '媒介经理', '0571-88231562', '13758120934', "
      "'linw@xinghe-media.cn', '')",
      {id, id});
  ClientEditor w;
  w.SelID = id;
  ASSERT_TRUE(w.ReadyData());
  w.show();
  EXPECT_TRUE(w.grab().save(GrabPath("client-edit")));

  ContactEditor d;
  d.Contact = Contact("林婉", "13758120934");
  d.Contact.Duty = QStringLiteral("媒介经理");
  ASSERT_TRUE(d.ReadyData());
  d.show();
  EXPECT_TRUE(d.grab().save(GrabPath("contact")));
}

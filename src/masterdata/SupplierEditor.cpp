/*
 * Edits one supplier in a modal form and stores it through SupplierStore. EditSupplier() sets the
 * class and ID, ReadyData() reads the row into record_ and the fields, and SaveData() builds a new
 * record from record_ plus the fields. IsCancel links saving and closing: it stays true until a
 * save succeeds, and done() uses it to decide whether to ask before leaving.
 */
#include "masterdata/SupplierEditor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/text/Pinyin.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

// ---------------------------------------------------------------- window

SupplierEditor::SupplierEditor(QWidget* parent) : QDialog(parent) {
  using namespace FormKit;
  setObjectName(QStringLiteral("frmProviderEdit"));
  setWindowTitle(QStringLiteral("新增／修改供应商信息"));

  EditName = LineEdit(this, "EditName", 50);
  EditCode = LineEdit(this, "EditCode", 30);
  EditCode->setToolTip(QStringLiteral("缺省为客户名称的拼音首字母简写"));
  EditLinkName = LineEdit(this, "EditLinkName", 10);
  EditAddress = LineEdit(this, "EditAddress", 50);
  EditPostCode = LineEdit(this, "EditPostCode", 10);
  EditTele = LineEdit(this, "EditTele", 30);
  EditMobile = LineEdit(this, "EditMobile", 30);
  EditFax = LineEdit(this, "EditFax", 20);
  EditHomePage = LineEdit(this, "EditHomePage", 30);
  EditEMail = LineEdit(this, "EditEMail", 20);
  EditTaxCode = LineEdit(this, "EditTaxCode", 30);
  EditBank = LineEdit(this, "EditBank", 40);
  EditBankNo = LineEdit(this, "EditBankNo", 40);
  EditRecTime = LineEdit(this, "EditRecTime", 20);
  EditRecTime->setReadOnly(true);
  EditRecTime->setFocusPolicy(Qt::NoFocus);
  memDesp = Memo(this, "memDesp", 100, 3);

  // Leaving the name fills an empty short code with its pinyin initials.
  connect(EditName, &QLineEdit::editingFinished, this, [this] {
    // Only an empty code is filled, so one that was typed or read from the row survives a later
    // change of name.
    if (EditCode->text().isEmpty()) EditCode->setText(PinyinInitials(EditName->text()));
  });

  auto* box = new QGroupBox(QStringLiteral("供应商资料"), this);
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  auto label = [&](const QString& text, Qt::Alignment v = Qt::AlignVCenter) {
    auto* l = new QLabel(text, box);
    l->setAlignment(Qt::AlignRight | v);
    return l;
  };
  auto* nameLabel = RequiredLabel(QStringLiteral("供应商名称："), box);
  nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The name takes row 0. The two helpers below step row before placing anything, so their calls
  // fill rows 1 to 7 in call order and the memo lands in row 8; moving a call moves its fields.
  int row = 0;
  grid->addWidget(nameLabel, row, 0);
  grid->addWidget(EditName, row, 1, 1, 3);
  auto pair = [&](const char* left, QWidget* l, const char* right, QWidget* r) {
    ++row;
    grid->addWidget(label(QString::fromUtf8(left)), row, 0);
    grid->addWidget(l, row, 1);
    grid->addWidget(label(QString::fromUtf8(right)), row, 2);
    grid->addWidget(r, row, 3);
  };
  auto wide = [&](const char* caption, QWidget* w) {
    ++row;
    grid->addWidget(label(QString::fromUtf8(caption)), row, 0);
    grid->addWidget(w, row, 1, 1, 3);
  };
  pair("供应商简码：", EditCode, "联 系 人：", EditLinkName);
  pair("联系电话：", EditTele, "手机号码：", EditMobile);
  pair("传    真：", EditFax, "电子邮件：", EditEMail);
  wide("联系地址：", EditAddress);
  pair("邮政编码：", EditPostCode, "联系网址：", EditHomePage);
  pair("税    号：", EditTaxCode, "开户银行：", EditBank);
  pair("银行帐号：", EditBankNo, "记录时间：", EditRecTime);
  ++row;
  grid->addWidget(label(QStringLiteral("其他信息："), Qt::AlignTop), row, 0);
  grid->addWidget(memDesp, row, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  cmdSave = Button(this, "保存(&S)", "cmdSave");
  cmdCancel = Button(this, "取消(&X)", "cmdCancel");
  connect(cmdSave, &QPushButton::clicked, this, [this] {
    if (!SaveData()) return;
    // This must be cleared before accept(), because accept() runs done(), which would otherwise
    // ask about unsaved data.
    IsCancel = false;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addLayout(ButtonRow({cmdSave, cmdCancel}));
  // Height 0 is raised to the minimum the layout needs, so only the width is chosen here.
  resize(620, 0);
  InstallEnterAsTab(this);
}

bool SupplierEditor::ReadyData(int id) {
  // Without an open database the result counts as a read error, not as a new supplier.
  const ReadResult result = Db() ? SupplierStore(*Db()).Read(id, &record_) : ReadResult::ReadError;
  if (result == ReadResult::ReadError) {
    ShowError(this, QStringLiteral("读取本地数据发生错误！"));
    return false;
  }
  using FormKit::SetStoredText;
  if (result == ReadResult::NotFound) {
    editMode = 0;
    setWindowTitle(QStringLiteral("新增客户纪录"));
    // An id without a row starts a new supplier. The fresh record has ID -1, which makes Save()
    // insert, and nothing from an earlier read is left in it.
    record_ = SupplierRecord();
    record_.HomePage = QStringLiteral("http://");
  } else {
    editMode = 1;
    setWindowTitle(QStringLiteral("修改客户记录"));
  }
  SetStoredText(EditName, record_.ClientName);
  SetStoredText(EditCode, record_.ClientCode);
  SetStoredText(EditLinkName, record_.LinkName);
  SetStoredText(EditAddress, record_.Address);
  SetStoredText(EditPostCode, record_.PostCode);
  SetStoredText(EditTele, record_.Tele);
  SetStoredText(EditMobile, record_.MobileCode);
  SetStoredText(EditFax, record_.Fax);
  SetStoredText(EditHomePage, record_.HomePage);
  SetStoredText(EditEMail, record_.EMail);
  SetStoredText(EditTaxCode, record_.TaxCode);
  SetStoredText(EditBank, record_.Bank);
  SetStoredText(EditBankNo, record_.BankNo);
  // An unset time shows as blank. The field is display only: SaveData() takes the time from
  // record_, not from this text.
  EditRecTime->setText(
      Dates::IsSet(record_.RecTime)
          ? Dates::ToDateTime(record_.RecTime).toString(QStringLiteral("yyyy-MM-dd hh:mm"))
          : QString());
  memDesp->setPlainText(record_.Desp);
  return true;
}

bool SupplierEditor::SaveData() {
  if (EditName->text().trimmed().isEmpty()) {
    ShowWarning(this, QStringLiteral("供应商名称必须输入！"));
    EditName->setFocus();
    return false;
  }
  // Starting from the record as read carries over what the form does not edit: the ID, the record
  // time and the stamp that Save() checks. Working on a copy leaves record_ as it was when the
  // save fails.
  SupplierRecord r = record_;
  // The class comes from SelTypeCode and not from the row read, so saving an existing supplier
  // also files it under the class the caller passed.
  r.TypeCode = SelTypeCode;
  r.ClientName = EditName->text().trimmed();
  r.ClientCode = EditCode->text();
  r.LinkName = EditLinkName->text();
  r.Address = EditAddress->text();
  r.PostCode = EditPostCode->text();
  r.Tele = EditTele->text();
  r.MobileCode = EditMobile->text();
  r.Fax = EditFax->text();
  r.HomePage = EditHomePage->text();
  r.EMail = EditEMail->text();
  r.TaxCode = EditTaxCode->text();
  r.Bank = EditBank->text();
  r.BankNo = EditBankNo->text();
  r.Desp = memDesp->toPlainText();
  QString error;
  if (!Db() || !SupplierStore(*Db()).Save(&r, &error)) {
    ShowSaveFailure(this, QStringLiteral("存储数据发生错误!"), error);
    return false;
  }
  record_ = r;
  // For a new supplier this replaces -1 with the ID that the insert assigned.
  ActID = r.ID;
  return true;
}

// QDialog sends accept(), reject() and the window's close button through here, so one check covers
// each way out. It does not compare the fields with record_: leaving without saving asks even when
// nothing was edited. Returning without the base call keeps the dialog open.
void SupplierEditor::done(int result) {
  if (IsCancel && !cmdSave->isHidden() &&
      Prompt().Ask(this, QStringLiteral("可能有数据没有保存，您确认不保存退出吗？")) !=
          Prompter::Answer::Yes)
    return;
  QDialog::done(result);
}

bool EditSupplier(QWidget* parent, const QString& typeCode, int id) {
  return OpenModal<SupplierEditor>(parent, [&](SupplierEditor& w) {
    // Both values have to be in place before ReadyData() looks up the ID and SaveData() writes the
    // class.
    w.SelTypeCode = typeCode;
    w.ActID = id;
  });
}

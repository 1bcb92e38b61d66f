/*
 * Builds and runs the dialog for one client's follow-up file, moving data between its widgets and
 * a ProspectFile that holds the edited state and its rules. ReadyData opens the file and ShowFile
 * fills the widgets; Collect carries typed values back before a save and before most commands that
 * change the lists. Commands change the ProspectFile first and then refill the affected grid from
 * it, so grid rows and list indexes stay in step. Saving goes through Collect, Check and Save in
 * that order, and EditProspect wraps the whole run and reports whether a save succeeded.
 */
#include "sales/ProspectEditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/grid/GridExport.h"
#include "common/text/Pinyin.h"
#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "sales/FollowUpDialog.h"
#include "sales/ProspectStore.h"

namespace {

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength) {
  return FormKit::LineEdit(parent, name, maxLength);
}

// An unset day number is shown as the current date and time, because the date widgets always hold
// some value. Collect reads the next contact and the reservation period back from those widgets,
// so the shown time then becomes the value in the file.
QDateTime Shown(double dayNumber) {
  return Dates::IsSet(dayNumber) ? Dates::ToDateTime(dayNumber) : Dates::CurrentDateTime();
}

// The position in this list is the clientType number: 0 gives 意向客户 and 1 gives 正式客户. Callers use
// value(), which yields an empty text for a number outside the list instead of failing.
QStringList ClientTypeNames() { return {QStringLiteral("意向客户"), QStringLiteral("正式客户")}; }

}  // namespace

// Db() is dereferenced to build file_, so a database must be open before the dialog is
// constructed; EditProspect tests this first. The widgets stay without client data until ReadyData
// has run.
ProspectEditor::ProspectEditor(QWidget* parent) : QDialog(parent), file_(*Db()) {
  setObjectName(QStringLiteral("frmClientTrackEdit"));
  setWindowTitle(QStringLiteral("新增/修改顾客档案"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(BuildClient());
  auto* lists = new QHBoxLayout;
  lists->addWidget(BuildFollowUps(), 1);
  lists->addWidget(BuildReservations(), 1);
  layout->addLayout(lists, 1);

  cmdToContract = FormKit::Button(this, "预留转合同", "cmdToContract");
  connect(cmdToContract, &QPushButton::clicked, this, [this] { ToContract(); });
  // The bar's save action receives the result of SaveData, where false means that the input was
  // refused or that writing failed.
  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), QStringLiteral("cmdEnsure"), [this] { return SaveData(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  // Index 1 places the contract button inside the bar's own layout, after its first item, instead
  // of in a row of its own.
  bar.layout->insertWidget(1, cmdToContract);
  layout->addLayout(bar.layout);
  InstallEnterAsTab(this);
  resize(1000, 720);
}

// Creates the client fields, lays them out and connects the signals that belong to them. No values
// are set here; ShowFile does that once the file is open.
QWidget* ProspectEditor::BuildClient() {
  auto* box = new QGroupBox(QStringLiteral("顾客档案"), this);
  editName = Edit(box, "EditName", 50);
  cmdFromFormal = FormKit::Button(box, "从正式顾客中选择", "cmdSelectClient");
  editCode = Edit(box, "EditCode", 30);
  // Collect stores the position of the selected entry as the sex, so reordering these entries
  // would change the meaning of records already stored.
  cmbSex = FormKit::ChoiceList(
      box, "cmbSex", {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("组织")});
  editTel = Edit(box, "EditTel", 30);
  editMobile = Edit(box, "EditMobile", 30);
  editFax = Edit(box, "EditFax", 20);
  editAddress = Edit(box, "EditAddress", 50);
  editPostCode = Edit(box, "EditPostCode", 10);
  editEmail = Edit(box, "EditEMail", 20);
  editTaxCode = Edit(box, "EditTaxCode", 20);
  editBank = Edit(box, "EditBank", 20);
  editBankNo = Edit(box, "EditBankNo", 20);
  editIdCard = Edit(box, "EditSFSn", 50);
  editOrgCode = Edit(box, "EditJGSn", 50);
  editLinkName = Edit(box, "EditLinkName", 50);
  editLinkTel = Edit(box, "EditLinkTel", 30);
  // The salesperson, client type, state and reception date are display fields that Collect does
  // not read back. Their values change in the ProspectFile and are then shown here, so setting the
  // text alone would not be saved.
  editSalesperson = FormKit::ShownField(box, "EditSaler");
  cmdChooseSalesperson = FormKit::PickerButton(box, "cmdSelSaler", QStringLiteral("选择业务员"));
  editSalesperson->installEventFilter(this);  // a double-click chooses too
  editClientType = FormKit::ShownField(box, "EditClientType");
  // The list position is the stored level, so the order of IntentionLevels matters in the same way
  // as the order of the sexes.
  cmbLevel = FormKit::ChoiceList(box, "cmbYXClass", IntentionLevels::Current());
  editState = FormKit::ShownField(box, "EditTrackStu");
  editReceived = FormKit::ShownField(box, "EditRecordDate");
  dtNextTrack = new QDateTimeEdit(box);
  dtNextTrack->setObjectName(QStringLiteral("dtTrackDate"));
  dtNextTrack->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
  dtNextTrack->setCalendarPopup(true);
  memDesp = FormKit::Memo(box, "memDesp", 20, 1);

  FormKit::FormGrid form(box, 3);
  form.Required(QStringLiteral("顾客名称"), FormKit::Row(box, {editName, cmdFromFormal}, {1}))
      .Field(QStringLiteral("简码"), editCode)
      .Field(QStringLiteral("性别"), cmbSex)
      .Field(QStringLiteral("电话"), editTel)
      .Required(QStringLiteral("手机"), editMobile)
      .Field(QStringLiteral("传真"), editFax)
      .Field(QStringLiteral("联系地址"), editAddress)
      .Field(QStringLiteral("邮政编码"), editPostCode)
      .Field(QStringLiteral("电子邮件"), editEmail)
      .Field(QStringLiteral("身份证"), editIdCard)
      .Field(QStringLiteral("组织机构代码"), editOrgCode)
      .Field(QStringLiteral("税号"), editTaxCode)
      .Field(QStringLiteral("开户行"), editBank)
      .Field(QStringLiteral("银行帐号"), editBankNo)
      .Field(QStringLiteral("联系人"), editLinkName)
      .Field(QStringLiteral("联系电话"), editLinkTel)
      .Field(QStringLiteral("业务员"),
             FormKit::Row(box, {editSalesperson, cmdChooseSalesperson}, {1}))
      .Field(QStringLiteral("客户类型"), editClientType)
      .Field(QStringLiteral("意向等级"), cmbLevel)
      .Field(QStringLiteral("跟踪状态"), editState)
      .Field(QStringLiteral("接待日期"), editReceived)
      .Field(QStringLiteral("下次跟踪时间"), dtNextTrack)
      .Field(QStringLiteral("备注"), memDesp, 3);

  // textEdited fires for typing but not for setText, so filling in the code here does not mark it
  // as edited by hand. The initials are cut to 30 characters, the limit of the code field.
  connect(editName, &QLineEdit::textEdited, this, [this](const QString& name) {
    if (!codeEdited_) editCode->setText(PinyinInitials(name).left(30));
  });
  // Typing a code stops it from following the name. Clearing the field sets codeEdited_ back to
  // false, so the next change of the name fills the code again.
  connect(editCode, &QLineEdit::textEdited, this,
          [this](const QString& code) { codeEdited_ = !code.isEmpty(); });
  // editingFinished comes when Enter is pressed or the field loses focus, so the lookup by name
  // runs once the name is entered and not on each keystroke.
  connect(editName, &QLineEdit::editingFinished, this, [this] { NameLeft(); });
  connect(cmdFromFormal, &QPushButton::clicked, this, [this] { ChooseFormal(); });
  connect(cmdChooseSalesperson, &QToolButton::clicked, this, [this] { ChooseSalesperson(); });
  return box;
}

QWidget* ProspectEditor::BuildFollowUps() {
  auto* box = new QGroupBox(QStringLiteral("跟踪记录"), this);
  auto* v = new QVBoxLayout(box);
  followUpGrid = new DataGrid(box);
  followUpGrid->setObjectName(QStringLiteral("DBGridTrack"));
  // Sorting by title is switched off because ChangeFollowUp and DeleteFollowUp use the grid's
  // current row directly as an index into the file's list. A grid in another order would make them
  // act on the wrong record.
  followUpGrid->SetTitleSort(false);
  followUpGrid->SetColumns({
      GridColumn("Row").Hidden(),
      GridColumn("TrackDate", QStringLiteral("跟踪日期"), 120)
          .Format(QStringLiteral("yyyy-MM-dd hh:mm")),
      GridColumn("TrackDesp", QStringLiteral("跟踪说明"), 200),
      GridColumn("TrackResult", QStringLiteral("下一步跟踪措施"), 90).Lookup(FollowUp::StepNames()),
  });
  followUpGrid->SetKeyField(QStringLiteral("Row"));
  v->addWidget(followUpGrid);
  cmdAddFollowUp = FormKit::Button(box, "新增", "cmdAddTrack");
  cmdChangeFollowUp = FormKit::Button(box, "修改", "cmdEditTrack");
  cmdDeleteFollowUp = FormKit::Button(box, "删除", "cmdDeleteTrack");
  v->addLayout(FormKit::ButtonRow({cmdAddFollowUp, cmdChangeFollowUp, cmdDeleteFollowUp}));
  connect(cmdAddFollowUp, &QPushButton::clicked, this, [this] { AddFollowUp(); });
  connect(cmdChangeFollowUp, &QPushButton::clicked, this, [this] { ChangeFollowUp(); });
  connect(cmdDeleteFollowUp, &QPushButton::clicked, this, [this] { DeleteFollowUp(); });
  connect(followUpGrid, &DataGrid::RowActivated, this, [this] { ChangeFollowUp(); });
  return box;
}

QWidget* ProspectEditor::BuildReservations() {
  auto* box = new QGroupBox(QStringLiteral("预留广告位列举"), this);
  auto* v = new QVBoxLayout(box);
  dtHoldStart = FormKit::DateBox(box, "dtPreHoldStart");
  dtHoldEnd = FormKit::DateBox(box, "dtPreHoldEnd");
  auto* period = new QHBoxLayout;
  period->addWidget(FormKit::Caption(QStringLiteral("预留期限"), box));
  period->addWidget(dtHoldStart);
  period->addWidget(FormKit::Caption(QStringLiteral("至"), box));
  period->addWidget(dtHoldEnd);
  period->addStretch(1);
  v->addLayout(period);
  reservationGrid = new DataGrid(box);
  reservationGrid->setObjectName(QStringLiteral("DBGridHold"));
  // As with the follow-ups, the row order must match the file's list, since DeleteReservation
  // removes by row index.
  reservationGrid->SetTitleSort(false);
  reservationGrid->SetKeyField(QStringLiteral("Row"));
  // The deal states in use are 0, 1 and 3, which are not consecutive, so that column gives its
  // keys explicitly beside the texts.
  reservationGrid->SetColumns({
      GridColumn("Row").Hidden(),
      GridColumn("AreaClass", QStringLiteral("所属区域"), 70),
      GridColumn("GGPCode", QStringLiteral("广告位编号"), 80).FooterText(QStringLiteral("合计")),
      GridColumn("GGPNameNew", QStringLiteral("广告位名称"), 110),
      GridColumn("GGPName", QStringLiteral("广告位地址"), 130).FooterCount(QStringLiteral("0条")),
      GridColumn("GGPType", QStringLiteral("类别"), 60),
      GridColumn("GGPStyle", QStringLiteral("样式"), 60),
      GridColumn("Unit", QStringLiteral("单位"), 40)
          .Lookup({QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")}),
      GridColumn("Price", QStringLiteral("单价"), 70).Format(QStringLiteral("0.00")),
      GridColumn("DealStu", QStringLiteral("状态"), 50)
          .Lookup({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3")},
                  {QStringLiteral("预留"), QStringLiteral("成交"), QStringLiteral("取消")}),
  });
  v->addWidget(reservationGrid);
  cmdAddReservation = FormKit::Button(box, "增加", "cmdAddHold");
  cmdAddReservations = FormKit::Button(box, "批量增加", "cmdAddHolds");
  cmdDeleteReservation = FormKit::Button(box, "删除", "cmdDeleteHold");
  cmdExportReservations = FormKit::Button(box, "输出XLS", "cmdExportHold");
  v->addLayout(FormKit::ButtonRow(
      {cmdAddReservation, cmdAddReservations, cmdDeleteReservation, cmdExportReservations}));
  connect(cmdAddReservation, &QPushButton::clicked, this, [this] { AddReservation(); });
  connect(cmdAddReservations, &QPushButton::clicked, this, [this] { AddReservations(); });
  connect(cmdDeleteReservation, &QPushButton::clicked, this, [this] { DeleteReservation(); });
  connect(cmdExportReservations, &QPushButton::clicked, this, [this] { ExportReservations(); });
  return box;
}

// Returning true consumes the double-click, so the line edit does not also handle it as a text
// selection. Other events go on to QDialog.
bool ProspectEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editSalesperson && event->type() == QEvent::MouseButtonDblClick) {
    ChooseSalesperson();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ActID and DefaultClientType must be set before this call. An ActID of zero or below starts a new
// file without reading the database; otherwise the stored client is read, and on failure the
// widgets are left unfilled.
bool ProspectEditor::ReadyData() {
  if (file_.Open(ActID, DefaultClientType) != ReadResult::Found) {
    ShowError(this, QStringLiteral("读取本地数据发生错误！"));
    return false;
  }
  setWindowTitle(file_.IsNew() ? QStringLiteral("新增潜在顾客档案")
                               : QStringLiteral("修改潜在顾客档案"));
  ShowFile();
  return true;
}

void ProspectEditor::ShowFile() {
  // NameLeft does nothing while showing_ is true, so filling the widgets cannot set off the
  // question about an existing client.
  showing_ = true;
  const ProspectRecord& c = file_.Client();
  FormKit::SetStoredText(editName, c.name);
  FormKit::SetStoredText(editCode, c.code);
  // Decides whether the loaded code was made by hand. A code equal to the initials of the name,
  // cut to 30 characters, still follows later changes of the name; a different one is kept. An
  // empty code counts as not edited, so it is filled when the name is next typed into.
  codeEdited_ = !c.code.isEmpty() && c.code != PinyinInitials(c.name).left(30);
  FormKit::SelectEntry(cmbSex, c.sex);
  const QList<std::pair<QLineEdit*, QString>> texts{
      {editTel, c.tel},         {editMobile, c.mobile},     {editFax, c.fax},
      {editAddress, c.address}, {editPostCode, c.postCode}, {editEmail, c.email},
      {editTaxCode, c.taxCode}, {editBank, c.bank},         {editBankNo, c.bankNo},
      {editIdCard, c.idCard},   {editOrgCode, c.orgCode},   {editLinkName, c.linkName},
      {editLinkTel, c.linkTel}};
  for (const auto& [edit, text] : texts) FormKit::SetStoredText(edit, text);
  editSalesperson->setText(c.salespersonName);
  editClientType->setText(ClientTypeNames().value(c.clientType));
  // A level beyond the list (it was shortened) shows blank rather than another level.
  cmbLevel->setCurrentIndex(c.level >= 0 && c.level < cmbLevel->count() ? c.level : -1);
  editReceived->setText(Shown(c.received).toString(QStringLiteral("yyyy-MM-dd hh:mm")));
  dtNextTrack->setDateTime(Shown(c.nextTrack));
  dtHoldStart->setDate(Shown(c.holdStart).date());
  dtHoldEnd->setDate(Shown(c.holdEnd).date());
  memDesp->setPlainText(c.desp);
  ShowState();
  ShowFollowUps();
  ShowReservations();
  showing_ = false;
}

// Run after a change to the follow-ups, since ProspectFile derives the client's state from the
// latest of them.
void ProspectEditor::ShowState() {
  editState->setText(FollowUp::StateNames().value(file_.Client().state));
  UpdateCommands();
}

void ProspectEditor::UpdateCommands() {
  // A read-only file has its save button hidden, and SaveData refuses it as well. LoadExisting
  // lifts the read-only state, so the button comes back when ShowFile runs after it.
  cmdEnsure->setVisible(!file_.IsReadOnly());
  // A contract needs a client that already has an ID, so a new file must be saved first. The
  // button also depends on the navigator offering the contracts; the two billboard buttons below
  // depend on the billboards in the same way.
  cmdToContract->setEnabled(!file_.IsNew() && Nav().Offered(Navigator::Destination::Contracts));
  cmdAddReservations->setEnabled(Nav().Offered(Navigator::Destination::Billboards));
  cmdAddReservation->setEnabled(Nav().Offered(Navigator::Destination::Billboards));
}

// Rebuilds the grid from the file. The hidden Row key counts from 1 while list indexes count from
// 0, so the record at index 0 has key 1; commands use CurrentRow and not this key.
void ProspectEditor::ShowFollowUps() {
  followUpGrid->OpenEmpty({QStringLiteral("Row"), QStringLiteral("TrackDate"),
                           QStringLiteral("TrackDesp"), QStringLiteral("TrackResult")});
  const QList<FollowUpRecord>& records = file_.FollowUps();
  for (int i = 0; i < records.size(); ++i)
    followUpGrid->AppendRow({{QStringLiteral("Row"), i + 1},
                             {QStringLiteral("TrackDate"), records[i].date},
                             {QStringLiteral("TrackDesp"), records[i].note},
                             {QStringLiteral("TrackResult"), records[i].step}});
  // Puts the cursor on the latest record, the one that determines the client's state. With no
  // records LatestFollowUp returns -1, hence the test.
  if (!records.isEmpty()) followUpGrid->SetCurrentRow(file_.LatestFollowUp());
}

void ProspectEditor::ShowReservations() {
  reservationGrid->OpenEmpty({QStringLiteral("Row"), QStringLiteral("AreaClass"),
                              QStringLiteral("GGPCode"), QStringLiteral("GGPNameNew"),
                              QStringLiteral("GGPName"), QStringLiteral("GGPType"),
                              QStringLiteral("GGPStyle"), QStringLiteral("Unit"),
                              QStringLiteral("Price"), QStringLiteral("DealStu")});
  const QList<ReservationRecord>& rows = file_.Reservations();
  for (int i = 0; i < rows.size(); ++i) {
    const ReservationRecord& r = rows[i];
    reservationGrid->AppendRow({{QStringLiteral("Row"), i + 1},
                                {QStringLiteral("AreaClass"), r.areaClass},
                                {QStringLiteral("GGPCode"), r.code},
                                {QStringLiteral("GGPNameNew"), r.name},
                                {QStringLiteral("GGPName"), r.address},
                                {QStringLiteral("GGPType"), r.type},
                                {QStringLiteral("GGPStyle"), r.style},
                                {QStringLiteral("Unit"), r.unit},
                                {QStringLiteral("Price"), r.price},
                                {QStringLiteral("DealStu"), r.deal}});
  }
  // The footer shows a count of the rows, so it is refreshed after the last row has been appended.
  reservationGrid->RefreshFooters();
}

// Copies the widgets into the client record. The state, client type, salesperson and reception
// date are left alone, so calling this before a command cannot undo what the file has set for
// them.
void ProspectEditor::Collect() {
  ProspectRecord& c = file_.Client();
  c.name = editName->text();
  c.code = editCode->text();
  c.sex = cmbSex->currentIndex();
  c.tel = editTel->text();
  c.mobile = editMobile->text();
  c.fax = editFax->text();
  c.address = editAddress->text();
  c.postCode = editPostCode->text();
  c.email = editEmail->text();
  c.taxCode = editTaxCode->text();
  c.bank = editBank->text();
  c.bankNo = editBankNo->text();
  c.idCard = editIdCard->text();
  c.orgCode = editOrgCode->text();
  c.linkName = editLinkName->text();
  c.linkTel = editLinkTel->text();
  // Index -1 means that the stored level lies beyond the current list and is shown blank. Skipping
  // it keeps the stored number: with level 5 and a list of four entries, a save leaves 5 in place
  // unless the user picks another level.
  if (cmbLevel->currentIndex() >= 0) c.level = cmbLevel->currentIndex();
  c.nextTrack = Dates::FromDateTime(dtNextTrack->dateTime());
  c.holdStart = Dates::FromDate(dtHoldStart->date());
  c.holdEnd = Dates::FromDate(dtHoldEnd->date());
  c.desp = memDesp->toPlainText();
}

// Collect has to come before Check and Save, as both work on the file and not on the widgets. A
// refused check shows its message and moves the focus to the field concerned; the dialog's
// results, ActID and IsCancel, change after a successful write.
bool ProspectEditor::SaveData() {
  if (file_.IsReadOnly()) return false;
  Collect();
  const ProspectFile::Problem problem = file_.Check();
  if (problem.field != ProspectFile::Field::None) {
    ShowWarning(this, problem.message);
    switch (problem.field) {
      case ProspectFile::Field::Name:
        editName->setFocus();
        break;
      case ProspectFile::Field::Mobile:
        editMobile->setFocus();
        break;
      case ProspectFile::Field::NextTrack:
        dtNextTrack->setFocus();
        break;
      case ProspectFile::Field::Code:
        editCode->setFocus();
        break;
      // Not reached because of the test above; it completes the switch over the enum.
      case ProspectFile::Field::None:
        break;
    }
    return false;
  }
  QString error;
  if (!file_.Save(&error)) {
    ShowSaveFailure(this, QStringLiteral("存储数据发生错误!"), error);
    return false;
  }
  // A client saved for the first time now has an ID, which callers can read from ActID. IsCancel
  // becomes false here, which is what EditProspect reports.
  ActID = file_.Client().id;
  IsCancel = false;
  return true;
}

// Applies to new files only, so renaming a stored client asks nothing. If the user agrees, the
// client found replaces the whole new file, including anything typed so far; if not, the typed
// name stays and the new file goes on.
void ProspectEditor::NameLeft() {
  if (!file_.IsNew() || showing_ || !Db()) return;
  const QString name = editName->text();
  if (name.isEmpty()) return;
  const int id = ProspectStore(*Db()).FindByName(name);
  if (id <= 0) return;
  if (!Prompt().Confirm(this, QStringLiteral("名称为：") + name +
                                  QStringLiteral("的顾客已经存在，是否立即调入修改？")))
    return;
  if (file_.LoadExisting(id) != ReadResult::Found) {
    ShowError(this, QStringLiteral("读取本地数据发生错误！"));
    return;
  }
  ShowFile();
}

// Loading the chosen client replaces the current file and refills the widgets, so earlier input is
// not collected first.
void ProspectEditor::ChooseFormal() {
  int id = 0;
  QString name;
  if (!Nav().ChooseClient(this, &id, &name) || id <= 0) return;
  if (file_.LoadExisting(id) != ReadResult::Found) {
    ShowError(this, QStringLiteral("读取本地数据发生错误！"));
    return;
  }
  ShowFile();
}

void ProspectEditor::ChooseSalesperson() {
  int id = 0;
  QString name;
  if (!Nav().ChooseStaff(this, &id, &name)) return;
  // The ID and name go straight into the file because Collect does not cover the salesperson. Both
  // are set together so that the shown name matches the stored ID.
  file_.Client().salespersonId = id;
  file_.Client().salespersonName = name;
  editSalesperson->setText(name);
}

// The record is edited as a local copy, so cancelling the follow-up dialog leaves the file as it
// was. Afterwards both the list and the state are shown again, since the new record may be the
// latest one.
void ProspectEditor::AddFollowUp() {
  FollowUpRecord r;
  r.date = Dates::Now();
  if (!EditFollowUp(this, &r)) return;
  Collect();
  file_.AddFollowUp(r);
  ShowFollowUps();
  ShowState();
}

// Edits a copy of the selected record and puts it back by row. A changed date can move the record
// to another row and can change which one is latest, so the grid is refilled and the state shown
// again. The row test covers an empty grid.
void ProspectEditor::ChangeFollowUp() {
  const int row = followUpGrid->CurrentRow();
  if (row < 0 || row >= file_.FollowUps().size()) return;
  FollowUpRecord r = file_.FollowUps()[row];
  if (!EditFollowUp(this, &r)) return;
  Collect();
  file_.ChangeFollowUp(row, r);
  ShowFollowUps();
  ShowState();
}

// Deleting the latest record hands the state over to the one before it, or back to tracking when
// none is left, so the state is refreshed along with the grid.
void ProspectEditor::DeleteFollowUp() {
  const int row = followUpGrid->CurrentRow();
  if (row < 0 || row >= file_.FollowUps().size()) return;
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定的跟踪记录吗？"))) return;
  Collect();
  file_.DeleteFollowUp(row);
  ShowFollowUps();
  ShowState();
}

void ProspectEditor::AddReservation() {
  int id = 0;
  if (!Nav().ChooseOneBillboard(this, &id) || id <= 0) return;
  // Collect must run before AddReservation, which copies the reservation period from the client
  // record. Without it, a period just typed into the date boxes would not reach the new
  // reservation.
  Collect();
  ReservationRecord shown;
  if (file_.AddReservation(id, &shown) == ProspectFile::Added::AlreadyThere)
    ShowWarning(this, ProspectFile::DuplicateText(shown) + u'\n');
  ShowReservations();
}

// Adds the chosen billboards one by one and gathers the duplicates, so the user gets one message
// instead of one per billboard. If two of five chosen billboards are already held, the other three
// are still tried and a single warning lists two lines.
void ProspectEditor::AddReservations() {
  QList<int> ids;
  if (!Nav().ChooseBillboards(this, &ids)) return;
  Collect();
  QString duplicates;
  for (const int id : ids) {
    ReservationRecord shown;
    if (file_.AddReservation(id, &shown) == ProspectFile::Added::AlreadyThere)
      duplicates += ProspectFile::DuplicateText(shown) + u'\n';
  }
  ShowReservations();
  if (!duplicates.isEmpty()) ShowWarning(this, duplicates);
}

void ProspectEditor::DeleteReservation() {
  const int row = reservationGrid->CurrentRow();
  if (row < 0 || row >= file_.Reservations().size()) return;
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除对指定广告位的预留信息吗？"))) return;
  // No Collect is needed here: the removal does not use the client record, and ShowReservations
  // leaves the client's widgets untouched.
  file_.RemoveReservation(row);
  ShowReservations();
}

void ProspectEditor::ExportReservations() {
  ExportGridToExcel(QStringLiteral("预留广告位:") + editName->text(), reservationGrid);
}

// Returns early for a new file, which has no stored ID to hand to the contract. When the contract
// is not made, nothing in the file or the widgets changes.
void ProspectEditor::ToContract() {
  if (file_.IsNew()) return;
  if (!Nav().NewContractForClient(this, file_.Client().id, true)) return;
  // The contract made the client formal and dealt its reservations.
  Collect();
  // Takes over the stored type and reservations only, so the values collected just before survive.
  // The type text and the reservation grid are then shown again instead of the whole file.
  file_.ReloadAfterContract();
  editClientType->setText(ClientTypeNames().value(file_.Client().clientType));
  ShowReservations();
}

// The result comes from IsCancel and not from exec(), so it is true once a save has succeeded. It
// is false when no database is open, when reading fails or when the user leaves without saving.
bool EditProspect(QWidget* parent, int id, int defaultClientType) {
  if (!Db()) return false;
  ProspectEditor w(parent);
  w.ActID = id;
  w.DefaultClientType = defaultClientType;
  if (!w.ReadyData()) return false;
  w.exec();
  return !w.IsCancel;
}

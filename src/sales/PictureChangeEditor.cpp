/*
 * Edits one picture change and its photo list in memory and writes both on save. ReadyData loads
 * or initialises change_ and photos_, the photo commands alter photos_ and redraw the grid from
 * it, and SaveData hands everything to PictureChangeStore. Picture files are copied in while
 * editing, outside the database transaction, so addedFiles_ and removedFiles_ record which ones to
 * delete: the first list on cancel, the second after a successful save. SelID and SelBillID must
 * be set before ReadyData runs.
 */
#include "sales/PictureChangeEditor.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billboards/AttachmentEditor.h"
#include "common/grid/DataGrid.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace {

constexpr int kResultPhoto = 3;  // the attachment editor's use "上画结果"

void RemoveFiles(const QStringList& files) {
  if (!Db()) return;
  const PictureChangeStore store(*Db());
  // PhotoPath gives an empty path for a name it does not accept, and such an entry is skipped.
  for (const QString& f : files)
    if (const QString path = store.PhotoPath(f); !path.isEmpty()) QFile::remove(path);
}

}  // namespace

PictureChangeEditor::PictureChangeEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHHHIntEdit"));
  setWindowTitle(QStringLiteral("换画登记"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);

  auto* box = new QGroupBox(this);
  editContract = FormKit::ShownField(box, "EditBillID");
  editRegistered = FormKit::ShownField(box, "EditOcrTime");
  memContent = FormKit::Memo(box, "memChgContent", PictureChangeStore::kContentLength, 3);
  dtAgreed = new QDateTimeEdit(box);
  dtAgreed->setObjectName(QStringLiteral("dtChgDate"));
  dtAgreed->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
  dtAgreed->setCalendarPopup(true);
  // The order matters: the index is the stored state, 0 for not done and 1 for done.
  cmbState = FormKit::ChoiceList(box, "cmbDealStu",
                                 {QStringLiteral("未执行换画"), QStringLiteral("已执行")});
  FormKit::FormGrid form(box, 2);
  form.Field(QStringLiteral("所属合同"), editContract)
      .Field(QStringLiteral("登记时间"), editRegistered)
      .Required(QStringLiteral("换画内容"), memContent, 2)
      .Field(QStringLiteral("换画时间"), dtAgreed)
      .Field(QStringLiteral("执行状态"), cmbState);
  layout->addWidget(box);

  auto* photos = new QGroupBox(QStringLiteral("换画照片"), this);
  auto* photoLayout = new QVBoxLayout(photos);
  photoGrid = new DataGrid(photos);
  photoGrid->setObjectName(QStringLiteral("DBGridPic"));
  photoGrid->SetColumns({GridColumn("ID").Hidden(),
                         GridColumn("FJName", QStringLiteral("图片名称"), 220),
                         GridColumn("FileName", QStringLiteral("文件名"), 200)});
  // Grid rows must stay in the order of photos_, because EditPhoto and DeletePhoto use the row
  // number as the list index.
  photoGrid->SetTitleSort(false);
  photoLayout->addWidget(photoGrid);
  cmdAddPhoto = FormKit::Button(photos, "新增(&A)", "cmdAddPic");
  cmdEditPhoto = FormKit::Button(photos, "修改(&E)", "cmdEditPic");
  cmdDeletePhoto = FormKit::Button(photos, "删除(&D)", "cmdDeletePic");
  photoLayout->addLayout(FormKit::ButtonRow({cmdAddPhoto, cmdEditPhoto, cmdDeletePhoto}));
  layout->addWidget(photos, 1);
  connect(cmdAddPhoto, &QPushButton::clicked, this, [this] { AddPhoto(); });
  connect(cmdEditPhoto, &QPushButton::clicked, this, [this] { EditPhoto(); });
  connect(cmdDeletePhoto, &QPushButton::clicked, this, [this] { DeletePhoto(); });
  connect(photoGrid, &DataGrid::RowActivated, this, [this] { EditPhoto(); });

  const FormKit::SaveCancelBar bar = FormKit::AddSaveCancelBar(
      this, QStringLiteral("保存(&S)"), QStringLiteral("cmdEnsure"), [this] { return SaveData(); });
  cmdEnsure = bar.save;
  cmdCancel = bar.cancel;
  layout->addLayout(bar.layout);
  InstallEnterAsTab(this);
  resize(620, 520);
}

bool PictureChangeEditor::ReadyData() {
  if (!Db()) return false;
  // IDs of 0 or below start a new record. An existing one is read into the members together with
  // its stamp, which Save later compares with the database.
  if (SelID > 0) {
    if (PictureChangeStore(*Db()).Read(SelID, &change_, &photos_) != ReadResult::Found) {
      ShowError(this, QStringLiteral("读取数据发生错误！"));
      return false;
    }
    setWindowTitle(QStringLiteral("修改换画登记信息"));
  } else {
    change_ = PictureChange();
    change_.billId = SelBillID;
    change_.registered = Dates::Now();
    // A new change starts with the agreed time equal to the registration time, for the user to
    // adjust.
    change_.agreedDate = change_.registered;
    photos_.clear();
    setWindowTitle(QStringLiteral("新增换画登记信息"));
  }
  editContract->setText(change_.billId);
  editRegistered->setText(
      Dates::ToDateTime(change_.registered).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  memContent->setPlainText(change_.content);
  // A record without an agreed date shows the current time, since the edit has no blank state
  // here; Collect then takes over whatever is shown.
  dtAgreed->setDateTime(Dates::IsSet(change_.agreedDate) ? Dates::ToDateTime(change_.agreedDate)
                                                         : Dates::CurrentDateTime());
  cmbState->setCurrentIndex(change_.done);
  ShowPhotos();
  return true;
}

void PictureChangeEditor::ShowPhotos() {
  // Read before the rows are replaced, so that the selection can be put back afterwards.
  const int current = photoGrid->CurrentRow();
  photoGrid->OpenEmpty(
      {QStringLiteral("ID"), QStringLiteral("FJName"), QStringLiteral("FileName")});
  for (const PictureChangePhoto& p : photos_)
    photoGrid->AppendRow({{QStringLiteral("ID"), p.id},
                          {QStringLiteral("FJName"), p.name},
                          {QStringLiteral("FileName"), p.fileName}});
  // Deleting the last of three photos leaves row 2 remembered with two rows present, and the bound
  // selects row 1. A remembered -1 becomes the first row.
  if (!photos_.isEmpty()) photoGrid->SetCurrentRow(qBound(0, current, int(photos_.size()) - 1));
}

// Copies the editable fields only; contract, registration time and stamp stay as ReadyData set
// them.
void PictureChangeEditor::Collect() {
  change_.content = memContent->toPlainText();
  change_.agreedDate = Dates::FromDateTime(dtAgreed->dateTime());
  change_.done = cmbState->currentIndex() == 1 ? 1 : 0;
}

bool PictureChangeEditor::SaveData() {
  if (!Db()) return false;
  Collect();
  // Trimming is for the test alone; the text is stored as typed.
  if (change_.content.trimmed().isEmpty()) {
    ShowWarning(this, QStringLiteral("换画内容信息不能为空！"));
    memContent->setFocus();
    return false;
  }
  // Asked on every save in the done state, because a done change no longer appears among the
  // reminders. Declining keeps the dialog open with nothing written.
  if (change_.done == 1 &&
      !Prompt().Confirm(this, QStringLiteral("您确认选定换画已经执行完成吗？\n"
                                             "确认执行完成后，将不再纳入换画提醒！")))
    return false;
  QString error;
  // Save fills in the new IDs and the fresh stamp through the pointers, so change_ and photos_
  // match the database afterwards.
  if (!PictureChangeStore(*Db()).Save(&change_, &photos_, removedIds_, &error)) {
    ShowSaveFailure(this, QStringLiteral("存储数据失败！"), error);
    return false;
  }
  SelID = change_.id;
  removedIds_.clear();
  // Old files go only now that no stored row names them. Deleted earlier, a failed save would
  // leave rows pointing at missing pictures.
  RemoveFiles(removedFiles_);
  removedFiles_.clear();
  // The added files now belong to the saved record; left in the list, a later reject would delete
  // them.
  addedFiles_.clear();
  IsCancel = false;
  return true;
}

// Qt routes Escape and the window's close button here too, so each way of abandoning the dialog
// cleans up. Files in removedFiles_ are left alone, as their rows still exist.
void PictureChangeEditor::reject() {
  RemoveFiles(addedFiles_);  // nothing of this edit stays behind
  addedFiles_.clear();
  QDialog::reject();
}

void PictureChangeEditor::AppendPhoto(const QString& name, const QString& fileName) {
  addedFiles_ << fileName;
  // ID 0 makes Save insert a row for this photo.
  photos_.append({0, name, fileName});
  ShowPhotos();
  photoGrid->SetCurrentRow(int(photos_.size()) - 1);
}

void PictureChangeEditor::AddPhoto() {
  QString name, fileName;
  // Passed in to the attachment editor and not kept afterwards, since a photo record has no field
  // for it.
  int use = kResultPhoto;
  if (EditAttachment(this, -1, &name, &fileName, &use)) AppendPhoto(name, fileName);
}

void PictureChangeEditor::EditPhoto() {
  const int row = photoGrid->CurrentRow();
  if (row < 0 || row >= photos_.size()) return;
  PictureChangePhoto& p = photos_[row];
  // Works on copies, so cancelling the attachment editor leaves the photo as it was.
  QString name = p.name, fileName = p.fileName;
  int use = kResultPhoto;
  if (!EditAttachment(this, p.id > 0 ? p.id : 0, &name, &fileName, &use)) return;
  if (fileName != p.fileName) {
    // A new picture was copied in; the old copy goes once the change is saved.
    addedFiles_ << fileName;
    // A photo added and then replaced in the same edit has its first file in both lists, so it is
    // deleted whether the edit is saved or cancelled.
    removedFiles_ << p.fileName;
  }
  p.name = name;
  p.fileName = fileName;
  ShowPhotos();
}

void PictureChangeEditor::DeletePhoto() {
  const int row = photoGrid->CurrentRow();
  if (row < 0 || row >= photos_.size()) return;
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定的附件吗？"))) return;
  const PictureChangePhoto p = photos_.takeAt(row);
  // A photo not stored yet has no row to delete; only its file needs removing.
  if (p.id > 0) removedIds_ << p.id;
  removedFiles_ << p.fileName;
  ShowPhotos();
}

bool EditPictureChange(QWidget* parent, const QString& billId, int id) {
  PictureChangeEditor w(parent);
  w.SelBillID = billId;
  w.SelID = id;
  if (!w.ReadyData()) return false;
  w.exec();
  // IsCancel, not the result of exec, tells whether SaveData went through.
  return !w.IsCancel;
}

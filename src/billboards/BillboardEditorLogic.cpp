/*
 * Keeps the attachment edits of one billboard in memory until they are saved or dropped, and
 * prepares and checks the record's values. New files are on disk as soon as they are added, while
 * files to be dropped stay there until the save. Each edit therefore notes its paths in added_ or
 * deleted_, and the caller ends with Saved after a successful write or Cancelled when the edits
 * are given up. The functions in BillboardEditing hold no state: they supply starting values and
 * choices, split or check typed text, and put blanks into empty optional texts.
 */
#include "billboards/BillboardEditorLogic.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardStore.h"
#include "billboards/CustomColumns.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Dates.h"

namespace {

// Optional texts the user left empty are stored as one blank.
const QString kBlank = QStringLiteral(" ");
using TextMember = QString BillboardRecord::*;
// BlankEmptyTexts walks this table, so a further optional text of the record gets its blank only
// when it is listed here.
const TextMember kBlankWhenEmpty[] = {
    &BillboardRecord::position,   &BillboardRecord::route,    &BillboardRecord::businessDistrict,
    &BillboardRecord::peopleFlow, &BillboardRecord::carFlow,  &BillboardRecord::showingHours,
    &BillboardRecord::viewStep,   &BillboardRecord::lighting, &BillboardRecord::multiPrice,
};

}  // namespace

// The custom fields exist from the start as empty entries, which lets BlankEmptyTexts fill them in
// place.
BillboardRecord::BillboardRecord() : customFields(CustomColumns::kCount) {}

// ------------------------------------------------------------- attachments

PendingAttachments::PendingAttachments(QString storeDir) : dir_(std::move(storeDir)) {}

// Rows carry the bare file name; added_ and deleted_ hold the full path made here.
QString PendingAttachments::PathOf(const QString& fileName) const {
  return QDir(dir_).filePath(fileName);
}

// Reads into a local list first, so a failed read leaves the present rows and removed IDs as they
// were.
bool PendingAttachments::Load(Database& dm, int mainId, QString* error) {
  QList<BillboardAttachment> rows;
  if (!BillboardStore(dm).ReadAttachments(mainId, &rows, error)) return false;
  rows_ = rows;
  removedIds_.clear();
  return true;
}

// Copies nothing: the file is expected under this name in the store folder, and Cancelled will
// delete it. Returns the index of the new last row.
int PendingAttachments::AddPicture(const QString& name, const QString& fileName, int mapType) {
  BillboardAttachment a;
  a.name = name;
  a.type = BillboardAttachment::Picture;
  a.mapType = mapType;
  a.fileName = fileName;
  added_ << PathOf(fileName);
  rows_ << a;
  return static_cast<int>(rows_.size()) - 1;
}

// Swapping a.jpg for b.jpg notes b.jpg as added and a.jpg as deleted; a save then removes a.jpg, a
// cancel b.jpg. A change of name or map type alone leaves both lists untouched. A row out of
// range, such as -1, is ignored.
void PendingAttachments::ChangePicture(int row, const QString& name, const QString& fileName,
                                       int mapType) {
  if (row < 0 || row >= rows_.size()) return;
  BillboardAttachment& a = rows_[row];
  if (fileName != a.fileName) {
    added_ << PathOf(fileName);
    if (!a.fileName.isEmpty()) deleted_ << PathOf(a.fileName);
  }
  a.name = name;
  a.fileName = fileName;
  a.mapType = mapType;
  a.changed = true;
}

// A file added and removed before the save stands in both lists, so it is deleted whichever way
// the editing ends.
void PendingAttachments::Remove(int row) {
  if (row < 0 || row >= rows_.size()) return;
  const BillboardAttachment a = rows_.takeAt(row);
  if (!a.fileName.isEmpty()) deleted_ << PathOf(a.fileName);
  // A row without a positive ID has not been stored yet, so there is no ID to remember for it.
  if (a.id > 0) removedIds_ << a.id;
}

// A source that can't be copied is skipped without a row, so the result may be smaller than the
// list: five sources with one failure give 4.
int PendingAttachments::AddPictureFiles(const QStringList& sources) {
  QDir().mkpath(dir_);
  int added = 0;
  for (const QString& source : sources) {
    const QString fileName = AttachmentFiles::NewBatchPictureName(dir_);
    if (!CopyFileData(source, PathOf(fileName))) continue;
    AddPicture(AttachmentFiles::DisplayName(source), fileName, 1);
    ++added;
  }
  return added;
}

// The row and the added_ entry are made only after the copy succeeds; a failure leaves the lists
// unchanged.
bool PendingAttachments::AddOtherFile(const QString& source) {
  QDir().mkpath(dir_);
  const QString fileName = AttachmentFiles::NewOtherName(dir_, source);
  if (!CopyFileData(source, PathOf(fileName))) return false;
  BillboardAttachment a;
  a.name = AttachmentFiles::DisplayName(source);
  a.type = BillboardAttachment::Other;
  a.mapType = 0;
  a.fileName = fileName;
  added_ << PathOf(fileName);
  rows_ << a;
  return true;
}

// Call only after the record is written, because replaced and removed files are deleted here for
// good. newIds must follow the order of the rows without an ID: rows with IDs 7, 0, 0 and new IDs
// 12, 13 end as 7, 12, 13. Clearing added_ keeps a later Cancelled from deleting files that now
// belong to the saved billboard.
void PendingAttachments::Saved(const QList<int>& newIds) {
  for (const QString& path : deleted_) QFile::remove(path);
  int next = 0;
  for (BillboardAttachment& a : rows_) {
    if (a.id <= 0 && next < newIds.size()) a.id = newIds[next++];
    a.changed = false;
  }
  removedIds_.clear();
  added_.clear();
  deleted_.clear();
}

// Removes the files that came in since the last save. Paths that stand only in deleted_ are left
// on disk, since the stored billboard still uses them.
void PendingAttachments::Cancelled() {
  for (const QString& path : added_) QFile::remove(path);
  added_.clear();
}

// ------------------------------------------------------------------ editor

namespace BillboardEditing {

BillboardRecord NewRecord(const QString& classCode) {
  BillboardRecord r;
  r.classCode = classCode;
  // Texts the user completes: the number goes in front of the unit.
  r.peopleFlow = QStringLiteral(" 万(人次)/天");
  r.carFlow = QStringLiteral(" 万(车次)/天");
  r.viewStep = QStringLiteral(" 米到 米");
  // Both ends of the validity start as today, held as a day number.
  r.validFrom = r.validTo = Dates::FromDate(Dates::CurrentDate());
  return r;
}

Suggestions FixedSuggestions() {
  Suggestions s;
  s.boardType = QStringList{
      QStringLiteral("楼顶大牌"),  QStringLiteral("墙面大牌"),   QStringLiteral("三面翻"),
      QStringLiteral("墙面灯箱"),  QStringLiteral("玻璃墙面"),   QStringLiteral("全彩LED大屏幕"),
      QStringLiteral("LCD显示屏"), QStringLiteral("灯箱"),       QStringLiteral("公交车"),
      QStringLiteral("候车亭"),    QStringLiteral("单车棚灯箱"), QStringLiteral("路边灯箱"),
      QStringLiteral("灯杆"),      QStringLiteral("高立柱"),     QStringLiteral("楼宇电梯"),
      QStringLiteral("地铁车身"),  QStringLiteral("车载电视"),   QStringLiteral("户外电视墙"),
      QStringLiteral("电子刷屏"),  QStringLiteral("滚动灯箱"),   QStringLiteral("灯杆道旗")};
  s.boardStyle = QStringList{
      QStringLiteral("电脑喷绘"),  QStringLiteral("霓虹灯"),  QStringLiteral("写真灯片"),
      QStringLiteral("丝网印刷"),  QStringLiteral("车身贴"),  QStringLiteral("墙贴"),
      QStringLiteral("LCD显示屏"), QStringLiteral("DCP显示"), QStringLiteral("LED显示"),
      QStringLiteral("写真PP纸"),  QStringLiteral("网格布"),  QStringLiteral("电视"),
      QStringLiteral("语音广播"),  QStringLiteral("异型"),    QStringLiteral("投影")};
  s.position = QStringList{QStringLiteral("正东"), QStringLiteral("正南"), QStringLiteral("正北"),
                           QStringLiteral("正西"), QStringLiteral("东南"), QStringLiteral("东北"),
                           QStringLiteral("西北"), QStringLiteral("西南"), QStringLiteral("南北"),
                           QStringLiteral("东西"), QStringLiteral("朝上"), QStringLiteral("朝下"),
                           QStringLiteral("环形")};
  s.showingHours = QStringList{QStringLiteral("全天"), QStringLiteral("9-21点"),
                               QStringLiteral("春夏7-22点"), QStringLiteral("秋冬9-21点")};
  s.lighting =
      QStringList{QStringLiteral("外打光"), QStringLiteral("霓虹灯"), QStringLiteral("LED"),
                  QStringLiteral("内打光"), QStringLiteral("电视"),   QStringLiteral("DCP")};
  return s;
}

// Missing parts come out empty and parts after the third are dropped: "A\B" gives province A, city
// B and an empty area.
void SplitRegion(const QString& region, QString* province, QString* city, QString* area) {
  const QStringList parts = region.split(u'\\');
  *province = parts.value(0);
  *city = parts.value(1);
  *area = parts.value(2);
}

QUrl StreetViewUrl(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return {};
  const bool hasScheme = text.contains(QStringLiteral("://"));
  const QUrl url(hasScheme ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
  return url;
}

// Reports only the first problem, in the order code, address, price; an empty Problem means the
// record passed. A code or address of spaces alone counts as missing.
Problem Validate(const BillboardRecord& r) {
  if (QString(r.code).remove(u' ').isEmpty())
    return {Field::Code, QStringLiteral("请输入广告牌编码，以方便查询！")};
  if (r.address.trimmed().isEmpty())
    return {Field::Address, QStringLiteral("请输入广告牌详细地址，以方便查询！")};
  if (r.price == 0) return {Field::Price, QStringLiteral("请输入基本报价！")};
  return {};
}

// Only truly empty texts are replaced, so a second call changes nothing.
void BlankEmptyTexts(BillboardRecord* r) {
  for (const TextMember m : kBlankWhenEmpty)
    if ((r->*m).isEmpty()) r->*m = kBlank;
  for (QString& v : r->customFields)
    if (v.isEmpty()) v = kBlank;
}

}  // namespace BillboardEditing

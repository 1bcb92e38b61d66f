#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "datastore/RecordStamp.h"

class Database;

// One billboard (a row of TGGP) as the editor handles it.
struct BillboardRecord {
  int id = -1;  // -1: not yet stored
  QString classCode;
  QString code, name, address, areaClass, boardType, boardStyle;
  QString province, city, area;
  QString position, route, size, businessDistrict, peopleFlow, carFlow, showingHours, viewStep,
      lighting;
  QString multiPrice, desp, streetViewUrl, introduction;
  int subPositionCount = 1;
  double width = 0, height = 0, areaCount = 0, price = 0, costPrice = 0;
  int unit = 0;          // 0 天, 1 月, 2 年
  int enabledState = 1;  // 0 禁用, 1 启用, 2 暂时停用
  int salespersonId = 0;
  QString salespersonName;
  double validFrom = 0, validTo = 0;  // supply validity period (day numbers)
  double builtOn = 0;                 // construction date; below 100: none
  QStringList customFields;           // SelfDField1..24
  int sharedPositionId = 0;           // billboard whose map position this one shares
  RecordStamp stamp;                  // the billboard and its attachments as read

  BillboardRecord();
};

// One attached file of a billboard (a row of TGGPFJ).
struct BillboardAttachment {
  enum Type { Picture = 0, Document = 1, Other = 2 };
  int id = 0;  // 0: not yet stored
  QString name;
  int type = Picture;
  int mapType = 0;   // 0 其他图片, 1 实景照片, 2 位置图, 3 上画结果
  QString fileName;  // the stored copy in DB/FJImage
  bool changed = false;
};

// The attachments of the billboard being edited, held back until the editor
// saves. Files are copied into the store at once; the copies made during the
// edit are removed again on cancel, and the files of removed attachments only
// after a successful save.
class PendingAttachments {
 public:
  explicit PendingAttachments(QString storeDir = {});

  // The stored attachments of billboard mainId.
  bool Load(Database& dm, int mainId, QString* error);
  const QList<BillboardAttachment>& Rows() const { return rows_; }
  const QList<int>& RemovedIds() const { return removedIds_; }
  QString PathOf(const QString& fileName) const;
  const QStringList& AddedFiles() const { return added_; }
  const QStringList& DeletedFiles() const { return deleted_; }

  // A picture the attachment editor has already copied into the store.
  int AddPicture(const QString& name, const QString& fileName, int mapType);
  // New values from the attachment editor; a new file name means it copied a
  // new picture, and the old copy goes once the billboard is saved.
  void ChangePicture(int row, const QString& name, const QString& fileName, int mapType);
  void Remove(int row);
  // "批量新增": copies each file in as a real-scene photo named after the file;
  // a file that cannot be copied is skipped. The number added.
  int AddPictureFiles(const QStringList& sources);
  // "添加其他附件". False when the file could not be copied.
  bool AddOtherFile(const QString& source);

  // After the transaction committed: removes the files of removed
  // attachments (errors ignored) and takes the rows as stored.
  void Saved(const QList<int>& newIds);
  // The edit is abandoned: removes the copies made during it (errors ignored).
  void Cancelled();

 private:
  QString dir_;
  QList<BillboardAttachment> rows_;
  QList<int> removedIds_;
  QStringList added_;    // full paths copied in during the edit
  QStringList deleted_;  // full paths of removed attachments
};

// The editor's reads, checks and the save.
namespace BillboardEditing {

constexpr int kMultiPriceLength = 250;     // MultiPrice
constexpr int kIntroductionLength = 1000;  // JS

// A new billboard of the class with the editor's defaults; its supply
// validity starts and ends today.
BillboardRecord NewRecord(const QString& classCode);

// Suggestion lists of the combo boxes.
struct Suggestions {
  QStringList boardType, boardStyle, position, showingHours, lighting;  // fixed entries + stored
  QStringList areaClass, size, route, businessDistrict;                 // stored values only
};
// The fixed entries; BillboardStore::EditorSuggestions adds the stored values.
Suggestions FixedSuggestions();

// "省\市\区" from the area chooser; missing parts are empty.
void SplitRegion(const QString& region, QString* province, QString* city, QString* area);

// The page to open for a street-view address: only web addresses (http and
// https, "http://" assumed when none is written); empty otherwise.
QUrl StreetViewUrl(const QString& typed);

enum class Field { None, Code, Address, Price };
struct Problem {
  Field field = Field::None;
  QString message;
};
// The first reason the record cannot be saved.
Problem Validate(const BillboardRecord& record);

// Optional texts the user left empty are stored as one blank.
void BlankEmptyTexts(BillboardRecord* record);

}  // namespace BillboardEditing

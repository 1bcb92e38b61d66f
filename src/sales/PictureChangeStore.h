#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "datastore/RecordStamp.h"

class Database;

// One agreed picture change of a contract (a TChgRec row). ID -1: new.
struct PictureChange {
  int id = -1;
  QString billId;         // MainBillID, the contract's BillID
  double registered = 0;  // OcrTIme
  QString content;        // ChgContent, at most kContentLength characters
  double agreedDate = 0;  // ChgDate
  int done = 0;           // DealStu: 0 未执行, 1 已执行
  RecordStamp stamp;      // the change and its photos as read; saving checks it
};

// A photo of the change's result (a TChgRecPic row). ID 0: not stored yet.
struct PictureChangePhoto {
  int id = 0;
  QString name;      // FJName
  QString fileName;  // FileName in DB/FJImage
};

// The filters of the reminder list ("换画登记提醒").
struct PictureChangeFilter {
  QDate registeredFrom, registeredTo;  // 登记时间 (the contract's RecDate); invalid: none
  QString billId;                      // 业务号
  QString contractNo;                  // 合同号 (TrueContractNo)
  QString client;                      // 客户名称: the client's name or short code
  bool dueOnly = false;                // 即将换画
};

// The filters of the schedule ("换画日程表").
struct PictureChangeScheduleFilter {
  QDate from, to;  // 换画时间; invalid: none
  int state = 0;   // 0 待换画, 1 已换画, 2 全部
  QString billId;  // 业务号
};

// The picture changes of the sales contracts (TChgRec) and their photos
// (TChgRecPic): every statement on them.
class PictureChangeStore {
 public:
  static constexpr int kContentLength = 200;

  explicit PictureChangeStore(Database& db) : db_(db) {}

  // ---- reads
  // Sales contracts with SalerName, ClientName and, from the contract's
  // changes not done and agreed before today + hintDays, the one agreed last
  // (ChgContent, ChgDate; empty when there is none). Newest bill first.
  static GridQuery ContractListQuery(const PictureChangeFilter& filter, int hintDays);
  // The changes of one contract, the latest agreed date first.
  static GridQuery ChangesQuery(const QString& billId);
  // The changes of every contract passing the filter, by agreed date.
  static GridQuery ScheduleQuery(const PictureChangeScheduleFilter& filter);

  ReadResult Read(int id, PictureChange* change, QList<PictureChangePhoto>* photos) const;

  // ---- writes
  // The change and its photos in one transaction: the record, then the
  // removed photos' rows (removedPhotoIds), then the new ones. All or
  // nothing; on success the IDs are set. A record another user changed since
  // Read (its row or photos) fails with kRecordChanged, one deleted meanwhile
  // with kRecordGone. The files themselves are the caller's (copied in
  // before, removed ones deleted after a successful save).
  bool Save(PictureChange* change, QList<PictureChangePhoto>* photos,
            const QList<int>& removedPhotoIds, QString* error = nullptr);
  // The change and its photo rows in one transaction, then the photo files
  // (a file that cannot be deleted stays behind). False with the reason.
  bool Delete(int id, QString* error = nullptr);

  // The stored file of a photo; empty for a name that is no bare file name.
  QString PhotoPath(const QString& fileName) const;

 private:
  static const RecordRows& Rows();

  Database& db_;
};

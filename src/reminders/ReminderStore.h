#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "billboards/BillboardFilter.h"
#include "common/grid/DataGridData.h"

class Database;

// The statements of the up-picture and expiry reminders: which enabled
// billboards have a contract starting or ending within the coming days, and
// the up-picture mark (TContract.SHHintBZ).
//
// Each row is about one contract, the one that put the board on the list:
// the columns, "上画执行" and the row leaving the list all follow it.
class ReminderStore {
 public:
  explicit ReminderStore(Database& db) : db_(db) {}

  // The boards passing the filter ("位置" matches the area it suggests or
  // the address) that carry a not-yet-up contract starting from today to
  // before today + days; of several, the row is about the one starting
  // first (the newest on equal starts). Columns: the board's list columns,
  // ContractID, PubStart, PubEnd, PubContent, BillID, ClientName; ordered by
  // start and code.
  static GridQuery UpPictureQuery(const BillboardFilter& filter, int days);
  // The same for contracts ending from today to before today + days; the row
  // is about the one ending first. Ordered by end and code.
  static GridQuery ExpiryQuery(const BillboardFilter& filter, int days);

  // "上画执行" (up) and "撤消执行": the contract's pictures are up, or not
  // yet. False with the reason in *error (kRecordGone when the contract was
  // deleted meanwhile).
  bool SetPicturesUp(int contractId, bool up, QString* error = nullptr);
  // SHHintBZ of the contract as stored: 1 up, anything else not yet.
  bool PicturesUp(int contractId) const;

  // The first picture attachment of each billboard, by the installers'
  // preference (上画结果, then 位置图, then 实景照片, then the rest): board ID
  // -> stored file name. Boards without a picture are left out.
  bool FirstPictures(const QList<int>& boardIds, QHash<int, QString>* fileNames,
                     QString* error = nullptr) const;

 private:
  Database& db_;
};

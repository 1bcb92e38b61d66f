#pragma once

#include <QList>
#include <QString>

#include "datastore/ReadResult.h"
#include "sales/ProspectRecords.h"

class Database;

// The widget-free half of the client follow-up file ("新增/修改顾客档案"): the
// client, its follow-up records and its reserved billboards as edited, the
// rules that tie them together and the checks before saving. Nothing
// reaches the database before Save().
class ProspectFile {
 public:
  explicit ProspectFile(Database& db) : db_(db) {}

  // A new client of this type (reception, next contact and reservation
  // period now, state 正在跟踪, the first level), or the stored client id.
  ReadResult Open(int id, int defaultType = 0);
  // An existing client loaded into a new file (a client of the same name,
  // or one chosen among the formal clients): its state goes back to 正在跟踪;
  // its type stays as stored, so a formal client is never demoted.
  ReadResult LoadExisting(int id);

  bool IsNew() const { return client_.id < 0; }
  // A client stored as 已成交 opens read-only.
  bool IsReadOnly() const { return readOnly_; }
  ProspectRecord& Client() { return client_; }
  const ProspectRecord& Client() const { return client_; }

  // ---- follow-up records, by date
  const QList<FollowUpRecord>& FollowUps() const { return followUps_; }
  // The latest record by date (the last of equal dates); -1 when none.
  int LatestFollowUp() const;
  // Each sets the client's state from the latest record that remains.
  void AddFollowUp(const FollowUpRecord& record);
  void ChangeFollowUp(int row, const FollowUpRecord& record);
  void DeleteFollowUp(int row);

  // ---- reserved billboards
  const QList<ReservationRecord>& Reservations() const { return reservations_; }
  enum class Added { Yes, AlreadyThere, BoardGone };
  // Appends the billboard as reserved unless this file holds it already.
  Added AddReservation(int boardId, ReservationRecord* shown = nullptr);
  void RemoveReservation(int row);
  // After a contract was saved for the client: its type and reservations as
  // stored now; the rest of the file stays as edited.
  bool ReloadAfterContract();
  // "您选择的广告位：[code:address]已经添加！"
  static QString DuplicateText(const ReservationRecord& r);

  // ---- saving
  enum class Field { None, Name, Mobile, NextTrack, Code };
  struct Problem {
    Field field = Field::None;
    QString message;
  };
  // What stops a save, in the order the user is told; Field::None when the
  // file can be saved.
  Problem Check() const;
  // Client, follow-ups and reservations in one transaction; false with the
  // reason. On success the file holds the stored IDs.
  bool Save(QString* error = nullptr);

 private:
  void FollowLatest();

  Database& db_;
  ProspectRecord client_;
  QList<FollowUpRecord> followUps_;
  QList<int> removedFollowUps_;
  QList<ReservationRecord> reservations_;
  QList<int> removedReservations_;
  bool readOnly_ = false;
};

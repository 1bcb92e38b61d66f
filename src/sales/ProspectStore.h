#pragma once

#include <QList>
#include <QString>

#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "datastore/References.h"
#include "sales/ProspectRecords.h"

class Database;

// The follow-up of clients: the follow-up columns of TBuy, the follow-up
// records (TPreClientDetail) and the reserved billboards (TPreHoldDetail).
// Every statement on them.
class ProspectStore {
 public:
  explicit ProspectStore(Database& db) : db_(db) {}

  // ---- reads
  // Every client passing the filter with SalerName and LastTrackDesp, the
  // note of its latest follow-up record by date; ordered by name. One
  // grouped query.
  static GridQuery ListQuery(const ProspectFilter& filter);
  // The follow-up records of a client by date.
  static GridQuery FollowUpsQuery(int clientId);

  // The client with its follow-up records (by date) and reservations (by code).
  ReadResult Read(int id, ProspectRecord* client, QList<FollowUpRecord>* followUps,
                  QList<ReservationRecord>* reservations) const;
  // The ID of a client with exactly this name (the first stored), 0 when none.
  int FindByName(const QString& name, QString* error = nullptr) const;
  // The name of another client with this short code; empty when none.
  QString ClientWithCode(const QString& code, int exceptId) const;
  // How many intention levels the clients use: the highest stored index + 1.
  int LevelsInUse() const;
  // The billboard as a reservation copies it; false when it is gone.
  bool BoardForReservation(int boardId, ReservationRecord* reservation) const;

  // ---- writes
  // The client, its follow-up records and its reservations in one
  // transaction. Follow-ups: removed ones deleted, the others written under
  // the client. Reservations: removed ones deleted, new ones added as
  // reserved, the open ones given the client's reservation period; dealt and
  // cancelled ones stay as they are. A client whose state is 已成交 becomes a
  // formal client; a formal client stays one, whatever the file held. All or nothing; on success
  // the IDs are set. A client another user changed since Read (its row,
  // follow-ups or reservations) fails with kRecordChanged, one deleted
  // meanwhile with kRecordGone.
  bool Save(ProspectRecord* client, QList<FollowUpRecord>* followUps,
            const QList<int>& removedFollowUps, QList<ReservationRecord>* reservations,
            const QList<int>& removedReservations, QString* error = nullptr);

  // "Still used?": a client named on a contract or a receipt stays; its
  // own follow-up records and reservations do not count.
  References::Check CheckDelete(int id) const;
  // The client with its follow-up records and reservations, in one
  // transaction.
  bool Delete(int id, QString* error = nullptr);

 private:
  static const RecordRows& Rows();

  Database& db_;
};

#pragma once

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "billboards/Occupancy.h"
#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "sales/ContractRecords.h"

class Database;

// The filters of the contract lists. Empty texts and an invalid period filter
// nothing; texts match anywhere in the value.
struct ContractListFilter {
  QString salesperson;         // 业务员: the salesperson's name
  QString billId;              // 业务号
  QString client;              // 客户名称: the client's name
  QString approvalNo;          // 工商批号
  QDate signedFrom, signedTo;  // 登记时间, both days included
};

// The store of sales contracts: TContract (production orders share the table
// with BillType 1 and are left to their own store), TContractDetail,
// TContractDetailSK and TContractFJ. It holds every statement on them.
class ContractStore {
 public:
  explicit ContractStore(Database& db) : db_(db) {}

  // ---- reads

  // The contract with the names of its client and salesperson, the client's
  // contact and phones ("Mobile Tel"). Any BillType: the caller decides.
  ReadResult Read(int id, ContractHeader* header) const;
  // The sales contract with this bill number (the first stored, should there
  // be several).
  ReadResult ReadByBillId(const QString& billId, ContractHeader* header) const;
  // The lines in the order they were stored, with the size, position and
  // route of their billboards.
  bool ReadLines(int contractId, std::vector<ContractLine>* lines, QString* error = nullptr) const;
  // The schedule ordered by date.
  bool ReadSchedule(int contractId, std::vector<ScheduleItem>* items,
                    QString* error = nullptr) const;
  bool ReadAttachments(int contractId, std::vector<ContractAttachment>* attachments,
                       QString* error = nullptr) const;
  // Every column of the stored row, for the printed form.
  bool ReadRow(int id, QSqlRecord* row, QString* error = nullptr) const;

  // The suggestion lists of the editor: distinct non-blank values in order.
  enum class Suggestion { StoragePlace, Region, Trade };
  QStringList Suggestions(Suggestion which) const;

  // The contract of the billboard's newest line (the line with the greatest
  // ID); nullopt when the billboard has none or on a read error (*ok false).
  std::optional<int> LatestContractOfBoard(int billboardId, bool* ok = nullptr) const;

  // The billboards reserved for a client (TPreHoldDetail), whatever their
  // state, in the order they were reserved.
  bool ReservedBoards(int clientId, QList<int>* billboardIds, QString* error = nullptr) const;

  // Sales contracts with SalerName and ClientName, newest bill number first.
  GridQuery ListQuery(const ContractListFilter& filter) const;
  // The filter's conditions on a select of TContract c joined with its
  // salesperson e (TEmployee) and client b (TBuy).
  static void AddListFilters(GridQuery* query, const ContractListFilter& filter);

  // ---- writes

  struct SaveResult {
    bool ok = false;
    QString error;
    // The proposed number was taken by another contract in the meantime, or
    // empty, and the contract was saved under a new one.
    bool renumbered = false;
    QString previousBillId;
    // Bookings of the contract's billboards that no longer leave room for it
    // and that the user has not accepted (another seat saved them since the
    // editor checked): nothing was written. One per billboard, in line order.
    struct Conflict {
      int billboardId = 0;
      QString code;
      Occupancy::ConflictResult result;
    };
    std::vector<Conflict> conflicts;
  };
  // The demand of each billboard on the lines (what all its lines take), in
  // the order the billboards first appear; *codes (when given) their codes.
  static std::vector<Occupancy::BoardDemand> Demands(const std::vector<ContractLine>& lines,
                                                     QStringList* codes = nullptr);

  // Writes the contract in one transaction, all or nothing: the header, the
  // lines, the schedule and the attachment rows (added, changed and removed
  // ones); a new or unnumbered contract gets its bill number checked and, when
  // another contract holds it, the next free one of billTemplate; the client
  // becomes a formal client; its open reservations of the billboards on this
  // contract count as dealt. On success the IDs and the bill number are set
  // in *content and its removed lists are emptied; on failure *content is as
  // it was. A stored contract another user changed or deleted since Read
  // fails with kRecordChanged or kRecordGone. The booking conflicts are
  // checked again inside the transaction, so that of two saves racing for
  // the last sub-position only one gets it: a conflict not in
  // acceptedConflicts fails the save with the conflicts listed.
  SaveResult Save(ContractContent* content, const QString& billTemplate);

  // The schedule part of a save, shared with production orders (the same
  // table): run inside the caller's transaction. Deletes the removed rows that
  // belong to the record, inserts new items (their IDs set), updates changed
  // ones and gives every row of the record its number.
  bool WriteSchedule(int contractId, const QString& billId, std::vector<ScheduleItem>* schedule,
                     const QList<int>& removed, QString* error);

  enum class DeleteOutcome { Deleted, Finished, Gone, NotSalesContract, Failed };
  // Deletes the sales contract with everything that belongs to it, in one
  // transaction: receipts, lines, schedule, attachment rows, picture changes
  // with their photo rows. Everything is found through the contract's ID (its
  // bill number is read from the row itself). The stored files of the
  // attachments and photos go after the commit. A finished contract stays.
  DeleteOutcome Delete(int id, QString* error = nullptr);

  // The contract's row and its lines, schedule and attachment rows, as its
  // stamp sees them (the editor's and the collection agreement's).
  static const RecordRows& StampRows();

  // The path of a stored contract attachment in DB/, or of a picture-change
  // photo in DB/FJImage; "" for a name that is not a bare file name (a row
  // must never lead outside its folder).
  static QString AttachmentPath(const QString& appDir, const QString& fileName);
  static QString PhotoPath(const QString& appDir, const QString& fileName);

 private:
  Database& db_;
};

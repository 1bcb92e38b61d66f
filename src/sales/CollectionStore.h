#pragma once

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <vector>

#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "datastore/RecordStamp.h"
#include "sales/ContractRecords.h"
#include "sales/ContractStore.h"

class Database;

// A receipt (TContractHK): money received on a contract. It points at its
// contract by the contract's number only (MainBillID).
struct ReceiptRecord {
  int id = -1;             // -1: never saved
  QString number;          // BillID, "I" + yyyyMMdd + serial; made when first saved
  QString contractBillId;  // MainBillID
  int kind = 1;            // BillType: 0 首次收款, 1 应收回款; new receipts are 1
  int clientId = 0;        // the contract's client
  QString clientName;      // read with it, never stored here
  double receivedAt = 0;   // OcrTime, with the time of day
  double amount = 0;       // HKTotal
  QString workNotes;       // ProjectStu, 工程情况
  QString remarks;         // Desp, 备注
  RecordStamp stamp;       // the row as read; saving checks it
};

// The costs of a contract, kept in its own TContract row (CBxxx columns).
struct ContractCosts {
  QString billId;         // shown, never written
  double rent = 0;        // CBGGZJ
  double pictures = 0;    // CBHMZZ
  double business = 0;    // CBYWF
  double commission = 0;  // CBYJJT
  double transport = 0;   // CBJTF
  double taxes = 0;       // CBSK
  double other = 0;       // CBOther
  QString remarks;        // CBDesp
  double Total() const;   // CBTotal: the seven summed in cents
  // The seven amounts (in cents) and the remarks are the same.
  bool SameAs(const ContractCosts& other) const;
};

struct TrackingFilter {
  ContractListFilter list;
  int finished = 0;  // FinStu to list; -1 lists both
  // Only contracts with an uncollected instalment due by the end of this day
  // (the time of day of the instalment counts for nothing); invalid: all.
  QDate dueBy;
};

struct ReceiptHistoryFilter {
  QDate from, to;          // 回款时间, both days included; invalid: any
  QString contractBillId;  // 合同号 contains
  QString client;          // 客户名称 contains
};

// Collections and costs of contracts: receipts (TContractHK), the agreed
// instalments as the agreement window changes them (TContractDetailSK), the
// contract's finished state (TContract.FinStu) that follows the receipts, and
// the cost columns of TContract.
class CollectionStore {
 public:
  explicit CollectionStore(Database& db) : db_(db) {}

  // ---- reads

  // Sales contracts with SalerName, ClientName, the received sum HasRcv
  // (null without receipts), NeedRcv = Total - received, the ProjectStu of the
  // receipt with the greatest number and SKDesp, SKDate, SKTotal of the
  // earliest uncollected instalment; newest bill number first. The receipts
  // and instalments are read in one pass each and matched by number here.
  bool LoadTracking(const TrackingFilter& filter, GridDataset* rows,
                    QString* error = nullptr) const;
  // The receipts of one contract, in the order they were received.
  GridQuery ReceiptsOfContract(const QString& contractBillId) const;
  // Every receipt with ClientName (the client of its contract), by date.
  GridQuery HistoryQuery(const ReceiptHistoryFilter& filter) const;
  // Sales contracts with SalerName, ClientName and ML1 = Total - CBTotal
  // (null while no costs were set); newest bill number first.
  GridQuery CostListQuery(const ContractListFilter& filter) const;

  // Received so far on the contract with this ID (0 without receipts).
  bool ReceivedOn(int contractId, double* amount, QString* error = nullptr) const;
  ReadResult ReadReceipt(int id, ReceiptRecord* receipt) const;
  // Every column of the receipt with the client's name as ClientName, for the
  // printed receipt.
  bool ReadReceiptRow(int id, QSqlRecord* row, QString* error = nullptr) const;
  // What the contract still expects: Total minus its receipts other than
  // exceptReceiptId, reckoned in cents; 0 when there is no such contract.
  bool Outstanding(const QString& contractBillId, int exceptReceiptId, double* amount,
                   QString* error = nullptr) const;
  ReadResult ReadCosts(int contractId, ContractCosts* costs) const;

  // ---- writes: each one all-or-nothing

  struct ReceiptSave {
    enum class Outcome { Saved, Unchanged, OverLimit, ReceiptGone, NumberFailed, Failed };
    Outcome outcome = Outcome::Failed;
    double limit = 0;  // OverLimit: the most the receipt may be
    QString error;     // Failed: the database's text
    bool ok() const { return outcome == Outcome::Saved || outcome == Outcome::Unchanged; }
  };
  // Saves the receipt: the limit (the contract's total less its other
  // receipts) is read inside the transaction, a new receipt takes its number
  // there, the contract's finished state is set from the stored receipts. A
  // stored receipt keeps its number, contract and client; saved unchanged it
  // writes nothing. A receipt another user changed since ReadReceipt fails
  // with kRecordChanged. On success *receipt holds the ID and number.
  ReceiptSave SaveReceipt(ReceiptRecord* receipt);
  // Deletes the receipt; its contract's finished state follows. A receipt
  // already gone counts as deleted.
  bool DeleteReceipt(int id, QString* error = nullptr);

  // Writes the agreement window's instalments of the contract: removed ones
  // deleted, new ones added, changed ones updated, all with the contract's ID
  // and number. A contract another user changed since it was read (*stamp,
  // renewed on success) fails with kRecordChanged, one deleted meanwhile
  // with kRecordGone.
  bool SaveAgreement(int contractId, RecordStamp* stamp, std::vector<ScheduleItem>* items,
                     QList<int>* removed, QString* error = nullptr);

  // Writes the cost columns (and only those) of the contract; a contract
  // deleted meanwhile fails with kRecordGone. With asRead (the costs as the
  // editor read them), costs another user changed since then fail with
  // kRecordChanged and nothing is written.
  bool SaveCosts(int contractId, const ContractCosts& costs, QString* error = nullptr,
                 const ContractCosts* asRead = nullptr);

 private:
  static const RecordRows& ReceiptRows();

  Database& db_;
};

// Sets FinStu of the contract with this number from what is stored: finished
// when it has receipts and they reach its total, compared in cents. Runs
// inside the caller's transaction, after every write that changes either.
bool RecomputeFinished(Database& db, const QString& contractBillId, QString* error = nullptr);

// Amounts in whole cents, as money is compared.
long long ToCents(double amount);

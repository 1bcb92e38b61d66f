/*
 * Reads and writes the money side of contracts: receipts in TContractHK, instalments in
 * TContractDetailSK and the cost columns of TContract. Amounts are stored as doubles but summed
 * and compared in whole cents. Each save or delete opens a Transaction first and commits last, and
 * a saved record's new id and stamp reach the caller only after the commit. SaveReceipt and
 * DeleteReceipt also run RecomputeFinished before committing, so that FinStu follows the receipts.
 */
#include "sales/CollectionStore.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <vector>

#include "common/text/BillNumbers.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowReader.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"
#include "sales/ContractStore.h"

namespace {

// The left joins keep contracts whose salesperson or client row is missing. The text is appended
// to a select list, hence the leading blank, and the queries rely on its aliases c, e and b.
const char* const kContractJoins =
    " from TContract c left join TEmployee e on e.ID = c.SalerID left join TBuy b on b.ID = "
    "c.ClientID";

QString Latin(const char* text) { return QString::fromLatin1(text); }

// Sum of the amounts a select returns, in cents.
bool SumCents(Database& db, const QString& sql, const QVariantList& params, long long* cents,
              QString* error) {
  // Each amount is rounded before it is added, so 0.10 and 0.20 give 10 + 20 = 30 cents without a
  // binary remainder. No rows give 0; on a failed query *cents is not touched.
  QSqlQuery q(db.Connection());
  if (!RunQuery(q, sql, params, error)) return false;
  *cents = 0;
  while (q.next()) *cents += ToCents(q.value(0).toDouble());
  return true;
}

// Total of the contract with this number in cents; false without one.
bool ContractTotalCents(Database& db, const QString& billId, long long* cents, bool* found,
                        QString* error) {
  QSqlQuery q(db.Connection());
  // A missing contract is not a failure: the result is true with *found false and 0 cents. False
  // is returned only when the query fails.
  if (!RunQuery(q, QStringLiteral("select Total from TContract where BillID = ?"), {billId}, error))
    return false;
  *found = q.next();
  *cents = *found ? ToCents(q.value(0).toDouble()) : 0;
  return true;
}

// What may still be received on a contract: its total less all receipts except exceptReceiptId, so
// that a receipt being edited does not count against itself. With a total of 1000.00 and receipts
// of 300.00 and 200.00, editing the second gives 700.00. The result is negative when the other
// receipts exceed the total.
bool LimitCents(Database& db, const QString& billId, int exceptReceiptId, long long* limit,
                QString* error) {
  long long total = 0, received = 0;
  bool found = false;
  if (!ContractTotalCents(db, billId, &total, &found, error)) return false;
  // An unknown contract number has a limit of 0, so SaveReceipt refuses any positive amount for
  // it.
  if (!found) {
    *limit = 0;
    return true;
  }
  if (!SumCents(db,
                QStringLiteral("select HKTotal from TContractHK where MainBillID = ? and ID <> ?"),
                {billId, exceptReceiptId}, &received, error))
    return false;
  *limit = total - received;
  return true;
}

// The columns an edit may change. Number, contract, client and kind are left out, and SaveReceipt
// adds them only for a new receipt. The day is stored a second time as text, taken from the same
// receivedAt so that both agree: 5 March 2024 gives "2024", "03" and "05".
ColumnValues ReceiptColumns(const ReceiptRecord& r) {
  const QDate day = Dates::ToDate(r.receivedAt);
  ColumnValues v;
  v.Set(QStringLiteral("OcrTime"), r.receivedAt)
      .Set(QStringLiteral("HKTotal"), r.amount)
      .SetText(QStringLiteral("ProjectStu"), r.workNotes)
      .SetText(QStringLiteral("Desp"), r.remarks)
      .SetText(QStringLiteral("OcrYear"), day.toString(QStringLiteral("yyyy")))
      .SetText(QStringLiteral("OcrMonth"), day.toString(QStringLiteral("MM")))
      .SetText(QStringLiteral("OcrDay"), day.toString(QStringLiteral("dd")));
  return v;
}

// Compares only what ReceiptColumns writes, at a useful precision: amounts to the cent and times
// to the second. The time counts days, so multiplying by 86400 gives seconds, and rounding hides
// the tiny differences a double picks up in conversions.
bool SameReceipt(const ReceiptRecord& a, const ReceiptRecord& b) {
  return ToCents(a.amount) == ToCents(b.amount) &&
         std::llround(a.receivedAt * 86400.0) == std::llround(b.receivedAt * 86400.0) &&
         a.workNotes == b.workNotes && a.remarks == b.remarks;
}

}  // namespace

// Rounding is needed because 0.29 * 100.0 comes out just below 29 as a double; cutting it off
// would give 28 cents.
long long ToCents(double amount) { return std::llround(amount * 100.0); }

// The parts are rounded one by one, so the total equals the sum of the amounts as seen with two
// decimals: 10.10 and 20.20 give 1010 + 2020 = 3030 cents, or 30.30.
double ContractCosts::Total() const {
  return static_cast<double>(ToCents(rent) + ToCents(pictures) + ToCents(business) +
                             ToCents(commission) + ToCents(transport) + ToCents(taxes) +
                             ToCents(other)) /
         100.0;
}

// Differences below a cent do not count as a change, but the remarks must match exactly. SaveCosts
// uses this to see whether the stored costs have moved since they were read.
bool ContractCosts::SameAs(const ContractCosts& o) const {
  return ToCents(rent) == ToCents(o.rent) && ToCents(pictures) == ToCents(o.pictures) &&
         ToCents(business) == ToCents(o.business) && ToCents(commission) == ToCents(o.commission) &&
         ToCents(transport) == ToCents(o.transport) && ToCents(taxes) == ToCents(o.taxes) &&
         ToCents(other) == ToCents(o.other) && remarks == o.remarks;
}

// Sets FinStu from the receipts as they are stored now, so it must run after the receipt has been
// written or deleted. A blank or unknown contract number succeeds without doing anything.
bool RecomputeFinished(Database& db, const QString& contractBillId, QString* error) {
  if (contractBillId.trimmed().isEmpty()) return true;
  long long total = 0, received = 0;
  bool found = false;
  if (!ContractTotalCents(db, contractBillId, &total, &found, error)) return false;
  if (!found) return true;
  QSqlQuery q(db.Connection());
  if (!RunQuery(q, QStringLiteral("select HKTotal from TContractHK where MainBillID = ?"),
                {contractBillId}, error))
    return false;
  bool any = false;
  while (q.next()) {
    any = true;
    received += ToCents(q.value(0).toDouble());
  }
  // Receipts of 400.00 and 600.00 finish a contract of 1000.00, and deleting one sets it back to
  // 0. The any flag matters for a total of 0: without a receipt, 0 >= 0 holds, yet the contract is
  // not finished.
  const int finished = any && received >= total ? 1 : 0;
  return db.Execute(QStringLiteral("update TContract set FinStu = ? where BillID = ?"),
                    {finished, contractBillId}, error);
}

// ---------------------------------------------------------------- reads

bool CollectionStore::LoadTracking(const TrackingFilter& f, GridDataset* rows,
                                   QString* error) const {
  // The contracts with empty places for what the receipts and instalments
  // add. Joining grouped sub-selects cost SQLite more than the whole list.
  GridQuery q(
      QStringLiteral(
          "select c.ID, c.BillID, c.TrueContractNo, c.RecDate, c.ClientID, c.SalerID, c.PubStart, "
          "c.PubEnd, c.PubContent, c.PubContentFJName, c.Total, c.FinStu, c.Desp, e.Name as "
          "SalerName, b.Name as ClientName, null as HasRcv, c.Total as NeedRcv, null as "
          "ProjectStu, "
          "null as SKDesp, null as SKDate, null as SKTotal") +
      Latin(kContractJoins) + QStringLiteral(" where c.BillType = 0"));
  ContractStore::AddListFilters(&q, f.list);
  // A value other than 0 or 1 means no filter, and a null FinStu counts as not finished.
  if (f.finished == 0 || f.finished == 1)
    q.Add(QStringLiteral(" and ifnull(c.FinStu, 0) = %1").arg(f.finished));
  // dueBy itself is included: stored dates may carry a time, so the bound is the start of the next
  // day. With 10 May, an open instalment at any hour of that day qualifies, and one on 11 May does
  // not.
  if (f.dueBy.isValid())
    q.Add(QStringLiteral(" and c.BillID in (select BillID from TContractDetailSK where "
                         "ifnull(DealStu, 0) <> 1 and SKDate < %1)")
              .arg(Sql::Date(f.dueBy.addDays(1))));
  q.Add(QStringLiteral(" order by c.BillID desc"));
  // Filled locally and moved to *rows at the very end, so a failure in a later scan leaves the
  // caller's rows alone.
  GridDataset list;
  if (!list.Load(db_.Connection(), q, error)) return false;

  // One entry per contract number (a number held by several rows shares
  // it). Keys are UTF-8 so the scans below look them up without decoding.
  struct Contract {
    long long cents = 0;
    bool anyReceipt = false;
    QByteArray newestNumber;
    qlonglong newestId = -1;
    QVariant workState;
    bool anyDue = false;
    double dueDate = 0;
    qlonglong dueId = 0;
    QVariant dueDesp, dueAmount;
  };
  const int billField = list.FieldIndex(QStringLiteral("BillID"));
  QHash<QByteArray, int> indexOf;
  std::vector<Contract> contracts;
  std::vector<int> contractOfRow(static_cast<size_t>(list.RowCount()));
  indexOf.reserve(list.RowCount());
  contracts.reserve(static_cast<size_t>(list.RowCount()));
  // Maps each list row to its entry: the numbers A, B, A give contractOfRow 0, 1, 0 and two
  // entries.
  for (int r = 0; r < list.RowCount(); ++r) {
    const QByteArray bill = list.At(r, billField).toString().toUtf8();
    auto it = indexOf.constFind(bill);
    if (it == indexOf.cend()) {
      // The stored index is the size before the new entry is appended, so the insert has to come
      // before emplace_back.
      it = indexOf.insert(bill, static_cast<int>(contracts.size()));
      contracts.emplace_back();
    }
    contractOfRow[static_cast<size_t>(r)] = *it;
  }
  // Gives null for a number that is not on the filtered list. The pointers stay valid because
  // contracts no longer grows after the loop above.
  const auto find = [&](const QByteArray& bill) -> Contract* {
    const auto it = indexOf.constFind(bill);
    return it == indexOf.cend() ? nullptr : &contracts[static_cast<size_t>(*it)];
  };

  // One pass over all receipts, whatever the filter; those of contracts not on the list are
  // skipped.
  RowReader receipts(db_.Connection());
  if (!receipts.Exec(QStringLiteral("select MainBillID, HKTotal, BillID, ID, ProjectStu from "
                                    "TContractHK"),
                     {}, error))
    return false;
  while (receipts.Next()) {
    Contract* c = find(receipts.Utf8(0));
    if (!c) continue;
    c->cents += ToCents(receipts.Double(1));
    const QByteArray number = receipts.Utf8(2);
    const qlonglong id = receipts.Int(3);
    // The sum takes every receipt, but the work state comes from one: the greatest number in byte
    // order, then the greatest id. Of R1 (id 5), R2 (id 3) and R2 (id 7), the last one wins in any
    // scan order. anyReceipt lets the first receipt in even if its number is empty.
    if (!c->anyReceipt || number > c->newestNumber ||
        (number == c->newestNumber && id > c->newestId)) {
      c->anyReceipt = true;
      c->newestNumber = QByteArray(number.constData(), number.size());  // outlives the row
      c->newestId = id;
      c->workState = receipts.Value(4);
    }
  }
  // The loop ends on an error as well as after the last row. Without this check a broken scan
  // would pass for a complete one and show sums that are too low.
  if (!receipts.Ok()) {
    if (error) *error = receipts.Error();
    return false;
  }

  RowReader instalments(db_.Connection());
  if (!instalments.Exec(QStringLiteral("select BillID, SKDate, ID, SKDesp, SKTotal from "
                                       "TContractDetailSK where ifnull(DealStu, 0) <> 1"),
                        {}, error))
    return false;
  while (instalments.Next()) {
    Contract* c = find(instalments.Utf8(0));
    if (!c) continue;
    const double date = instalments.Double(1);
    const qlonglong id = instalments.Int(2);
    // Keeps the earliest open instalment, and the lowest id on equal dates, so the choice does not
    // depend on the order in which rows arrive.
    if (!c->anyDue || date < c->dueDate || (date == c->dueDate && id < c->dueId)) {
      c->anyDue = true;
      c->dueDate = date;
      c->dueId = id;
      c->dueDesp = instalments.Value(3);
      c->dueAmount = instalments.Value(4);
    }
  }
  if (!instalments.Ok()) {
    if (error) *error = instalments.Error();
    return false;
  }

  const int total = list.FieldIndex(QStringLiteral("Total"));
  const int hasRcv = list.FieldIndex(QStringLiteral("HasRcv"));
  const int needRcv = list.FieldIndex(QStringLiteral("NeedRcv"));
  const int workState = list.FieldIndex(QStringLiteral("ProjectStu"));
  const int nextDesp = list.FieldIndex(QStringLiteral("SKDesp"));
  const int nextDate = list.FieldIndex(QStringLiteral("SKDate"));
  const int nextAmount = list.FieldIndex(QStringLiteral("SKTotal"));
  for (int r = 0; r < list.RowCount(); ++r) {
    const Contract& c = contracts[static_cast<size_t>(contractOfRow[static_cast<size_t>(r)])];
    // Without receipts the row keeps the query's values: HasRcv null and NeedRcv equal to the
    // total. With 300.00 received on 1000.00 they become 300.00 and 700.00. Rows that share a
    // number share the received sum, but each subtracts it from its own total.
    if (c.anyReceipt) {
      list.Set(r, hasRcv, static_cast<double>(c.cents) / 100.0);
      list.Set(r, needRcv,
               static_cast<double>(ToCents(list.At(r, total).toDouble()) - c.cents) / 100.0);
      list.Set(r, workState, c.workState);
    }
    // A contract without an open instalment keeps the three null columns.
    if (c.anyDue) {
      list.Set(r, nextDesp, c.dueDesp);
      list.Set(r, nextDate, c.dueDate);
      list.Set(r, nextAmount, c.dueAmount);
    }
  }
  *rows = std::move(list);
  return true;
}

GridQuery CollectionStore::ReceiptsOfContract(const QString& contractBillId) const {
  return GridQuery(QStringLiteral("select * from TContractHK where MainBillID = ? order by "
                                  "OcrTime, ID"),
                   {contractBillId});
}

GridQuery CollectionStore::HistoryQuery(const ReceiptHistoryFilter& f) const {
  // The sub-select yields one row per contract number. Joining TContract directly would repeat a
  // receipt for each contract row with that number. "where 1=1" lets each filter start with "and".
  GridQuery q(QStringLiteral(
      "select h.*, b.Name as ClientName from TContractHK h left join (select BillID, "
      "min(ClientID) as ClientID from TContract group by BillID) c on c.BillID = h.MainBillID "
      "left join TBuy b on b.ID = c.ClientID where 1=1"));
  // The range applies only when both dates are valid; a single date is ignored.
  if (f.from.isValid() && f.to.isValid())
    q.Add(QStringLiteral(" and ") + Sql::DateRange(QStringLiteral("h.OcrTime"), f.from, f.to));
  if (!f.contractBillId.isEmpty())
    q.Add(QStringLiteral(" and h.MainBillID") + Sql::LikeClause(),
          {Sql::LikeContains(f.contractBillId)});
  // A null name matches no pattern, so this filter also drops receipts for which no client is
  // found.
  if (!f.client.isEmpty())
    q.Add(QStringLiteral(" and b.Name") + Sql::LikeClause(), {Sql::LikeContains(f.client)});
  return q.Add(QStringLiteral(" order by h.OcrTime, h.ID"));
}

GridQuery CollectionStore::CostListQuery(const ContractListFilter& filter) const {
  // ML1 is the contract total less the stored CBTotal, which SaveCosts writes together with the
  // single costs.
  GridQuery q(QStringLiteral("select c.ID, c.BillID, c.TrueContractNo, c.RecDate, c.ClientID, "
                             "c.SalerID, c.Total, c.CBGGZJ, c.CBHMZZ, c.CBYWF, c.CBYJJT, c.CBJTF, "
                             "c.CBSK, c.CBOther, c.CBTotal, c.CBDesp, e.Name as SalerName, b.Name "
                             "as ClientName, c.Total - c.CBTotal as ML1") +
              Latin(kContractJoins) + QStringLiteral(" where c.BillType = 0"));
  ContractStore::AddListFilters(&q, filter);
  return q.Add(QStringLiteral(" order by c.BillID desc"));
}

bool CollectionStore::ReceivedOn(int contractId, double* amount, QString* error) const {
  long long cents = 0;
  // The trim condition keeps a contract with a blank number from collecting receipts whose
  // contract number is blank too.
  if (!SumCents(db_,
                QStringLiteral("select h.HKTotal from TContractHK h join TContract c on "
                               "c.BillID = h.MainBillID where c.ID = ? and trim(c.BillID) <> ''"),
                {contractId}, &cents, error))
    return false;
  *amount = static_cast<double>(cents) / 100.0;
  return true;
}

const RecordRows& CollectionStore::ReceiptRows() {
  static const RecordRows rows{QStringLiteral("TContractHK")};
  return rows;
}

ReadResult CollectionStore::ReadReceipt(int id, ReceiptRecord* r) const {
  QString error;
  // The stamp is taken before the row is read. If another seat saves in between, the older stamp
  // makes the later save fail its check; taken afterwards, it would vouch for values that were
  // never read.
  const RecordStamp stamp = RecordStamp::Take(db_, ReceiptRows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select h.*, b.Name as ClientName from TContractHK h left join "
                               "TBuy b on b.ID = h.ClientID where h.ID = ?"),
                {id}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  r->id = q.value(QStringLiteral("ID")).toInt();
  r->number = q.value(QStringLiteral("BillID")).toString();
  r->contractBillId = q.value(QStringLiteral("MainBillID")).toString();
  r->kind = q.value(QStringLiteral("BillType")).toInt();
  r->clientId = q.value(QStringLiteral("ClientID")).toInt();
  r->clientName = q.value(QStringLiteral("ClientName")).toString();
  r->receivedAt = q.value(QStringLiteral("OcrTime")).toDouble();
  r->amount = q.value(QStringLiteral("HKTotal")).toDouble();
  r->workNotes = q.value(QStringLiteral("ProjectStu")).toString();
  r->remarks = q.value(QStringLiteral("Desp")).toString();
  r->stamp = stamp;
  return ReadResult::Found;
}

bool CollectionStore::ReadReceiptRow(int id, QSqlRecord* row, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select h.*, b.Name as ClientName from TContractHK h left join "
                               "TBuy b on b.ID = h.ClientID where h.ID = ?"),
                {id}, error))
    return false;
  // Unlike ReadReceipt, which has a NotFound result, this reports a missing receipt as an error
  // with its own text.
  if (!q.next()) {
    if (error) *error = QString::fromUtf8(kRecordGone);
    return false;
  }
  *row = q.record();
  return true;
}

bool CollectionStore::Outstanding(const QString& contractBillId, int exceptReceiptId,
                                  double* amount, QString* error) const {
  long long cents = 0;
  // The limit SaveReceipt enforces comes from the same helper, so the amount offered and the
  // amount accepted follow one rule.
  if (!LimitCents(db_, contractBillId, exceptReceiptId, &cents, error)) return false;
  *amount = static_cast<double>(cents) / 100.0;
  return true;
}

ReadResult CollectionStore::ReadCosts(int contractId, ContractCosts* c) const {
  // CBTotal is not read, because ContractCosts::Total derives it from the parts. A null column
  // reads as 0.
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select BillID, CBGGZJ, CBHMZZ, CBYWF, CBYJJT, CBJTF, CBSK, "
                               "CBOther, CBDesp from TContract where ID = ?"),
                {contractId}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  c->billId = q.value(0).toString();
  c->rent = q.value(1).toDouble();
  c->pictures = q.value(2).toDouble();
  c->business = q.value(3).toDouble();
  c->commission = q.value(4).toDouble();
  c->transport = q.value(5).toDouble();
  c->taxes = q.value(6).toDouble();
  c->other = q.value(7).toDouble();
  c->remarks = q.value(8).toString();
  return ReadResult::Found;
}

// ---------------------------------------------------------------- writes

CollectionStore::ReceiptSave CollectionStore::SaveReceipt(ReceiptRecord* receipt) {
  ReceiptSave result;
  // All changes go to this copy, so *receipt stays as it was passed whenever the save fails.
  ReceiptRecord r = *receipt;
  Transaction t(db_);
  if (!t.Started()) {
    result.error = t.Error();
    return result;
  }
  if (r.id > 0) {
    // A stored receipt stays with its contract and client whatever the
    // window was opened with.
    ReceiptRecord stored;
    const ReadResult read = ReadReceipt(r.id, &stored);
    if (read == ReadResult::NotFound) {
      result.outcome = ReceiptSave::Outcome::ReceiptGone;
      result.error = QString::fromUtf8(kRecordGone);
      return result;
    }
    if (read == ReadResult::ReadError) {
      result.error = QStringLiteral("读取数据库发生错误");
      return result;
    }
    // Tested before the stamp, so confirming without an edit succeeds even when the row's stamp
    // has moved. The caller then gets the stored record with its current stamp.
    if (SameReceipt(r, stored)) {
      *receipt = stored;
      result.outcome = ReceiptSave::Outcome::Unchanged;
      return result;
    }
    if (!CheckUnchanged(db_, ReceiptRows(), r.id, r.stamp, &result.error)) return result;
    // This has to happen before the limit check and RecomputeFinished, which both work on
    // contractBillId.
    r.number = stored.number;
    r.contractBillId = stored.contractBillId;
    r.clientId = stored.clientId;
    r.kind = stored.kind;
  }

  long long limit = 0;
  if (!LimitCents(db_, r.contractBillId, r.id, &limit, &result.error)) return result;
  // Compared in cents, with the exact limit allowed: when 700.00 is open, 700.00 passes and 700.01
  // does not. The limit is read in the same transaction as the write.
  if (ToCents(r.amount) > limit) {
    result.outcome = ReceiptSave::Outcome::OverLimit;
    result.limit = static_cast<double>(limit) / 100.0;
    return result;
  }

  ColumnValues v = ReceiptColumns(r);
  if (r.id > 0) {
    if (!UpdateRow(db_, QStringLiteral("TContractHK"), r.id, v, &result.error)) return result;
  } else {
    QSqlQuery client(db_.Connection());
    if (!RunQuery(client, QStringLiteral("select ClientID from TContract where BillID = ?"),
                  {r.contractBillId}, &result.error))
      return result;
    // A new receipt takes the client of its contract over the one passed in, which stays only when
    // no contract is found.
    if (client.next()) r.clientId = client.value(0).toInt();
    // The hold must come before the next number is drawn; otherwise two seats could draw the same
    // one.
    if (!HoldNumbering(db_, &result.error)) return result;
    r.number = NextReceiptBillID(db_);
    if (r.number.isEmpty()) {
      result.outcome = ReceiptSave::Outcome::NumberFailed;
      return result;
    }
    r.kind = 1;
    v.SetText(QStringLiteral("BillID"), r.number)
        .SetText(QStringLiteral("MainBillID"), r.contractBillId)
        .Set(QStringLiteral("BillType"), r.kind)
        .Set(QStringLiteral("ClientID"), r.clientId);
    if (!InsertRow(db_, QStringLiteral("TContractHK"), v, &r.id, &result.error)) return result;
  }
  // Runs after the write because it sums the stored receipts, and before the commit so that the
  // receipt and FinStu are saved together.
  if (!RecomputeFinished(db_, r.contractBillId, &result.error)) return result;
  // Taken after the last write, so the caller can save the same receipt again without its own
  // change looking like someone else's.
  const RecordStamp saved = RecordStamp::Take(db_, ReceiptRows(), r.id, &result.error);
  if (!saved.IsSet()) return result;
  if (!t.Commit()) {
    result.error = t.Error();
    return result;
  }
  r.stamp = saved;
  *receipt = r;
  result.outcome = ReceiptSave::Outcome::Saved;
  return result;
}

bool CollectionStore::DeleteReceipt(int id, QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  QSqlQuery q(db_.Connection());
  // The contract number must be read before the row is deleted, as RecomputeFinished needs it
  // afterwards.
  if (!RunQuery(q, QStringLiteral("select MainBillID from TContractHK where ID = ?"), {id}, error))
    return false;
  // A receipt that is already gone counts as deleted; there is nothing to recompute.
  if (!q.next()) return true;
  const QString billId = q.value(0).toString();
  if (!DeleteRows(db_, QStringLiteral("TContractHK"), QStringLiteral("ID"), id, error) ||
      !RecomputeFinished(db_, billId, error))
    return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  return true;
}

bool CollectionStore::SaveAgreement(int contractId, RecordStamp* stamp,
                                    std::vector<ScheduleItem>* items, QList<int>* removed,
                                    QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  // The stamp is the contract's, not one per instalment, so the agreement is accepted or refused
  // as a whole.
  if (!CheckUnchanged(db_, ContractStore::StampRows(), contractId, *stamp, error)) return false;
  QSqlQuery q(db_.Connection());
  // The instalments get the number the contract has now, read within this transaction.
  if (!RunQuery(q, QStringLiteral("select BillID from TContract where ID = ?"), {contractId},
                error))
    return false;
  if (!q.next()) {
    if (error) *error = QString::fromUtf8(kRecordGone);
    return false;
  }
  const QString billId = q.value(0).toString();
  // InsertRow writes new ids into this copy. If they reached *items and a later step failed, a
  // second attempt would take the unsaved instalments for stored ones and not insert them.
  std::vector<ScheduleItem> rows = *items;
  // The MainID condition confines the delete to this contract's instalments.
  for (const int id : *removed)
    if (!db_.Execute(QStringLiteral("delete from TContractDetailSK where ID = ? and MainID = ?"),
                     {id, contractId}, error))
      return false;
  for (ScheduleItem& s : rows) {
    ColumnValues v;
    v.Set(QStringLiteral("MainID"), contractId)
        .SetText(QStringLiteral("BillID"), billId)
        .Set(QStringLiteral("SKDate"), s.date)
        .Set(QStringLiteral("SKTotal"), s.amount)
        .SetText(QStringLiteral("SKDesp"), s.desp)
        .Set(QStringLiteral("DealStu"), s.collected);
    // An id of 0 or less marks an instalment without a row yet. Stored ones are written only when
    // changed, so untouched rows stay as they are.
    if (s.id <= 0) {
      if (!InsertRow(db_, QStringLiteral("TContractDetailSK"), v, &s.id, error)) return false;
    } else if (s.changed && !UpdateRow(db_, QStringLiteral("TContractDetailSK"), s.id, v, error)) {
      return false;
    }
  }
  const RecordStamp saved = RecordStamp::Take(db_, ContractStore::StampRows(), contractId, error);
  if (!saved.IsSet()) return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  *stamp = saved;
  // The copy now matches the database. Clearing the flags here and the removals below keeps a
  // second save from repeating this one's work.
  for (ScheduleItem& s : rows) s.changed = false;
  *items = std::move(rows);
  removed->clear();
  return true;
}

bool CollectionStore::SaveCosts(int contractId, const ContractCosts& c, QString* error,
                                const ContractCosts* asRead) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  // Held until the commit where the engine has row locks, so that another
  // seat's save cannot slip between this read and the write.
  QSqlQuery lock(db_.Connection());
  if (!RunQuery(lock, QStringLiteral("select ID from TContract where ID = ?") + Sql::LockRows(),
                {contractId}, error))
    return false;
  // Only the cost columns count: receipts and the contract's editor change
  // the rest of the row without touching them.
  ContractCosts stored;
  switch (ReadCosts(contractId, &stored)) {
    case ReadResult::Found:
      break;
    case ReadResult::NotFound:
      if (error) *error = QString::fromUtf8(kRecordGone);
      return false;
    case ReadResult::ReadError:
      if (error) *error = QStringLiteral("读取数据发生错误！");
      return false;
  }
  // asRead holds the costs the caller started from; null skips the comparison and overwrites. If
  // rent was read as 100.00 and another seat has since stored 120.00, the save is refused, even
  // when only the remarks were edited.
  if (asRead && !stored.SameAs(*asRead)) {
    if (error) *error = QString::fromUtf8(kRecordChanged);
    return false;
  }
  ColumnValues v;
  // All parts are written together with their sum, so CBTotal cannot drift from the single costs.
  v.SetText(QStringLiteral("CBDesp"), c.remarks)
      .Set(QStringLiteral("CBGGZJ"), c.rent)
      .Set(QStringLiteral("CBHMZZ"), c.pictures)
      .Set(QStringLiteral("CBYWF"), c.business)
      .Set(QStringLiteral("CBYJJT"), c.commission)
      .Set(QStringLiteral("CBJTF"), c.transport)
      .Set(QStringLiteral("CBSK"), c.taxes)
      .Set(QStringLiteral("CBOther"), c.other)
      .Set(QStringLiteral("CBTotal"), c.Total());
  if (!UpdateRow(db_, QStringLiteral("TContract"), contractId, v, error)) return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  return true;
}

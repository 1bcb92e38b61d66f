/*
 * Reads and writes leases with their billboard lines, payment schedule and payments, and builds
 * the queries behind the lists. Two links tie the tables together: lines and schedule rows hold
 * the lease's ID in MainID, while payments hold its number in MainBillID. Read and ReadPayment
 * deliver a RecordStamp, which Save and SavePayment check before they overwrite a stored record.
 * Save, Delete, SavePayment and DeletePayment run in a transaction, and except for Delete they
 * call SetFinishedState before the commit, so that FinStu follows the payments.
 */
#include "leasing/LeaseStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

#include "common/text/BillNumbers.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"

namespace {

const char* const kHeaderSelect =
    "select l.*, p.ClientName as ProvName, e.Name as JBRName from TLoan l "
    "left join TProvider p on p.ID = l.ProvID left join TEmployee e on e.ID = l.JBRID ";

// Money compared as whole cents: sums of doubles never quite meet.
long long CentsOf(double amount) { return std::llround(amount * 100); }

// What the user left empty is stored as one blank, as the lease tables always held it.
QString StoredRemark(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

QString Text(const QSqlQuery& q, const char* field) {
  return q.value(QString::fromLatin1(field)).toString();
}
double Number(const QSqlQuery& q, const char* field) {
  return q.value(QString::fromLatin1(field)).toDouble();
}
int Whole(const QSqlQuery& q, const char* field) {
  return q.value(QString::fromLatin1(field)).toInt();
}

LeaseHeader HeaderFrom(const QSqlQuery& q) {
  LeaseHeader h;
  h.id = Whole(q, "ID");
  h.billId = Text(q, "BillID");
  h.signedAt = Number(q, "RecDate");
  h.supplierId = Whole(q, "ProvID");
  h.supplierName = Text(q, "ProvName");
  h.handlerId = Whole(q, "JBRID");
  h.handlerName = Text(q, "JBRName");
  h.start = Number(q, "LoanStart");
  h.end = Number(q, "LoanEnd");
  h.payable = Number(q, "NeedTotal");
  h.otherFees = Number(q, "OtherCust");
  h.discount = Number(q, "ZKTotal");
  h.total = Number(q, "Total");
  h.remarks = Text(q, "Desp");
  h.finished = Whole(q, "FinStu");
  return h;
}

ReadResult ReadHeader(Database& db, const QString& where, const QVariant& key,
                      LeaseHeader* header) {
  QSqlQuery q(db.Connection());
  if (!RunQuery(q, QString::fromLatin1(kHeaderSelect) + where, {key})) return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  *header = HeaderFrom(q);
  return ReadResult::Found;
}

// FinStu is not among these columns. Save adds it for a new lease only, so editing a lease can't
// overwrite the state that SetFinishedState worked out.
ColumnValues HeaderColumns(const LeaseHeader& h) {
  ColumnValues v;
  v.SetText(QStringLiteral("BillID"), h.billId)
      .Set(QStringLiteral("RecDate"), h.signedAt)
      .Set(QStringLiteral("ProvID"), h.supplierId)
      .Set(QStringLiteral("JBRID"), h.handlerId)
      .Set(QStringLiteral("LoanStart"), h.start)
      .Set(QStringLiteral("LoanEnd"), h.end)
      .Set(QStringLiteral("NeedTotal"), h.payable)
      .Set(QStringLiteral("OtherCust"), h.otherFees)
      .Set(QStringLiteral("ZKTotal"), h.discount)
      .Set(QStringLiteral("Total"), h.total)
      .SetText(QStringLiteral("Desp"), StoredRemark(h.remarks));
  return v;
}

ColumnValues LineColumns(const LeaseLine& l, int leaseId) {
  ColumnValues v;
  v.Set(QStringLiteral("MainID"), leaseId)
      .Set(QStringLiteral("GGPID"), l.billboardId)
      .SetText(QStringLiteral("GGPCode"), l.code)
      .SetText(QStringLiteral("GGPName"), l.address)
      .SetText(QStringLiteral("GGPType"), l.type)
      .SetText(QStringLiteral("GGPStyle"), l.style)
      .SetText(QStringLiteral("AreaClass"), l.areaClass)
      .Set(QStringLiteral("Unit"), l.unit)
      .Set(QStringLiteral("Price"), l.price)
      .Set(QStringLiteral("Qty"), l.quantity)
      .Set(QStringLiteral("Total"), l.total);
  return v;
}

// The paid state is not among the columns: a new item starts unpaid and an
// edit leaves what the payments made of it.
ColumnValues InstalmentColumns(const LeaseInstalment& s, int leaseId, const QString& billId) {
  ColumnValues v;
  v.Set(QStringLiteral("MainID"), leaseId)
      .SetText(QStringLiteral("BillID"), billId)
      .SetText(QStringLiteral("ZFDesp"), s.desp)
      .Set(QStringLiteral("ZFDate"), s.date)
      .Set(QStringLiteral("ZFTotal"), s.amount);
  return v;
}

// The date is stored twice, whole in OcrTime and split into text parts with leading zeros. A
// payment made on 7 March 2024 gets OcrYear 2024, OcrMonth 03 and OcrDay 07, so both forms must be
// written together.
ColumnValues PaymentColumns(const LeasePayment& p) {
  const QDate day = Dates::ToDate(p.paidAt);
  ColumnValues v;
  v.SetText(QStringLiteral("BillID"), p.billId)
      .Set(QStringLiteral("BillType"), LeasePayment::kBillType)
      .Set(QStringLiteral("ClientID"), p.supplierId)
      .SetText(QStringLiteral("MainBillID"), p.leaseBillId)
      .Set(QStringLiteral("OcrTime"), p.paidAt)
      .Set(QStringLiteral("HKTotal"), p.amount)
      .SetText(QStringLiteral("Desp"), StoredRemark(p.remarks))
      .SetText(QStringLiteral("OcrYear"), day.toString(QStringLiteral("yyyy")))
      .SetText(QStringLiteral("OcrMonth"), day.toString(QStringLiteral("MM")))
      .SetText(QStringLiteral("OcrDay"), day.toString(QStringLiteral("dd")));
  return v;
}

// The table name goes into the SQL text, since a name can't be bound, so callers must pass a fixed
// one. The MainID condition keeps an ID that belongs to another lease from being deleted. An empty
// list succeeds without touching the database.
bool DeleteOwnRows(Database& db, const char* table, const QList<int>& ids, int leaseId,
                   QString* error) {
  for (const int id : ids)
    if (!db.Execute(
            QStringLiteral("delete from %1 where ID = ? and MainID = ?").arg(QLatin1String(table)),
            {id, leaseId}, error))
      return false;
  return true;
}

// The number a new record keeps: its proposed one unless another record holds
// it by now (or it has none), else the next free one of the day. False when
// the numbers cannot be read.
bool SettleNumber(Database& db, const char* table, QChar letter, const QDate& day, int ownId,
                  QString* billId, LeaseStore::SaveResult* result) {
  if (!HoldNumbering(db, &result->error)) return false;
  QSqlQuery taken(db.Connection());
  if (!RunQuery(taken,
                QStringLiteral("select 1 from %1 where BillID = ? and ID <> ?")
                        .arg(QLatin1String(table)) +
                    Sql::Limit(1),
                {*billId, ownId}, &result->error))
    return false;
  // A blank number is replaced even if no other record holds it. A new record passes -1 as ownId,
  // so whichever stored row has the number counts as another record.
  if (!billId->trimmed().isEmpty() && !taken.next()) return true;
  const QString next = NextDailyBillID(db, table, letter, day);
  if (next.isEmpty()) {
    result->error = QStringLiteral("单号生成过程中，发生数据读取错误！");
    return false;
  }
  result->renumbered = true;
  result->previousBillId = *billId;
  *billId = next;
  return true;
}

// The starting 1=1 lets each condition begin with "and", whichever filters are set. Dates go into
// the SQL text while the search texts are bound, so *values must fill up in the order of the
// placeholders. The query using this text must name its tables TLoan l and TProvider p.
QString ListFilterText(const LeaseStore::ListFilter& f, QVariantList* values) {
  QString where = QStringLiteral(" where 1=1");
  if (f.registered)
    where += QStringLiteral(" and ") +
             Sql::DateRange(QStringLiteral("l.RecDate"), f.registered->first, f.registered->second);
  if (!f.billId.isEmpty()) {
    where += QStringLiteral(" and l.BillID") + Sql::LikeClause();
    *values << Sql::LikeContains(f.billId);
  }
  if (!f.supplier.isEmpty()) {
    where += QStringLiteral(" and p.ClientName") + Sql::LikeClause();
    *values << Sql::LikeContains(f.supplier);
  }
  return where;
}

}  // namespace

// ---------------------------------------------------------------- reads

const RecordRows& LeaseStore::Rows() {
  // The finished state and the paid instalments follow the payments; the
  // editor writes neither.
  static const RecordRows rows{QStringLiteral("TLoan"),
                               QStringLiteral("ID"),
                               {{QStringLiteral("TLoanDetailGGP"), QStringLiteral("MainID")},
                                {QStringLiteral("TLoanDetailZF"), QStringLiteral("MainID")}},
                               {QStringLiteral("FinStu"), QStringLiteral("DealStu")}};
  return rows;
}

const RecordRows& LeaseStore::PaymentRows() {
  static const RecordRows rows{QStringLiteral("TLoanFK")};
  return rows;
}

// The stamp is taken before the row is read. If someone changes the lease in between, the stamp is
// older than the data and Save refuses it; the other way round, a stale header could carry a fresh
// stamp and overwrite that change.
ReadResult LeaseStore::Read(int id, LeaseHeader* header) const {
  QString error;
  const RecordStamp stamp = RecordStamp::Take(db_, Rows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  const ReadResult result = ReadHeader(db_, QStringLiteral("where l.ID = ?"), id, header);
  if (result == ReadResult::Found) header->stamp = stamp;
  return result;
}

// Should several leases carry one number, the one with the lowest ID is taken, as in Outstanding.
// The header comes back without a stamp, so it serves for display or to get the ID, not as the
// base for a Save.
ReadResult LeaseStore::ReadByBillId(const QString& billId, LeaseHeader* header) const {
  return ReadHeader(db_, QStringLiteral("where l.BillID = ? order by l.ID") + Sql::Limit(1), billId,
                    header);
}

// The values are read by position, so the column list and the indexes 0 to 10 must change
// together. *lines is emptied before the query runs, so after a failure it is empty rather than
// holding an earlier lease's lines. changed stays false, which tells Save to leave these rows
// alone.
bool LeaseStore::ReadLines(int leaseId, std::vector<LeaseLine>* lines, QString* error) const {
  lines->clear();
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select ID, GGPID, GGPCode, GGPName, GGPType, GGPStyle, AreaClass, "
                               "Unit, Price, Qty, Total from TLoanDetailGGP where MainID = ? "
                               "order by ID"),
                {leaseId}, error))
    return false;
  while (q.next()) {
    LeaseLine l;
    l.id = q.value(0).toInt();
    l.billboardId = q.value(1).toInt();
    l.code = q.value(2).toString();
    l.address = q.value(3).toString();
    l.type = q.value(4).toString();
    l.style = q.value(5).toString();
    l.areaClass = q.value(6).toString();
    l.unit = q.value(7).toInt();
    l.price = q.value(8).toDouble();
    l.quantity = q.value(9).toDouble();
    l.total = q.value(10).toDouble();
    lines->push_back(std::move(l));
  }
  return true;
}

// Items come in date order, with the ID deciding between equal dates, the same order in which
// MarkEarliestInstalmentPaid picks. A null DealStu reads as 0 and so counts as unpaid.
bool LeaseStore::ReadSchedule(int leaseId, std::vector<LeaseInstalment>* items,
                              QString* error) const {
  items->clear();
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select ID, ZFDesp, ZFDate, ZFTotal, DealStu from TLoanDetailZF "
                               "where MainID = ? order by ZFDate, ID"),
                {leaseId}, error))
    return false;
  while (q.next()) {
    LeaseInstalment s;
    s.id = q.value(0).toInt();
    s.desp = q.value(1).toString();
    s.date = q.value(2).toDouble();
    s.amount = q.value(3).toDouble();
    s.paid = q.value(4).toInt();
    items->push_back(std::move(s));
  }
  return true;
}

GridQuery LeaseStore::ListQuery(const ListFilter& filter) const {
  QVariantList values;
  const QString where = ListFilterText(filter, &values);
  return GridQuery(
      QStringLiteral("select l.ID, l.BillID, l.RecDate, l.ProvID, p.ClientName as ProvName, "
                     "l.LoanStart, l.LoanEnd, l.Total, l.Desp, l.FinStu, l.JBRID, "
                     "e.Name as JBRName from TLoan l left join TProvider p on p.ID = l.ProvID "
                     "left join TEmployee e on e.ID = l.JBRID") +
          where + QStringLiteral(" order by l.BillID desc, l.ID desc"),
      values);
}

// until is the first day that no longer counts, so an instalment at any time of the last day is
// included. With today 10 May and 3 days, the window runs from 10 May up to, but not including, 14
// May. A negative number of days counts as 0, which leaves today alone.
LeaseStore::DueWindow LeaseStore::DueWithin(const QDate& today, int days) {
  return {today, today.addDays(std::max(0, days) + 1)};
}

// NeedPay comes out of the SQL as 0.0 and is filled in afterwards. A lease without payments gets
// HasRcv 0, and one without an unpaid instalment dated today or later can still be listed, with
// empty ZF columns. Payments are joined by number, so leases sharing a number show the same sum.
bool LeaseStore::LoadReminders(const ReminderFilter& filter, GridDataset* rows,
                               QString* error) const {
  QVariantList values;
  QString where = ListFilterText(filter, &values);
  if (filter.state != State::All)
    where += QStringLiteral(" and l.FinStu = %1").arg(static_cast<int>(filter.state));
  if (filter.dueSoon) {
    const DueWindow due = DueWithin(filter.today, filter.hintDays);
    where += QStringLiteral(
                 " and exists (select 1 from TLoanDetailZF z where z.MainID = l.ID and "
                 "ifnull(z.DealStu, 0) <> 1 and z.ZFDate >= %1 and z.ZFDate < %2)")
                 .arg(Sql::Date(due.from), Sql::Date(due.until));
  }
  // Payments summed once per lease number and the next instalment picked once
  // per lease, each in one grouped pass, rather than a sub-select per row.
  const QString sql =
      QStringLiteral(
          "select l.ID, l.BillID, l.RecDate, l.ProvID, p.ClientName as ProvName, l.LoanStart, "
          "l.LoanEnd, l.Total, ifnull(f.HasRcv, 0) as HasRcv, 0.0 as NeedPay, n.ZFDate, "
          "n.ZFTotal, n.ZFDesp, l.FinStu, l.JBRID, e.Name as JBRName, l.Desp from TLoan l "
          "left join TProvider p on p.ID = l.ProvID left join TEmployee e on e.ID = l.JBRID "
          "left join (select MainBillID, sum(HKTotal) as HasRcv from TLoanFK "
          "group by MainBillID) f on f.MainBillID = l.BillID "
          "left join (select MainID, ZFDate, ZFTotal, ZFDesp, row_number() over "
          "(partition by MainID order by ZFDate, ID) as Nth from TLoanDetailZF "
          "where ifnull(DealStu, 0) <> 1 and ZFDate >= %1) n on n.MainID = l.ID and n.Nth = 1")
          .arg(Sql::Date(filter.today)) +
      where + QStringLiteral(" order by l.BillID desc, l.ID desc");
  if (!rows->Load(db_.Connection(), GridQuery(sql, values), error)) return false;
  const int total = rows->FieldIndex(QStringLiteral("Total"));
  const int paid = rows->FieldIndex(QStringLiteral("HasRcv"));
  const int owed = rows->FieldIndex(QStringLiteral("NeedPay"));
  for (int r = 0; r < rows->RowCount(); ++r) {
    // Both amounts are rounded to cents before the subtraction: Total 1200.00 and HasRcv 500.50
    // give 120000 - 50050 = 69950, shown as 699.50. The result is negative when more was paid than
    // the lease's total.
    const long long cents =
        CentsOf(rows->At(r, total).toDouble()) - CentsOf(rows->At(r, paid).toDouble());
    rows->Set(r, owed, static_cast<double>(cents) / 100);
  }
  return true;
}

GridQuery LeaseStore::PaymentsQuery(const QString& leaseBillId) const {
  return GridQuery(QStringLiteral("select ID, BillID, BillType, MainBillID, OcrTime, HKTotal, Desp "
                                  "from TLoanFK where MainBillID = ? order by OcrTime, ID"),
                   {leaseBillId});
}

// The inner select works out ProvName, and the outer one makes it an ordinary column that the
// supplier condition can test. The two search texts are bound in the order their conditions are
// added.
GridQuery LeaseStore::HistoryQuery(const HistoryFilter& filter) const {
  // The supplier of the lease the payment was made on; the payment's own
  // supplier once that lease is gone.
  QString sql =
      QStringLiteral(
          "select * from (select f.ID, f.BillID, f.MainBillID, f.BillType, f.OcrTime, f.HKTotal, "
          "f.Desp, (select ClientName from TProvider where ID = coalesce((select ProvID from TLoan "
          "where BillID = f.MainBillID order by ID") +
      Sql::Limit(1) + QStringLiteral("), f.ClientID)) as ProvName from TLoanFK f) h where 1=1");
  QVariantList values;
  if (filter.paid)
    sql += QStringLiteral(" and ") +
           Sql::DateRange(QStringLiteral("h.OcrTime"), filter.paid->first, filter.paid->second);
  if (!filter.leaseBillId.isEmpty()) {
    sql += QStringLiteral(" and h.MainBillID") + Sql::LikeClause();
    values << Sql::LikeContains(filter.leaseBillId);
  }
  if (!filter.supplier.isEmpty()) {
    sql += QStringLiteral(" and h.ProvName") + Sql::LikeClause();
    values << Sql::LikeContains(filter.supplier);
  }
  return GridQuery(sql + QStringLiteral(" order by h.OcrTime, h.ID"), values);
}

// Stamped before the read for the same reason as in Read. The supplier is the one stored with the
// payment, which can differ from the lease's present one. *payment stays untouched unless the row
// is found.
ReadResult LeaseStore::ReadPayment(int id, LeasePayment* payment) const {
  QString error;
  const RecordStamp stamp = RecordStamp::Take(db_, PaymentRows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select f.*, p.ClientName as ProvName from TLoanFK f left join "
                               "TProvider p on p.ID = f.ClientID where f.ID = ?"),
                {id}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  LeasePayment& p = *payment;
  p.stamp = stamp;
  p.id = Whole(q, "ID");
  p.billId = Text(q, "BillID");
  p.supplierId = Whole(q, "ClientID");
  p.supplierName = Text(q, "ProvName");
  p.leaseBillId = Text(q, "MainBillID");
  p.paidAt = Number(q, "OcrTime");
  p.amount = Number(q, "HKTotal");
  p.remarks = Text(q, "Desp");
  return ReadResult::Found;
}

// Gives what is still owed on the lease, leaving one payment out so that its amount can be
// replaced. With a total of 1000.00 and other payments of 400.00 and 250.00 the answer is 350.00.
// For a new payment SavePayment passes -1, so no stored one is left out. An empty result means
// that the lease was missing or a query failed, which is different from owing 0.
std::optional<double> LeaseStore::Outstanding(const QString& leaseBillId, int exceptPayment) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(
          q, QStringLiteral("select Total from TLoan where BillID = ? order by ID") + Sql::Limit(1),
          {leaseBillId}) ||
      !q.next())
    return std::nullopt;
  long long owed = CentsOf(q.value(0).toDouble());
  QSqlQuery paid(db_.Connection());
  if (!RunQuery(paid,
                QStringLiteral("select HKTotal from TLoanFK where MainBillID = ? and ID <> ?"),
                {leaseBillId, exceptPayment}))
    return std::nullopt;
  while (paid.next()) owed -= CentsOf(paid.value(0).toDouble());
  return static_cast<double>(owed) / 100;
}

// ---------------------------------------------------------------- writes

bool LeaseStore::SetFinishedState(const QString& billId, QString* error) {
  // Works from the stored rows, so the caller must have written its change already; the callers
  // here run it inside their transaction. If billId matches several leases, each is compared with
  // the same paid sum.
  QSqlQuery paid(db_.Connection());
  if (!RunQuery(paid, QStringLiteral("select HKTotal from TLoanFK where MainBillID = ?"), {billId},
                error))
    return false;
  long long paidCents = 0;
  bool anyPayment = false;
  while (paid.next()) {
    paidCents += CentsOf(paid.value(0).toDouble());
    anyPayment = true;
  }
  QSqlQuery leases(db_.Connection());
  if (!RunQuery(leases, QStringLiteral("select ID, Total, FinStu from TLoan where BillID = ?"),
                {billId}, error))
    return false;
  struct Lease {
    int id, finished;
  };
  std::vector<Lease> changes;
  while (leases.next()) {
    // Paying the exact total is enough: with a total of 1000.00, payments of 600.00 and 400.00
    // finish the lease, while 600.00 and 399.99 do not. Without anyPayment a lease with a total of
    // 0 would count as finished before a payment was made.
    const bool finished = anyPayment && paidCents >= CentsOf(leases.value(1).toDouble());
    const int state = finished ? LeaseHeader::kFinished : LeaseHeader::kInProgress;
    if (leases.value(2).toInt() != state) changes.push_back({leases.value(0).toInt(), state});
  }
  // The select is closed before the updates, which write to the table it was reading; the changes
  // were collected first for that reason.
  leases.finish();
  for (const Lease& l : changes)
    if (!UpdateRow(db_, QStringLiteral("TLoan"), l.id,
                   ColumnValues().Set(QStringLiteral("FinStu"), l.finished), error))
      return false;
  return true;
}

// Works on a copy and hands it back only after the commit. A failure on the way leaves *content as
// the editor had it, without IDs of rows that were never committed, so the same save can be tried
// again.
LeaseStore::SaveResult LeaseStore::Save(LeaseContent* content) {
  SaveResult result;
  LeaseContent c = *content;
  LeaseHeader& h = c.header;
  const bool isNew = h.id < 0;
  QString* error = &result.error;

  Transaction t(db_);
  if (!t.Started()) {
    *error = t.Error();
    return result;
  }
  // The stamp covers the lease with its lines and schedule, so someone else's edit to one of these
  // stops the save before a row is written.
  if (!isNew && !CheckUnchanged(db_, Rows(), h.id, h.stamp, error)) return result;
  // A stored lease keeps its number: its schedule and payments point at it.
  if ((isNew || h.billId.trimmed().isEmpty()) &&
      !SettleNumber(db_, "TLoan", u'L', Dates::CurrentDate(), h.id, &h.billId, &result))
    return result;

  ColumnValues header = HeaderColumns(h);
  if (isNew) {
    header.Set(QStringLiteral("FinStu"), LeaseHeader::kInProgress);
    if (!InsertRow(db_, QStringLiteral("TLoan"), header, &h.id, error)) return result;
  } else if (!UpdateRow(db_, QStringLiteral("TLoan"), h.id, header, error)) {
    return result;
  }

  if (!DeleteOwnRows(db_, "TLoanDetailGGP", c.removedLines, h.id, error)) return result;
  // A line without an ID is inserted, a stored one is written only when marked as changed, and the
  // rest cost no statement. The new ID goes back into the line, so that a later save updates it
  // instead of adding it again.
  for (LeaseLine& l : c.lines) {
    if (l.id <= 0) {
      if (!InsertRow(db_, QStringLiteral("TLoanDetailGGP"), LineColumns(l, h.id), &l.id, error))
        return result;
    } else if (l.changed && !UpdateRow(db_, QStringLiteral("TLoanDetailGGP"), l.id,
                                       LineColumns(l, h.id), error)) {
      return result;
    }
  }

  if (!DeleteOwnRows(db_, "TLoanDetailZF", c.removedSchedule, h.id, error)) return result;
  for (LeaseInstalment& s : c.schedule) {
    if (s.id <= 0) {
      ColumnValues row = InstalmentColumns(s, h.id, h.billId);
      row.Set(QStringLiteral("DealStu"), 0);
      if (!InsertRow(db_, QStringLiteral("TLoanDetailZF"), row, &s.id, error)) return result;
      s.paid = 0;
    } else if (s.changed && !UpdateRow(db_, QStringLiteral("TLoanDetailZF"), s.id,
                                       InstalmentColumns(s, h.id, h.billId), error)) {
      return result;
    }
  }
  // This reaches the lease's unedited items too, because MarkEarliestInstalmentPaid finds them by
  // number.
  if (!db_.Execute(QStringLiteral("update TLoanDetailZF set BillID = ? where MainID = ?"),
                   {h.billId, h.id}, error))
    return result;
  // A changed total can settle a lease or open it again.
  if (!SetFinishedState(h.billId, error)) return result;
  QSqlQuery state(db_.Connection());
  if (!RunQuery(state, QStringLiteral("select FinStu from TLoan where ID = ?"), {h.id}, error) ||
      !state.next())
    return result;
  h.finished = state.value(0).toInt();
  state.finish();

  // Taken after the last write and inside the transaction, so that it describes what this save
  // left behind and the editor's next save is not refused because of its own changes.
  const RecordStamp saved = RecordStamp::Take(db_, Rows(), h.id, error);
  if (!saved.IsSet()) return result;
  if (!t.Commit()) {
    *error = t.Error();
    return result;
  }
  h.stamp = saved;
  for (LeaseLine& l : c.lines) l.changed = false;
  for (LeaseInstalment& s : c.schedule) s.changed = false;
  c.removedLines.clear();
  c.removedSchedule.clear();
  *content = std::move(c);
  result.ok = true;
  return result;
}

LeaseStore::DeleteOutcome LeaseStore::Delete(int leaseId, QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return DeleteOutcome::Failed;
  }
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select BillID, FinStu from TLoan where ID = ?"), {leaseId},
                error))
    return DeleteOutcome::Failed;
  if (!q.next()) return DeleteOutcome::Gone;
  const QString billId = q.value(0).toString();
  // Checked on the stored row, because the list a user deletes from may be older than the last
  // payment.
  if (q.value(1).toInt() == LeaseHeader::kFinished) return DeleteOutcome::Finished;
  q.finish();
  // Rows found by number only when no other lease carries the same number.
  QSqlQuery twin(db_.Connection());
  if (!RunQuery(twin,
                QStringLiteral("select 1 from TLoan where BillID = ? and ID <> ?") + Sql::Limit(1),
                {billId, leaseId}, error))
    return DeleteOutcome::Failed;
  const bool numberIsOwn = !twin.next();
  twin.finish();

  if (!DeleteRows(db_, QStringLiteral("TLoanDetailGGP"), QStringLiteral("MainID"), leaseId,
                  error) ||
      !DeleteRows(db_, QStringLiteral("TLoanDetailZF"), QStringLiteral("MainID"), leaseId, error))
    return DeleteOutcome::Failed;
  // A blank number is skipped, because it would match the rows of other records without one. When
  // two leases share a number the payments stay, as the number can't tell whose they are.
  if (numberIsOwn && !billId.isEmpty() &&
      (!DeleteRows(db_, QStringLiteral("TLoanDetailZF"), QStringLiteral("BillID"), billId, error) ||
       !DeleteRows(db_, QStringLiteral("TLoanFK"), QStringLiteral("MainBillID"), billId, error)))
    return DeleteOutcome::Failed;
  if (!DeleteRows(db_, QStringLiteral("TLoan"), QStringLiteral("ID"), leaseId, error))
    return DeleteOutcome::Failed;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return DeleteOutcome::Failed;
  }
  return DeleteOutcome::Deleted;
}

// The outcomes differ: ok is set after the commit, while an amount above the limit sets overLimit
// and the highest allowed amount without an error text. *payment is replaced only on success.
LeaseStore::PaymentResult LeaseStore::SavePayment(LeasePayment* payment) {
  PaymentResult result;
  LeasePayment p = *payment;
  const bool isNew = p.id < 0;
  QString* error = &result.error;

  Transaction t(db_);
  if (!t.Started()) {
    *error = t.Error();
    return result;
  }
  if (!isNew && !CheckUnchanged(db_, PaymentRows(), p.id, p.stamp, error)) return result;
  // The limit as it stands now, not as the window saw it when it opened:
  // every other payment of the lease counts, this one's old amount does not.
  const std::optional<double> owed = Outstanding(p.leaseBillId, p.id);
  if (!owed) {
    *error = QStringLiteral("没有找到该付款对应的租赁合同！");
    return result;
  }
  // Compared in cents: with 350.00 owed, 350.00 passes and 350.01 is refused with a limit of
  // 350.00. This comes before the numbering, so a refused amount never gets that far.
  if (CentsOf(p.amount) > CentsOf(*owed)) {
    result.overLimit = true;
    result.limit = *owed;
    return result;
  }
  // A stored payment keeps its number. A replacement number is made from the database's day, not
  // from paidAt, so a payment entered with an earlier date is still numbered under the day of
  // entry.
  if (isNew && !SettleNumber(db_, "TLoanFK", u'P', DatabaseDay(db_), p.id, &p.billId, &result))
    return result;
  if (isNew) {
    if (!InsertRow(db_, QStringLiteral("TLoanFK"), PaymentColumns(p), &p.id, error)) return result;
  } else if (!UpdateRow(db_, QStringLiteral("TLoanFK"), p.id, PaymentColumns(p), error)) {
    return result;
  }
  if (!SetFinishedState(p.leaseBillId, error)) return result;
  const RecordStamp saved = RecordStamp::Take(db_, PaymentRows(), p.id, error);
  if (!saved.IsSet()) return result;
  if (!t.Commit()) {
    *error = t.Error();
    return result;
  }
  p.stamp = saved;
  *payment = std::move(p);
  result.ok = true;
  return result;
}

bool LeaseStore::DeletePayment(int paymentId, QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select MainBillID from TLoanFK where ID = ?"), {paymentId},
                error))
    return false;
  if (!q.next()) {
    if (error) *error = QString::fromUtf8(kRecordGone);
    return false;
  }
  // Read before the delete, because the number is needed afterwards and goes with the row.
  // Removing a payment can open a lease again: with a total of 1000.00 and payments of 600.00 and
  // 400.00, deleting the second leaves 600.00 and FinStu returns to in progress.
  const QString billId = q.value(0).toString();
  q.finish();
  if (!DeleteRows(db_, QStringLiteral("TLoanFK"), QStringLiteral("ID"), paymentId, error) ||
      !SetFinishedState(billId, error))
    return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  return true;
}

// A date in the past counts as well, so the oldest unpaid item goes first. False means either that
// a statement failed or that nothing was unpaid; in the second case this function sets no error
// text. It makes a single update and opens no transaction of its own.
bool LeaseStore::MarkEarliestInstalmentPaid(const QString& leaseBillId, QString* error) {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select ID from TLoanDetailZF where BillID = ? and "
                               "ifnull(DealStu, 0) <> 1 order by ZFDate, ID") +
                    Sql::Limit(1),
                {leaseBillId}, error))
    return false;
  if (!q.next()) return false;
  const int id = q.value(0).toInt();
  q.finish();
  return UpdateRow(db_, QStringLiteral("TLoanDetailZF"), id,
                   ColumnValues().Set(QStringLiteral("DealStu"), LeaseInstalment::kPaid), error);
}

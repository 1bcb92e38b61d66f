/*
 * Reads and writes a client together with its follow-up records and reserved billboards, and
 * builds the queries the follow-up list runs. Read takes a stamp of the client's rows in the three
 * tables and hands it out inside the client; Save compares it with the database before writing,
 * then replaces it with a new one, so the same object can be saved again. The column helpers turn
 * records into rows for those writes. Save and Delete each run in one transaction, and Save
 * changes the caller's objects only after the commit. CheckDelete is a separate question to ask
 * before Delete.
 */
#include "sales/ProspectStore.h"

#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"

namespace {

// The follow-up tables point at their client; "still used?" leaves them out.
bool IsFollowUpTable(const QString& table) {
  return table == QLatin1String("TPreClientDetail") || table == QLatin1String("TPreHoldDetail");
}

// State kDealt sets ClientType to 1 even if the record still says 0, so a dealt client is written
// as formal. salespersonName is left out because it comes from TEmployee.
ColumnValues ClientColumns(const ProspectRecord& c) {
  ColumnValues v;
  v.SetText(QStringLiteral("Name"), c.name)
      .SetText(QStringLiteral("Code"), c.code)
      .Set(QStringLiteral("Sex"), c.sex)
      .Set(QStringLiteral("YXClass"), c.level)
      .Set(QStringLiteral("ClientType"), c.state == FollowUp::kDealt ? 1 : c.clientType)
      .SetText(QStringLiteral("Tel"), c.tel)
      .SetText(QStringLiteral("Mobile"), c.mobile)
      .SetText(QStringLiteral("Fax"), c.fax)
      .SetText(QStringLiteral("Address"), c.address)
      .SetText(QStringLiteral("PostCode"), c.postCode)
      .SetText(QStringLiteral("EMail"), c.email)
      .SetText(QStringLiteral("TaxCode"), c.taxCode)
      .SetText(QStringLiteral("Bank"), c.bank)
      .SetText(QStringLiteral("BankNo"), c.bankNo)
      .SetText(QStringLiteral("Desp"), c.desp)
      .Set(QStringLiteral("RecordDate"), c.received)
      .Set(QStringLiteral("TrackDate"), c.nextTrack)
      .Set(QStringLiteral("PreHoldStart"), c.holdStart)
      .Set(QStringLiteral("PreHoldEnd"), c.holdEnd)
      .Set(QStringLiteral("SalerID"), c.salespersonId)
      .SetText(QStringLiteral("SFSn"), c.idCard)
      .SetText(QStringLiteral("JGSn"), c.orgCode)
      .SetText(QStringLiteral("LinkName"), c.linkName)
      .SetText(QStringLiteral("LinkTel"), c.linkTel)
      .Set(QStringLiteral("TrackStu"), c.state);
  return v;
}

ColumnValues FollowUpColumns(const FollowUpRecord& r, int clientId) {
  return ColumnValues()
      .Set(QStringLiteral("MainID"), clientId)
      .SetText(QStringLiteral("TrackerName"), r.tracker)
      .Set(QStringLiteral("TrackDate"), r.date)
      .SetText(QStringLiteral("TrackDesp"), r.note)
      .Set(QStringLiteral("TrackResult"), r.step)
      .SetText(QStringLiteral("TrackResultDesp"), FollowUp::StepText(r.step));
}

// GGPName receives the address and GGPNameNew the name. Read maps them back the same way, so the
// two must change together.
ColumnValues ReservationColumns(const ReservationRecord& r, int clientId) {
  return ColumnValues()
      .Set(QStringLiteral("MainID"), clientId)
      .Set(QStringLiteral("GGPID"), r.boardId)
      .SetText(QStringLiteral("GGPCode"), r.code)
      .SetText(QStringLiteral("GGPName"), r.address)
      .SetText(QStringLiteral("GGPNameNew"), r.name)
      .SetText(QStringLiteral("GGPType"), r.type)
      .SetText(QStringLiteral("GGPStyle"), r.style)
      .SetText(QStringLiteral("AreaClass"), r.areaClass)
      .Set(QStringLiteral("Unit"), r.unit)
      .Set(QStringLiteral("Price"), r.price)
      .Set(QStringLiteral("Qty"), r.quantity)
      .Set(QStringLiteral("Total"), r.total)
      .Set(QStringLiteral("PreHoldStart"), r.start)
      .Set(QStringLiteral("PreHoldEnd"), r.end)
      .Set(QStringLiteral("DealStu"), r.deal)
      .SetText(QStringLiteral("Desp"), r.desp);
}

// Reservation periods are dates without time.
double DayOf(double dayNumber) { return Dates::IsSet(dayNumber) ? std::floor(dayNumber) : 0; }

}  // namespace

GridQuery ProspectStore::ListQuery(const ProspectFilter& f) {
  // The subquery ranks each client's follow-ups from the newest down, the higher ID first on equal
  // dates. Joining on Rank 1 yields at most one note per client, so clients are not repeated, and
  // the left joins keep those without a note or salesperson. The condition 1=1 lets each filter
  // below begin with "and".
  GridQuery q(QStringLiteral(
      "select b.ID, b.TrackStu, b.YXClass, e.Name as SalerName, b.ClientType, b.Name, "
      "t.TrackDesp as LastTrackDesp, b.TrackDate, b.Sex, b.Tel, b.Mobile, b.Fax, b.Address, "
      "b.SFSn, b.JGSn, b.PostCode, b.EMail, b.TaxCode, b.Bank, b.BankNo, b.Desp, b.RecordDate, "
      "b.Code, b.SalerID from TBuy b left join TEmployee e on e.ID = b.SalerID "
      "left join (select MainID, TrackDesp, row_number() over (partition by MainID order by "
      "TrackDate desc, ID desc) as Rank from TPreClientDetail) t on t.MainID = b.ID and t.Rank = 1 "
      "where 1=1"));
  // The due filter replaces the state filter instead of adding to it. Comparing with the start of
  // tomorrow admits any time today: on the 10th, 23:59 that day passes and 00:00 on the 11th does
  // not. A null TrackDate fails the comparison, while a null state counts as 0, tracking.
  if (f.dueNow) {
    q.Add(QStringLiteral(" and b.TrackDate < %1 and ifnull(b.TrackStu, 0) = 0")
              .arg(Sql::Date(Dates::CurrentDate().addDays(1))));
  } else if (f.state >= 0 && f.state < ProspectFilter::kAllStates) {
    q.Add(QStringLiteral(" and ifnull(b.TrackStu, 0) = ?"), {f.state});
  }
  if (f.level >= 0) q.Add(QStringLiteral(" and ifnull(b.YXClass, 0) = ?"), {f.level});
  if (f.receivedFrom.isValid() && f.receivedTo.isValid())
    q.Add(QStringLiteral(" and ") +
          Sql::DateRange(QStringLiteral("b.RecordDate"), f.receivedFrom, f.receivedTo));
  if (!f.salesperson.isEmpty())
    q.Add(QStringLiteral(" and b.SalerID in (select ID from TEmployee where Name") +
              Sql::LikeClause() + u')',
          {Sql::LikeContains(f.salesperson)});
  // One text is matched against name or code, so it is bound twice; the parentheses keep the "or"
  // from loosening the other filters.
  if (!f.client.isEmpty())
    q.Add(QStringLiteral(" and (b.Name") + Sql::LikeClause() + QStringLiteral(" or b.Code") +
              Sql::LikeClause() + u')',
          {Sql::LikeContains(f.client), Sql::LikeContains(f.client)});
  return q.Add(QStringLiteral(" order by b.Name, b.ID"));
}

GridQuery ProspectStore::FollowUpsQuery(int clientId) {
  return GridQuery(QStringLiteral("select ID, TrackDate, TrackDesp, TrackResult, TrackerName from "
                                  "TPreClientDetail where MainID = ? order by TrackDate, ID"),
                   {clientId});
}

const RecordRows& ProspectStore::Rows() {
  // A contract signed meanwhile makes the client formal and deals its
  // reservations; saving keeps both, so neither is a conflict.
  static const RecordRows rows{QStringLiteral("TBuy"),
                               QStringLiteral("ID"),
                               {{QStringLiteral("TPreClientDetail"), QStringLiteral("MainID")},
                                {QStringLiteral("TPreHoldDetail"), QStringLiteral("MainID")}},
                               {QStringLiteral("ClientType"), QStringLiteral("DealStu")}};
  return rows;
}

ReadResult ProspectStore::Read(int id, ProspectRecord* client, QList<FollowUpRecord>* followUps,
                               QList<ReservationRecord>* reservations) const {
  QString error;
  // The stamp is taken before the data. If someone changes the client between the two, the stamp
  // is older than what is shown and Save reports a conflict; the other order would let such a
  // change be overwritten unnoticed.
  const RecordStamp stamp = RecordStamp::Take(db_, Rows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral(
                    "select b.Name, b.Code, b.Tel, b.Mobile, b.Fax, b.Address, b.PostCode, "
                    "b.EMail, b.TaxCode, b.Bank, b.BankNo, b.Desp, b.SFSn, b.JGSn, b.LinkName, "
                    "b.LinkTel, b.Sex, b.SalerID, e.Name, b.ClientType, b.YXClass, b.TrackStu, "
                    "b.TrackDate, b.RecordDate, b.PreHoldStart, b.PreHoldEnd from TBuy b left "
                    "join TEmployee e on e.ID = b.SalerID where b.ID = ?"),
                {id}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  // Everything is collected in locals and handed over at the end, so a failed query leaves the
  // caller's three objects as they were. The indexes below follow the select list; a column added
  // in the middle shifts them.
  ProspectRecord c;
  c.id = id;
  c.stamp = stamp;
  // Texts left empty may be stored as one blank.
  auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
  c.name = q.value(0).toString();
  c.code = text(1);
  c.tel = text(2);
  c.mobile = text(3);
  c.fax = text(4);
  c.address = text(5);
  c.postCode = text(6);
  c.email = text(7);
  c.taxCode = text(8);
  c.bank = text(9);
  c.bankNo = text(10);
  c.desp = text(11);
  c.idCard = text(12);
  c.orgCode = text(13);
  c.linkName = text(14);
  c.linkTel = text(15);
  c.sex = q.value(16).toInt();
  c.salespersonId = q.value(17).toInt();
  c.salespersonName = q.value(18).toString();
  c.clientType = q.value(19).toInt() == 1 ? 1 : 0;
  c.level = q.value(20).toInt();
  c.state = q.value(21).toInt();
  c.nextTrack = q.value(22).toDouble();
  c.received = q.value(23).toDouble();
  c.holdStart = q.value(24).toDouble();
  c.holdEnd = q.value(25).toDouble();

  QList<FollowUpRecord> records;
  QSqlQuery t(db_.Connection());
  if (!RunQuery(t,
                QStringLiteral("select ID, TrackerName, TrackDate, TrackDesp, TrackResult from "
                               "TPreClientDetail where MainID = ? order by TrackDate, ID"),
                {id}))
    return ReadResult::ReadError;
  // The braces fill FollowUpRecord by position: ID, tracker, date, note, step. The select list
  // must keep the order of the struct's fields.
  while (t.next())
    records.append({t.value(0).toInt(), t.value(1).toString(), t.value(2).toDouble(),
                    t.value(3).toString(), t.value(4).toInt()});

  QList<ReservationRecord> holds;
  QSqlQuery h(db_.Connection());
  if (!RunQuery(h,
                QStringLiteral("select ID, GGPID, GGPCode, GGPName, GGPNameNew, GGPType, "
                               "GGPStyle, AreaClass, Unit, Price, Qty, Total, DealStu, "
                               "PreHoldStart, PreHoldEnd, Desp from TPreHoldDetail where MainID = "
                               "? order by GGPCode, ID"),
                {id}))
    return ReadResult::ReadError;
  while (h.next()) {
    ReservationRecord r;
    r.id = h.value(0).toInt();
    r.boardId = h.value(1).toInt();
    r.code = h.value(2).toString();
    r.address = h.value(3).toString();
    r.name = h.value(4).toString();
    r.type = h.value(5).toString();
    r.style = h.value(6).toString();
    r.areaClass = h.value(7).toString();
    r.unit = h.value(8).toInt();
    r.price = h.value(9).toDouble();
    r.quantity = h.value(10).toDouble();
    r.total = h.value(11).toDouble();
    r.deal = h.value(12).toInt();
    r.start = h.value(13).toDouble();
    r.end = h.value(14).toDouble();
    r.desp = h.value(15).toString();
    holds.append(r);
  }
  *client = c;
  *followUps = records;
  *reservations = holds;
  return ReadResult::Found;
}

// Returns 0 both when no client has the name and when the query fails; a caller that must tell
// them apart passes error.
int ProspectStore::FindByName(const QString& name, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select ID from TBuy where Name = ? order by ID") + Sql::Limit(1),
                {name}, error))
    return 0;
  return q.next() ? q.value(0).toInt() : 0;
}

// A blank code counts as free, so clients without one do not clash. Passing exceptId keeps a
// client from being reported against itself; -1, the ID of a new one, excludes nobody.
QString ProspectStore::ClientWithCode(const QString& code, int exceptId) const {
  if (code.trimmed().isEmpty()) return {};
  return db_.ScalarText(
      QStringLiteral("select Name from TBuy where Code = ? and ID <> ? order by ID") +
          Sql::Limit(1),
      {code.trimmed(), exceptId});
}

// Indexes start at 0, so a highest stored index of 2 means three levels are needed, including
// unused ones below it. With no clients, or only null levels, max gives null and the result is 0.
int ProspectStore::LevelsInUse() const {
  const QString highest = db_.ScalarText(QStringLiteral("select max(YXClass) from TBuy"));
  return highest.isEmpty() ? 0 : highest.toInt() + 1;
}

// Copies the board's present data into a new reservation with ID 0 and deal kReserved. The output
// is written only on success. A quantity of 1 makes the total equal the price: 500 gives 500.
bool ProspectStore::BoardForReservation(int boardId, ReservationRecord* r) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select GGPCode, Address, GGPName, MideaType, MideaStyle, "
                               "AreaClass, Unit, Price from TGGP where ID = ?"),
                {boardId}) ||
      !q.next())
    return false;
  ReservationRecord out;
  out.boardId = boardId;
  out.code = q.value(0).toString();
  out.address = q.value(1).toString();
  out.name = q.value(2).toString();
  out.type = q.value(3).toString();
  out.style = q.value(4).toString();
  out.areaClass = q.value(5).toString();
  out.unit = q.value(6).toInt();
  out.price = q.value(7).toDouble();
  out.quantity = 1;
  out.total = out.price;
  *r = out;
  return true;
}

bool ProspectStore::Save(ProspectRecord* client, QList<FollowUpRecord>* followUps,
                         const QList<int>& removedFollowUps, QList<ReservationRecord>* reservations,
                         const QList<int>& removedReservations, QString* error) {
  QString local;
  QString* err = error ? error : &local;
  Transaction t(db_);
  if (!t.Started()) {
    *err = t.Error();
    return false;
  }
  int id = client->id;
  ColumnValues row = ClientColumns(*client);
  bool formal = client->clientType == 1 || client->state == FollowUp::kDealt;
  if (id > 0) {
    // A contract may have made the client formal since the file was read.
    if (db_.ScalarText(QStringLiteral("select ClientType from TBuy where ID = ?"), {id}) ==
        QLatin1String("1")) {
      // Rows() keeps ClientType out of the stamp, so the check below does not notice this change.
      // Without the override the row would put the stale 0 back.
      row.Set(QStringLiteral("ClientType"), 1);
      formal = true;
    }
    // The comparison runs inside the transaction and before the first write, since Save's own
    // changes would otherwise count as someone else's.
    if (!CheckUnchanged(db_, Rows(), id, client->stamp, err) ||
        !UpdateRow(db_, QStringLiteral("TBuy"), id, row, err))
      return false;
  } else {
    // A new client has no stamp to compare. InsertRow supplies the ID that the follow-ups and
    // reservations need as MainID, so the client row comes first.
    row.Set(QStringLiteral("UserType"), 0);
    if (!InsertRow(db_, QStringLiteral("TBuy"), row, &id, err)) return false;
  }

  // MainID in the condition confines the deletion to this client's records, even if a listed ID
  // belongs to another.
  for (const int r : removedFollowUps)
    if (!db_.Execute(QStringLiteral("delete from TPreClientDetail where ID = ? and MainID = ?"),
                     {r, id}, err))
      return false;
  // IDs are gathered here in list order and copied to the caller's records by index after the
  // commit; a failed save thus leaves new records at 0, and a retry inserts them again.
  QList<int> followUpIds;
  for (const FollowUpRecord& r : *followUps) {
    int rowId = r.id;
    if (rowId > 0 ? !UpdateRow(db_, QStringLiteral("TPreClientDetail"), rowId,
                               FollowUpColumns(r, id), err)
                  : !InsertRow(db_, QStringLiteral("TPreClientDetail"), FollowUpColumns(r, id),
                               &rowId, err))
      return false;
    followUpIds << rowId;
  }

  for (const int r : removedReservations)
    if (!db_.Execute(QStringLiteral("delete from TPreHoldDetail where ID = ? and MainID = ?"),
                     {r, id}, err))
      return false;
  QList<ReservationRecord> written = *reservations;
  for (ReservationRecord& r : written) {
    const bool open = r.deal == ReservationRecord::kReserved;
    if (open) {
      // An open reservation follows the client's period with the time cut off: 45000.75 becomes
      // 45000, and an unset date becomes 0.
      r.start = DayOf(client->holdStart);
      r.end = DayOf(client->holdEnd);
    }
    // New reservations are inserted whole, whatever their deal. For stored ones only the period is
    // written, and the statement tests DealStu = 0 again because a contract may have dealt the row
    // since Read, a change the stamp ignores.
    if (r.id <= 0) {
      if (!InsertRow(db_, QStringLiteral("TPreHoldDetail"), ReservationColumns(r, id), &r.id, err))
        return false;
    } else if (open &&  // dealt and cancelled ones stay as they are
               !db_.Execute(QStringLiteral("update TPreHoldDetail set PreHoldStart = ?, "
                                           "PreHoldEnd = ? where ID = ? and MainID = ? and "
                                           "DealStu = 0"),
                            {r.start, r.end, r.id, id}, err)) {
      return false;
    }
  }
  // Taken after the last write and before the commit, so the stamp covers this save's own changes
  // and the next save of the same object does not conflict with them.
  const RecordStamp saved = RecordStamp::Take(db_, Rows(), id, err);
  if (!saved.IsSet()) return false;
  if (!t.Commit()) {
    *err = t.Error();
    return false;
  }
  client->id = id;
  client->stamp = saved;
  if (formal) client->clientType = 1;
  for (int i = 0; i < followUps->size(); ++i) (*followUps)[i].id = followUpIds[i];
  *reservations = written;
  return true;
}

// Stops at the first table that still names the client and returns its usedBy. A failed query ends
// the check as ReadError, so it is not mistaken for unused.
References::Check ProspectStore::CheckDelete(int id) const {
  for (const References::Reference& r : References::To(QStringLiteral("TBuy"))) {
    if (IsFollowUpTable(r.table)) continue;
    QSqlQuery q(db_.Connection());
    QString error;
    if (!RunQuery(q,
                  QStringLiteral("select 1 from %1 where %2 = ?%3")
                          .arg(r.table, r.column,
                               r.condition.isEmpty() ? QString() : " and " + r.condition) +
                      Sql::Limit(1),
                  {id}, &error))
      return {References::Use::ReadError, {}, error};
    if (q.next()) return {References::Use::Used, r.usedBy, {}};
  }
  return {};
}

// Does not check for uses itself, so CheckDelete comes first. The dependent rows go before the
// client they point at.
bool ProspectStore::Delete(int id, QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  if (!DeleteRows(db_, QStringLiteral("TPreClientDetail"), QStringLiteral("MainID"), id, error) ||
      !DeleteRows(db_, QStringLiteral("TPreHoldDetail"), QStringLiteral("MainID"), id, error) ||
      !DeleteRows(db_, QStringLiteral("TBuy"), QStringLiteral("ID"), id, error))
    return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  return true;
}

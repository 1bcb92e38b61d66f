/*
 * Reads and writes the repairs in TXZDetail. ListQuery builds the filtered list, Read and
 * NewRecord supply the editor with a record, and Save and Delete change the table. Read puts a
 * stamp in the record and Save hands it to the stamped update, so a record must keep its stamp
 * from reading to saving. The ID decides what Save does: above 0 it updates, otherwise it inserts.
 */
#include "billboards/RepairStore.h"

#include <QSqlQuery>
#include <QVariant>

#include "datastore/Database.h"
#include "datastore/RecordStamp.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"

namespace {

// A date column as the record keeps it: below 100 is no date.
double DayValue(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }

// Used for the stamp, insert, update and delete; the select texts below spell the table name out
// themselves.
const QString kTable = QStringLiteral("TXZDetail");

}  // namespace

// Left joins keep a repair in the list even when its billboard, contractor or executor has no row.
// The "where 1=1" lets each filter add its own " and ...", so filters combine freely and none is
// needed.
GridQuery RepairStore::ListQuery(const Repairs::ListFilters& filters) {
  GridQuery q(QStringLiteral(
      "select x.ID, x.GGPID, x.SGType, p.ClientName as ProvName, x.OpNameA, x.OcrTime, "
      "g.GGPCode, g.Address, g.AreaClass, g.MideaType, g.DRoute, x.XZContent, x.XZDate, "
      "x.Total, x.FK1, x.FK2, x.FK3, x.FK4, x.FKTotal, x.SGContractNo, x.ContractQDDate, "
      "x.SGStu, x.YSHGDate, e.Name as ZXRName, x.FinDate, x.FBContent, x.Desp "
      "from TXZDetail x left join TGGP g on g.ID = x.GGPID "
      "left join TProvider p on p.ID = x.ProvID left join TEmployee e on e.ID = x.ZXRID "
      "where 1=1"));
  const QString like = Sql::LikeClause();
  if (!filters.boardCode.isEmpty())
    q.Add(QStringLiteral(" and g.GGPCode") + like, {Sql::LikeContains(filters.boardCode)});
  if (!filters.boardAddress.isEmpty())
    q.Add(QStringLiteral(" and g.Address") + like, {Sql::LikeContains(filters.boardAddress)});
  if (!filters.provider.isEmpty()) {
    const QString v = Sql::LikeContains(filters.provider);
    // One text searches both code and name, so it is bound twice, once for each placeholder. The
    // brackets keep the "or" from undoing the other filters.
    q.Add(QStringLiteral(" and (p.ClientCode") + like + QStringLiteral(" or p.ClientName") + like +
              u')',
          {v, v});
  }
  if (!filters.content.isEmpty())
    q.Add(QStringLiteral(" and x.XZContent") + like, {Sql::LikeContains(filters.content)});
  // 0 is a real work type, so only a negative value means no filter.
  if (filters.workType >= 0) q.Add(QStringLiteral(" and x.SGType = ?"), {filters.workType});
  // The period is matched against the registration time, not the repair date.
  if (filters.periodOn)
    q.Add(QStringLiteral(" and ") +
          Sql::DateRange(QStringLiteral("x.OcrTime"), filters.from, filters.to));
  // Newest first; the ID settles the order of repairs registered at the same time.
  q.Add(QStringLiteral(" order by x.OcrTime desc, x.ID desc"));
  return q;
}

// Built on the first call and then shared, so Read takes its stamp and Save makes its update with
// the same row definition.
const RecordRows& RepairStore::Rows() {
  static const RecordRows rows{kTable};
  return rows;
}

// Fills *record only when the result is Found; on the other results the caller's record is
// unchanged.
ReadResult RepairStore::Read(int id, Repairs::Record* record) const {
  QString error;
  // Taken before the row is read. If the row changes between the two steps, the stamp is then
  // older than the data; the other way round it could cover a change that the data lacks.
  const RecordStamp stamp = RecordStamp::Take(db_, Rows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(
          q,
          QStringLiteral("select x.*, g.GGPCode as BoardCode, g.AreaClass as BoardArea, "
                         "g.Address as BoardAddress, p.ClientName as ProvName, e.Name as ZXRName "
                         "from TXZDetail x left join TGGP g on g.ID = x.GGPID "
                         "left join TProvider p on p.ID = x.ProvID "
                         "left join TEmployee e on e.ID = x.ZXRID where x.ID = ?"),
          {id}, nullptr))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  // Looks columns up by name, so the select's aliases must match the names used below. A NULL, for
  // example from a join without a match, becomes 0 or an empty text.
  auto v = [&q](const char* field) { return q.value(QString::fromLatin1(field)); };
  Repairs::Record r;
  r.id = v("ID").toInt();
  r.board.id = v("GGPID").toInt();
  r.board.code = v("BoardCode").toString();
  r.board.areaClass = v("BoardArea").toString();
  r.board.address = v("BoardAddress").toString();
  r.ocrTime = DayValue(v("OcrTime"));
  r.registeredBy = v("OpNameA").toString();
  r.repairWork = v("XZContent").toString();
  r.repairedOn = DayValue(v("XZDate"));
  r.contractorId = v("ProvID").toInt();
  r.contractorName = v("ProvName").toString();
  r.total = v("Total").toDouble();
  r.fk = {v("FK1").toDouble(), v("FK2").toDouble(), v("FK3").toDouble(), v("FK4").toDouble()};
  r.executorId = v("ZXRID").toInt();
  r.executorName = v("ZXRName").toString();
  r.finishedOn = DayValue(v("FinDate"));
  r.acceptedOn = DayValue(v("YSHGDate"));
  r.contractSignedOn = DayValue(v("ContractQDDate"));
  r.workType = v("SGType").toInt();
  r.progress = v("SGStu").toInt();
  r.workContractNo = v("SGContractNo").toString();
  r.publishedContent = v("FBContent").toString();
  r.desp = v("Desp").toString();
  r.stamp = stamp;
  *record = r;
  return ReadResult::Found;
}

// Prepares an unsaved record dated now. Only a read error on the copy source makes it fail; a
// default code that isn't found just leaves the billboard empty.
bool RepairStore::NewRecord(double now, const QString& defaultCode, int copyFromId,
                            Repairs::Record* record) const {
  Repairs::Record r;
  r.ocrTime = now;
  r.repairedOn = now;
  r.contractSignedOn = now;
  if (!defaultCode.isEmpty()) {
    Repairs::Board board;
    if (BillboardStore(db_).FindByCode(defaultCode, &board)) r.board = board;
  }
  // The source replaces everything set above, the default billboard included: with a default code
  // and an existing record 12 to copy, the board is that of record 12. If the source is gone, the
  // plain new record stays.
  if (copyFromId > 0) {
    Repairs::Record source;
    const ReadResult read = Read(copyFromId, &source);
    if (read == ReadResult::ReadError) return false;
    if (read == ReadResult::Found) {
      r = source;
      // Without this the copy would overwrite its source on saving; the stamp belongs to the
      // source row as well.
      r.id = -1;
      r.stamp = {};
      // A copy is a new registration: it is registered now, so it also shows
      // among the recent registrations of the list it was made from.
      r.ocrTime = now;
    }
  }
  *record = r;
  return true;
}

// Offers each name in use once. NULL and blank names are left out, but trim is only in the
// condition, so names come back as stored.
QStringList RepairStore::RecorderNames() const {
  QStringList names;
  db_.AppendColumnTexts(QStringLiteral("select distinct OpNameA from TXZDetail "
                                       "where trim(ifnull(OpNameA, '')) <> '' order by OpNameA"),
                        names, true);
  return names;
}

// Writes the whole row, so a field left unset in the record overwrites its column too. The cost is
// stored as a whole number, the payments as they are, and FKTotal is derived from them.
bool RepairStore::Save(Repairs::Record* record, QString* error) {
  const qint64 cost = Repairs::WholeCost(record->total);
  ColumnValues row;
  row.Set(QStringLiteral("GGPID"), record->board.id)
      .Set(QStringLiteral("OcrTime"), record->ocrTime)
      .Set(QStringLiteral("Recorder"), 0)  // the registering staff member is not linked
      .Set(QStringLiteral("OpNameA"), record->registeredBy)
      .Set(QStringLiteral("XZDate"), record->repairedOn)
      .Set(QStringLiteral("XZContent"), record->repairWork)
      .Set(QStringLiteral("ProvID"), record->contractorId)
      .Set(QStringLiteral("ZXRID"), record->executorId)
      .Set(QStringLiteral("Total"), cost)
      .Set(QStringLiteral("FK1"), record->fk[0])
      .Set(QStringLiteral("FK2"), record->fk[1])
      .Set(QStringLiteral("FK3"), record->fk[2])
      .Set(QStringLiteral("FK4"), record->fk[3])
      .Set(QStringLiteral("FKTotal"), record->PaidTotal())
      .Set(QStringLiteral("FinDate"), record->finishedOn)
      .Set(QStringLiteral("SGContractNo"), record->workContractNo)
      .Set(QStringLiteral("ContractQDDate"), record->contractSignedOn)
      .Set(QStringLiteral("SGType"), record->workType)
      .Set(QStringLiteral("SGStu"), record->progress)
      .Set(QStringLiteral("YSHGDate"), record->acceptedOn)
      .Set(QStringLiteral("FBContent"), record->publishedContent)
      .Set(QStringLiteral("Desp"), record->desp);
  // A separate copy for InsertRow to fill, so the record's ID changes only after success.
  int id = record->id;
  // The condition is true on failure: each branch negates the result of its own write.
  if (record->id > 0 ? !UpdateStampedRow(db_, Rows(), record->id, row, &record->stamp, error)
                     : !InsertRow(db_, kTable, row, &id, error))
    return false;
  record->id = id;
  // Gives the caller the cost as stored, not as passed in.
  record->total = static_cast<double>(cost);
  return true;
}

// Goes by ID alone; unlike an update, it takes no stamp.
bool RepairStore::Delete(int id, QString* error) {
  return DeleteRows(db_, kTable, QStringLiteral("ID"), id, error);
}

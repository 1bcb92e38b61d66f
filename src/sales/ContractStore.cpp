/*
 * Reads, saves and deletes sales contracts as one unit: a TContract row plus its lines, collection
 * schedule and attachment rows, tied to it by MainID. Reading maps query rows onto the record
 * structs, and the header carries a stamp of the stored state that a later save compares with the
 * database. Saving works on a copy inside one transaction: it checks the stamp and the bookings,
 * settles the bill number, writes the header and then its child rows, and hands the copy back
 * after the commit. Deleting also clears rows linked by bill number, and removes files from disk
 * once the commit has succeeded.
 */
#include "sales/ContractStore.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "common/text/BillNumbers.h"
#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"
#include "masterdata/ClientStore.h"
#include "sales/CollectionStore.h"

namespace {

// Left joins keep a contract whose client or salesperson ID is 0 or no longer exists; its names
// then come back null and read as empty. The text ends in a space because callers append their own
// where clause directly.
const char* const kHeaderSelect =
    "select c.*, e.Name as SalerName, b.Name as ClientName, b.LinkName as LinkName, "
    "b.Mobile as ClientMobile, b.Tel as ClientTel from TContract c "
    "left join TEmployee e on e.ID = c.SalerID left join TBuy b on b.ID = c.ClientID ";

// A null column reads as an empty text here, and as 0 in Number and Whole. Fields where null has a
// meaning of its own, such as NeedFP, PriceZK and UseSonPos, are therefore tested with isNull by
// their readers.
QString Text(const QSqlQuery& q, const char* field) {
  return q.value(QString::fromLatin1(field)).toString();
}
double Number(const QSqlQuery& q, const char* field) {
  return q.value(QString::fromLatin1(field)).toDouble();
}
int Whole(const QSqlQuery& q, const char* field) {
  return q.value(QString::fromLatin1(field)).toInt();
}

// "Mobile Tel", either alone when the other is missing.
QString Phones(const QString& first, const QString& second) {
  // Trimming first makes a blank number count as missing, so there is no stray space: "138" with "
  // " gives "138", and two blanks give "".
  const QString a = first.trimmed();
  const QString b = second.trimmed();
  return a.isEmpty() ? b : b.isEmpty() ? a : a + u' ' + b;
}

// The query must already stand on a row of kHeaderSelect. The stamp is not filled here; Read adds
// it.
ContractHeader HeaderFrom(const QSqlQuery& q) {
  ContractHeader h;
  h.id = Whole(q, "ID");
  h.billId = Text(q, "BillID");
  h.billType = Whole(q, "BillType");
  h.approvalNo = Text(q, "TrueContractNo");
  h.signedAt = Number(q, "RecDate");
  h.clientId = Whole(q, "ClientID");
  h.clientName = Text(q, "ClientName");
  h.contactName = Text(q, "LinkName");
  h.phone = Phones(Text(q, "ClientMobile"), Text(q, "ClientTel"));
  h.salespersonId = Whole(q, "SalerID");
  h.salespersonName = Text(q, "SalerName");
  h.pubStart = Number(q, "PubStart");
  h.pubEnd = Number(q, "PubEnd");
  h.content = Text(q, "PubContent");
  h.region = Text(q, "COrdArea");
  h.trade = Text(q, "COrdTrade");
  h.receivable = Number(q, "PreTotal");
  h.otherFees = Number(q, "OtherCust");
  h.discount = Number(q, "ZK");
  h.total = Number(q, "Total");
  h.remarks = Text(q, "Desp");
  h.storedAt = Text(q, "StoreAdd");
  // toInt would turn null into 0, which is the definite choice 不开票, so null becomes -1 for "none
  // chosen". A save then stores that -1, which reads back as -1.
  const QVariant invoice = q.value(QStringLiteral("NeedFP"));
  h.invoice = invoice.isNull() ? -1 : invoice.toInt();
  h.finished = Whole(q, "FinStu");
  h.picturesUp = Whole(q, "SHHintBZ");
  return h;
}

// The where text follows kHeaderSelect and must hold exactly one placeholder, for key. *header is
// assigned only when a row was found, so on NotFound or ReadError the caller's header stays as it
// was.
ReadResult ReadHeader(Database& db, const QString& where, const QVariant& key,
                      ContractHeader* header) {
  QSqlQuery q(db.Connection());
  if (!RunQuery(q, QString::fromLatin1(kHeaderSelect) + where, {key})) return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  *header = HeaderFrom(q);
  return ReadResult::Found;
}

// The quarter of a signing date as the statistics group it: "01" .. "04".
QString Quarter(const QDate& day) {
  // Integer division groups the months in threes: January gives 3 / 3 = 1, March 5 / 3 = 1, April
  // 6 / 3 = 2 and December 14 / 3 = 4, padded to two digits. An invalid date has month 0 and would
  // give "00", so HeaderColumns tests the date before calling.
  return QStringLiteral("%1").arg((day.month() + 2) / 3, 2, 10, QLatin1Char('0'));
}

// Serves both insert and update. BillType is written as the sales constant, not taken from
// h.billType, and the year, quarter and month texts are derived anew from the signing day, so they
// follow a changed date; an invalid day leaves all three empty. The client's and salesperson's
// names are not written, since they are only joined in for display.
ColumnValues HeaderColumns(const ContractHeader& h, bool isNew) {
  const QDate signedDay = Dates::ToDate(h.signedAt);
  ColumnValues v;
  v.SetText(QStringLiteral("BillID"), h.billId)
      .Set(QStringLiteral("BillType"), ContractHeader::kSalesContract)
      .SetText(QStringLiteral("TrueContractNo"), h.approvalNo)
      .Set(QStringLiteral("RecDate"), h.signedAt)
      .Set(QStringLiteral("ClientID"), h.clientId)
      .Set(QStringLiteral("SalerID"), h.salespersonId)
      .Set(QStringLiteral("PubStart"), h.pubStart)
      .Set(QStringLiteral("PubEnd"), h.pubEnd)
      .SetText(QStringLiteral("PubContent"), h.content)
      .SetText(QStringLiteral("StoreAdd"), h.storedAt)
      .Set(QStringLiteral("NeedFP"), h.invoice)
      .Set(QStringLiteral("PreTotal"), h.receivable)
      .Set(QStringLiteral("Total"), h.total)
      .Set(QStringLiteral("OtherCust"), h.otherFees)
      .Set(QStringLiteral("ZK"), h.discount)
      .SetText(QStringLiteral("Desp"), h.remarks)
      .SetText(QStringLiteral("COrdArea"), h.region)
      .SetText(QStringLiteral("COrdTrade"), h.trade)
      .SetText(QStringLiteral("OcrYear"), signedDay.toString(QStringLiteral("yyyy")))
      .SetText(QStringLiteral("OcrQuarter"), signedDay.isValid() ? Quarter(signedDay) : QString())
      .SetText(QStringLiteral("OcrMonth"), signedDay.toString(QStringLiteral("MM")));
  // Receipts finish a contract and the up-picture reminder marks it; an
  // edit never changes either, so only a new contract writes them.
  if (isNew) v.Set(QStringLiteral("FinStu"), 0).Set(QStringLiteral("SHHintBZ"), 0);
  return v;
}

// One column set for insert and update, so an update rewrites the line completely, including its
// MainID. Size, position and route are left out because ReadLines takes them from the billboard.
ColumnValues LineColumns(const ContractLine& l, int contractId) {
  ColumnValues v;
  v.Set(QStringLiteral("MainID"), contractId)
      .Set(QStringLiteral("GGPID"), l.billboardId)
      .SetText(QStringLiteral("GGPCode"), l.code)
      .SetText(QStringLiteral("GGPName"), l.address)
      .SetText(QStringLiteral("GGPNameNew"), l.name)
      .SetText(QStringLiteral("GGPType"), l.type)
      .SetText(QStringLiteral("GGPStyle"), l.style)
      .SetText(QStringLiteral("AreaClass"), l.areaClass)
      .Set(QStringLiteral("Unit"), l.unit)
      .Set(QStringLiteral("SouPrice"), l.listPrice)
      .Set(QStringLiteral("PriceZK"), l.ratio)
      .Set(QStringLiteral("Price"), l.price)
      .Set(QStringLiteral("Qty"), l.quantity)
      .Set(QStringLiteral("UseSonPos"), l.subPositions)
      .Set(QStringLiteral("PubCust"), l.publishFee)
      .Set(QStringLiteral("MakeCust"), l.makeFee)
      .Set(QStringLiteral("Total"), l.total)
      .Set(QStringLiteral("IsZS"), l.gift ? 1 : 0);
  return v;
}

// The bill number is repeated in each schedule row beside MainID, so it has to be final before
// this is called.
ColumnValues ScheduleColumns(const ScheduleItem& s, int contractId, const QString& billId) {
  ColumnValues v;
  v.Set(QStringLiteral("MainID"), contractId)
      .SetText(QStringLiteral("BillID"), billId)
      .Set(QStringLiteral("SKDate"), s.date)
      .Set(QStringLiteral("SKTotal"), s.amount)
      .SetText(QStringLiteral("SKDesp"), s.desp)
      .Set(QStringLiteral("DealStu"), s.collected);
  return v;
}

ColumnValues AttachmentColumns(const ContractAttachment& a, int contractId) {
  ColumnValues v;
  v.Set(QStringLiteral("MainID"), contractId)
      .SetText(QStringLiteral("FJName"), a.name)
      .SetText(QStringLiteral("ExdNAME"), a.type)
      .SetText(QStringLiteral("FileName"), a.fileName);
  return v;
}

// Deletes the rows of table with these IDs that belong to the contract.
bool DeleteOwnRows(Database& db, const char* table, const QList<int>& ids, int contractId,
                   QString* error) {
  // The MainID condition keeps an ID that belongs to another contract from deleting that
  // contract's row. The loop stops at the first failure with earlier deletes already done, so
  // callers run it inside a transaction and give up on false. The table name goes into the SQL
  // text itself and must be a fixed name from the code.
  for (const int id : ids)
    if (!db.Execute(
            QStringLiteral("delete from %1 where ID = ? and MainID = ?").arg(QLatin1String(table)),
            {id, contractId}, error))
      return false;
  return true;
}

// Both kinds of slash are refused on any platform, and the colon rules out drive forms such as
// "C:a.jpg". "..\a.jpg" fails, while "a..b.jpg" passes because only the whole names "." and ".."
// are excluded.
bool IsBareFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':') &&
         !name.contains(QChar(0));
}

// The non-blank file names a select of one column returns.
bool StoredNames(Database& db, const QString& sql, const QVariantList& keys, QStringList* names,
                 QString* error) {
  // Names are trimmed and appended to what *names already holds; the list is not cleared.
  QSqlQuery q(db.Connection());
  if (!RunQuery(q, sql, keys, error)) return false;
  while (q.next())
    if (const QString n = q.value(0).toString().trimmed(); !n.isEmpty()) names->append(n);
  return true;
}

}  // namespace

QString ContractStore::AttachmentPath(const QString& appDir, const QString& fileName) {
  if (!IsBareFileName(fileName)) return {};
  return QDir(AppFolder::DbDir(appDir)).filePath(fileName);
}

QString ContractStore::PhotoPath(const QString& appDir, const QString& fileName) {
  if (!IsBareFileName(fileName)) return {};
  return QDir(AppFolder::AttachmentDir(appDir)).filePath(fileName);
}

GridQuery ContractStore::ListQuery(const ContractListFilter& f) const {
  // The columns the lists show: a contract row has over forty.
  GridQuery q(QStringLiteral(
      "select c.ID, c.BillID, c.TrueContractNo, c.RecDate, c.ClientID, c.SalerID, c.PubStart, "
      "c.PubEnd, c.PubContent, c.PubContentFJName, c.Total, c.FinStu, c.CheckStu, e.Name as "
      "SalerName, b.Name as ClientName from TContract c left join TEmployee e on e.ID = "
      "c.SalerID left join TBuy b on b.ID = c.ClientID where c.BillType = 0"));
  // The select ends in an open where clause, so each filter can simply add " and ...". The order
  // by has to come after the last of them.
  AddListFilters(&q, f);
  return q.Add(QStringLiteral(" order by c.BillID desc"));
}

void ContractStore::AddListFilters(GridQuery* q, const ContractListFilter& f) {
  // The period counts only when both ends are valid; a single date filters nothing.
  if (f.signedFrom.isValid() && f.signedTo.isValid())
    q->Add(QStringLiteral(" and ") +
           Sql::DateRange(QStringLiteral("c.RecDate"), f.signedFrom, f.signedTo));
  // The column name becomes part of the SQL and comes from the literals below, while the typed
  // text is passed separately as a value. Text is not trimmed, so a filter of spaces alone still
  // narrows the list.
  const auto like = [q](const char* column, const QString& typed) {
    if (!typed.isEmpty())
      q->Add(QStringLiteral(" and %1").arg(QLatin1String(column)) + Sql::LikeClause(),
             {Sql::LikeContains(typed)});
  };
  like("e.Name", f.salesperson);
  like("c.BillID", f.billId);
  like("b.Name", f.client);
  like("c.TrueContractNo", f.approvalNo);
}

// Each return before the commit leaves the transaction uncommitted, so a failure halfway through
// the deletes does not pass for a finished deletion. The files are touched only after that point.
ContractStore::DeleteOutcome ContractStore::Delete(int id, QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return DeleteOutcome::Failed;
  }
  QSqlQuery row(db_.Connection());
  if (!RunQuery(row, QStringLiteral("select BillID, BillType, FinStu from TContract where ID = ?"),
                {id}, error))
    return DeleteOutcome::Failed;
  if (!row.next()) return DeleteOutcome::Gone;
  // The type is tested before the finished flag, so a finished production order reports
  // NotSalesContract rather than Finished.
  if (row.value(1).toInt() != ContractHeader::kSalesContract)
    return DeleteOutcome::NotSalesContract;
  if (row.value(2).toInt() == 1) return DeleteOutcome::Finished;
  const QString billId = row.value(0).toString();

  // The file names must be collected now, because the rows that hold them are deleted below.
  QStringList attachments, photos;
  if (!StoredNames(db_, QStringLiteral("select FileName from TContractFJ where MainID = ?"), {id},
                   &attachments, error))
    return DeleteOutcome::Failed;
  // Receipts and picture changes point at the contract by its number only;
  // an empty number would match every row that lost its contract.
  const bool numbered = !billId.trimmed().isEmpty();
  // A photo row may carry the bill number itself or only point at a change record that does. Both
  // routes are searched, which is why the number is bound twice.
  if (numbered &&
      !StoredNames(db_,
                   QStringLiteral("select FileName from TChgRecPic where MainBillID = ? or "
                                  "MainID in (select ID from TChgRec where MainBillID = ?)"),
                   {billId, billId}, &photos, error))
    return DeleteOutcome::Failed;

  // Children before their parents: photo rows go while their change records
  // still tell which they are.
  const std::vector<const char*> byId = {"delete from TContractDetail where MainID = ?",
                                         "delete from TContractDetailSK where MainID = ?",
                                         "delete from TContractFJ where MainID = ?"};
  const std::vector<const char*> byNumber = {
      "delete from TContractHK where MainBillID = ?",
      "delete from TChgRecPic where MainBillID = ? or MainID in (select ID from TChgRec where "
      "MainBillID = ?)",
      "delete from TChgRec where MainBillID = ?"};
  for (const char* sql : byId)
    if (!db_.Execute(QLatin1String(sql), {id}, error)) return DeleteOutcome::Failed;
  if (numbered) {
    for (const char* sql : byNumber) {
      // The statement on TChgRecPic has two placeholders and needs the number twice; the other two
      // statements have one each.
      const QVariantList keys =
          QLatin1String(sql).count(u'?') == 2 ? QVariantList{billId, billId} : QVariantList{billId};
      if (!db_.Execute(QLatin1String(sql), keys, error)) return DeleteOutcome::Failed;
    }
  }
  if (!DeleteRows(db_, QStringLiteral("TContract"), QStringLiteral("ID"), id, error))
    return DeleteOutcome::Failed;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return DeleteOutcome::Failed;
  }
  // Removing a file cannot be rolled back, so it waits for the commit. A name that is not a bare
  // file name gives an empty path and is skipped, and the outcome stays Deleted whether or not a
  // file could be removed.
  for (const QString& name : attachments)
    if (const QString path = AttachmentPath(db_.AppDir(), name); !path.isEmpty())
      QFile::remove(path);
  for (const QString& name : photos)
    if (const QString path = PhotoPath(db_.AppDir(), name); !path.isEmpty()) QFile::remove(path);
  return DeleteOutcome::Deleted;
}

// Read, the check at the start of Save and the new stamp at its end all use this one definition,
// so their stamps cover the same data. A column that other windows write on their own belongs in
// the last list; otherwise their change would make an open editor's save fail.
const RecordRows& ContractStore::StampRows() {
  // Receipts finish a contract, the up-picture reminder marks it, the costs
  // window keeps its costs in the row and a billboard's new name reaches its
  // lines: an edit writes none of them (a line it changes takes the name the
  // editor shows).
  static const RecordRows rows{
      QStringLiteral("TContract"),
      QStringLiteral("ID"),
      {{QStringLiteral("TContractDetail"), QStringLiteral("MainID")},
       {QStringLiteral("TContractDetailSK"), QStringLiteral("MainID")},
       {QStringLiteral("TContractFJ"), QStringLiteral("MainID")}},
      {QStringLiteral("FinStu"), QStringLiteral("SHHintBZ"), QStringLiteral("CBGGZJ"),
       QStringLiteral("CBHMZZ"), QStringLiteral("CBYWF"), QStringLiteral("CBYJJT"),
       QStringLiteral("CBJTF"), QStringLiteral("CBSK"), QStringLiteral("CBOther"),
       QStringLiteral("CBTotal"), QStringLiteral("CBDesp"), QStringLiteral("ML"),
       QStringLiteral("GGPNameNew")}};
  return rows;
}

ReadResult ContractStore::Read(int id, ContractHeader* header) const {
  QString error;
  // The stamp is taken before the header is read. If another user saves in between, the stamp is
  // older than the data and the later save is refused; in the reverse order, old data would carry
  // a fresh stamp and overwrite the other user's change.
  const RecordStamp stamp = RecordStamp::Take(db_, StampRows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  const ReadResult result = ReadHeader(db_, QStringLiteral("where c.ID = ?"), id, header);
  if (result == ReadResult::Found) header->stamp = stamp;
  return result;
}

std::vector<Occupancy::BoardDemand> ContractStore::Demands(const std::vector<ContractLine>& lines,
                                                           QStringList* codes) {
  std::vector<Occupancy::BoardDemand> demands;
  for (const ContractLine& l : lines) {
    // A line with 0 or a negative count still takes one sub-position. Lines for board 7 taking 2,
    // board 9 taking 0 and board 7 taking 1 give the demands {7, 3} and {9, 1}.
    const int take = std::max(1, l.subPositions);
    auto same = std::find_if(demands.begin(), demands.end(),
                             [&](const auto& d) { return d.billboardId == l.billboardId; });
    if (same != demands.end()) {
      same->wantedSonPos += take;
      continue;
    }
    demands.push_back({l.billboardId, take});
    // Added only together with a new demand, so codes[i] belongs to demands[i]; Save relies on
    // that. The list must be empty when passed in, as it is not cleared here.
    if (codes) *codes << l.code;
  }
  return demands;
}

ReadResult ContractStore::ReadByBillId(const QString& billId, ContractHeader* header) const {
  // Unlike Read, this takes no stamp, so a header meant for editing and saving has to come from
  // Read.
  return ReadHeader(
      db_, QStringLiteral("where c.BillID = ? and c.BillType = 0 order by c.ID") + Sql::Limit(1),
      billId, header);
}

bool ContractStore::ReadLines(int contractId, std::vector<ContractLine>* lines,
                              QString* error) const {
  // Cleared before the query, so after a failed read the list is empty and does not hold another
  // contract's lines.
  lines->clear();
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select d.*, g.Size as BoardSize, g.DPosition as BoardPosition, "
                               "g.DRoute as BoardRoute from TContractDetail d "
                               "left join TGGP g on g.ID = d.GGPID where d.MainID = ? "
                               "order by d.ID"),
                {contractId}, error))
    return false;
  while (q.next()) {
    ContractLine l;
    l.id = Whole(q, "ID");
    l.billboardId = Whole(q, "GGPID");
    l.code = Text(q, "GGPCode");
    l.address = Text(q, "GGPName");
    l.name = Text(q, "GGPNameNew");
    l.type = Text(q, "GGPType");
    l.style = Text(q, "GGPStyle");
    l.areaClass = Text(q, "AreaClass");
    l.unit = Whole(q, "Unit");
    l.listPrice = Number(q, "SouPrice");
    const QVariant ratio = q.value(QStringLiteral("PriceZK"));
    l.ratio = ratio.isNull() ? 1.0 : ratio.toDouble();
    l.price = Number(q, "Price");
    l.quantity = Number(q, "Qty");
    // Null counts as one sub-position, matching the default of ContractLine.
    const QVariant subPositions = q.value(QStringLiteral("UseSonPos"));
    l.subPositions = subPositions.isNull() ? 1 : subPositions.toInt();
    l.publishFee = Number(q, "PubCust");
    l.makeFee = Whole(q, "MakeCust");
    l.total = Number(q, "Total");
    l.gift = Whole(q, "IsZS") != 0;
    l.size = Text(q, "BoardSize");
    l.position = Text(q, "BoardPosition");
    l.route = Text(q, "BoardRoute");
    lines->push_back(std::move(l));
  }
  return true;
}

bool ContractStore::ReadSchedule(int contractId, std::vector<ScheduleItem>* items,
                                 QString* error) const {
  items->clear();
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select ID, SKDesp, SKDate, SKTotal, DealStu from "
                               "TContractDetailSK where MainID = ? order by SKDate, ID"),
                {contractId}, error))
    return false;
  // The values are read by position, so these indexes must follow the column order of the select
  // above. Items of the same date come in ID order.
  while (q.next()) {
    ScheduleItem s;
    s.id = q.value(0).toInt();
    s.desp = q.value(1).toString();
    s.date = q.value(2).toDouble();
    s.amount = q.value(3).toDouble();
    s.collected = q.value(4).toInt();
    items->push_back(std::move(s));
  }
  return true;
}

bool ContractStore::WriteSchedule(int contractId, const QString& billId,
                                  std::vector<ScheduleItem>* schedule, const QList<int>& removed,
                                  QString* error) {
  if (!DeleteOwnRows(db_, "TContractDetailSK", removed, contractId, error)) return false;
  // These pointers lead into *schedule, which must not grow or shrink until the new IDs have been
  // written back through them.
  std::vector<ScheduleItem*> added;
  std::vector<ColumnValues> addedRows;
  for (ScheduleItem& s : *schedule) {
    // An ID of 0 or below marks a new item, whatever its changed flag says. A stored item without
    // the flag is skipped here and gets only the bill number from the closing update.
    if (s.id <= 0) {
      added.push_back(&s);
      addedRows.push_back(ScheduleColumns(s, contractId, billId));
    } else if (s.changed) {
      if (!UpdateRow(db_, QStringLiteral("TContractDetailSK"), s.id,
                     ScheduleColumns(s, contractId, billId), error))
        return false;
    }
  }
  std::vector<int> ids;
  if (!InsertRows(db_, QStringLiteral("TContractDetailSK"), addedRows, &ids, error)) return false;
  // ids[i] belongs to addedRows[i], which was built from added[i], so each item receives the ID of
  // its own row.
  for (size_t i = 0; i < added.size(); ++i) added[i]->id = ids[i];
  // Every agreed instalment carries the record's number.
  return db_.Execute(QStringLiteral("update TContractDetailSK set BillID = ? where MainID = ?"),
                     {billId, contractId}, error);
}

bool ContractStore::ReadAttachments(int contractId, std::vector<ContractAttachment>* attachments,
                                    QString* error) const {
  attachments->clear();
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select ID, FJName, ExdNAME, FileName from TContractFJ "
                               "where MainID = ? order by ID"),
                {contractId}, error))
    return false;
  while (q.next())
    attachments->push_back(ContractAttachment{q.value(0).toInt(), q.value(1).toString(),
                                              q.value(2).toString(), q.value(3).toString()});
  return true;
}

bool ContractStore::ReadRow(int id, QSqlRecord* row, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select * from TContract where ID = ?"), {id}, error))
    return false;
  // A contract that does not exist counts as an error here, unlike in Read, which has NotFound for
  // it. *row is left alone on failure.
  if (!q.next()) {
    if (error) *error = QStringLiteral("no such contract");
    return false;
  }
  *row = q.record();
  return true;
}

QStringList ContractStore::Suggestions(Suggestion which) const {
  const char* column = which == Suggestion::StoragePlace ? "StoreAdd"
                       : which == Suggestion::Region     ? "COrdArea"
                                                         : "COrdTrade";
  QStringList values;
  // arg puts the same column name in all three places of %1. Null values drop out as well, since
  // comparing a null trim with '' is not true. There is no condition on BillType, so texts from
  // production orders are suggested too.
  db_.AppendColumnTexts(QStringLiteral("select distinct %1 from TContract where trim(%1) <> '' "
                                       "order by %1")
                            .arg(QLatin1String(column)),
                        values, true);
  return values;
}

std::optional<int> ContractStore::LatestContractOfBoard(int billboardId, bool* ok) const {
  QSqlQuery q(db_.Connection());
  const bool read = RunQuery(
      q,
      QStringLiteral("select MainID from TContractDetail where GGPID = ? order by ID desc") +
          Sql::Limit(1),
      {billboardId});
  // Set before either return, so a nullopt with *ok true means the billboard has no line, and with
  // *ok false that the read failed.
  if (ok) *ok = read;
  if (!read || !q.next()) return std::nullopt;
  return q.value(0).toInt();
}

bool ContractStore::ReservedBoards(int clientId, QList<int>* billboardIds, QString* error) const {
  billboardIds->clear();
  QSqlQuery q(db_.Connection());
  // In TPreHoldDetail MainID holds the client's ID, not a contract's as in the contract's own
  // child tables.
  if (!RunQuery(q, QStringLiteral("select GGPID from TPreHoldDetail where MainID = ? order by ID"),
                {clientId}, error))
    return false;
  while (q.next()) {
    const int id = q.value(0).toInt();
    // A billboard reserved more than once keeps its first place: rows 5, 3, 5 give 5, 3.
    if (!billboardIds->contains(id)) billboardIds->append(id);
  }
  return true;
}

ContractStore::SaveResult ContractStore::Save(ContractContent* content,
                                              const QString& billTemplate) {
  SaveResult result;
  // IDs, the bill number and the flags are set on this copy during the save. *content is replaced
  // only after the commit, so an early return leaves the editor's data as it was, new rows still
  // marked as new.
  ContractContent c = *content;
  ContractHeader& h = c.header;
  const bool isNew = h.id < 0;
  // Helpers write their message straight into the result. ok stays false until the end, so each
  // early return reports a failure.
  QString* error = &result.error;

  Transaction t(db_);
  if (!t.Started()) {
    *error = db_.Connection().lastError().text();
    return result;
  }
  // Runs inside the transaction and before the first write, so a contract that someone else
  // changed or deleted is refused untouched.
  if (!isNew && !CheckUnchanged(db_, StampRows(), h.id, h.stamp, error)) return result;

  // Checked again here, where no other save can book between the check and
  // the write: another seat may have taken the last sub-position since the
  // editor asked.
  if (!c.overbookingAccepted && Dates::IsSet(h.pubStart) && Dates::IsSet(h.pubEnd)) {
    // Reached only when both publication dates are set; without a full period there is nothing to
    // compare bookings over.
    QStringList codes;
    const std::vector<Occupancy::BoardDemand> demands = Demands(c.lines, &codes);
    const Occupancy::ConflictReport report =
        Occupancy::CheckUseAll(db_.Connection(), Dates::ToDate(h.pubStart), Dates::ToDate(h.pubEnd),
                               std::max(0, h.id), demands, true);
    if (!report.ok) {
      *error = report.error;
      return result;
    }
    for (size_t i = 0; i < demands.size(); ++i) {
      const Occupancy::ConflictResult& r = report.boards[i];
      // Acceptance is given per pair of billboard and other contract. Having accepted contract 12
      // on board 5 covers neither contract 15 on board 5 nor contract 12 on board 8. One booking
      // not accepted is enough to report the board, and the report then lists all its conflicts,
      // accepted ones included.
      const bool news = std::any_of(r.conflicts.begin(), r.conflicts.end(), [&](const auto& b) {
        return !c.acceptedConflicts.count({demands[i].billboardId, b.contractId});
      });
      if (news) result.conflicts.push_back({demands[i].billboardId, codes[int(i)], r});
    }
    // Nothing has been written yet. This failure is told by the conflicts list and sets no message
    // of its own, so callers must look at the list as well as at error.
    if (!result.conflicts.empty()) return result;
  }

  // The number is settled here, where no other save can take it between the
  // look and the write: a new contract keeps the number it proposed unless
  // another contract holds it by now; a stored contract keeps its number
  // (receipts and picture changes point at it) unless it has none.
  if ((isNew || h.billId.trimmed().isEmpty()) && !HoldNumbering(db_, error)) return result;
  // The contract's own row is excluded; a new contract's -1 excludes none. Without a condition on
  // BillType, a number held by a production order counts as taken too.
  QSqlQuery taken(db_.Connection());
  if (!RunQuery(
          taken,
          QStringLiteral("select 1 from TContract where BillID = ? and ID <> ?") + Sql::Limit(1),
          {h.billId, h.id}, error))
    return result;
  // A blank number is replaced in any case, a taken one only for a new contract. A stored contract
  // keeps its number even if another row has the same one.
  if (h.billId.trimmed().isEmpty() || (isNew && taken.next())) {
    const QString next = NextContractBillID(db_, billTemplate, Dates::CurrentDate());
    if (next.isEmpty()) {
      *error = QStringLiteral("单号生成过程中，发生数据读取错误！");
      return result;
    }
    // Lets the caller tell the user that the number differs from the one shown before;
    // previousBillId may be blank.
    result.renumbered = true;
    result.previousBillId = h.billId;
    h.billId = next;
  }

  // The header goes first because InsertRow sets h.id, which the lines, schedule and attachments
  // need as their MainID.
  if (isNew) {
    if (!InsertRow(db_, QStringLiteral("TContract"), HeaderColumns(h, true), &h.id, error))
      return result;
  } else if (!UpdateRow(db_, QStringLiteral("TContract"), h.id, HeaderColumns(h, false), error)) {
    return result;
  }

  if (!DeleteOwnRows(db_, "TContractDetail", c.removedLines, h.id, error)) return result;
  std::vector<ContractLine*> added;
  std::vector<ColumnValues> addedRows;
  // Stored lines without the changed flag are not written, so a billboard name that reached them
  // from elsewhere since the read is kept.
  for (ContractLine& l : c.lines) {
    if (l.id <= 0) {
      // The pointers lead into c.lines, which must keep its size until the IDs are assigned below.
      // New lines are inserted in their order on the contract, since ReadLines sorts by ID.
      added.push_back(&l);
      addedRows.push_back(LineColumns(l, h.id));
    } else if (l.changed) {
      if (!UpdateRow(db_, QStringLiteral("TContractDetail"), l.id, LineColumns(l, h.id), error))
        return result;
    }
  }
  std::vector<int> addedIds;
  if (!InsertRows(db_, QStringLiteral("TContractDetail"), addedRows, &addedIds, error))
    return result;
  for (size_t i = 0; i < added.size(); ++i) added[i]->id = addedIds[i];

  // Must come after the number is settled, because it writes h.billId into the contract's schedule
  // rows.
  if (!WriteSchedule(h.id, h.billId, &c.schedule, c.removedSchedule, error)) return result;

  if (!DeleteOwnRows(db_, "TContractFJ", c.removedAttachments, h.id, error)) return result;
  // Attachment rows are only added or removed; one that is already stored is not updated. No file
  // on disk is touched by a save.
  for (ContractAttachment& a : c.attachments)
    if (a.id <= 0 &&
        !InsertRow(db_, QStringLiteral("TContractFJ"), AttachmentColumns(a, h.id), &a.id, error))
      return result;

  // The reservation update that follows picks its billboards from TContractDetail, so both line
  // deletes and line inserts have to be done by now: a removed billboard no longer settles its
  // reservation, an added one does.
  if (!ClientStore(db_).MakeFormal(h.clientId, error)) return result;
  // Only the reservations this contract settles: this client's, for the
  // billboards now on the contract.
  if (!db_.Execute(QStringLiteral("update TPreHoldDetail set DealStu = 1 where MainID = ? and "
                                  "DealStu = 0 and GGPID in (select GGPID from TContractDetail "
                                  "where MainID = ?)"),
                   {h.clientId, h.id}, error))
    return result;

  // A changed total can finish a contract or reopen it.
  if (!isNew && !RecomputeFinished(db_, h.billId, error)) return result;

  // Taken after the last write and before the commit, so it describes exactly what this save
  // stored. Taken after the commit, it could already include another user's change and hide it
  // from the next check.
  const RecordStamp saved = RecordStamp::Take(db_, StampRows(), h.id, error);
  if (!saved.IsSet()) return result;
  if (!t.Commit()) {
    *error = db_.Connection().lastError().text();
    return result;
  }
  // From here on the copy is brought in line with the database: new stamp, no changed flags, no
  // pending removals. Saving the same content again then passes the stamp check and does not
  // repeat the row updates and deletes.
  h.stamp = saved;
  for (ContractLine& l : c.lines) l.changed = false;
  for (ScheduleItem& s : c.schedule) s.changed = false;
  c.removedLines.clear();
  c.removedSchedule.clear();
  c.removedAttachments.clear();
  *content = std::move(c);
  result.ok = true;
  return result;
}

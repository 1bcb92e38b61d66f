/*
 * Reads and writes production orders, their items and the items' stage flags through SQL on
 * TContract and TWXDetail, leaving the collection schedule to ContractStore. Save, ApplyStage and
 * Undo each run in one Transaction and check the stored rows inside it before they write. An order
 * is read with a RecordStamp, which Save compares with the database so that it does not overwrite
 * a change made since. Stage commands take their rules from ProductionStages: its SQL conditions
 * choose the items, and WriteOf supplies the columns to set. Long ID lists are split into chunks,
 * one statement each.
 */
#include "production/ProductionStore.h"

#include <QDir>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "common/text/BillNumbers.h"
#include "common/ui/UiRoutines.h"
#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RecordStamp.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"
#include "sales/ContractStore.h"

namespace {

constexpr int kProductionOrder = ContractHeader::kProductionOrder;

// IDs go to the engine as bound values, a bounded number per statement.
constexpr int kIdsPerStatement = 500;

// Starts from a string of commas and puts a question mark at every even position: a count of 3
// gives 5 characters, "?,?,?". The count must be at least 1, which holds for the chunks from
// Chunks.
QString Placeholders(qsizetype count) {
  QString out(count * 2 - 1, u',');
  for (qsizetype i = 0; i < count; ++i) out[i * 2] = u'?';
  return out;
}

// 1200 IDs give chunks of 500, 500 and 200. An empty list gives no chunk, so callers looping over
// the result run no statement instead of an "in ()" with nothing inside.
std::vector<QList<int>> Chunks(const QList<int>& ids) {
  std::vector<QList<int>> out;
  for (qsizetype i = 0; i < ids.size(); i += kIdsPerStatement)
    out.push_back(ids.mid(i, kIdsPerStatement));
  return out;
}

QVariantList Values(const QList<int>& ids) {
  QVariantList out;
  out.reserve(ids.size());
  for (const int id : ids) out << id;
  return out;
}

QString Text(const QSqlQuery& q, const char* field) {
  return q.value(QString::fromLatin1(field)).toString();
}
double Number(const QSqlQuery& q, const char* field) {
  return q.value(QString::fromLatin1(field)).toDouble();
}
int Whole(const QSqlQuery& q, const char* field) {
  return q.value(QString::fromLatin1(field)).toInt();
}

// The same columns serve insert and update. TotalDX is derived from the total here, so the amount
// in words changes together with the figure.
ColumnValues HeaderColumns(const ProductionOrderHeader& h, bool isNew) {
  ColumnValues v;
  v.SetText(QStringLiteral("BillID"), h.billId)
      .Set(QStringLiteral("BillType"), kProductionOrder)
      .Set(QStringLiteral("ClientID"), h.clientId)
      .Set(QStringLiteral("RecDate"), h.orderedAt)
      .SetText(QStringLiteral("ContractNo"), h.contractNo)
      .Set(QStringLiteral("SalerID"), h.handlerId)
      .Set(QStringLiteral("FinDate"), h.deliveryAt)
      .Set(QStringLiteral("PreTotal"), h.receivable)
      .Set(QStringLiteral("ZK"), h.discount)
      .Set(QStringLiteral("Total"), h.total)
      .SetText(QStringLiteral("TotalDX"), AmountInCapitalsFixed(h.total))
      .SetText(QStringLiteral("FinDesp"), h.deliveryNotes)
      .SetText(QStringLiteral("SetupDesp"), h.installNotes)
      .SetText(QStringLiteral("Desp"), h.remarks)
      .Set(QStringLiteral("FinStu"), 0)
      .Set(QStringLiteral("CheckStu"), h.settlement);
  // GZStu is only ever raised here. For an order that is not settled the column is left out, so a
  // stored value survives the save.
  if (h.settlement == ProductionOrderHeader::kSettled) v.Set(QStringLiteral("GZStu"), 1);
  // An update leaves WasteStu out, so saving an order from the editor does not change whether it
  // is discarded; SetDiscarded does that.
  if (isNew) v.Set(QStringLiteral("WasteStu"), 0);
  return v;
}

// A new item gets 0 in all of these. The zeros matter because a null flag matches neither "= 0"
// nor "not (... = 1)", so such an item would be missing from the state lists and passed over by
// the stage commands.
const char* const kStageFlags[] = {"SJSLStu",   "SJStu",   "GKYZSLStu", "GKYZStu", "WJGSLStu",
                                   "JGSLStu",   "JGStu",   "HQZZSLStu", "HQZZStu", "SHRKStu",
                                   "SHAZSLStu", "SHAZStu", "LYCKStu"};

// The order's ID and number are each written to two columns, so the header must have its final ID
// and number before any item is built. Stage flags are written for new items only; updating an
// edited item must not set back a stage reached in the meantime.
ColumnValues ItemColumns(const ProductionItem& i, const ProductionOrderHeader& h, bool isNew) {
  ColumnValues v;
  v.Set(QStringLiteral("ZZMainID"), h.id)
      .SetText(QStringLiteral("SBillID"), h.billId)
      .Set(QStringLiteral("MainID"), h.id)
      .SetText(QStringLiteral("BillID"), h.billId)
      .SetText(QStringLiteral("ItemTypeCode"), i.typeCode)
      .SetText(QStringLiteral("ItemTypeName"), i.typeName)
      .SetText(QStringLiteral("ItemQuality"), i.material)
      .SetText(QStringLiteral("ItemStyle"), i.format)
      .SetText(QStringLiteral("FinGoods"), i.content)
      .SetText(QStringLiteral("MakeRequest"), i.requirement)
      .Set(QStringLiteral("Unit"), i.unit)
      .Set(QStringLiteral("Width"), i.width)
      .Set(QStringLiteral("Height"), i.height)
      .Set(QStringLiteral("Qty"), i.quantity)
      .Set(QStringLiteral("QtyJ"), i.pieces)
      .Set(QStringLiteral("Price"), i.price)
      .Set(QStringLiteral("Total"), i.amount)
      .Set(QStringLiteral("TrueTotal"), i.charged);
  if (isNew)
    for (const char* flag : kStageFlags) v.Set(QString::fromLatin1(flag), 0);
  return v;
}

// Needs a query standing on a row that selects all the TWXDetail columns named here. A null, or a
// column absent from the select, reads as 0 and would look like a stage not reached.
ItemFlags FlagsFrom(const QSqlQuery& q) {
  ItemFlags f;
  f.id = Whole(q, "ID");
  f.designAccepted = Whole(q, "SJSLStu");
  f.designDone = Whole(q, "SJStu");
  f.verifyAccepted = Whole(q, "GKYZSLStu");
  f.verified = Whole(q, "GKYZStu");
  f.outsideOrdered = Whole(q, "WJGSLStu");
  f.processAccepted = Whole(q, "JGSLStu");
  f.processed = Whole(q, "JGStu");
  f.postAccepted = Whole(q, "HQZZSLStu");
  f.postDone = Whole(q, "HQZZStu");
  f.received = Whole(q, "SHRKStu");
  f.installAccepted = Whole(q, "SHAZSLStu");
  f.installed = Whole(q, "SHAZStu");
  f.designerId = Whole(q, "SJRID");
  f.processorId = Whole(q, "JGRID");
  f.postId = Whole(q, "HQZZRID");
  f.installerId = Whole(q, "SHAZRID");
  return f;
}

// The columns a stage command writes, with the bound values they take.
struct StageWrite {
  // The question marks in set and the entries of values must agree in number and order. ApplyStage
  // puts the item IDs after them.
  QString set;
  QVariantList values;
};

// The switch only says what to write; which items qualify is settled before by SkipCondition.
// Commands that assign a person or supplier bind that ID and the agreed date, the others bind
// nothing.
StageWrite WriteOf(ProductionStages::Command c, const ProductionStore::StageValues& v) {
  using C = ProductionStages::Command;
  // A completion keeps an agreed date and dates itself only when none was set.
  const auto doneDate = [](const char* column) {
    // The same column holds first the agreed date and then the date of completion. A stored 45000
    // stays 45000, while 0, null or anything up to 100 becomes the current time. %1 occurs three
    // times and one argument fills them all.
    return QStringLiteral("%1 = iif(ifnull(%1, 0) > 100, %1, %2)")
        .arg(QLatin1String(column), Sql::NowFn());
  };
  switch (c) {
    case C::DesignAssign:
      return {QStringLiteral("SJRID = ?, SJSLStu = 1, SJYDDate = ?"), {v.personId, v.date}};
    case C::DesignDone:
      return {QStringLiteral("SJStu = 1, ") + doneDate("SJYDDate"), {}};
    case C::VerifyAccept:
      return {QStringLiteral("GKYZSLStu = 1"), {}};
    case C::VerifyDone:
      return {QStringLiteral("GKYZStu = 1"), {}};
    case C::OutsideOrder:
      // The agreed day without its time, as the order was always dated.
      return {QStringLiteral("WJGSLStu = 1, ProvID = ?, WJGFinDate = ?"),
              {v.supplierId, Dates::FromDate(Dates::ToDate(v.date))}};
    case C::ProcessAssign:
      return {QStringLiteral("JGRID = ?, JGSLStu = 1, JGYDDate = ?"), {v.personId, v.date}};
    case C::ProcessDone:
      return {QStringLiteral("JGStu = 1, ") + doneDate("JGYDDate"), {}};
    case C::PostAssign:
      return {QStringLiteral("HQZZRID = ?, HQZZSLStu = 1, HQZZDate = ?"), {v.personId, v.date}};
    case C::PostDone:
      return {QStringLiteral("HQZZStu = 1, ") + doneDate("HQZZDate"), {}};
    case C::Receive:
      return {QStringLiteral("SHRKStu = 1, ") + doneDate("SHRKDate"), {}};
    case C::InstallAssign:
      return {QStringLiteral("SHAZRID = ?, SHAZSLStu = 1, SHFinDate = ?"), {v.personId, v.date}};
    // Raises the same flag as InstallAssign but leaves the installer and the agreed date as they
    // are.
    case C::InstallOut:
      return {QStringLiteral("SHAZSLStu = 1"), {}};
    case C::InstallDone:
      // Installed goods were received, though nobody booked them in.
      return {QStringLiteral("SHAZStu = 1, SHRKDate = iif(ifnull(SHRKRID, 0) < 1 and "
                             "ifnull(SHRKDate, 0) <= 100, %1, SHRKDate)")
                  .arg(Sql::NowFn()),
              {}};
  }
  return {};
}

// The left joins keep an item in the list even when it has no client, supplier or assigned person.
// TEmployee is joined five times, once for the order's handler and once for each of the four stage
// persons. Picked is a constant 0 and no stored column. "where 1=1" lets ItemListQuery append
// every filter with " and ".
const char* const kItemSelect =
    "select 0 as Picked, w.ID, w.ZZMainID, c.BillID as OrderBillID, c.RecDate, c.ClientID, "
    "b.Name as ClientName, e.Name as SalerName, w.ItemTypeName, w.ItemQuality, w.ItemStyle, "
    "w.FinGoods, w.MakeRequest, w.Qty, w.Unit, w.SJSLStu, sj.Name as SJRName, w.SJYDDate, "
    "w.SJStu, w.GKYZSLStu, w.GKYZStu, w.WJGSLStu, p.ClientName as ProvName, w.WJGFinDate, "
    "w.JGSLStu, jg.Name as JGRName, w.JGYDDate, w.JGStu, w.HQZZSLStu, hq.Name as HQZZRName, "
    "w.HQZZDate, w.HQZZStu, w.SHRKStu, w.SHRKDate, w.SHAZSLStu, sa.Name as SHAZRName, "
    "w.SHFinDate, w.SHAZStu from TWXDetail w "
    "left join TContract c on c.ID = w.ZZMainID "
    "left join TBuy b on b.ID = c.ClientID "
    "left join TEmployee e on e.ID = c.SalerID "
    "left join TProvider p on p.ID = w.ProvID "
    "left join TEmployee sj on sj.ID = w.SJRID "
    "left join TEmployee jg on jg.ID = w.JGRID "
    "left join TEmployee hq on hq.ID = w.HQZZRID "
    "left join TEmployee sa on sa.ID = w.SHAZRID "
    "where 1=1";

}  // namespace

// ---------------------------------------------------------------- orders

GridQuery ProductionStore::OrderListQuery(const ProductionOrderFilter& f) const {
  // TContract holds other kinds of bills too, so the type is fixed in the base query and holds
  // whatever filters follow.
  GridQuery q(QStringLiteral(
      "select c.ID, c.BillID, c.RecDate, c.FinDate, c.Total, c.FinDesp, c.SetupDesp, c.CheckStu, "
      "c.WasteStu, c.Desp, c.ContractNo, c.ClientID, e.Name as SalerName, b.Name as ClientName "
      "from TContract c left join TEmployee e on e.ID = c.SalerID "
      "left join TBuy b on b.ID = c.ClientID where c.BillType = 1"));
  // The period applies only when both ends are valid; with one end missing the list is not limited
  // by date.
  if (f.from.isValid() && f.to.isValid())
    q.Add(QStringLiteral(" and ") + Sql::DateRange(QStringLiteral("c.RecDate"), f.from, f.to));
  // A filter left empty adds no condition. This matters for the client, because b.Name is null for
  // an order without a client row and a pattern test would drop that order.
  const auto like = [&q](const char* column, const QString& typed) {
    if (!typed.isEmpty())
      q.Add(QStringLiteral(" and %1").arg(QLatin1String(column)) + Sql::LikeClause(),
            {Sql::LikeContains(typed)});
  };
  like("c.BillID", f.billId);
  like("b.Name", f.client);
  like("c.ContractNo", f.contractNo);
  return q.Add(QStringLiteral(" order by c.BillID desc"));
}

const RecordRows& ProductionStore::Rows() {
  // Names the order row and its two child tables for the stamp, so that Read, the check in Save
  // and the new stamp after saving all cover the same rows. Built once and shared by all stores.
  static const RecordRows rows{QStringLiteral("TContract"),
                               QStringLiteral("ID"),
                               {{QStringLiteral("TWXDetail"), QStringLiteral("ZZMainID")},
                                {QStringLiteral("TContractDetailSK"), QStringLiteral("MainID")}}};
  return rows;
}

ReadResult ProductionStore::Read(int id, ProductionOrderHeader* header) const {
  QString error;
  // The stamp is taken before the row is read. If someone saves between the two steps, the stamp
  // is the older one and a later Save finds the difference; in the other order, the editor would
  // hold old values under a new stamp.
  const RecordStamp stamp = RecordStamp::Take(db_, Rows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select c.*, e.Name as SalerName, b.Name as ClientName from "
                               "TContract c left join TEmployee e on e.ID = c.SalerID left join "
                               "TBuy b on b.ID = c.ClientID where c.ID = ? and c.BillType = 1"),
                {id}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  ProductionOrderHeader& h = *header;
  // The caller's header is reset only once a row is there, so after ReadError or NotFound it still
  // holds what it held before.
  h = ProductionOrderHeader{};
  h.stamp = stamp;
  h.id = Whole(q, "ID");
  h.billId = Text(q, "BillID");
  // A null would read as 0, but the editor's mark for no client is -1. The handler needs no such
  // step, since 0 already means none chosen there.
  h.clientId = q.value(QStringLiteral("ClientID")).isNull() ? -1 : Whole(q, "ClientID");
  h.clientName = Text(q, "ClientName");
  h.handlerId = Whole(q, "SalerID");
  h.handlerName = Text(q, "SalerName");
  h.orderedAt = Number(q, "RecDate");
  h.deliveryAt = Number(q, "FinDate");
  h.contractNo = Text(q, "ContractNo");
  h.receivable = Number(q, "PreTotal");
  h.discount = Number(q, "ZK");
  h.total = Number(q, "Total");
  h.deliveryNotes = Text(q, "FinDesp");
  h.installNotes = Text(q, "SetupDesp");
  h.remarks = Text(q, "Desp");
  h.settlement = Whole(q, "CheckStu");
  h.discarded = Whole(q, "WasteStu");
  return ReadResult::Found;
}

// The list is cleared first, so after a failed query it is empty. Items come in the order of their
// IDs, which keeps their places the same from one reading to the next, and changed stays false
// until the editor sets it.
bool ProductionStore::ReadItems(int orderId, std::vector<ProductionItem>* items,
                                QString* error) const {
  items->clear();
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select * from TWXDetail where ZZMainID = ? order by ID"),
                {orderId}, error))
    return false;
  while (q.next()) {
    ProductionItem i;
    i.id = Whole(q, "ID");
    i.typeCode = Text(q, "ItemTypeCode");
    i.typeName = Text(q, "ItemTypeName");
    i.material = Text(q, "ItemQuality");
    i.format = Text(q, "ItemStyle");
    i.content = Text(q, "FinGoods");
    i.requirement = Text(q, "MakeRequest");
    i.unit = Whole(q, "Unit");
    i.width = Number(q, "Width");
    i.height = Number(q, "Height");
    i.quantity = Number(q, "Qty");
    i.pieces = Number(q, "QtyJ");
    i.price = Number(q, "Price");
    i.amount = Number(q, "Total");
    i.charged = Number(q, "TrueTotal");
    i.designAccepted = Whole(q, "SJSLStu");
    i.installed = Whole(q, "SHAZStu");
    items->push_back(std::move(i));
  }
  return true;
}

bool ProductionStore::ReadSchedule(int orderId, std::vector<ScheduleItem>* items) const {
  return ContractStore(db_).ReadSchedule(orderId, items);
}

QStringList ProductionStore::Suggestions(OrderSuggestion which) const {
  // Column names cannot be bound as values, so the name goes into the SQL text. It comes from a
  // fixed choice here, not from input.
  const char* column = which == OrderSuggestion::DeliveryNotes ? "FinDesp" : "SetupDesp";
  QStringList values;
  // There is no test on BillType, so texts entered on other bills in TContract are suggested as
  // well. The trim test drops nulls along with blanks.
  db_.AppendColumnTexts(QStringLiteral("select distinct %1 from TContract where trim(%1) <> '' "
                                       "order by %1")
                            .arg(QLatin1String(column)),
                        values, true);
  return values;
}

QStringList ProductionStore::Suggestions(ItemSuggestion which) const {
  // The type's column is the starting value, which is why its case below only breaks.
  const char* column = "ItemTypeName";
  switch (which) {
    case ItemSuggestion::Type:
      break;
    case ItemSuggestion::Material:
      column = "ItemQuality";
      break;
    case ItemSuggestion::Format:
      column = "ItemStyle";
      break;
    case ItemSuggestion::Content:
      column = "FinGoods";
      break;
    case ItemSuggestion::Requirement:
      column = "MakeRequest";
      break;
  }
  QStringList values;
  db_.AppendColumnTexts(QStringLiteral("select distinct %1 from TWXDetail where trim(%1) <> '' "
                                       "order by %1")
                            .arg(QLatin1String(column)),
                        values, true);
  return values;
}

std::optional<int> ProductionStore::BillTypeOf(int id, bool* ok) const {
  QSqlQuery q(db_.Connection());
  // Both a failed query and a missing order give nullopt; ok is what tells them apart. A stored
  // null type comes back as 0, not as nullopt.
  const bool read =
      RunQuery(q, QStringLiteral("select ifnull(BillType, 0) from TContract where ID = ?"), {id});
  if (ok) *ok = read;
  if (!read || !q.next()) return std::nullopt;
  return q.value(0).toInt();
}

// The order of steps counts: check the stamp, settle the number, write the header, then the items
// and schedule that need its ID and number, then take the new stamp and commit. Any step that
// fails returns before Commit with ok not set.
ProductionStore::SaveResult ProductionStore::Save(ProductionOrderContent* content) {
  SaveResult result;
  // All work is done on a copy. Inserts fill in IDs and the number may change, so after a failure
  // halfway the caller's content must still be as the user left it.
  ProductionOrderContent c = *content;
  ProductionOrderHeader& h = c.header;
  const bool isNew = h.id < 0;
  QString* error = &result.error;

  Transaction t(db_);
  if (!t.Started()) {
    *error = t.Error();
    return result;
  }
  // A new order has no stored row to compare with. The check runs inside the transaction, so it
  // belongs to the same unit of work as the writes below.
  if (!isNew && !CheckUnchanged(db_, Rows(), h.id, h.stamp, error)) return result;
  // The number is settled where no other save can take it between the look
  // and the write.
  if ((isNew || h.billId.trimmed().isEmpty()) && !HoldNumbering(db_, error)) return result;
  // The order's own row is excluded, so keeping its number does not count as a clash. A new order
  // has ID -1, which excludes nothing.
  QSqlQuery taken(db_.Connection());
  if (!RunQuery(
          taken,
          QStringLiteral("select 1 from TContract where BillID = ? and ID <> ?") + Sql::Limit(1),
          {h.billId, h.id}, error))
    return result;
  // A blank number is replaced on any order, a number already in use only on a new one. If a new
  // order was opened with a number that another user has saved since, it gets the next free one,
  // and previousBillId keeps the old one so that the caller can report the change.
  if (h.billId.trimmed().isEmpty() || (isNew && taken.next())) {
    const QString next = NextDailyBillID(db_, "TContract", u'P', Dates::CurrentDate());
    if (next.isEmpty()) {
      *error = QStringLiteral("单号生成过程中，发生数据读取错误！");
      return result;
    }
    result.renumbered = true;
    result.previousBillId = h.billId;
    h.billId = next;
  }

  if (isNew) {
    // h.id is handed over to receive the new row's ID; every step below uses it, starting with the
    // items' ZZMainID.
    if (!InsertRow(db_, QStringLiteral("TContract"), HeaderColumns(h, true), &h.id, error))
      return result;
  } else if (!UpdateRow(db_, QStringLiteral("TContract"), h.id, HeaderColumns(h, false), error)) {
    return result;
  }

  // The order's ID is part of the condition, so an ID that does not belong to this order deletes
  // nothing.
  for (const int id : c.removedItems)
    if (!db_.Execute(QStringLiteral("delete from TWXDetail where ID = ? and ZZMainID = ?"),
                     {id, h.id}, error))
      return result;
  // Items without a stored ID are inserted, those marked changed are updated, and the rest cost no
  // statement of their own. Of three items with IDs 0, 12 (changed) and 13, the first is inserted,
  // 12 is updated and 13 is left to the statement after the loop.
  for (ProductionItem& i : c.items) {
    if (i.id <= 0) {
      if (!InsertRow(db_, QStringLiteral("TWXDetail"), ItemColumns(i, h, true), &i.id, error))
        return result;
    } else if (i.changed) {
      if (!UpdateRow(db_, QStringLiteral("TWXDetail"), i.id, ItemColumns(i, h, false), error))
        return result;
    }
  }
  // Every item carries the order's ID and number, also those not edited.
  if (!db_.Execute(QStringLiteral("update TWXDetail set SBillID = ? where ZZMainID = ?"),
                   {h.billId, h.id}, error))
    return result;

  // Runs after the header is written, because the schedule rows need the order's final ID and
  // number.
  if (!ContractStore(db_).WriteSchedule(h.id, h.billId, &c.schedule, c.removedSchedule, error))
    return result;

  // Taken after the last write and before the commit, so it describes exactly what this save
  // leaves behind. With the old stamp, the next save from the same editor would take its own
  // changes for someone else's.
  const RecordStamp saved = RecordStamp::Take(db_, Rows(), h.id, error);
  if (!saved.IsSet()) return result;
  if (!t.Commit()) {
    *error = t.Error();
    return result;
  }
  // From here the save is committed and the copy is made to match the database. Clearing the marks
  // and the removal lists keeps a second save from repeating the updates and deletions, and the
  // new IDs keep it from inserting the same items again.
  h.stamp = saved;
  for (ProductionItem& i : c.items) i.changed = false;
  for (ScheduleItem& s : c.schedule) s.changed = false;
  c.removedItems.clear();
  c.removedSchedule.clear();
  *content = std::move(c);
  result.ok = true;
  return result;
}

// Writes this one column and leaves the order's items and their stages untouched, so restoring the
// order needs nothing else.
bool ProductionStore::SetDiscarded(int id, bool discarded, QString* error) {
  ColumnValues v;
  v.Set(QStringLiteral("WasteStu"), discarded ? 1 : 0);
  return UpdateRow(db_, QStringLiteral("TContract"), id, v, error);
}

// ---------------------------------------------------------------- items

GridQuery ProductionStore::ItemListQuery(const ProductionItemFilter& f) const {
  GridQuery q(QString::fromLatin1(kItemSelect));
  if (f.periodOn && f.from.isValid() && f.to.isValid())
    q.Add(QStringLiteral(" and c.BillType = 1 and ") +
          Sql::DateRange(QStringLiteral("c.RecDate"), f.from, f.to));
  const auto like = [&q](const char* column, const QString& typed) {
    if (!typed.isEmpty())
      q.Add(QStringLiteral(" and %1").arg(QLatin1String(column)) + Sql::LikeClause(),
            {Sql::LikeContains(typed)});
  };
  like("c.BillID", f.billId);
  // A chosen client is matched by ID and the typed name is then ignored; the name serves only
  // while no client is chosen.
  if (f.clientId > 0)
    q.Add(QStringLiteral(" and c.ClientID = ?"), {f.clientId});
  else
    like("b.Name", f.clientName);
  like("p.ClientName", f.supplier);
  // The state is a ready condition from ProductionStages. The parentheses keep one containing "or"
  // from loosening the other filters.
  if (!f.state.isEmpty()) q.Add(QStringLiteral(" and (") + f.state + u')');
  return q.Add(QStringLiteral(" order by w.ID desc"));
}

// A missing item is a failure with its own message, so flags is written only when true is
// returned.
bool ProductionStore::ReadFlags(int itemId, ItemFlags* flags, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select * from TWXDetail where ID = ?"), {itemId}, error))
    return false;
  if (!q.next()) {
    if (error) *error = QString::fromUtf8(kRecordGone);
    return false;
  }
  *flags = FlagsFrom(q);
  return true;
}

QString ProductionStore::ClientName(int clientId) const {
  return db_.ScalarText(QStringLiteral("select Name from TBuy where ID = ?"), {clientId});
}

// True means only that the query ran. For an item that does not exist or has no order, the client
// ID is 0 and the name is empty.
bool ProductionStore::ClientOfItem(int itemId, int* clientId, QString* clientName) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select c.ClientID, b.Name from TWXDetail w join TContract c on "
                               "c.ID = w.ZZMainID left join TBuy b on b.ID = c.ClientID where "
                               "w.ID = ?"),
                {itemId}))
    return false;
  *clientId = 0;
  clientName->clear();
  if (q.next()) {
    *clientId = q.value(0).toInt();
    *clientName = q.value(1).toString();
  }
  return true;
}

// Returns the given IDs whose rows exist and meet the condition; an empty condition tests
// existence alone. found is filled only after every chunk has been read, so a failure leaves it
// empty rather than partly filled.
bool ProductionStore::ItemsWhere(const QList<int>& itemIds, const QString& condition,
                                 QList<int>* found, QString* error) const {
  found->clear();
  QSet<int> matched;
  for (const QList<int>& chunk : Chunks(itemIds)) {
    QSqlQuery q(db_.Connection());
    if (!RunQuery(
            q,
            QStringLiteral("select w.ID from TWXDetail w where w.ID in (%1)%2")
                .arg(Placeholders(chunk.size()),
                     condition.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(condition)),
            Values(chunk), error))
      return false;
    while (q.next()) matched.insert(q.value(0).toInt());
  }
  // The result follows the caller's order and not the database's. remove succeeds once per ID,
  // which also drops repeats: 7, 3, 7 with both matching gives 7, 3.
  for (const int id : itemIds)
    if (matched.remove(id)) found->append(id);
  return true;
}

// A look ahead that changes nothing, for use before ApplyStage with the same command and
// bySelection. An empty list comes back both when no item qualifies and when the query fails, so
// the caller has to look at error as well.
QList<int> ProductionStore::Eligible(ProductionStages::Command command, const QList<int>& itemIds,
                                     bool bySelection, QString* error) const {
  const QString skip = ProductionStages::SkipCondition(command, bySelection);
  QList<int> found;
  ItemsWhere(itemIds, skip.isEmpty() ? QString() : QStringLiteral("not (%1)").arg(skip), &found,
             error);
  return found;
}

// Skipped items are no error. If none qualifies, no update runs and the result is ok with an empty
// changed list, so callers should go by changed to see what was done.
ProductionStore::StageResult ProductionStore::ApplyStage(ProductionStages::Command command,
                                                         const QList<int>& itemIds,
                                                         bool bySelection,
                                                         const StageValues& values) {
  StageResult result;
  Transaction t(db_);
  if (!t.Started()) {
    result.error = t.Error();
    return result;
  }
  // The condition is tested again here even if Eligible was asked before, because another user may
  // have moved an item on while the dialog was open.
  const QString skip = ProductionStages::SkipCondition(command, bySelection);
  QList<int> changed;
  if (!ItemsWhere(itemIds, skip.isEmpty() ? QString() : QStringLiteral("not (%1)").arg(skip),
                  &changed, &result.error))
    return result;
  const StageWrite write = WriteOf(command, values);
  // All chunks share the one transaction: when the second of three fails, the function returns
  // before Commit. The stage's values come first in the bound list because "set" stands before
  // "in" in the statement.
  for (const QList<int>& chunk : Chunks(changed))
    if (!db_.Execute(QStringLiteral("update TWXDetail set %1 where ID in (%2)")
                         .arg(write.set, Placeholders(chunk.size())),
                     write.values + Values(chunk), &result.error))
      return result;
  if (!t.Commit()) {
    result.error = t.Error();
    return result;
  }
  result.changed = changed;
  result.ok = true;
  return result;
}

// The flags are read from the database within the transaction and not taken from the caller, whose
// list may be out of date. Blocked fills blocking with the captions of the later stages that are
// set; Gone is reported by the outcome alone, without an error text.
ProductionStore::UndoOutcome ProductionStore::Undo(ProductionStages::UndoField field, int itemId,
                                                   QStringList* blocking, QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return UndoOutcome::Failed;
  }
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select * from TWXDetail where ID = ?"), {itemId}, error))
    return UndoOutcome::Failed;
  if (!q.next()) return UndoOutcome::Gone;
  *blocking = ProductionStages::BlockingStages(field, FlagsFrom(q));
  if (!blocking->isEmpty()) return UndoOutcome::Blocked;
  // Only the flag goes back to 0. The assigned person and the dates stay in the row, so the person
  // can be preset when the stage is arranged again.
  QString set = ProductionStages::UndoColumn(field) + QStringLiteral(" = 0");
  // The supplier belongs to the outside order and goes with it; otherwise the item would still be
  // found under that supplier in ItemListQuery.
  if (field == ProductionStages::UndoField::OutsideOrdered) set += QStringLiteral(", ProvID = 0");
  if (!db_.Execute(QStringLiteral("update TWXDetail set %1 where ID = ?").arg(set), {itemId},
                   error))
    return UndoOutcome::Failed;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return UndoOutcome::Failed;
  }
  return UndoOutcome::Done;
}

// Collects the client's whole row and one map per item under the field names of the note. A client
// that is not found gives an empty record and still returns true.
bool ProductionStore::DeliveryNote(int clientId, const QList<int>& itemIds, QSqlRecord* client,
                                   QList<QVariantMap>* items, QString* error) const {
  items->clear();
  QSqlQuery c(db_.Connection());
  if (!RunQuery(c, QStringLiteral("select * from TBuy where ID = ?"), {clientId}, error))
    return false;
  *client = c.next() ? c.record() : QSqlRecord();
  QHash<int, QVariantMap> byId;
  for (const QList<int>& chunk : Chunks(itemIds)) {
    QSqlQuery q(db_.Connection());
    if (!RunQuery(q,
                  QStringLiteral("select ID, ItemTypeName, ItemStyle, Unit, Qty, FinGoods from "
                                 "TWXDetail where ID in (%1)")
                      .arg(Placeholders(chunk.size())),
                  Values(chunk), error))
      return false;
    // The positions follow ItemUnit: 0 square metre, 1 metre, 2 set. A stored unit outside 0 to 2
    // gives an empty name instead of reading past the list.
    static const QStringList kUnits{QStringLiteral("㎡"), QStringLiteral("米"),
                                    QStringLiteral("套")};
    while (q.next()) {
      const int unit = q.value(3).toInt();
      byId.insert(q.value(0).toInt(),
                  {{QStringLiteral("ItemTypeName"), q.value(1).toString()},
                   {QStringLiteral("ItemStyle"), q.value(2).toString()},
                   {QStringLiteral("UnitName"), unit >= 0 && unit < 3 ? kUnits[unit] : QString()},
                   {QStringLiteral("Qty"), q.value(4).toDouble()},
                   {QStringLiteral("FinGoods"), q.value(5).toString()}});
    }
  }
  // Puts the items in the order of itemIds, which the "in" query does not promise. take removes
  // each entry, so an ID given twice appears once, and IDs without a row are left out.
  for (const int id : itemIds)
    if (byId.contains(id)) items->append(byId.take(id));
  return true;
}

// Only builds the path and does not look whether the file exists: item 42 gives Design42.JPG in
// the attachment folder. The name depends on the item's ID alone, so an item needs to be stored
// before it can have a picture.
QString ProductionStore::DesignPicturePath(const QString& appDir, int itemId) {
  return QDir(AppFolder::AttachmentDir(appDir))
      .filePath(QStringLiteral("Design%1.JPG").arg(itemId));
}

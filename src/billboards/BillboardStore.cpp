/*
 * Reads and writes billboards in TGGP and their attachments in TGGPFJ for the lists, the editor,
 * the batch commands and the contract lines. The list methods build a select with bound values and
 * give it to BillboardStatus::LoadWithCounts, which replaces the zero counts in the rows with
 * current ones. For the editor, Read delivers a record with a stamp, and Save compares that stamp
 * inside its transaction before writing and then issues a new one. Column changes to many boards
 * go through EachRow, where a refused row leaves the earlier ones written. The methods share the
 * database handle and hold no rows between calls.
 */
#include "billboards/BillboardStore.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "billboards/BillboardConditions.h"
#include "billboards/BillboardStatusLogic.h"
#include "billboards/CustomColumns.h"
#include "common/text/Pinyin.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowReader.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"
#include "datastore/Transaction.h"

namespace {

using TextMember = QString BillboardRecord::*;

// The text columns of TGGP the editor reads and writes, and whether an empty
// value is stored as one blank.
struct TextColumn {
  const char* column;
  TextMember member;
};
// Drives both directions: Fill reads these columns and RecordColumns writes them, so one entry
// added here makes the editor load and save a column.
const TextColumn kTextColumns[] = {
    {"GGPCode", &BillboardRecord::code},        {"GGPName", &BillboardRecord::name},
    {"Address", &BillboardRecord::address},     {"AreaClass", &BillboardRecord::areaClass},
    {"MideaType", &BillboardRecord::boardType}, {"MideaStyle", &BillboardRecord::boardStyle},
    {"Province", &BillboardRecord::province},   {"City", &BillboardRecord::city},
    {"Area", &BillboardRecord::area},           {"Size", &BillboardRecord::size},
    {"Desp", &BillboardRecord::desp},           {"JJHttp", &BillboardRecord::streetViewUrl},
    {"JS", &BillboardRecord::introduction},     {"DPosition", &BillboardRecord::position},
    {"DRoute", &BillboardRecord::route},        {"SQ", &BillboardRecord::businessDistrict},
    {"RLL", &BillboardRecord::peopleFlow},      {"CLL", &BillboardRecord::carFlow},
    {"ZSTime", &BillboardRecord::showingHours}, {"ViewStep", &BillboardRecord::viewStep},
    {"ZMStyle", &BillboardRecord::lighting},    {"MultiPrice", &BillboardRecord::multiPrice},
};

QString Col(const char* name) { return QString::fromLatin1(name); }

// Optional texts left empty are stored as one blank; they read back empty.
QString Unblank(const QString& stored) { return stored == QLatin1String(" ") ? QString() : stored; }

// The query must stand on a row and must supply SalerName, which is no column of TGGP but a
// subselect in Read. The ID and the stamp are left for the caller to set.
void Fill(const QSqlQuery& q, BillboardRecord* r) {
  const QSqlRecord rec = q.record();
  // Looking columns up by name makes the order of "TGGP.*" irrelevant, so a column added to the
  // table does not shift the others.
  auto value = [&](const QString& column) { return q.value(rec.indexOf(column)); };
  for (const TextColumn& c : kTextColumns) r->*c.member = Unblank(value(Col(c.column)).toString());
  for (int n = 1; n <= CustomColumns::kCount; ++n)
    r->customFields[n - 1] = Unblank(value(CustomColumns::FieldName(n)).toString());
  r->classCode = value(QStringLiteral("ClassCode")).toString();
  r->subPositionCount = value(QStringLiteral("SonPosCount")).toInt();
  r->width = value(QStringLiteral("GWidth")).toDouble();
  r->height = value(QStringLiteral("GHeight")).toDouble();
  r->areaCount = value(QStringLiteral("AreaCount")).toDouble();
  r->price = value(QStringLiteral("Price")).toDouble();
  r->costPrice = value(QStringLiteral("CBPrice")).toDouble();
  r->unit = value(QStringLiteral("Unit")).toInt();
  r->enabledState = value(QStringLiteral("UseStu")).toInt();
  r->salespersonId = value(QStringLiteral("SalerID")).toInt();
  r->salespersonName = value(QStringLiteral("SalerName")).toString();
  r->validFrom = value(QStringLiteral("YXStart")).toDouble();
  r->validTo = value(QStringLiteral("YXEnd")).toDouble();
  r->builtOn = value(QStringLiteral("JSDate")).toDouble();
  r->sharedPositionId = value(QStringLiteral("PosBandID")).toInt();
}

// Serves inserts and updates alike. The columns Rows() lists as set by other windows are missing
// here on purpose: including them would overwrite a mark or map position with old values.
ColumnValues RecordColumns(const BillboardRecord& r) {
  ColumnValues row;
  for (const TextColumn& c : kTextColumns) row.SetText(Col(c.column), r.*c.member);
  for (int n = 1; n <= CustomColumns::kCount; ++n)
    row.SetText(CustomColumns::FieldName(n), r.customFields[n - 1]);
  // The initials are derived again at each save, because the address search also looks in these
  // two columns and would otherwise go by the old address or area.
  row.Set(QStringLiteral("AddressPY"), PinyinInitialsLevel1(r.address))
      .Set(QStringLiteral("AreaClassPY"), PinyinInitialsLevel1(r.areaClass))
      .Set(QStringLiteral("ClassCode"), r.classCode)
      .Set(QStringLiteral("SonPosCount"), r.subPositionCount)
      .Set(QStringLiteral("GWidth"), r.width)
      .Set(QStringLiteral("GHeight"), r.height)
      .Set(QStringLiteral("AreaCount"), r.areaCount)
      .Set(QStringLiteral("Price"), r.price)
      .Set(QStringLiteral("CBPrice"), r.costPrice)
      .Set(QStringLiteral("Unit"), r.unit)
      .Set(QStringLiteral("UseStu"), r.enabledState)
      .Set(QStringLiteral("SalerID"), r.salespersonId)
      .Set(QStringLiteral("YXStart"), r.validFrom)
      .Set(QStringLiteral("YXEnd"), r.validTo)
      .Set(QStringLiteral("JSDate"), Dates::IsSet(r.builtOn) ? r.builtOn : 0.0)
      .Set(QStringLiteral("PosBandID"), r.sharedPositionId);
  return row;
}

// The TGGP columns the management list and its commands use (the long texts
// JS and MultiPrice stay behind: the editor reads them itself).
QString ManagementColumns(const QList<int>& customColumns) {
  QStringList cols{"ID",        "ClassCode", "GGPCode",   "GGPName", "MideaType",   "MideaStyle",
                   "AreaClass", "Address",   "Size",      "GWidth",  "GHeight",     "AreaCount",
                   "Price",     "CBPrice",   "Unit",      "UseStu",  "SonPosCount", "HasBZ",
                   "WD",        "JD",        "PosBandID", "SalerID", "SelectStu",   "Desp",
                   "DPosition", "DRoute",    "SQ",        "RLL",     "CLL",         "Province",
                   "City",      "Area",      "YXEnd",     "JSDate"};
  // The numbers become column names in the SQL text and cannot be bound, so one outside the custom
  // range is dropped.
  for (const int n : customColumns)
    if (n >= 1 && n <= CustomColumns::kCount) cols << CustomColumns::FieldName(n);
  // The management select joins TGGP a second time as b, so a bare ID or Address would be
  // ambiguous.
  for (QString& c : cols) c.prepend(QStringLiteral("g."));
  return cols.join(QStringLiteral(", "));
}

using BillboardConditions::AddClassScope;
using BillboardConditions::AddContains;

// Address, GGPName, AreaClass or the pinyin initials of the address or area.
void AddAddressOrName(GridQuery& q, const QString& typed) {
  BillboardConditions::AddAnyContains(
      q,
      {QStringLiteral("g.Address"), QStringLiteral("g.GGPName"), QStringLiteral("g.AreaClass"),
       QStringLiteral("g.AreaClassPY"), QStringLiteral("g.AddressPY")},
      typed);
}

QString ErrorOf(const QSqlQuery& q) { return q.lastError().text(); }

// ReadLineBoard reads these columns by position, so the order here and the numbers there must
// change together.
const char* const kLineColumns =
    "select ID, GGPCode, Address, GGPName, MideaType, MideaStyle, AreaClass, Size, DPosition, "
    "DRoute, Unit, Price, SonPosCount, CBPrice from TGGP ";

// Positions follow kLineColumns: 0 is ID, 10 is Unit and 13 is CBPrice.
BoardForLine ReadLineBoard(const RowReader& r) {
  BoardForLine b;
  b.id = static_cast<int>(r.Int(0));
  b.code = r.Value(1).toString();
  b.address = r.Value(2).toString();
  b.name = r.Value(3).toString();
  b.type = r.Value(4).toString();
  b.style = r.Value(5).toString();
  b.areaClass = r.Value(6).toString();
  b.size = r.Value(7).toString();
  b.position = r.Value(8).toString();
  b.route = r.Value(9).toString();
  b.unit = static_cast<int>(r.Int(10));
  b.price = r.Double(11);
  b.subPositionCount = static_cast<int>(r.Int(12));
  b.costPrice = r.Double(13);
  return b;
}

}  // namespace

// ---------------------------------------------------------------- lists

GridQuery BillboardStore::ManagementQuery(const BillboardScope& scope, const BillboardFilter& f,
                                          const QList<int>& customColumns) {
  // The zeros only create the fields; MergeCounts puts the real counts in. The condition 1=1 lets
  // what follows start with "and" whether or not a filter is set. The second TGGP gives the
  // address of the board that PosBandID names.
  GridQuery q(QStringLiteral("select ") + ManagementColumns(customColumns) +
              QStringLiteral(", e.Name as SalerName, b.Address as PosBandName, "
                             "0 as FBCount, 0 as KXCount, 0 as YDCount "
                             "from TGGP g left join TEmployee e on e.ID = g.SalerID "
                             "left join TGGP b on b.ID = g.PosBandID where 1=1"));
  AddClassScope(q, scope);
  AddContains(q, QStringLiteral("g.GGPCode"), f.code);
  AddContains(q, QStringLiteral("g.MideaType"), f.type);
  AddContains(q, QStringLiteral("g.MideaStyle"), f.style);
  AddAddressOrName(q, f.addressOrName);
  AddContains(q, QStringLiteral("g.Size"), f.size);
  AddContains(q, QStringLiteral("g.DPosition"), f.position);
  AddContains(q, QStringLiteral("g.DRoute"), f.route);
  AddContains(q, QStringLiteral("g.AreaClass"), f.area);
  // A value outside this range means no choice was made and adds no condition, so boards of any
  // UseStu are listed.
  if (f.enabledState >= BillboardList::UseDisabled && f.enabledState <= BillboardList::UseSuspended)
    q.Add(QStringLiteral(" and g.UseStu = ?"), {f.enabledState});
  return q;
}

GridQuery BillboardStore::StatusQuery(const BillboardScope& scope, const BillboardFilter& f,
                                      const QList<int>& customColumns, ClientMatch clientMatch) {
  // Custom columns are mostly left empty, stored as one blank each: read as
  // NULL they cost the list nothing to hold.
  QString custom;
  for (const int n : customColumns)
    if (n >= 1 && n <= CustomColumns::kCount)
      custom += QStringLiteral(", nullif(g.%1, ' ') as %1").arg(CustomColumns::FieldName(n));
  // The newest line is read from the index on (GGPID, ID, MainID, ...) alone,
  // one seek per listed board; joining the line itself costs a table look-up
  // per board and is several times slower. The embedded file reads it through
  // two subqueries over the boards; the server would run each twice per board
  // and carry every board column through them, and reads both values in one
  // lateral seek instead.
  const bool lateral = Sql::IsPostgres();
  // The newest line's fields come from the lateral row n on the server and from g itself
  // otherwise, where g is a subselect over TGGP. Both forms offer MainID and NewestIsZS, so the
  // rest of the statement is shared and differs by this alias alone.
  const QString newest = lateral ? QStringLiteral("n") : QStringLiteral("g");
  const QString boards =
      lateral ? QStringLiteral(
                    "TGGP g left join lateral (select d.MainID, d.IsZS as NewestIsZS "
                    "from TContractDetail d where d.GGPID = g.ID "
                    "order by d.ID desc limit 1) n on true ")
              : QStringLiteral(
                    "(select t.*, "
                    "(select d.MainID from TContractDetail d where d.GGPID = t.ID "
                    "order by d.ID desc limit 1) as MainID, "
                    "(select d.IsZS from TContractDetail d where d.GGPID = t.ID "
                    "order by d.ID desc limit 1) as NewestIsZS "
                    "from TGGP t) g ");
  // The left joins keep boards that have no contract, salesperson or repair. Without a contract
  // line MainID and the client fields are NULL, and ifnull turns the missing gift flag into 0.
  // ActStu and FBCount are placeholders for MergeCounts; the free and booked counts have no field
  // here and are skipped there.
  GridQuery q(
      QStringLiteral(
          "select g.ID, e.Name as SalerName, g.AreaClass, g.DRoute, g.DPosition, "
          "g.ClassCode, g.GGPCode, g.MideaType, g.MideaStyle, g.GGPName, g.Address, g.Size, "
          "g.SonPosCount, g.XZDesp, g.AreaCount, 0 as ActStu, 0 as FBCount, "
          "%1.MainID, c.PubStart, c.PubEnd, c.PubContent, c.ClientID, b.Name as ClientName, "
          "ifnull(%1.NewestIsZS, 0) <> 0 as IsZS, x.XZDate, x.XZContent")
          .arg(newest) +
      custom + QStringLiteral(" from ") + boards +
      QStringLiteral("left join TEmployee e on e.ID = g.SalerID "
                     "left join TContract c on c.ID = %1.MainID "
                     "left join TBuy b on b.ID = c.ClientID "
                     "left join TXZDetail x on x.ID = "
                     "(select max(r.ID) from TXZDetail r where r.GGPID = g.ID) "
                     "where g.UseStu = 1")
          .arg(newest));
  AddClassScope(q, scope);
  AddContains(q, QStringLiteral("g.GGPCode"), f.code);
  AddAddressOrName(q, f.addressOrName);
  AddContains(q, QStringLiteral("g.MideaType"), f.type);
  AddContains(q, QStringLiteral("g.MideaStyle"), f.style);
  AddContains(q, QStringLiteral("g.DPosition"), f.position);
  AddContains(q, QStringLiteral("g.DRoute"), f.route);
  AddContains(q, QStringLiteral("g.Size"), f.size);
  BillboardConditions::AddSalesperson(q, f.salesperson);
  // Without a client text the two ways of matching do not differ, so clientMatch plays no part.
  if (f.client.isEmpty()) return q;
  // The fragment contains one placeholder. The first branch therefore binds the pattern once,
  // while the second also compares b.Name and binds it twice, in the order the placeholders
  // appear.
  const QString clients =
      QStringLiteral("(select t.ID from TBuy t where t.Name") + Sql::LikeClause() + u')';
  // Both branches select the same boards, those with a contract line of a matching client: the
  // newest contract tested by name in the second is itself reached through such a line. The choice
  // affects speed alone.
  if (clientMatch == ClientMatch::ThroughLines) {
    // Nested from the matching clients down through the indexes on ClientID
    // and MainID; a join makes the engine walk every contract line.
    q.Add(QStringLiteral(" and g.ID in (select d.GGPID from TContractDetail d where d.MainID in "
                         "(select k.ID from TContract k where k.ClientID in ") +
              clients + QStringLiteral("))"),
          {Sql::LikeContains(f.client)});
  } else {
    // With most contracts matching, the newest contract's client, joined
    // already, decides for most boards; the others look through their lines.
    q.Add(QStringLiteral(" and (b.Name") + Sql::LikeClause() +
              QStringLiteral(" or exists (select 1 from TContractDetail d join TContract k on "
                             "k.ID = d.MainID where d.GGPID = g.ID and k.ClientID in ") +
              clients + QStringLiteral("))"),
          {Sql::LikeContains(f.client), Sql::LikeContains(f.client)});
  }
  return q;
}

BillboardStore::ClientMatch BillboardStore::ClientMatchFor(const QString& typed) const {
  // StatusQuery ignores the result for an empty text, so the count is saved.
  if (typed.isEmpty()) return ClientMatch::ThroughLines;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select (select count(*) from TContract k where k.ClientID in "
                               "(select t.ID from TBuy t where t.Name") +
                    Sql::LikeClause() + QStringLiteral(")), (select count(*) from TContract)"),
                {Sql::LikeContains(typed)}) ||
      !q.next())
    return ClientMatch::ThroughLines;  // the list's own read reports the error
  // The fraction is compared in whole numbers. With 1000 contracts, 400 matching give 2000 >= 2000
  // and choose board by board, while 399 give 1995 and go through the lines. An empty contract
  // table also goes through the lines.
  const qlonglong matching = q.value(0).toLongLong();
  const qlonglong all = q.value(1).toLongLong();
  // Measured on 20,000 boards and 420,000 lines: through the lines costs
  // in proportion to the matching lines, board by board in inverse
  // proportion to them; they break even at about two fifths.
  return all > 0 && matching * 5 >= all * 2 ? ClientMatch::BoardByBoard : ClientMatch::ThroughLines;
}

GridQuery BillboardStore::IdleAlarmQuery(const BillboardFilter& f) {
  // Selects the candidates alone. Whether a board counts as idle depends on its occupancy, which
  // LoadIdleAlarms tests after the counts have been merged.
  GridQuery q(QStringLiteral(
      "select g.ID, g.ClassCode, g.GGPCode, g.AreaClass, g.GGPName, g.Address, g.DPosition, "
      "g.DRoute, g.MideaType, g.MideaStyle, g.Size, g.Price, g.UseStu, g.SonPosCount, "
      "0 as FBCount from TGGP g where g.UseStu = 1"));
  AddContains(q, QStringLiteral("g.GGPCode"), f.code);
  // One text is tried on address and area, hence the brackets: without them the "or" would let
  // boards past the other conditions. Unlike the address filter of the other lists, it does not
  // search names or initials.
  if (!f.place.isEmpty())
    q.Add(QStringLiteral(" and (g.Address") + Sql::LikeClause() +
              QStringLiteral(" or g.AreaClass") + Sql::LikeClause() + u')',
          {Sql::LikeContains(f.place), Sql::LikeContains(f.place)});
  AddContains(q, QStringLiteral("g.MideaType"), f.type);
  AddContains(q, QStringLiteral("g.MideaStyle"), f.style);
  AddContains(q, QStringLiteral("g.Size"), f.size);
  BillboardConditions::AddSalesperson(q, f.salesperson);
  AddContains(q, QStringLiteral("g.DPosition"), f.position);
  AddContains(q, QStringLiteral("g.DRoute"), f.route);
  return q;
}

bool BillboardStore::LoadManagementList(const BillboardScope& scope, const BillboardFilter& filter,
                                        const QList<int>& customColumns, GridDataset* rows,
                                        QString* error) const {
  // The reservation and state filters are not part of the SQL, because they depend on counts that
  // exist only after the rows are read.
  return BillboardStatus::LoadWithCounts(db_.Connection(),
                                         ManagementQuery(scope, filter, customColumns),
                                         BillboardStatus::ListFilter(filter.reserve, filter.state),
                                         BillboardStatus::ListOrder(), rows, error);
}

bool BillboardStore::LoadStatusList(const BillboardScope& scope, const BillboardFilter& filter,
                                    const QList<int>& customColumns, GridDataset* rows,
                                    QString* error) const {
  // With a client typed, this costs one extra count query before the list's own, to choose the
  // form of the condition.
  return BillboardStatus::LoadWithCounts(
      db_.Connection(), StatusQuery(scope, filter, customColumns, ClientMatchFor(filter.client)),
      BillboardStatus::ListFilter(filter.reserve, filter.state), BillboardStatus::ListOrder(), rows,
      error);
}

bool BillboardStore::LoadIdleAlarms(const BillboardFilter& filter, GridDataset* rows,
                                    QString* error) const {
  // The reservation choice is combined with the idle test; the state choice in the filter is not
  // consulted here.
  const int reserve = filter.reserve;
  return BillboardStatus::LoadWithCounts(
      db_.Connection(), IdleAlarmQuery(filter),
      [reserve](const Occupancy::Counts& c) {
        return c.IsIdleAlarm() && BillboardStatus::PassesReserve(reserve, c);
      },
      {QStringLiteral("AreaClass"), QStringLiteral("GGPCode")}, rows, error);
}

QStringList BillboardStore::DistinctValues(const QString& column, const QString& where,
                                           const QVariantList& params) const {
  // The where text is appended to a finished condition, so it must be empty or begin with " and ",
  // as in AreasOf, and params must match its placeholders. A failed read gives an empty list,
  // which for suggestions means that none are offered.
  QStringList out;
  QSqlQuery q(db_.Connection());
  // Column names are the program's own; blanks stand for empty texts.
  if (!RunQuery(q,
                QStringLiteral("select distinct %1 from TGGP where trim(ifnull(%1, '')) <> ''%2 "
                               "order by %1")
                    .arg(column, where),
                params))
    return out;
  while (q.next()) out << q.value(0).toString();
  return out;
}

BillboardSuggestions BillboardStore::FilterSuggestions() const {
  BillboardSuggestions s;
  s.types = DistinctValues(QStringLiteral("MideaType"));
  s.styles = DistinctValues(QStringLiteral("MideaStyle"));
  s.areas = DistinctValues(QStringLiteral("AreaClass"));
  s.sizes = DistinctValues(QStringLiteral("Size"));
  s.positions = DistinctValues(QStringLiteral("DPosition"));
  s.routes = DistinctValues(QStringLiteral("DRoute"));
  return s;
}

QStringList BillboardStore::AreasOf(const BillboardScope& scope) const {
  // A single class is matched by its exact code, so areas used only in its subclasses are not
  // included, whatever the scope says about children.
  if (scope.IsAll()) return DistinctValues(QStringLiteral("AreaClass"));
  return DistinctValues(QStringLiteral("AreaClass"), QStringLiteral(" and ClassCode = ?"),
                        {scope.code});
}

QList<int> BillboardStore::MarkedBoards(bool* ok) const {
  QList<int> ids;
  QSqlQuery q(db_.Connection());
  const bool done =
      RunQuery(q, QStringLiteral("select ID from TGGP where SelectStu = 1 order by GGPCode"));
  // Lets the caller tell a failed read from a table without marks, as both return an empty list.
  if (ok) *ok = done;
  while (done && q.next()) ids << q.value(0).toInt();
  return ids;
}

// ---------------------------------------------------------------- one billboard

const RecordRows& BillboardStore::Rows() {
  // Marks, the map position and the marker flag are set by other windows;
  // the editor never writes them.
  static const RecordRows rows{QStringLiteral("TGGP"),
                               QStringLiteral("ID"),
                               {{QStringLiteral("TGGPFJ"), QStringLiteral("MainID")}},
                               {QStringLiteral("SelectStu"), QStringLiteral("HasBZ"),
                                QStringLiteral("JD"), QStringLiteral("WD")}};
  // Built on the first call and shared afterwards. Read and Save take and compare their stamps
  // through this one description, since stamps made from different descriptions could not be
  // compared.
  return rows;
}

ReadResult BillboardStore::Read(int id, BillboardRecord* record) const {
  QString error;
  // The stamp is taken before the row. If someone writes between the two reads, the stamp is older
  // than the data and Save refuses; in the other order the record would hold old data under a new
  // stamp, and Save would overwrite the change.
  const RecordStamp stamp = RecordStamp::Take(db_, Rows(), id, &error);
  // Only a reported error ends the read here. A missing billboard is left for the row query below
  // to report as NotFound.
  if (!error.isEmpty()) return ReadResult::ReadError;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select TGGP.*, (select Name from TEmployee where "
                               "TEmployee.ID=TGGP.SalerID) as SalerName from TGGP where ID=?"),
                {id}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  // Filled apart from the caller's record, which therefore changes only when the result is Found.
  BillboardRecord r;
  Fill(q, &r);
  r.id = id;
  r.stamp = stamp;
  *record = r;
  return ReadResult::Found;
}

bool BillboardStore::CopyFrom(int sourceId, BillboardRecord* record) const {
  BillboardRecord source;
  if (Read(sourceId, &source) != ReadResult::Found) return false;
  // The copy takes the content alone. It keeps the target's ID, so a new record with a negative ID
  // is still inserted by Save, and it drops the stamp, which describes the source. Attachments are
  // not copied here.
  source.id = record->id;
  source.stamp = {};
  *record = source;
  return true;
}

bool BillboardStore::ReadAttachments(int billboardId, QList<BillboardAttachment>* rows,
                                     QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select ID, FJName, FJType, MapType, FileName from TGGPFJ "
                               "where MainID=? order by ID"),
                {billboardId}, error))
    return false;
  // Cleared after the query has succeeded, so a read that is refused leaves the caller's list as
  // it was.
  rows->clear();
  while (q.next()) {
    BillboardAttachment a;
    a.id = q.value(0).toInt();
    a.name = q.value(1).toString();
    a.type = q.value(2).toInt();
    a.mapType = q.value(3).toInt();
    a.fileName = q.value(4).toString();
    *rows << a;
  }
  return true;
}

bool BillboardStore::ReadBoard(const QString& where, const QVariant& key,
                               BillboardRef* board) const {
  QSqlQuery q(db_.Connection());
  // The condition must hold exactly one placeholder for key. If several boards share a code, the
  // one with the lowest ID is returned. A failed read and a missing board both give false, and
  // *board is then unchanged.
  if (!RunQuery(q,
                QStringLiteral("select ID, GGPCode, AreaClass, Address from TGGP where ") + where +
                    QStringLiteral(" order by ID") + Sql::Limit(1),
                {key}) ||
      !q.next())
    return false;
  board->id = q.value(0).toInt();
  board->code = q.value(1).toString();
  board->areaClass = q.value(2).toString();
  board->address = q.value(3).toString();
  return true;
}

bool BillboardStore::FindByCode(const QString& code, BillboardRef* board) const {
  return ReadBoard(QStringLiteral("GGPCode = ?"), code, board);
}

bool BillboardStore::FindById(int id, BillboardRef* board) const {
  return ReadBoard(QStringLiteral("ID = ?"), id, board);
}

// Proposes the next code after a prefix. With GG0007 and GG0012 stored, "GG" makes the select take
// four characters from the third one on; the greatest is "0012" and the result is GG0013. With no
// code under the prefix the result is GG0001, and if the read fails the typed text comes back as
// it was.
QString BillboardStore::NextCode(const QString& typed) const {
  const QString prefix = typed.trimmed();
  // The engine counts characters, not UTF-16 units: a prefix holding a
  // character outside the BMP would otherwise move the tail one place on.
  const qsizetype prefixChars = prefix.toUcs4().size();
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select max(substr(GGPCode, %1, 4)) from TGGP where GGPCode")
                        .arg(prefixChars + 1) +
                    Sql::LikeClause(),
                {Sql::LikePrefix(prefix)}))
    return typed;
  // The maximum over no rows is still one row holding NULL, which reads as an empty text.
  const QString tail = q.next() ? q.value(0).toString().trimmed() : QString();
  // The maximum is a text comparison, so the tail may contain letters; numbering then starts at
  // 0001 instead.
  if (!tail.isEmpty() && IsIntText(tail))
    return prefix + PadLeftZeros(QString::number(tail.toLongLong() + 1), 4);
  return prefix + QStringLiteral("0001");
}

BillboardEditing::Suggestions BillboardStore::EditorSuggestions() const {
  // The stored values are appended behind the fixed ones, so the fixed entries stay at the top of
  // their lists.
  BillboardEditing::Suggestions s = BillboardEditing::FixedSuggestions();
  s.boardType << DistinctValues(QStringLiteral("MideaType"));
  s.boardStyle << DistinctValues(QStringLiteral("MideaStyle"));
  s.position << DistinctValues(QStringLiteral("DPosition"));
  s.showingHours << DistinctValues(QStringLiteral("ZSTime"));
  s.lighting << DistinctValues(QStringLiteral("ZMStyle"));
  s.areaClass << DistinctValues(QStringLiteral("AreaClass"));
  s.size << DistinctValues(QStringLiteral("Size"));
  s.route << DistinctValues(QStringLiteral("DRoute"));
  s.businessDistrict << DistinctValues(QStringLiteral("SQ"));
  return s;
}

// ---------------------------------------------------------------- writes

bool BillboardStore::WriteAttachments(int billboardId, const PendingAttachments& attachments,
                                      QList<int>* newIds, QString* error) {
  const QString table = QStringLiteral("TGGPFJ");
  // Runs inside Save's transaction: a false result from any step here makes Save return before its
  // commit.
  for (const int id : attachments.RemovedIds())
    if (!DeleteRows(db_, table, QStringLiteral("ID"), id, error)) return false;
  // Collects the IDs of inserted rows in the order of Rows(), which is how Save hands them to
  // PendingAttachments::Saved.
  newIds->clear();
  for (const BillboardAttachment& a : attachments.Rows()) {
    // A positive ID marks an attachment that is already stored, and it is written again only if it
    // was changed.
    if (a.id > 0 && !a.changed) continue;
    ColumnValues row;
    row.Set(QStringLiteral("MainID"), billboardId)
        .Set(QStringLiteral("FJName"), a.name)
        .Set(QStringLiteral("FJType"), a.type)
        .Set(QStringLiteral("MapType"), a.mapType)
        .Set(QStringLiteral("FileName"), a.fileName);
    if (a.id > 0) {
      // An attachment another editor removed meanwhile stays removed.
      bool gone = false;
      if (!UpdateRow(db_, table, a.id, row, error, &gone) && !gone) return false;
      continue;
    }
    int id = 0;
    if (!InsertRow(db_, table, row, &id, error)) return false;
    *newIds << id;
  }
  return true;
}

bool BillboardStore::Save(BillboardRecord* record, PendingAttachments* attachments,
                          QString* error) {
  // A working copy, so that a refused save leaves the caller's record without the stored form of
  // its texts.
  BillboardRecord r = *record;
  BillboardEditing::BlankEmptyTexts(&r);
  // Turns "A 01" into "A01". It runs after the blanking step, so no blank stays in the code even
  // if it was empty.
  r.code.remove(u' ');

  // The record, its attachments and the name in the contract lines are saved together or not at
  // all. The early returns below leave before the commit.
  Transaction tx(db_);
  if (!tx.Started()) {
    if (error) *error = db_.Connection().lastError().text();
    return false;
  }
  const QString table = QStringLiteral("TGGP");
  int id = r.id;
  // A negative ID marks a new billboard, which has no earlier state to compare, and InsertRow
  // supplies the real ID. For a stored one the stamp is checked within the transaction and before
  // the update.
  if (r.id < 0) {
    if (!InsertRow(db_, table, RecordColumns(r), &id, error)) return false;
  } else if (!CheckUnchanged(db_, Rows(), r.id, r.stamp, error) ||
             !UpdateRow(db_, table, r.id, RecordColumns(r), error)) {
    return false;  // changed or deleted by another user meanwhile
  }
  QList<int> newIds;
  if (attachments && !WriteAttachments(id, *attachments, &newIds, error)) return false;
  // Contract lines show the billboard under the name it has now.
  if (!db_.Execute(QStringLiteral("update TContractDetail set GGPNameNew=? where GGPID=?"),
                   {r.name, id}, error))
    return false;
  // Taken after the attachments are written and still inside the transaction, so it describes this
  // save's own result and the next Save from the same editor is not refused.
  const RecordStamp saved = RecordStamp::Take(db_, Rows(), id, error);
  if (!saved.IsSet()) return false;
  if (!tx.Commit()) {
    if (error) *error = db_.Connection().lastError().text();
    return false;
  }
  // The caller's objects change after the commit alone, so after a failure the editor can try
  // again with the same ID and stamp. The code is handed back because its blanks were removed.
  record->id = id;
  record->code = r.code;
  record->stamp = saved;
  if (attachments) attachments->Saved(newIds);
  return true;
}

References::Check BillboardStore::CheckDelete(int id) const {
  return References::Find(db_, QStringLiteral("TGGP"), id);
}

bool BillboardStore::Delete(int id, QString* error) {
  // A billboard still in use is skipped without being a failure, which gives written 0 and an
  // empty error. The result is then false, and the empty text tells this case from a database
  // error.
  const WriteResult r = BatchDelete({id});
  if (error) *error = r.error;
  return r.Ok() && r.written == 1;
}

// Updates boards one by one with the columns the callback supplies. Written counts the rows really
// changed; the rows before a failure stay counted and are committed.
BillboardStore::WriteResult BillboardStore::EachRow(const QList<int>& ids,
                                                    const RowValues& values) {
  WriteResult r;
  if (ids.isEmpty()) return r;
  Transaction t(db_);
  for (const int id : ids) {
    ColumnValues row;
    // The callback can pass over a board by returning false, which counts neither as written nor
    // as failed.
    if (!values(id, &row)) continue;
    // Each row a step of its own, so that a refused row undoes only itself:
    // on the server a failed statement would void the rows before it too.
    Transaction step(db_);
    bool gone = false;
    if (UpdateRow(db_, QStringLiteral("TGGP"), id, row, &r.error, &gone) && step.Commit()) {
      ++r.written;
    } else if (gone) {
      // A board deleted by someone else is no failure. Its message must be cleared, or the result
      // would carry an error although the batch went on.
      r.error.clear();
    } else {
      // The first refused row ends the loop and later IDs are not tried.
      r.failed = true;
      if (r.error.isEmpty()) r.error = step.Error();
      break;
    }
  }
  // Commits after a failed row as well: for 4, 5 and 6 with 6 refused, the result has written 2
  // and failed set, and 4 and 5 keep their change. If this commit fails, nothing was stored and
  // the count returns to 0.
  if (t.Started() && !t.Commit()) {
    r.failed = true;
    r.written = 0;
    r.error = db_.Connection().lastError().text();
  }
  return r;
}

BillboardStore::WriteResult BillboardStore::BatchDelete(const QList<int>& ids) {
  WriteResult r;
  if (ids.isEmpty()) return r;
  Transaction t(db_);
  for (const int id : ids) {
    // Checked inside the transaction, so that a contract line saved between
    // the question and the deletion still keeps its billboard.
    const References::Check used = CheckDelete(id);
    // Used boards are passed over without an error, so the caller sees them as the gap between
    // written and the number of IDs.
    if (used.use == References::Use::Used) continue;
    int deleted = 0;
    Transaction step(db_);  // as in EachRow
    // If the use of a board cannot be determined it is not deleted, and the batch stops as it does
    // for a refused deletion.
    if (used.use == References::Use::ReadError) {
      r.error = used.error;
    } else if (DeleteRows(db_, QStringLiteral("TGGP"), QStringLiteral("ID"), id, &r.error,
                          &deleted) &&
               step.Commit()) {
      // Adds the rows really deleted, so a board that is already gone adds 0.
      r.written += deleted;
      continue;
    }
    r.failed = true;
    break;
  }
  // As in EachRow, deletions made before a failure are kept, and a failed commit sets the count to
  // 0.
  if (t.Started() && !t.Commit()) {
    r.failed = true;
    r.written = 0;
    r.error = db_.Connection().lastError().text();
  }
  return r;
}

BillboardStore::WriteResult BillboardStore::SetClass(const QList<int>& ids,
                                                     const QString& classCode) {
  return EachRow(ids, [&](int, ColumnValues* row) {
    row->Set(QStringLiteral("ClassCode"), classCode);
    return true;
  });
}

BillboardStore::WriteResult BillboardStore::SetSalesperson(const QList<int>& ids,
                                                           int salespersonId) {
  return EachRow(ids, [&](int, ColumnValues* row) {
    row->Set(QStringLiteral("SalerID"), salespersonId);
    return true;
  });
}

bool BillboardStore::SetPositionBinding(int id, int boundToId) {
  // This is the ID through which ManagementQuery finds the address shown as PosBandName.
  return UpdateRow(db_, QStringLiteral("TGGP"), id,
                   ColumnValues().Set(QStringLiteral("PosBandID"), boundToId));
}

bool BillboardStore::SetChosen(int id, bool on) {
  return UpdateRow(db_, QStringLiteral("TGGP"), id,
                   ColumnValues().Set(QStringLiteral("SelectStu"), on ? 1 : 0));
}

BillboardStore::WriteResult BillboardStore::MarkSelected(const QList<int>& ids) {
  // Adds to the marks already set; boards outside ids keep theirs.
  return EachRow(ids, [](int, ColumnValues* row) {
    row->Set(QStringLiteral("SelectStu"), 1);
    return true;
  });
}

bool BillboardStore::ClearChosen() {
  QList<int> marked;
  QSqlQuery q(db_.Connection());
  // A NULL mark counts as not set, so just the boards that need a change are written.
  if (!RunQuery(q, QStringLiteral("select ID from TGGP where ifnull(SelectStu, 0) <> 0")))
    return false;
  while (q.next()) marked << q.value(0).toInt();
  // Ends the select before the rows are updated, so that no open read on the table stands in the
  // way of the writes.
  q.finish();
  return EachRow(marked,
                 [](int, ColumnValues* row) {
                   row->Set(QStringLiteral("SelectStu"), 0);
                   return true;
                 })
      .Ok();
}

// Makes codes distinct by appending the ID: "A01" on board 57 becomes "A0157". Running it again on
// the same board appends the ID once more. Unlike EachRow it works as a whole, so one failed
// update undoes the earlier ones.
BillboardStore::WriteResult BillboardStore::RepairCodes(const QList<int>& ids) {
  WriteResult r;
  Transaction t(db_);
  for (const int id : ids) {
    BillboardRef board;
    // A board that cannot be found is left out and the rest go on.
    if (!FindById(id, &board)) continue;
    if (!UpdateRow(db_, QStringLiteral("TGGP"), id,
                   ColumnValues().Set(QStringLiteral("GGPCode"), board.code + QString::number(id)),
                   &r.error)) {
      r.failed = true;
      r.written = 0;
      return r;  // rolled back
    }
    ++r.written;
  }
  if (!t.Commit()) {
    r.failed = true;
    r.written = 0;
    r.error = db_.Connection().lastError().text();
  }
  return r;
}

BillboardStore::WriteResult BillboardStore::WriteBatch(const BillboardList::BatchEntry& e,
                                                       const QList<int>& ids,
                                                       const QVariant& value) {
  using BillboardList::BatchInput;
  // The kind of input decides how value is read. An input that cannot be used returns an empty
  // result, with nothing written and no failure, so the caller must look at written to notice it.
  switch (e.input) {
    case BatchInput::Delete:
      return BatchDelete(ids);
    case BatchInput::Region: {
      const QString text = value.toString();
      if (text.isEmpty()) return {};
      // The region comes as one text with backslashes between its parts. With two parts, as in
      // "X\Y", the third is missing, value(2) gives an empty text and the old Area is replaced by
      // it.
      const QStringList parts = text.split(u'\\');
      return EachRow(ids, [&](int, ColumnValues* row) {
        row->SetText(QStringLiteral("Province"), parts.value(0))
            .SetText(QStringLiteral("City"), parts.value(1))
            .SetText(QStringLiteral("Area"), parts.value(2));
        return true;
      });
    }
    case BatchInput::Text: {
      const QString text = value.toString();
      // An empty text means no entry, so a batch cannot be used to clear a column.
      if (text.isEmpty()) return {};
      return EachRow(ids, [&](int, ColumnValues* row) {
        row->Set(e.field, text);
        // The pinyin column must follow its area, or initials find the old one.
        if (e.field == QLatin1String("AreaClass"))
          row->Set(QStringLiteral("AreaClassPY"), PinyinInitialsLevel1(text));
        return true;
      });
    }
    case BatchInput::Date: {
      const QDate d = value.toDate();
      if (!d.isValid()) return {};
      return EachRow(ids, [&](int, ColumnValues* row) {
        row->Set(QStringLiteral("JSDate"), Dates::FromDate(d));
        return true;
      });
    }
    // Leaves the switch for the code below, which sorts the number fields by column name.
    case BatchInput::Number:
      break;
  }
  const double v = value.toDouble();
  // A change of one side must also change the stored area, and since the other side differs from
  // board to board, the area is worked out row by row.
  const bool width = e.field == QLatin1String("GWidth");
  if (width || e.field == QLatin1String("GHeight")) {
    // The area follows from each row's other side.
    const QString other = width ? QStringLiteral("GHeight") : QStringLiteral("GWidth");
    // Prepared once and run again for each board. The callback uses it by reference, which holds
    // because EachRow finishes before this block ends.
    QSqlQuery q(db_.Connection());
    if (!q.prepare(QStringLiteral("select ifnull(%1, 0) from TGGP where ID = ?").arg(other))) {
      WriteResult r;
      r.failed = true;
      r.error = ErrorOf(q);
      return r;
    }
    return EachRow(ids, [&](int id, ColumnValues* row) {
      // A board whose other side cannot be read is skipped, because its area could not be worked
      // out.
      if (!ExecPrepared(q, {id}) || !q.next()) return false;
      const double other = q.value(0).toDouble();
      // Releases the row just read before EachRow updates the same board, and leaves the statement
      // ready for the next ID.
      q.finish();
      // Both columns go into one update and so cannot drift apart. Setting the width to 6 on a
      // board 3 high stores an area of 18; a side never entered reads as 0 and gives an area of 0.
      row->Set(e.field, v).Set(QStringLiteral("AreaCount"), v * other);
      return true;
    });
  }
  if (e.field == QLatin1String("SonPosCount") || e.field == QLatin1String("Unit")) {
    // Rounded to the nearest whole number, with halves away from zero: 2.5 becomes 3. The unit is
    // checked after rounding and must be 0, 1 or 2.
    const int whole = static_cast<int>(std::lround(v));
    if (e.field == QLatin1String("Unit") && (whole < 0 || whole > 2)) return {};
    return EachRow(ids, [&](int, ColumnValues* row) {
      row->Set(e.field, whole);
      return true;
    });
  }
  // The remaining number columns take the value as it is, with no other column to adjust.
  return EachRow(ids, [&](int, ColumnValues* row) {
    row->Set(e.field, v);
    return true;
  });
}

bool BillboardStore::BoardsForLines(const QList<int>& ids, std::vector<BoardForLine>* boards,
                                    QString* error) const {
  boards->clear();
  // The query returns its rows in no set order, so they are collected here and put into the order
  // of ids at the end.
  QHash<int, BoardForLine> found;
  // Bound ID lists in pieces well below the engine's parameter limit.
  constexpr qsizetype kPiece = 500;
  // With 1200 IDs this runs three queries, for 500, 500 and 200 boards. An empty list runs none
  // and gives an empty result.
  for (qsizetype at = 0; at < ids.size(); at += kPiece) {
    const qsizetype n = std::min(kPiece, ids.size() - at);
    QVariantList params;
    for (qsizetype i = at; i < at + n; ++i) params << ids[i];
    RowReader r(db_.Connection());
    if (!r.Exec(QString::fromLatin1(kLineColumns) +
                    QStringLiteral("where ID in (%1)")
                        .arg(QStringList(n, QStringLiteral("?")).join(u',')),
                params, error))
      return false;
    while (r.Next()) {
      BoardForLine b = ReadLineBoard(r);
      found.insert(b.id, std::move(b));
    }
    // Next() returns false at the end and after an error alike, so the reader must be asked which
    // it was, or a broken read would pass for a short list.
    if (!r.Ok()) {
      if (error) *error = r.Error();
      return false;
    }
  }
  boards->reserve(ids.size());
  // An ID given twice yields its board twice, and one without a board is left out, so the result
  // can be shorter than ids and must not be matched to it by position.
  for (const int id : ids) {
    const auto it = found.constFind(id);
    if (it != found.constEnd()) boards->push_back(*it);
  }
  return true;
}

bool BillboardStore::BoardsOfClassForLines(const QString& classCode,
                                           std::vector<BoardForLine>* boards,
                                           QString* error) const {
  boards->clear();
  RowReader r(db_.Connection());
  // Takes boards filed directly under this class code, without subclasses. The ID settles the
  // order among equal codes.
  if (!r.Exec(QString::fromLatin1(kLineColumns) +
                  QStringLiteral("where ClassCode = ? order by GGPCode, ID"),
              {classCode}, error))
    return false;
  while (r.Next()) boards->push_back(ReadLineBoard(r));
  // As in BoardsForLines, the end of the rows and an error look alike until asked. The boards are
  // added while reading, so after a false result the list may hold a part of them.
  if (!r.Ok()) {
    if (error) *error = r.Error();
    return false;
  }
  return true;
}

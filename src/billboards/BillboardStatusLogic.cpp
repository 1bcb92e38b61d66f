#include "billboards/BillboardStatusLogic.h"

#include <algorithm>

#include "billboards/CustomColumns.h"
#include "datastore/Database.h"
#include "datastore/SqlDialect.h"

namespace BillboardStatus {

QStringList ReserveItems() {
  return {QStringLiteral("包含预留"), QStringLiteral("不含预留"), QStringLiteral("仅预留")};
}

QStringList StateItems() {
  return {QStringLiteral("全部"), QStringLiteral("空闲"), QStringLiteral("预定"),
          QStringLiteral("发布中")};
}

bool PassesReserve(int reserveFilter, const Occupancy::Counts& c) {
  switch (reserveFilter) {
    case ReserveExcluded:
      return !c.reserved;
    case ReserveOnly:
      return c.reserved;
    default:
      return true;
  }
}

bool PassesState(int stateFilter, const Occupancy::Counts& c) {
  switch (stateFilter) {
    case StateFree:
      return c.HasFreeSubPosition();
    case StateBooked:
      return c.ydCount >= 1;
    case StatePublishing:
      return c.fbCount >= 1;
    default:
      return true;
  }
}

Suggestions LoadSuggestions(Database& dm) {
  auto distinct = [&dm](const char* column) {
    QStringList values;
    dm.AppendColumnTexts(QStringLiteral("select distinct %1 from TGGP where trim(ifnull(%1, '')) "
                                        "<> '' order by %1")
                             .arg(QLatin1String(column)),
                         values, true);
    return values;
  };
  Suggestions s;
  s.types = distinct("MideaType");
  s.styles = distinct("MideaStyle");
  s.areas = distinct("AreaClass");
  s.sizes = distinct("Size");
  s.positions = distinct("DPosition");
  s.routes = distinct("DRoute");
  return s;
}

void AddContains(GridQuery& q, const QString& column, const QString& typed) {
  if (typed.isEmpty()) return;
  q.Add(QStringLiteral(" and ") + column + Sql::LikeClause(), {Sql::LikeContains(typed)});
}

void AddAddressOrName(GridQuery& q, const QString& boardAlias, const QString& typed) {
  if (typed.isEmpty()) return;
  QStringList alternatives;
  QVariantList values;
  for (const char* column : {"Address", "GGPName", "AreaClass", "AreaClassPY", "AddressPY"}) {
    alternatives << boardAlias + u'.' + QLatin1String(column) + Sql::LikeClause();
    values << Sql::LikeContains(typed);
  }
  q.Add(QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + u')', values);
}

void AddSalerFilter(GridQuery& q, const QString& salerIdColumn, const QString& typed) {
  if (typed.isEmpty()) return;
  q.Add(QStringLiteral(" and ") + salerIdColumn +
            QStringLiteral(" in (select ID from TEmployee where Name") + Sql::LikeClause() + u')',
        {Sql::LikeContains(typed)});
}

GridQuery ListQuery(const ClassScope& scope, const Filters& f, const QList<int>& customColumns) {
  QString custom;
  for (const int n : customColumns)
    if (n >= 1 && n <= CustomColumns::kCount)
      custom += QStringLiteral(", g.") + CustomColumns::FieldName(n);
  // The newest line is read from the index on (GGPID, ID, MainID, IsZS) alone,
  // one seek per listed board; joining the line itself costs a table look-up
  // per board and is several times slower.
  GridQuery q(
      QStringLiteral(
          "select g.ID, e.Name as SalerName, g.AreaClass, g.DRoute, g.DPosition, "
          "g.ClassCode, g.GGPCode, g.MideaType, g.MideaStyle, g.GGPName, g.Address, g.Size, "
          "g.SonPosCount, g.XZDesp, g.AreaCount, 0 as ActStu, 0 as FBCount, "
          "g.MainID, c.PubStart, c.PubEnd, c.PubContent, c.ClientID, b.Name as ClientName, "
          "ifnull(g.NewestIsZS, 0) <> 0 as IsZS, x.XZDate, x.XZContent") +
      custom +
      QStringLiteral(" from (select t.*, "
                     "(select d.MainID from TContractDetail d where d.GGPID = t.ID "
                     "order by d.ID desc limit 1) as MainID, "
                     "(select d.IsZS from TContractDetail d where d.GGPID = t.ID "
                     "order by d.ID desc limit 1) as NewestIsZS "
                     "from TGGP t) g "
                     "left join TEmployee e on e.ID = g.SalerID "
                     "left join TContract c on c.ID = g.MainID "
                     "left join TBuy b on b.ID = c.ClientID "
                     "left join TXZDetail x on x.ID = "
                     "(select max(r.ID) from TXZDetail r where r.GGPID = g.ID) "
                     "where g.UseStu = 1"));
  if (scope.withChildren) {
    if (!scope.code.isEmpty())
      q.Add(QStringLiteral(" and g.ClassCode") + Sql::LikeClause(), {Sql::LikePrefix(scope.code)});
  } else {
    q.Add(QStringLiteral(" and ifnull(g.ClassCode, '') = ?"), {scope.code});
  }
  AddContains(q, QStringLiteral("g.GGPCode"), f.code);
  AddAddressOrName(q, QStringLiteral("g"), f.addressOrName);
  AddContains(q, QStringLiteral("g.MideaType"), f.type);
  AddContains(q, QStringLiteral("g.MideaStyle"), f.style);
  AddContains(q, QStringLiteral("g.DPosition"), f.position);
  AddContains(q, QStringLiteral("g.DRoute"), f.route);
  AddContains(q, QStringLiteral("g.Size"), f.size);
  AddSalerFilter(q, QStringLiteral("g.SalerID"), f.saler);
  // Nested from the few matching clients down through the indexes on
  // ClientID and MainID; a join makes the engine walk every contract line.
  if (!f.client.isEmpty())
    q.Add(QStringLiteral(" and g.ID in (select d.GGPID from TContractDetail d where d.MainID in "
                         "(select k.ID from TContract k where k.ClientID in "
                         "(select t.ID from TBuy t where t.Name") +
              Sql::LikeClause() + QStringLiteral(")))"),
          {Sql::LikeContains(f.client)});
  return q;
}

void MergeCounts(GridDataset* rows, const Occupancy::Status& status,
                 const std::function<bool(const Occupancy::Counts&)>& keep,
                 const QStringList& orderBy) {
  GridDataset& ds = *rows;
  const int fId = ds.FieldIndex(QStringLiteral("ID"));
  const int fSon = ds.FieldIndex(QStringLiteral("SonPosCount"));
  const int fAct = ds.FieldIndex(QStringLiteral("ActStu"));
  const int fFB = ds.FieldIndex(QStringLiteral("FBCount"));
  const int fKX = ds.FieldIndex(QStringLiteral("KXCount"));
  const int fYD = ds.FieldIndex(QStringLiteral("YDCount"));
  std::vector<int> kept;
  kept.reserve(static_cast<size_t>(ds.RowCount()));
  for (int r = 0; r < ds.RowCount(); ++r) {
    Occupancy::Counts c;
    if (const Occupancy::Counts* found = status.Find(ds.At(r, fId).toInt())) {
      c = *found;
    } else {  // stored after the counts were taken: nothing can book it yet
      c.ggpId = ds.At(r, fId).toInt();
      c.useStu = 1;
      c.sonPosCount = fSon >= 0 ? ds.At(r, fSon).toInt() : 0;
      c.kxCount = c.sonPosCount;
    }
    if (fAct >= 0) ds.Set(r, fAct, static_cast<int>(c.state));
    if (fFB >= 0) ds.Set(r, fFB, c.fbCount);
    if (fKX >= 0) ds.Set(r, fKX, c.kxCount);
    if (fYD >= 0) ds.Set(r, fYD, c.ydCount);
    if (!keep || keep(c)) kept.push_back(r);
  }
  if (!orderBy.isEmpty()) {
    // The keys are taken out once: converting them in every comparison costs
    // more than the sort itself. Empty values come first, as NULL in SQL.
    std::vector<int> fields;
    for (const QString& f : orderBy)
      if (const int i = ds.FieldIndex(f); i >= 0) fields.push_back(i);
    const size_t width = fields.size();
    std::vector<QString> keys(static_cast<size_t>(ds.RowCount()) * width);
    for (const int r : kept)
      for (size_t k = 0; k < width; ++k)
        keys[static_cast<size_t>(r) * width + k] = ds.At(r, fields[k]).toString();
    std::stable_sort(kept.begin(), kept.end(), [&keys, width](int a, int b) {
      const QString* x = keys.data() + static_cast<size_t>(a) * width;
      const QString* y = keys.data() + static_cast<size_t>(b) * width;
      for (size_t k = 0; k < width; ++k)
        if (const int c = x[k].compare(y[k]); c != 0) return c < 0;
      return false;
    });
  }
  if (static_cast<int>(kept.size()) != ds.RowCount() || !orderBy.isEmpty()) ds.KeepRows(kept);
}

std::function<bool(const Occupancy::Counts&)> ListFilter(int reserveFilter, int stateFilter) {
  if (reserveFilter == ReserveIncluded && stateFilter == StateAll) return {};
  return [reserveFilter, stateFilter](const Occupancy::Counts& c) {
    return PassesReserve(reserveFilter, c) && PassesState(stateFilter, c);
  };
}

QStringList ListOrder() {
  return {QStringLiteral("AreaClass"), QStringLiteral("DRoute"), QStringLiteral("DPosition"),
          QStringLiteral("GGPCode")};
}

bool LoadWithCounts(const QSqlDatabase& db, const GridQuery& query,
                    const std::function<bool(const Occupancy::Counts&)>& keep,
                    const QStringList& orderBy, GridDataset* rows, QString* error) {
  GridDataset ds;
  if (!ds.Load(db, query, error)) return false;
  const Occupancy::Status status = Occupancy::CurrentStatus(db);
  if (!status.ok) {
    if (error) *error = status.error;
    return false;
  }
  MergeCounts(&ds, status, keep, orderBy);
  *rows = std::move(ds);
  return true;
}

bool LoadList(const QSqlDatabase& db, const ClassScope& scope, const Filters& filters,
              const QList<int>& customColumns, GridDataset* rows, QString* error) {
  return LoadWithCounts(db, ListQuery(scope, filters, customColumns),
                        ListFilter(filters.reserve, filters.state), ListOrder(), rows, error);
}

QColor StateColor(int actStu) {
  switch (static_cast<Occupancy::State>(actStu)) {
    case Occupancy::State::Publishing:
      return QColor(0xA6, 0xCA, 0xF0);  // sky blue
    case Occupancy::State::Booked:
      return QColor(0xFF, 0xFF, 0xE1);  // the tooltip yellow
    case Occupancy::State::Free:
      break;
  }
  return QColor(Qt::white);
}

}  // namespace BillboardStatus

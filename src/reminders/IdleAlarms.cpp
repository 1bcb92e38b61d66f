/*
 * Finds the idle billboards in two steps: the SQL narrows the enabled boards by the text filters,
 * then the occupancy counts decide in memory which of them stay. The reservation filter therefore
 * has no part in ListQuery and acts only in LoadList.
 */
#include "reminders/IdleAlarms.h"

#include "billboards/BillboardStatusLogic.h"
#include "billboards/Occupancy.h"
#include "datastore/SqlDialect.h"

namespace IdleAlarms {

GridQuery ListQuery(const Filters& f) {
  GridQuery q(QStringLiteral(
      "select g.ID, g.ClassCode, g.GGPCode, g.AreaClass, g.GGPName, g.Address, g.DPosition, "
      "g.DRoute, g.MideaType, g.MideaStyle, g.Size, g.Price, g.UseStu, g.SonPosCount, "
      "0 as FBCount from TGGP g where g.UseStu = 1"));
  BillboardStatus::AddContains(q, QStringLiteral("g.GGPCode"), f.code);
  // The brackets keep the "or" together; without them a match on AreaClass would let in disabled
  // boards and bypass the other filters. The value is given twice, once for each placeholder.
  if (!f.place.isEmpty())
    q.Add(QStringLiteral(" and (g.Address") + Sql::LikeClause() +
              QStringLiteral(" or g.AreaClass") + Sql::LikeClause() + u')',
          {Sql::LikeContains(f.place), Sql::LikeContains(f.place)});
  BillboardStatus::AddContains(q, QStringLiteral("g.MideaType"), f.type);
  BillboardStatus::AddContains(q, QStringLiteral("g.MideaStyle"), f.style);
  BillboardStatus::AddContains(q, QStringLiteral("g.Size"), f.size);
  BillboardStatus::AddSalerFilter(q, QStringLiteral("g.SalerID"), f.saler);
  BillboardStatus::AddContains(q, QStringLiteral("g.DPosition"), f.position);
  BillboardStatus::AddContains(q, QStringLiteral("g.DRoute"), f.route);
  return q;
}

bool LoadList(const QSqlDatabase& db, const Filters& filters, GridDataset* rows, QString* error) {
  const int reserve = filters.reserve;
  return BillboardStatus::LoadWithCounts(
      db, ListQuery(filters),
      [reserve](const Occupancy::Counts& c) {
        // Both tests must hold: the reservation choice can only remove boards from the idle ones,
        // not add others.
        return c.IsIdleAlarm() && BillboardStatus::PassesReserve(reserve, c);
      },
      {QStringLiteral("AreaClass"), QStringLiteral("GGPCode")}, rows, error);
}

}  // namespace IdleAlarms

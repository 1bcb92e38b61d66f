/*
 * Finds the enabled boards that raise the idle alarm. ListQuery turns the text filters into
 * conditions on TGGP, and LoadList hands that query to GGPStu::LoadWithCounts together with a test
 * on each board's occupancy counts. The reserve filter depends on those counts, so it is applied
 * in that test and not in the SQL.
 */
#include "reminders/IdleHintLogic.h"

#include "datastore/SqlDialect.h"
#include "media/GGPStuLogic.h"
#include "media/Occupancy.h"

namespace IdleHint {

GridQuery ListQuery(const Filters& f) {
  GridQuery q(QStringLiteral(
      "select g.ID, g.ClassCode, g.GGPCode, g.AreaClass, g.GGPName, g.Address, g.DPosition, "
      "g.DRoute, g.MideaType, g.MideaStyle, g.Size, g.Price, g.UseStu, g.SonPosCount, "
      "0 as FBCount from TGGP g where g.UseStu = 1"));
  GGPStu::AddContains(q, QStringLiteral("g.GGPCode"), f.code);
  // One text is matched against address or area. The parentheses keep the "or" from escaping the
  // "and" conditions around it, and the text is bound twice, once for each column.
  if (!f.place.isEmpty())
    q.Add(QStringLiteral(" and (g.Address") + Sql::LikeClause() +
              QStringLiteral(" or g.AreaClass") + Sql::LikeClause() + u')',
          {Sql::LikeContains(f.place), Sql::LikeContains(f.place)});
  GGPStu::AddContains(q, QStringLiteral("g.MideaType"), f.type);
  GGPStu::AddContains(q, QStringLiteral("g.MideaStyle"), f.style);
  GGPStu::AddContains(q, QStringLiteral("g.Size"), f.size);
  GGPStu::AddSalerFilter(q, QStringLiteral("g.SalerID"), f.saler);
  GGPStu::AddContains(q, QStringLiteral("g.DPosition"), f.position);
  GGPStu::AddContains(q, QStringLiteral("g.DRoute"), f.route);
  return q;
}

bool LoadList(const QSqlDatabase& db, const Filters& filters, GridDataset* rows, QString* error) {
  const int reserve = filters.reserve;
  return GGPStu::LoadWithCounts(
      db, ListQuery(filters),
      [reserve](const Occupancy::Counts& c) {
        return c.IsIdleAlarm() && GGPStu::PassesReserve(reserve, c);
      },
      {QStringLiteral("AreaClass"), QStringLiteral("GGPCode")}, rows, error);
}

}  // namespace IdleHint

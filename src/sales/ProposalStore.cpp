/*
 * Finds billboards that fit a filter and reads chosen ones back by ID. ListQuery turns the
 * conditions on stored columns into SQL; Load adds a test per board for reservation and free
 * period, which depend on occupancy. Boards fetches the picked IDs as trimmed texts for the
 * proposal.
 */
#include "sales/ProposalStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <utility>

#include "billboards/BillboardConditions.h"
#include "billboards/BillboardStatusLogic.h"
#include "datastore/Database.h"

using namespace BillboardConditions;

GridQuery ProposalStore::ListQuery(const ProposalFilter& f) {
  // The constant 0 only gives the rows an ActStu field for the computed state. The fixed where
  // clause lets later conditions start with "and".
  GridQuery q(QStringLiteral(
      "select g.ID, g.AreaClass, g.SQ, g.DRoute, g.DPosition, g.ClassCode, g.GGPCode, "
      "g.MideaType, g.MideaStyle, g.Address, g.Size, g.AreaCount, g.SonPosCount, 0 as ActStu "
      "from TGGP g where g.UseStu = 1"));
  AddClassScope(q, f.scope);
  AddContains(q, QStringLiteral("g.GGPCode"), f.code);
  AddAnyContains(q,
                 {QStringLiteral("g.Address"), QStringLiteral("g.AreaClass"),
                  QStringLiteral("g.AreaClassPY"), QStringLiteral("g.AddressPY")},
                 f.place);
  AddContains(q, QStringLiteral("g.MideaType"), f.type);
  AddContains(q, QStringLiteral("g.MideaStyle"), f.style);
  AddContains(q, QStringLiteral("g.DPosition"), f.position);
  AddContains(q, QStringLiteral("g.DRoute"), f.route);
  AddContains(q, QStringLiteral("g.SQ"), f.businessArea);
  AddContains(q, QStringLiteral("g.Size"), f.size);
  AddSalesperson(q, f.salesperson);
  // 12.346 becomes 1234.6, rounds to 1235 and is compared as 12.35.
  if (f.minimumArea > 0)
    q.Add(QStringLiteral(" and g.AreaCount >= ?"), {std::round(f.minimumArea * 100) / 100});
  return q;
}

bool ProposalStore::FreeEveryDay(const Occupancy::DayGrid& booked, int billboardId, int capacity) {
  // Refused up front, because a board without bookings would otherwise pass the loop. With
  // capacity 3, days of 2, 3 and 1 fail on the second.
  if (capacity <= 0) return false;
  for (const int used : booked.Row(billboardId))
    if (used >= capacity) return false;
  return true;
}

bool ProposalStore::Load(const ProposalFilter& f, GridDataset* rows, QString* error) const {
  const QSqlDatabase db = db_.Connection();
  Occupancy::DayGrid booked;
  if (f.freeThroughPeriod) {
    // A missing end date makes the period the start day alone; reversed dates are swapped.
    QDate first = f.periodStart, last = f.periodEnd.isValid() ? f.periodEnd : f.periodStart;
    if (last < first) std::swap(first, last);
    booked = Occupancy::DailyOccupancy(db, first, last);
    if (!booked.ok) {
      if (error) *error = booked.error;
      return false;
    }
  }
  const int reserve = f.reserve;
  const bool period = f.freeThroughPeriod;
  return BillboardStatus::LoadWithCounts(
      db, ListQuery(f),
      [&](const Occupancy::Counts& c) {
        // Without a period the day grid was never filled, so its test is skipped.
        return BillboardStatus::PassesReserve(reserve, c) &&
               (!period || FreeEveryDay(booked, c.billboardId, c.subPositionCount));
      },
      BillboardStatus::ListOrder(), rows, error);
}

bool ProposalStore::Boards(const QList<int>& ids, QList<ProposalBoard>* boards,
                           QString* error) const {
  boards->clear();
  if (ids.isEmpty()) return true;
  QSqlQuery q(db_.Connection());
  // AreaCount as the text it is stored as, so the list shows what was typed.
  if (!q.prepare(QStringLiteral("select ID, AreaClass, SQ, DRoute, DPosition, GGPCode, MideaType, "
                                "MideaStyle, Address, Size, cast(AreaCount as text) "
                                "from TGGP where ID = ?"))) {
    if (error) *error = DatabaseErrorText(q.lastError());
    return false;
  }
  // One execution per ID keeps the order asked for. A failure part way returns false with the
  // boards read so far still in the list.
  for (const int id : ids) {
    if (!ExecPrepared(q, {id}, error)) return false;
    if (!q.next()) continue;
    ProposalBoard b;
    b.id = q.value(0).toInt();
    // Same order as the select list after ID: texts[0] takes column 1, texts[9] column 10.
    QString* texts[] = {&b.areaClass, &b.businessArea, &b.route,   &b.position, &b.code,
                        &b.type,      &b.style,        &b.address, &b.size,     &b.area};
    for (int i = 0; i < 10; ++i) *texts[i] = q.value(i + 1).toString().trimmed();
    boards->append(b);
    // Releases the result before the statement runs again for the next ID.
    q.finish();
  }
  return true;
}

// A failed query gives an empty list, just as when no area is stored.
QStringList ProposalStore::BusinessAreas() const {
  QStringList out;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select distinct SQ from TGGP where trim(ifnull(SQ, '')) <> '' "
                                  "order by SQ")))
    return out;
  while (q.next()) out << q.value(0).toString();
  return out;
}

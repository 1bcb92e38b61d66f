/*
 * Reads one billboard's header fields and builds its contract schedule. Load takes the bookings
 * from the occupancy module, fetches their display columns in batches, and passes the same
 * bookings on to PlanChart, which picks the drawn rows. The contract list keeps the bookings'
 * order, so the index in a chart row fits both lists.
 */
#include "billboards/SchedulePlan.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace SchedulePlan {
namespace {

// Contract IDs per statement, well below SQLite's limit of bound values.
constexpr int kIdsPerQuery = 500;

}  // namespace

ReadResult ReadBoard(Database& dm, int billboardId, Board* board) {
  *board = Board{};
  QSqlQuery q(dm.Connection());
  if (!RunQuery(
          q,
          QStringLiteral("select GGPCode, Address, AreaClass, SonPosCount from TGGP where ID = ?"),
          {billboardId}, nullptr))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  board->code = q.value(0).toString();
  board->address = q.value(1).toString();
  board->areaClass = q.value(2).toString();
  // A null SonPosCount converts to 0 and so also becomes 1.
  board->maxSonCount = std::max(1, q.value(3).toInt());
  return ReadResult::Found;
}

void PlanChart(const std::vector<Occupancy::Booking>& bookings, const Occupancy::Moment& at,
               Schedule* schedule) {
  // Must come first: FirstDay() and LastDay() below are computed from today.
  schedule->today = Dates::ToDate(at.today);
  schedule->rows.clear();
  const double earliestEnd = at.now - kReachDays;
  const double latestStart = at.now + kReachDays;
  for (size_t i = 0; i < bookings.size(); ++i) {
    const Occupancy::Booking& b = bookings[i];
    // Both comparisons are strict. With now = 1000.5 the limits are 820.5 and 1180.5: a booking
    // ending at 820.5 is kept, one ending at 820.0 is skipped.
    if (b.pubEnd < earliestEnd || b.pubStart > latestStart) continue;
    schedule->rows.push_back(ChartRow{
        static_cast<int>(i),
        Occupancy::SpanIn(b.pubStart, b.pubEnd, schedule->FirstDay(), schedule->LastDay())});
  }
}

bool Load(Database& dm, int billboardId, const Occupancy::Moment& at, Schedule* schedule,
          QString* error) {
  schedule->contracts.clear();
  schedule->rows.clear();
  schedule->today = Dates::ToDate(at.today);
  std::vector<Occupancy::Booking> bookings;
  if (!Occupancy::BoardBookings(dm.Connection(), billboardId, &bookings, error)) return false;

  // The display columns of those contracts, kept in the bookings' order.
  QHash<int, ContractRow> details;
  // 1200 bookings are read as 0-499, 500-999 and 1000-1199. Without bookings the loop does not
  // run, so no empty "in ()" is sent.
  for (size_t from = 0; from < bookings.size(); from += kIdsPerQuery) {
    const size_t to = std::min(bookings.size(), from + kIdsPerQuery);
    QStringList marks;
    QVariantList ids;
    for (size_t i = from; i < to; ++i) {
      marks << QStringLiteral("?");
      ids << bookings[i].contractId;
    }
    QSqlQuery q(dm.Connection());
    // The left joins keep a contract whose client or salesperson is missing; that name is then
    // empty.
    if (!RunQuery(q,
                  QStringLiteral("select c.ID, c.BillID, c.RecDate, b.Name, e.Name, c.PubStart, "
                                 "c.PubEnd, c.PubContent, c.Total from TContract c "
                                 "left join TBuy b on b.ID = c.ClientID "
                                 "left join TEmployee e on e.ID = c.SalerID where c.ID in (") +
                      marks.join(u',') + u')',
                  ids, error))
      return false;
    while (q.next()) {
      ContractRow r;
      r.id = q.value(0).toInt();
      r.billId = q.value(1).toString();
      r.recDate = q.value(2).toDouble();
      r.clientName = q.value(3).toString();
      r.salespersonName = q.value(4).toString();
      r.pubStart = q.value(5).toDouble();
      r.pubEnd = q.value(6).toDouble();
      r.pubContent = q.value(7).toString();
      r.total = q.value(8).toDouble();
      // The statement has no "order by", so the rows are keyed by ID here and put in order below.
      details.insert(r.id, r);
    }
  }
  schedule->contracts.reserve(bookings.size());
  // A contract without details yields a default row instead of being left out; otherwise the
  // indexes of the chart rows would shift.
  for (const Occupancy::Booking& b : bookings)
    schedule->contracts.push_back(details.value(b.contractId));

  PlanChart(bookings, at, schedule);
  return true;
}

QString StatusText(int maxSonCount, int drawn) {
  return QStringLiteral("最大子位置数：%1 发布中：%2").arg(maxSonCount).arg(drawn);
}

}  // namespace SchedulePlan

#include "billboards/Occupancy.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "datastore/Dates.h"
#include "datastore/RowReader.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"

namespace Occupancy {
namespace {

// Lines with their contract's period; every by-day answer starts from these.
// The grid reads the first four columns only: each fetched value costs.
const char* const kLinesColumns = "select d.GGPID, c.PubStart, c.PubEnd, d.UseSonPos";
const char* const kContractColumns = ", c.ID";
const char* const kLinesFrom = " from TContract c inner join TContractDetail d on d.MainID = c.ID ";

// Qt needs the forward-only setting in place before the query is prepared, hence the order.
bool Prepare(QSqlQuery& q, const QString& sql, QString* error) {
  Sql::ReadForwardOnly(q);
  if (q.prepare(sql)) return true;
  if (error) *error = q.lastError().text();
  return false;
}

bool Exec(QSqlQuery& q, QString* error) {
  if (q.exec()) return true;
  if (error) *error = q.lastError().text();
  return false;
}

// Day number of the first day the rule books, and of the last.
double FirstDay(double pubStart, DayRule rule) {
  // A PubStart of 100.5 books from day 100 by calendar days, but from day 101 by start of day, as
  // midnight of day 100 lies before it.
  return rule == DayRule::StartOfDay ? std::ceil(pubStart) : std::floor(pubStart);
}
// The same for both rules: with PubEnd 105.4, midnight of day 105 is still inside the period, so
// day 105 is the last.
double LastDay(double pubEnd) { return std::floor(pubEnd); }

}  // namespace

Moment MomentAt(double now) { return Moment{now, std::floor(now)}; }

Moment DatabaseMoment(const QSqlDatabase& db) {
  QSqlQuery q(db);
  if (q.exec(QStringLiteral("select ") + Sql::NowFn()) && q.next()) {
    bool ok = false;
    const double now = q.value(0).toDouble(&ok);
    // A result that is no number or is not a set date is treated like a failed query: the program
    // clock steps in.
    if (ok && Dates::IsSet(now)) return MomentAt(now);
  }
  return MomentAt(Dates::Now());
}

QString StateText(State state) {
  switch (state) {
    case State::Publishing:
      return QStringLiteral("发布中");
    case State::Booked:
      return QStringLiteral("预定");
    // Leaves the switch for the common return, so a value outside the enum also reads as free.
    case State::Free:
      break;
  }
  return QStringLiteral("空闲");
}

// Relies on boards being in ascending ID order. The pointer goes into boards and is valid as long
// as that vector is neither changed nor destroyed.
const Counts* Status::Find(int billboardId) const {
  const auto it = std::lower_bound(boards.begin(), boards.end(), billboardId,
                                   [](const Counts& c, int id) { return c.billboardId < id; });
  return it != boards.end() && it->billboardId == billboardId ? &*it : nullptr;
}

bool ReservedBoards(const QSqlDatabase& db, const Moment& at, std::vector<int>* ids,
                    QString* error) {
  ids->clear();
  QSqlQuery q(db);
  if (!Prepare(q,
               QStringLiteral("select distinct GGPID from TPreHoldDetail "
                              "where DealStu = 0 and PreHoldEnd >= ? order by GGPID"),
               error))
    return false;
  // Compared with the date and not with now: a reservation ending today at 00:00 still holds for
  // the whole day.
  q.addBindValue(at.today);
  if (!Exec(q, error)) return false;
  while (q.next()) ids->push_back(q.value(0).toInt());
  return true;
}

Status CurrentStatus(const QSqlDatabase& db, const Moment& at) {
  Status s;
  s.at = at;
  RowReader boards(db);
  // The order by is required: Find and the sparse look-up search by ID, and the last row supplies
  // the highest ID below.
  if (!boards.Exec(QStringLiteral("select ID, UseStu, SonPosCount from TGGP order by ID"), {},
                   &s.error))
    return s;
  while (boards.Next()) {
    Counts c;
    c.billboardId = static_cast<int>(boards.Int(0));
    c.enabledState = static_cast<int>(boards.Int(1));
    c.subPositionCount = static_cast<int>(boards.Int(2));
    s.boards.push_back(c);
  }
  if (!boards.Ok()) {
    s.error = boards.Error();
    return s;
  }
  // Board IDs are normally the table's dense row IDs: a direct index beats
  // hashing on the hundred thousand lines looked up below. Sparse IDs are
  // searched in the sorted list instead.
  const qlonglong maxId = s.boards.empty() ? 0 : s.boards.back().billboardId;
  // With 1000 boards the limit is 4 * 1000 + 1024 = 5024: a highest ID up to that gets the direct
  // table, 5025 the search. This bounds the table's memory by the number of boards.
  const bool dense = maxId >= 0 && maxId <= 4 * static_cast<qlonglong>(s.boards.size()) + 1024;
  std::vector<Counts*> byId(dense ? static_cast<size_t>(maxId) + 1 : 0, nullptr);
  // These pointers go into s.boards, so no board may be added from here on.
  for (Counts& c : s.boards)
    if (dense && c.billboardId >= 0) byId[static_cast<size_t>(c.billboardId)] = &c;
  auto board = [&](qlonglong id) -> Counts* {
    if (dense)
      return id >= 0 && static_cast<size_t>(id) < byId.size() ? byId[static_cast<size_t>(id)]
                                                              : nullptr;
    const auto it =
        std::lower_bound(s.boards.begin(), s.boards.end(), id,
                         [](const Counts& c, qlonglong v) { return c.billboardId < v; });
    return it != s.boards.end() && it->billboardId == id ? &*it : nullptr;
  };

  // Only contracts still running or still to come can count. Two disjoint
  // ranges, each read through its index on TContract, and the sums taken here:
  // a grouped statement makes the engine walk every line in board order.
  RowReader lines(db);
  // The second range takes contracts still to come whose end is missing or lies before now, which
  // the first cannot find. With now = 100.5, a period 90 to 110 comes from the first, a start at
  // 120 without an end from the second. It must be union all: two equal lines of a contract both
  // count, and union would merge them.
  if (!lines.Exec(QStringLiteral("select d.GGPID, c.PubStart, d.UseSonPos "
                                 "from TContract c inner join TContractDetail d on d.MainID = c.ID "
                                 "where c.PubEnd >= ? "
                                 "union all "
                                 "select d.GGPID, c.PubStart, d.UseSonPos "
                                 "from TContract c inner join TContractDetail d on d.MainID = c.ID "
                                 "where c.PubStart > ? and (c.PubEnd < ? or c.PubEnd is null)"),
                  {at.now, at.now, at.now}, &s.error))
    return s;
  while (lines.Next()) {
    if (lines.IsNull(1)) continue;  // compares as neither started nor to come
    Counts* c = board(lines.Int(0));
    if (!c) continue;  // a line of a deleted board has no row to show
    const int sonPos = static_cast<int>(lines.Int(2));
    // PubEnd need not be fetched: a started contract can come from the first range alone, which
    // has already checked that it has not ended.
    if (lines.Double(1) <= at.now) {
      c->publishingCount += sonPos;
      ++c->publishingLines;
    } else {
      c->bookedCount += sonPos;
      ++c->bookedLines;
    }
  }
  if (!lines.Ok()) {
    s.error = lines.Error();
    return s;
  }

  std::vector<int> reserved;
  if (!ReservedBoards(db, at, &reserved, &s.error)) return s;
  // Reservations for boards that are not in TGGP are passed over.
  for (const int id : reserved)
    if (Counts* c = board(id)) c->reserved = true;

  // Runs after all lines are added up. freeCount is not held at zero: 4 sub-positions with 5
  // publishing give -1. The state follows the sub-positions, so a line with UseSonPos 0 raises
  // publishingLines but leaves the board free.
  for (Counts& c : s.boards) {
    c.freeCount = c.subPositionCount - c.publishingCount;
    c.state = c.publishingCount > 0 ? State::Publishing
              : c.bookedCount > 0   ? State::Booked
                                    : State::Free;
  }
  s.ok = true;
  return s;
}

// A Status that failed before its last pass has freeCount 0 on each board and gives an empty list;
// status.ok tells this apart from having no idle boards.
std::vector<Counts> IdleBoards(const Status& status) {
  std::vector<Counts> out;
  for (const Counts& c : status.boards)
    if (c.IsIdleAlarm()) out.push_back(c);
  return out;
}

// Returns indexes counted from `from`, clipped to the period so that they can index an array of
// its days. For a period of days 100 to 109, a booking from 98.5 to 103.2 gives 0 to 3. By start
// of day, 102.5 to 102.9 gives first 3 and last 2, which is empty: no midnight falls inside it.
DaySpan SpanIn(double pubStart, double pubEnd, const QDate& from, const QDate& to, DayRule rule) {
  if (!from.isValid() || !to.isValid()) return {};
  const double base = Dates::FromDate(from);
  const double last = std::min(LastDay(pubEnd), Dates::FromDate(to)) - base;
  const double first = std::max(FirstDay(pubStart, rule) - base, 0.0);
  if (last < first) return {};
  return DaySpan{static_cast<int>(first), static_cast<int>(last)};
}

// The span is a view into cells and is valid only while the grid exists and cells is unchanged.
std::span<const int> DayGrid::Row(int billboardId) const {
  const auto it = std::lower_bound(ids.begin(), ids.end(), billboardId);
  if (it == ids.end() || *it != billboardId) return {};
  const auto row = static_cast<size_t>(it - ids.begin());
  return std::span<const int>(cells.data() + row * days, static_cast<size_t>(days));
}

// An unbooked board has an empty row, so it gives 0 just like a day outside the period.
int DayGrid::At(int billboardId, int dayIndex) const {
  const auto row = Row(billboardId);
  return dayIndex >= 0 && static_cast<size_t>(dayIndex) < row.size() ? row[dayIndex] : 0;
}

namespace {

// A booking line with its contract's period, as read.
struct LinePeriod {
  int id;
  double pubStart, pubEnd;
  int value;
};

// Starts reading the lines of the contracts with startFrom <= PubStart <
// startBelow (no lower bound when startFrom is 0) and PubEnd >= endFrom;
// CollectLinePeriods takes them.
bool StartLinePeriods(RowReader& q, const QSqlDatabase& db, double startFrom, double startBelow,
                      double endFrom, const DayOptions& options, QString* error) {
  // Contracts reaching into the period under either day rule; the exact days
  // are worked out in memory. For all boards the server's planner would
  // rather read every line of every contract and hash them; there each
  // contract of the period reads its own lines by key (offset 0 keeps the
  // lookup from being folded back into a join).
  const QString tables =
      Sql::EngineOf(db) == Sql::Engine::Postgres && options.onlyBoard <= 0
          ? QStringLiteral(
                " from TContract c cross join lateral (select GGPID, UseSonPos from "
                "TContractDetail where MainID = c.ID offset 0) d ")
          : QString::fromLatin1(kLinesFrom);
  QString sql = QString::fromLatin1(kLinesColumns) + tables +
                QStringLiteral("where c.PubStart < ? and c.PubEnd >= ?");
  QVariantList params{startBelow, endFrom};
  if (startFrom > 0) {
    sql += QStringLiteral(" and c.PubStart >= ?");
    params << startFrom;
  }
  if (options.onlyBoard > 0) {
    sql += QStringLiteral(" and d.GGPID = ?");
    params << options.onlyBoard;
  }
  if (options.excludeContractId > 0) {
    sql += QStringLiteral(" and c.ID <> ?");
    params << options.excludeContractId;
  }
  return q.Start(sql, params, error);
}

// Appends the lines StartLinePeriods asked for.
bool CollectLinePeriods(RowReader& q, const DayOptions& options, std::vector<LinePeriod>* lines,
                        QString* error) {
  while (q.Next()) {
    const int value = options.measure == Measure::Lines ? 1 : static_cast<int>(q.Int(3));
    lines->push_back(LinePeriod{static_cast<int>(q.Int(0)), q.Double(1), q.Double(2), value});
  }
  if (!q.Ok()) {
    if (error) *error = q.Error();
    return false;
  }
  return true;
}

// The grid of from..to (valid, from <= to) that the lines make: first the
// lines as day spans, then one difference array per booked board (+v on the
// first day, -v after the last) summed up in place.
DayGrid BuildGrid(const QDate& from, const QDate& to, DayRule rule,
                  const std::vector<LinePeriod>& lines) {
  DayGrid g;
  g.first = from;
  g.days = static_cast<int>(from.daysTo(to)) + 1;
  struct Event {
    int id, first, last, value;
  };
  std::vector<Event> events;
  for (const LinePeriod& l : lines) {
    const DaySpan span = SpanIn(l.pubStart, l.pubEnd, from, to, rule);
    if (!span.IsEmpty()) events.push_back(Event{l.id, span.first, span.last, l.value});
  }
  std::sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return a.id < b.id; });
  for (const Event& e : events)
    if (g.ids.empty() || g.ids.back() != e.id) g.ids.push_back(e.id);

  const size_t days = static_cast<size_t>(g.days);
  g.cells.assign(g.ids.size() * days, 0);
  size_t row = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    if (i > 0 && events[i].id != events[i - 1].id) ++row;
    int* cells = g.cells.data() + row * days;
    cells[events[i].first] += events[i].value;
    if (static_cast<size_t>(events[i].last) + 1 < days)
      cells[events[i].last + 1] -= events[i].value;
  }
  for (size_t r = 0; r < g.ids.size(); ++r) {
    int* cells = g.cells.data() + r * days;
    for (size_t d = 1; d < days; ++d) cells[d] += cells[d - 1];
  }
  g.ok = true;
  return g;
}

}  // namespace

DayGrid DailyOccupancy(const QSqlDatabase& db, const QDate& from, const QDate& to,
                       const DayOptions& options) {
  DayGrid g;
  g.first = from;
  if (!from.isValid() || !to.isValid()) {
    g.error = QStringLiteral("invalid period");
    return g;
  }
  if (to < from) {
    g.ok = true;
    return g;
  }
  std::vector<LinePeriod> lines;
  RowReader q(db);
  if (!StartLinePeriods(q, db, 0, Dates::FromDate(to) + 1, Dates::FromDate(from), options,
                        &g.error) ||
      !CollectLinePeriods(q, options, &lines, &g.error))
    return g;
  return BuildGrid(from, to, options.rule, lines);
}

bool DailyOccupancyInSlices(const QSqlDatabase& db, const QDate& from, const QDate& to,
                            int sliceDays, const DayOptions& options,
                            const std::function<bool(const DayGrid&)>& visit, QString* error) {
  if (!from.isValid() || !to.isValid() || sliceDays < 1) {
    if (error) *error = QStringLiteral("invalid period");
    return false;
  }
  // A slice reads the contracts starting in it (the first, all reaching into
  // it); those read before and still running come along from the slices
  // before. A server reads the next slice while this one is worked out.
  auto sliceEnd = [&](const QDate& sliceFrom) {
    return std::min(to, sliceFrom.addDays(sliceDays - 1));
  };
  auto start = [&](RowReader& q, const QDate& sliceFrom) {
    const double startFrom = sliceFrom == from ? 0 : Dates::FromDate(sliceFrom);
    return StartLinePeriods(q, db, startFrom, Dates::FromDate(sliceEnd(sliceFrom)) + 1,
                            Dates::FromDate(sliceFrom), options, error);
  };
  std::vector<LinePeriod> lines;
  auto reader = std::make_unique<RowReader>(db);
  if (!start(*reader, from)) return false;
  for (QDate sliceFrom = from; sliceFrom <= to; sliceFrom = sliceFrom.addDays(sliceDays)) {
    const QDate sliceTo = sliceEnd(sliceFrom);
    if (!CollectLinePeriods(*reader, options, &lines, error)) return false;
    std::unique_ptr<RowReader> next;
    if (sliceTo < to) {
      next = std::make_unique<RowReader>(db);
      if (!start(*next, sliceTo.addDays(1))) return false;
    }
    if (!visit(BuildGrid(sliceFrom, sliceTo, options.rule, lines))) return false;
    const double nextDay = Dates::FromDate(sliceTo) + 1;
    lines.erase(
        std::remove_if(lines.begin(), lines.end(),
                       [nextDay](const LinePeriod& l) { return LastDay(l.pubEnd) < nextDay; }),
        lines.end());
    reader = std::move(next);
  }
  return true;
}

bool BoardBookings(const QSqlDatabase& db, int billboardId, std::vector<Booking>* bookings,
                   QString* error) {
  bookings->clear();
  QSqlQuery q(db);
  // Grouping gives one row per contract, with the sub-positions of its lines for this board added
  // up and the lines counted.
  if (!Prepare(q,
               QStringLiteral("select c.ID, c.BillID, c.PubStart, c.PubEnd, sum(d.UseSonPos), "
                              "count(*) from TContract c inner join TContractDetail d "
                              "on d.MainID = c.ID where d.GGPID = ? "
                              "group by c.ID, c.BillID, c.PubStart, c.PubEnd "
                              "order by c.BillID desc, c.ID desc"),
               error))
    return false;
  q.addBindValue(billboardId);
  if (!Exec(q, error)) return false;
  while (q.next()) {
    // The select list is in the order of Booking's members; change both together.
    bookings->push_back(Booking{q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(),
                                q.value(3).toDouble(), q.value(4).toInt(), q.value(5).toInt()});
  }
  return true;
}

ConflictResult CheckUse(const QSqlDatabase& db, const ConflictQuery& query) {
  ConflictReport report = CheckUseAll(db, query.first, query.last, query.ownContractId,
                                      {BoardDemand{query.billboardId, query.wantedSonPos}});
  // Covers a bad period or a failed read. A problem with the board itself, such as an unknown ID,
  // is already in its own result, returned below.
  if (!report.ok) {
    ConflictResult r;
    r.error = report.error;
    return r;
  }
  return std::move(report.boards.front());
}

ConflictReport CheckUseAll(const QSqlDatabase& db, const QDate& firstDay, const QDate& lastDay,
                           int ownContractId, const std::vector<BoardDemand>& demands,
                           bool lockBoards) {
  ConflictReport report;
  QDate first = firstDay;
  QDate last = lastDay;
  if (!first.isValid() || !last.isValid()) {
    report.error = QStringLiteral("invalid period");
    return report;
  }
  if (last < first) std::swap(first, last);

  std::vector<int> ids;
  for (const BoardDemand& d : demands) ids.push_back(d.billboardId);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  auto indexOf = [&](qlonglong id) -> std::optional<size_t> {
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id) return std::nullopt;
    return static_cast<size_t>(it - ids.begin());
  };

  struct Board {
    bool found = false;
    bool counted = false;  // SonPosCount holds a number
    int capacity = 0;
  };
  struct Line {
    size_t board;
    int contractId;
    QString billId;
    double pubStart, pubEnd;
    int sonPos;
  };
  std::vector<Board> boards(ids.size());
  std::vector<Line> lines;

  // Bound ID lists in pieces well below the engine's parameter limit.
  constexpr size_t kPiece = 500;
  for (size_t at = 0; at < ids.size(); at += kPiece) {
    const size_t n = std::min(kPiece, ids.size() - at);
    QVariantList params;
    for (size_t i = at; i < at + n; ++i) params << ids[i];
    const QString marks = QStringList(static_cast<int>(n), QStringLiteral("?")).join(u',');

    RowReader b(db);
    if (!b.Exec(QStringLiteral("select ID, SonPosCount from TGGP where ID in (%1)").arg(marks) +
                    (lockBoards ? Sql::LockRows() : QString()),
                params, &report.error))
      return report;
    while (b.Next()) {
      const auto i = indexOf(b.Int(0));
      if (!i) continue;
      bool numeric = false;
      boards[*i].found = true;
      boards[*i].capacity = b.Value(1).toInt(&numeric);
      boards[*i].counted = !b.IsNull(1) && numeric;
    }
    if (!b.Ok()) {
      report.error = b.Error();
      return report;
    }

    // In the embedded file the boards' lines drive the read (their index);
    // the period only filters. The server's planner picks for itself, from
    // its statistics: the contracts of a period far ahead are few, those
    // running now many.
    const bool server = Sql::EngineOf(db) == Sql::Engine::Postgres;
    QString sql = QString::fromLatin1(kLinesColumns) + QString::fromLatin1(kContractColumns) +
                  QString::fromLatin1(kLinesFrom) +
                  QStringLiteral("where d.GGPID in (%1) and %2c.PubStart < ? and %2c.PubEnd >= ?")
                      .arg(marks, server ? QString() : QStringLiteral("+"));
    params << Dates::FromDate(last) + 1 << Dates::FromDate(first);
    if (ownContractId > 0) {
      sql += QStringLiteral(" and c.ID <> ?");
      params << ownContractId;
    }
    RowReader q(db);
    if (!q.Exec(sql, params, &report.error)) return report;
    while (q.Next()) {
      const auto i = indexOf(q.Int(0));
      if (!i) continue;
      lines.push_back(Line{*i, static_cast<int>(q.Int(4)), QString(), q.Double(1), q.Double(2),
                           static_cast<int>(q.Int(3))});
    }
    if (!q.Ok()) {
      report.error = q.Error();
      return report;
    }
  }
  // The bill numbers of the few contracts found: read with the lines, they
  // would take every contract row of the period from the table, where its
  // index alone answers the period.
  std::vector<int> contracts;
  for (const Line& l : lines) contracts.push_back(l.contractId);
  std::sort(contracts.begin(), contracts.end());
  contracts.erase(std::unique(contracts.begin(), contracts.end()), contracts.end());
  QHash<int, QString> billOf;
  for (size_t at = 0; at < contracts.size(); at += kPiece) {
    const size_t n = std::min(kPiece, contracts.size() - at);
    QVariantList params;
    for (size_t i = at; i < at + n; ++i) params << contracts[i];
    RowReader b(db);
    if (!b.Exec(QStringLiteral("select ID, BillID from TContract where ID in (%1)")
                    .arg(QStringList(static_cast<int>(n), QStringLiteral("?")).join(u',')),
                params, &report.error))
      return report;
    while (b.Next()) billOf.insert(static_cast<int>(b.Int(0)), b.Value(1).toString());
    if (!b.Ok()) {
      report.error = b.Error();
      return report;
    }
  }
  for (Line& l : lines) l.billId = billOf.value(l.contractId);
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    if (a.board != b.board) return a.board < b.board;
    if (a.billId != b.billId) return a.billId < b.billId;
    return a.contractId < b.contractId;
  });

  // Per board: one booking per other contract (a contract may have several
  // lines for the board), then the day-by-day fit.
  const int days = static_cast<int>(first.daysTo(last)) + 1;
  std::vector<std::vector<Booking>> others(ids.size());
  std::vector<std::vector<DaySpan>> spans(ids.size());
  for (const Line& l : lines) {
    const DaySpan span = SpanIn(l.pubStart, l.pubEnd, first, last);
    if (span.IsEmpty()) continue;
    std::vector<Booking>& list = others[l.board];
    if (list.empty() || list.back().contractId != l.contractId) {
      list.push_back(Booking{l.contractId, l.billId, l.pubStart, l.pubEnd, 0, 0});
      spans[l.board].push_back(span);
    }
    list.back().sonPos += l.sonPos;
    list.back().lines += 1;
  }

  report.boards.resize(demands.size());
  std::vector<int> booked(static_cast<size_t>(days) + 1);
  std::vector<int> full(static_cast<size_t>(days) + 1);
  for (size_t k = 0; k < demands.size(); ++k) {
    ConflictResult& r = report.boards[k];
    const size_t i = *indexOf(demands[k].billboardId);
    if (!boards[i].found) {
      r.error = QStringLiteral("广告位不存在！");
      continue;
    }
    r.capacity = boards[i].capacity;
    if (!boards[i].counted) {
      r.error = QStringLiteral("该广告位没有设置子位置数，无法检查档期冲突！");
      continue;
    }
    std::fill(booked.begin(), booked.end(), 0);
    for (size_t c = 0; c < others[i].size(); ++c) {
      booked[spans[i][c].first] += others[i][c].sonPos;
      booked[spans[i][c].last + 1] -= others[i][c].sonPos;
    }
    // full[d] = number of days before d on which the new line does not fit.
    int running = 0;
    for (int d = 0; d < days; ++d) {
      running += booked[d];
      r.peakBooked = std::max(r.peakBooked, running);
      const bool over = running + demands[k].wantedSonPos > r.capacity;
      if (over && !r.firstFullDay.isValid()) r.firstFullDay = first.addDays(d);
      full[d + 1] = full[d] + (over ? 1 : 0);
    }
    for (size_t c = 0; c < others[i].size(); ++c)
      if (full[spans[i][c].last + 1] - full[spans[i][c].first] > 0)
        r.conflicts.push_back(others[i][c]);
    r.ok = true;
  }
  report.ok = true;
  return report;
}

// Each contract's line ends with a line break; without conflicts the text is empty.
QString ConflictResult::ListText() const {
  QString text;
  for (const Booking& b : conflicts) {
    text += QStringLiteral("合同：") + b.billId + QStringLiteral(" 合同期间 ") +
            Dates::ToDate(b.pubStart).toString(QStringLiteral("yyyy-MM-dd")) + u'~' +
            Dates::ToDate(b.pubEnd).toString(QStringLiteral("yyyy-MM-dd")) + u'\n';
  }
  return text;
}

// A listText from ListText already ends with a line break, so the one added after it sets the
// question off by a blank line.
QString ConflictQuestion(const QString& boardCode, const QString& listText) {
  return QStringLiteral("选定广告位[ ") + boardCode +
         QStringLiteral(" ]的已签定档期与当前合同的期间有冲突，有冲突的合同号为：") + u'\n' +
         listText + u'\n' + QStringLiteral("是否允许冲突存在，并继续保存合同？");
}

}  // namespace Occupancy

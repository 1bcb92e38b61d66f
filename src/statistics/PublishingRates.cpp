#include "statistics/PublishingRates.h"

#include <QHash>
#include <algorithm>

#include "billboards/Occupancy.h"
#include "datastore/RowReader.h"

namespace PublishingRates {
namespace {

// The period is read in slices of this many days: progress and cancelling
// happen between slices, and the day grid of one slice stays small however
// long the period.
constexpr int kSliceDays = 92;

struct Board {
  int id = 0;
  QString classCode;
  double area = 0;
};

// The enabled boards, ascending ID.
bool EnabledBoards(const QSqlDatabase& db, std::vector<Board>* boards, QString* error) {
  RowReader r(db);
  if (!r.Exec(QStringLiteral("select ID, ClassCode, AreaCount from TGGP where UseStu = 1 "
                             "order by ID"),
              {}, error))
    return false;
  while (r.Next())
    boards->push_back(Board{static_cast<int>(r.Int(0)), r.Value(1).toString(), r.Double(2)});
  if (!r.Ok()) *error = r.Error();
  return r.Ok();
}

// Calls visit(boardIndex, dayIndex) for every day of from..to on which a
// counted board is booked under the rule, slice by slice. False on a read
// error (*error) or when progress says stop (*cancelled).
template <typename Visit>
bool ForEachBookedDay(const QSqlDatabase& db, const QDate& from, const QDate& to,
                      const QHash<int, int>& indexOfBoard, Occupancy::DayRule rule,
                      const FigureProgress& progress, QString* error, bool* cancelled,
                      Visit visit) {
  const qint64 total = from.daysTo(to) + 1;
  Occupancy::DayOptions options;
  options.rule = rule;
  options.measure = Occupancy::Measure::Lines;
  qint64 start = 0;
  return Occupancy::DailyOccupancyInSlices(
      db, from, to, kSliceDays, options,
      [&](const Occupancy::DayGrid& grid) {
        for (size_t r = 0; r < grid.ids.size(); ++r) {
          const auto it = indexOfBoard.constFind(grid.ids[r]);
          if (it == indexOfBoard.constEnd()) continue;
          const int* cells = grid.cells.data() + r * static_cast<size_t>(grid.days);
          for (int d = 0; d < grid.days; ++d)
            if (cells[d] > 0) visit(it.value(), static_cast<int>(start) + d);
        }
        start += grid.days;
        if (progress && !progress(static_cast<int>(start * 100 / total))) {
          *cancelled = true;
          return false;
        }
        return true;
      },
      error);
}

double Percent(double part, double whole) { return whole > 0 ? part / whole * 100 : 0; }

// Months or years: the day rows grouped by the first `width` characters of
// their label, in order.
std::vector<Row> Group(const std::vector<Row>& days, int width, const Stock& stock) {
  std::vector<Row> groups;
  for (const Row& day : days) {
    const QString label = day.label.left(width);
    if (groups.empty() || groups.back().label != label) groups.push_back(Row{label});
    Row& g = groups.back();
    g.days += 1;
    g.area += day.area;
    g.boards += day.boards;
  }
  for (Row& g : groups) {
    g.areaRate = Percent(g.area, stock.area * g.days);
    g.boardRate = Percent(g.boards, static_cast<double>(stock.boards) * g.days);
  }
  return groups;
}

}  // namespace

ByTime RateByTime(const QSqlDatabase& db, const QDate& from, const QDate& to,
                  const QString& classCode, const FigureProgress& progress) {
  ByTime result;
  std::vector<Board> all;
  if (!EnabledBoards(db, &all, &result.error)) return result;
  std::vector<Board> boards;
  QHash<int, int> indexOfBoard;
  for (Board& b : all) {
    if (!b.classCode.startsWith(classCode)) continue;
    indexOfBoard.insert(b.id, static_cast<int>(boards.size()));
    result.stock.boards += 1;
    result.stock.area += b.area;
    boards.push_back(std::move(b));
  }
  if (!from.isValid() || !to.isValid() || to < from) {
    result.ok = true;
    return result;
  }

  const int dayCount = static_cast<int>(from.daysTo(to)) + 1;
  result.days.resize(static_cast<size_t>(dayCount));
  for (int d = 0; d < dayCount; ++d) {
    result.days[d].label = from.addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
    result.days[d].days = 1;
  }
  const bool read =
      ForEachBookedDay(db, from, to, indexOfBoard, Occupancy::DayRule::StartOfDay, progress,
                       &result.error, &result.cancelled, [&](int board, int day) {
                         result.days[day].boards += 1;
                         result.days[day].area += boards[board].area;
                       });
  if (!read) {
    result.days.clear();
    return result;
  }
  for (Row& day : result.days) {
    day.areaRate = Percent(day.area, result.stock.area);
    day.boardRate = Percent(day.boards, result.stock.boards);
  }
  result.months = Group(result.days, 7, result.stock);
  result.years = Group(result.days, 4, result.stock);
  result.ok = true;
  return result;
}

ByClass RateByClass(const QSqlDatabase& db, const QDate& from, const QDate& to,
                    const FigureProgress& progress) {
  ByClass result;
  {
    RowReader r(db);
    if (!r.Exec(QStringLiteral("select TypeCode, TypeName, nLeveal from TGGPClass "
                               "order by TypeCode"),
                {}, &result.error))
      return result;
    while (r.Next()) {
      ClassRow c;
      c.code = r.Value(0).toString();
      c.name = r.Value(1).toString();
      c.level = static_cast<int>(r.Int(2));
      result.classes.push_back(c);
    }
    if (!r.Ok()) {
      result.error = r.Error();
      return result;
    }
  }
  std::vector<Board> boards;
  if (!EnabledBoards(db, &boards, &result.error)) return result;

  // Each board adds to every class whose code begins its ClassCode.
  QHash<QString, int> classIndex;
  for (size_t i = 0; i < result.classes.size(); ++i)
    classIndex.insert(result.classes[i].code, static_cast<int>(i));
  std::vector<std::vector<int>> classesOfBoard(boards.size());
  QHash<int, int> indexOfBoard;
  for (size_t b = 0; b < boards.size(); ++b) {
    const Board& board = boards[b];
    indexOfBoard.insert(board.id, static_cast<int>(b));
    result.stock.boards += 1;
    result.stock.area += board.area;
    for (int len = 1; len <= board.classCode.size(); ++len) {
      const auto it = classIndex.constFind(board.classCode.left(len));
      if (it == classIndex.constEnd()) continue;
      classesOfBoard[b].push_back(it.value());
      ClassRow& c = result.classes[static_cast<size_t>(it.value())];
      c.totalBoards += 1;
      c.totalArea += board.area;
    }
  }
  if (!from.isValid() || !to.isValid() || to < from) {
    result.ok = true;
    return result;
  }

  // Calendar days: a contract books the date of its PubStart to the date of
  // its PubEnd, which is exactly "PubStart before the day after the end and
  // PubEnd on or after the start" for the period as a whole.
  std::vector<char> booked(boards.size(), 0);
  const bool read = ForEachBookedDay(db, from, to, indexOfBoard, Occupancy::DayRule::CalendarDays,
                                     progress, &result.error, &result.cancelled,
                                     [&](int board, int) { booked[board] = 1; });
  if (!read) return result;
  for (size_t b = 0; b < boards.size(); ++b) {
    if (!booked[b]) continue;
    for (const int c : classesOfBoard[b]) {
      result.classes[static_cast<size_t>(c)].bookedBoards += 1;
      result.classes[static_cast<size_t>(c)].bookedArea += boards[b].area;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace PublishingRates

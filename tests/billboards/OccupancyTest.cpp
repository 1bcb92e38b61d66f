/*
 * Checks billboard occupancy from two sides: hand-built boards and contracts whose expected
 * figures are written out in the tests, and a generated company where the results are compared
 * with plain SQL. The clock is pinned in both, so the current-moment counts, the per-day grids and
 * the conflict checks can be stated as day offsets from one fixed date. The first fixture gives
 * each test its own database, while the second generates its data once and shares it, so its tests
 * only read. JoinSlices links the two ways of reading days by putting sliced grids back together
 * for comparison with a grid read in one go.
 */
#include "billboards/Occupancy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QSqlQuery>

#include "datastore/Dates.h"
#include "demodata/DemoData.h"
#include "support/TempAppFolder.h"

namespace {

using Occupancy::State;

// Day offsets throughout are relative to this date, and the 15:00 below lets a test place a moment
// earlier or later on the same day.
const QDate kToday(2026, 12, 14);
const QDateTime kNow(kToday, QTime(15, 0));

// Gives a moment as the double stored in the period columns. Whole days are 1 apart, so the time
// of day is the fraction.
double At(const QDate& day, const QTime& time = QTime(0, 0)) {
  return Dates::FromDateTime(QDateTime(day, time));
}
// Day(0) is midnight today, which is not the same as a literal 0: the tests pass 0 for a date that
// is not set.
double Day(int offset, const QTime& time = QTime(0, 0)) { return At(kToday.addDays(offset), time); }

// The grids of the slices, laid side by side, as one grid of the whole
// period; false when the slices did not cover it day by day.
bool JoinSlices(const QSqlDatabase& db, const QDate& from, const QDate& to, int sliceDays,
                const Occupancy::DayOptions& o, Occupancy::DayGrid* whole) {
  // The slices are copied out of the callback because the full set of board IDs and the total
  // length are known only after the last one.
  std::vector<Occupancy::DayGrid> slices;
  QString error;
  if (!Occupancy::DailyOccupancyInSlices(
          db, from, to, sliceDays, o,
          [&](const Occupancy::DayGrid& g) {
            slices.push_back(g);
            return true;
          },
          &error))
    return false;
  whole->first = from;
  whole->days = 0;
  std::vector<int> ids;
  for (const auto& g : slices) {
    // Each slice has to begin on the day after the previous one ended, so a gap, an overlap or a
    // wrong order ends the join. Reading 9 days in slices of 2 should give starts at days 0, 2, 4,
    // 6 and 8.
    if (g.first != from.addDays(whole->days) || g.days > sliceDays) return false;
    whole->days += g.days;
    ids.insert(ids.end(), g.ids.begin(), g.ids.end());
  }
  // A board may be booked in some slices only, so the rows are the union of the IDs. They are
  // sorted because callers compare them with the ids of the whole grid element by element.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  whole->ids = ids;
  // Cells start at zero because a board missing from a slice has an empty row there and the copy
  // below writes nothing for it.
  whole->cells.assign(ids.size() * static_cast<size_t>(whole->days), 0);
  int offset = 0;
  for (const auto& g : slices) {
    for (size_t r = 0; r < ids.size(); ++r) {
      const auto row = g.Row(ids[r]);
      // placeholder
      for (size_t d = 0; d < row.size(); ++d)
        whole->cells[r * static_cast<size_t>(whole->days) + static_cast<size_t>(offset) + d] =
            row[d];
    }
    offset += g.days;
  }
  whole->ok = true;
  return true;
}

// A fresh folder with the clock pinned to 2026-12-14 15:00 and small builders
// for boards, contracts and reservations.
class OccupancyTest : public ::testing::Test {
 protected:
  // Pins the clock for every test; the expected values depend on it being exactly 15:00 on that
  // date.
  void SetUp() override { Dates::SetClockOverride(kNow); }
  // An empty override releases the clock again, so the pinned time does not leak into later tests
  // of the same program.
  void TearDown() override { Dates::SetClockOverride({}); }

  // Returns the new board's ID. The count is a QVariant so that a test can store NULL with
  // QVariant(), which the code under test treats differently from 0.
  int Board(const QVariant& subPositionCount = 1, int enabledState = 1) {
    return static_cast<int>(
        f.Insert("insert into TGGP (GGPCode, Address, SonPosCount, UseStu) values (?, ?, ?, ?)",
                 {QStringLiteral("A%1").arg(++boards_), QStringLiteral("人民路"), subPositionCount,
                  enabledState}));
  }
  // Returns the contract's ID, not its bill number. Without a bill number one is generated from
  // the counter (C1, C2 and so on); passing one leaves the counter alone.
  int Contract(double start, double end, const QString& billId = {}) {
    const QString bill = billId.isEmpty() ? QStringLiteral("C%1").arg(++contracts_) : billId;
    return static_cast<int>(
        f.Insert("insert into TContract (BillID, BillType, PubStart, PubEnd) values (?, 0, ?, ?)",
                 {bill, start, end}));
  }
  // The board ID is not checked here, which lets a test attach a line to a board that does not
  // exist.
  void Line(int contract, int board, int useSonPos = 1, int isZS = 0) {
    f.Insert("insert into TContractDetail (MainID, GGPID, UseSonPos, IsZS) values (?, ?, ?, ?)",
             {contract, board, useSonPos, isZS});
  }
  // A contract with one line.
  int Book(int board, double start, double end, int useSonPos = 1) {
    const int c = Contract(start, end);
    Line(c, board, useSonPos);
    return c;
  }
  // A start of 0 is replaced by ten days ago, so this helper cannot store a reservation without a
  // start date.
  void Reserve(int board, double end, int dealt = 0, double start = 0) {
    f.Insert(
        "insert into TPreHoldDetail (MainID, GGPID, PreHoldStart, PreHoldEnd, DealStu) "
        "values (1, ?, ?, ?, ?)",
        {board, start ? start : Day(-10), end, dealt});
  }
  // Reads the status anew on each call, so a test can book more and ask again. A missing board
  // fails the test but still yields default counts, because the fatal ASSERT macros cannot be used
  // in a function that returns a value.
  Occupancy::Counts CountsOf(int board) {
    const auto s = Occupancy::CurrentStatus(f.Db());
    EXPECT_TRUE(s.ok) << s.error.toStdString();
    const auto* c = s.Find(board);
    EXPECT_NE(c, nullptr);
    return c ? *c : Occupancy::Counts{};
  }

  // Built together with the fixture object, which GoogleTest creates anew for each test, so every
  // test starts with its own data and its own counters.
  TempAppFolder f;
  int boards_ = 0;
  int contracts_ = 0;
};

// Two moments are needed: contracts are compared with the time of day, reservations with midnight.
// Here they differ by 15 hours.
TEST_F(OccupancyTest, MomentIsTheDatabaseClock) {
  const auto at = Occupancy::DatabaseMoment(f.Db());
  EXPECT_DOUBLE_EQ(at.now, Day(0, QTime(15, 0)));
  EXPECT_DOUBLE_EQ(at.today, Day(0));
}

// Three sub-positions with two running contracts leave 3 - 2 = 1 free. The board is then both in
// the publishing state and on the idle alarm, so state alone does not tell whether there is room.
TEST_F(OccupancyTest, SubPositionsPartlyBooked) {
  const int b = Board(3);
  Book(b, Day(-5), Day(5));
  Book(b, Day(-1), Day(30));
  auto c = CountsOf(b);
  EXPECT_EQ(c.publishingCount, 2);
  EXPECT_EQ(c.freeCount, 1);
  EXPECT_EQ(c.state, State::Publishing);
  EXPECT_TRUE(c.HasFreeSubPosition());  // still listed under "空闲"
  EXPECT_TRUE(c.IsIdleAlarm());

  // The third running contract brings the free count to 3 - 3 = 0, which ends both the free
  // listing and the alarm.
  Book(b, Day(-2), Day(2));
  c = CountsOf(b);
  EXPECT_EQ(c.publishingCount, 3);
  EXPECT_EQ(c.freeCount, 0);
  EXPECT_FALSE(c.HasFreeSubPosition());
  EXPECT_FALSE(c.IsIdleAlarm());
}

// Each row: one board with SonPosCount 1 and one contract over the period.
TEST_F(OccupancyTest, PeriodAgainstTheCurrentMoment) {
  // fb is expected for both the sub-position and the line count, since each contract has one line
  // using one sub-position; yd is the expected count of future bookings.
  struct Case {
    const char* what;
    double start, end;
    int fb, yd;
    State state;
  } const cases[] = {
      {"runs over now", Day(-10), Day(20), 1, 0, State::Publishing},
      {"ended earlier today", Day(-10), Day(0, QTime(9, 0)), 0, 0, State::Free},
      {"ends later today", Day(-10), Day(0, QTime(18, 0)), 1, 0, State::Publishing},
      {"ends exactly now", Day(-10), Day(0, QTime(15, 0)), 1, 0, State::Publishing},
      {"starts later today", Day(0, QTime(18, 0)), Day(30), 0, 1, State::Booked},
      {"starts tomorrow", Day(1), Day(30), 0, 1, State::Booked},
      {"starts tomorrow, end not set", Day(1), 0, 0, 1, State::Booked},
      {"start not set", 0, Day(3), 1, 0, State::Publishing},
      {"ended yesterday", Day(-30), Day(-1), 0, 0, State::Free},
      {"no period", 0, 0, 0, 0, State::Free},
  };
  // A new board per row keeps the contracts of earlier rows out of the counts.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int b = Board(1);
    Book(b, k.start, k.end);
    const auto c = CountsOf(b);
    EXPECT_EQ(c.publishingCount, k.fb);
    EXPECT_EQ(c.publishingLines, k.fb);
    EXPECT_EQ(c.bookedCount, k.yd);
    // Only running contracts take away free positions. A board booked from tomorrow still has 1 -
    // 0 = 1 free now, although its state is already Booked.
    EXPECT_EQ(c.freeCount, 1 - k.fb);
    EXPECT_EQ(c.state, k.state);
    EXPECT_EQ(Occupancy::StateText(c.state), k.state == State::Publishing ? "发布中"
                                             : k.state == State::Booked   ? "预定"
                                                                          : "空闲");
  }
}

// With a running and a future contract on one board, Publishing wins as the state while both
// counts are kept. The running line uses 2 sub-positions, so its count is 2 but its line count 1;
// the future contract has two lines of 1, giving 2 and 2.
TEST_F(OccupancyTest, CurrentAndFutureContractsAndLineCounts) {
  const int b = Board(2);
  Book(b, Day(-3), Day(3), 2);
  const int future = Contract(Day(10), Day(40));
  Line(future, b, 1);
  Line(future, b, 1, /*isZS=*/1);  // a gift line books like any other
  const auto c = CountsOf(b);
  EXPECT_EQ(c.state, State::Publishing);
  EXPECT_EQ(c.publishingCount, 2);
  EXPECT_EQ(c.publishingLines, 1);  // the map counts lines
  EXPECT_EQ(c.bookedCount, 2);
  EXPECT_EQ(c.bookedLines, 2);
  EXPECT_EQ(c.freeCount, 0);
}

// Imported boards may carry IDs far above the others; their lines must still
// reach them, and lines of deleted boards reach nobody.
TEST_F(OccupancyTest, SparseBoardIdsAndDeletedBoards) {
  const int near = Board(2);
  // The ID is given explicitly to leave a gap of millions between the two boards.
  const int far = static_cast<int>(f.Insert(
      "insert into TGGP (ID, GGPCode, SonPosCount, UseStu) values (5000000, 'FAR', 3, 1)", {}));
  ASSERT_EQ(far, 5000000);
  Book(near, Day(-1), Day(1));
  Book(far, Day(-1), Day(1), 2);
  Book(far, Day(3), Day(9));
  Reserve(far, Day(5));
  // The ID is one below the existing far board, so a lookup that settles for a neighbouring ID
  // would change the counts checked below.
  Book(4999999, Day(-1), Day(1));  // no such board
  const auto farCounts = CountsOf(far);
  EXPECT_EQ(farCounts.publishingCount, 2);
  EXPECT_EQ(farCounts.bookedCount, 1);
  EXPECT_TRUE(farCounts.reserved);
  EXPECT_EQ(CountsOf(near).publishingCount, 1);
}

// The free count is not clamped at zero: 1 position less 2 running contracts gives -1, which keeps
// the extent of the overbooking visible.
TEST_F(OccupancyTest, OverbookingGoesNegative) {
  const int b = Board(1);
  Book(b, Day(-3), Day(3));
  Book(b, Day(-1), Day(1));
  EXPECT_EQ(CountsOf(b).freeCount, -1);
}

// A board belongs in the idle list when it is enabled and has at least one position free now. A
// count of zero or NULL gives no free position, so such boards stay out even though nothing is
// booked on them.
TEST_F(OccupancyTest, IdleAlarmSet) {
  const int partly = Board(3);
  Book(partly, Day(-5), Day(5), 2);
  const int onlyTomorrow = Board(1);
  Book(onlyTomorrow, Day(1), Day(9));
  const int full = Board(1);
  Book(full, Day(-5), Day(5));
  const int zeroPositions = Board(0);
  const int emptyCount = Board(QVariant());
  const int disabled = Board(1, 0);
  const int suspended = Board(1, 2);
  const int neverBooked = Board(1);

  const auto status = Occupancy::CurrentStatus(f.Db());
  ASSERT_TRUE(status.ok);
  std::vector<int> idle;
  for (const auto& c : Occupancy::IdleBoards(status)) idle.push_back(c.billboardId);
  // The comparison is sensitive to order: the boards are expected in the order they were created.
  // The partly booked one qualifies with 3 - 2 = 1 free.
  EXPECT_EQ(idle, std::vector<int>({partly, onlyTomorrow, neverBooked}));
  EXPECT_EQ(status.Find(partly)->publishingCount, 2);
  EXPECT_EQ(status.Find(emptyCount)->freeCount, 0);
  EXPECT_EQ(status.Find(zeroPositions)->state, State::Free);
  // Disabled boards keep their counts; the lists leave them out.
  EXPECT_FALSE(status.Find(disabled)->IsEnabled());
  EXPECT_TRUE(status.Find(disabled)->HasFreeSubPosition());
  EXPECT_FALSE(status.Find(suspended)->IsEnabled());
  EXPECT_EQ(status.Find(full)->freeCount, 0);
}

// Only an open reservation (DealStu 0) whose end has not passed counts. The end is compared with
// today's midnight and not with 15:00, otherwise the row ending today at 00:00 would already be
// over.
TEST_F(OccupancyTest, Reservations) {
  struct Case {
    const char* what;
    double end;
    int dealt;
    double start;
    bool reserved;
  } const cases[] = {
      {"ends today", Day(0), 0, 0, true},
      {"ends later", Day(20), 0, 0, true},
      {"ended yesterday", Day(-1), 0, 0, false},
      {"dealt", Day(20), 1, 0, false},
      {"cancelled", Day(20), 3, 0, false},
      {"starts later, start not considered", Day(20), 0, Day(5), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int b = Board(1);
    Reserve(b, k.end, k.dealt, k.start);
    const auto c = CountsOf(b);
    EXPECT_EQ(c.reserved, k.reserved);
    EXPECT_EQ(c.state, State::Free);  // a reservation is a filter, not a state
  }
  // The database is fresh and each row added one board, so the IDs are 1 to 6 in row order, and
  // rows 1, 2 and 6 are the ones expected to be reserved.
  std::vector<int> ids;
  ASSERT_TRUE(Occupancy::ReservedBoards(f.Db(), Occupancy::DatabaseMoment(f.Db()), &ids));
  EXPECT_EQ(ids, std::vector<int>({1, 2, 6}));
}

// Day indexes count from the start of the period, 180 days before today, so index = offset + 180.
// Today's offset -10 becomes 170 and offset 20 becomes 200. A contract from offset -400 is cut to
// index 0, and one running to offset 300 is cut to the last index, 364.
TEST_F(OccupancyTest, DailyCountsClampAtThePeriodEdges) {
  const int b = Board(3);
  const int other = Board(1);
  Book(b, Day(-10, QTime(9, 30)), Day(20, QTime(9, 30)));  // days 170..200
  Book(b, Day(-400), Day(-170, QTime(0, 0)), 2);           // ends on day 10
  Book(b, Day(100), Day(300));                             // from day 280 to the end
  Book(other, Day(-3), Day(-3));                           // one day
  Book(other, Day(200), Day(201));                         // after the period
  const QDate from = kToday.addDays(-180);
  // Both ends are included: 180 days before, today, and 184 after make 365.
  const QDate to = kToday.addDays(184);
  const auto g = Occupancy::DailyOccupancy(f.Db(), from, to);
  ASSERT_TRUE(g.ok) << g.error.toStdString();
  ASSERT_EQ(g.days, 365);
  EXPECT_EQ(g.ids, std::vector<int>({b, other}));
  const auto row = g.Row(b);
  ASSERT_EQ(row.size(), 365u);
  for (int d = 0; d < 365; ++d) {
    // The three terms are the three contracts on this board. The final days count in full although
    // one contract ends at 09:30 and another at 00:00.
    const int expected = (d <= 10 ? 2 : 0) + (d >= 170 && d <= 200 ? 1 : 0) + (d >= 280 ? 1 : 0);
    ASSERT_EQ(row[d], expected) << "day " << d;
  }
  // Checks the single booked day and both its neighbours, so a shift by one in either direction
  // shows.
  EXPECT_EQ(g.At(other, 177), 1);
  EXPECT_EQ(g.At(other, 176), 0);
  EXPECT_EQ(g.At(other, 178), 0);
  // A board without a row is an ordinary case: it reads as an empty row and as zero on each day,
  // without the caller having to look it up first.
  EXPECT_TRUE(g.Row(999).empty());
  EXPECT_EQ(g.At(999, 5), 0);
  EXPECT_EQ(g.Day(180), kToday);
}

TEST_F(OccupancyTest, DayRulesMeasuresAndFilters) {
  const int b = Board(4);
  // Under calendar days this line takes days 0, 1 and 2, since a midnight end still touches its
  // day; adding the second line on day 1 gives 3, 4, 3, 0.
  const int c1 = Book(b, Day(0, QTime(10, 0)), Day(2), 3);  // starts after midnight, ends at 00:00
  Book(b, Day(1), Day(1, QTime(23, 0)));
  const int other = Board(1);
  Book(other, Day(0), Day(5));
  const QDate from = kToday;
  const QDate to = kToday.addDays(3);

  const auto calendar = Occupancy::DailyOccupancy(f.Db(), from, to);
  ASSERT_TRUE(calendar.ok);
  const auto calRow = calendar.Row(b);
  EXPECT_EQ(std::vector<int>(calRow.begin(), calRow.end()), std::vector<int>({3, 4, 3, 0}));

  Occupancy::DayOptions startOfDay;
  // With this rule a day counts only if the line covers its midnight. The 10:00 start loses day 0,
  // while the end at exactly 00:00 keeps day 2, giving 0, 4, 3, 0.
  startOfDay.rule = Occupancy::DayRule::StartOfDay;
  const auto stats = Occupancy::DailyOccupancy(f.Db(), from, to, startOfDay);
  const auto statRow = stats.Row(b);
  EXPECT_EQ(std::vector<int>(statRow.begin(), statRow.end()), std::vector<int>({0, 4, 3, 0}));

  // Combines three options: lines are counted instead of sub-positions, the other board is
  // dropped, and c1 is left out. What remains is the single line of day 1.
  Occupancy::DayOptions lines;
  lines.measure = Occupancy::Measure::Lines;
  lines.onlyBoard = b;
  lines.excludeContractId = c1;
  const auto one = Occupancy::DailyOccupancy(f.Db(), from, to, lines);
  EXPECT_EQ(one.ids, std::vector<int>({b}));
  const auto oneRow = one.Row(b);
  EXPECT_EQ(std::vector<int>(oneRow.begin(), oneRow.end()), std::vector<int>({0, 1, 0, 0}));

  // A period whose end lies before its start is not an error; it gives a successful grid with no
  // days and no boards.
  const auto reversed = Occupancy::DailyOccupancy(f.Db(), to, from);
  EXPECT_TRUE(reversed.ok);
  EXPECT_EQ(reversed.days, 0);
  EXPECT_TRUE(reversed.ids.empty());
}

// Read in slices, each line once, the days are those of the whole period read
// at once: lines ending on, or starting at noon before, a slice's first day,
// running through several slices, or stated backwards.
TEST_F(OccupancyTest, SlicesGiveTheDaysOfTheWholePeriod) {
  const int b = Board(5);
  const int other = Board(2);
  Book(b, Day(-1, QTime(12, 0)), Day(3), 2);  // noon before day 0 of the period
  Book(b, Day(0), Day(1, QTime(23, 59)));
  Book(b, Day(2), Day(2));     // one day, at midnight
  Book(b, Day(-30), Day(30));  // through every slice
  Book(other, Day(4, QTime(8, 0)), Day(5, QTime(18, 0)));
  Book(other, Day(6), Day(1));   // backwards: no day
  Book(other, Day(9), Day(12));  // after the period
  const QDate from = kToday;
  const QDate to = kToday.addDays(8);
  for (const auto rule : {Occupancy::DayRule::CalendarDays, Occupancy::DayRule::StartOfDay}) {
    Occupancy::DayOptions o;
    o.rule = rule;
    const auto whole = Occupancy::DailyOccupancy(f.Db(), from, to, o);
    ASSERT_TRUE(whole.ok);
    // The period has 9 days, so the sizes cover single days, uneven last slices (8 leaves 1), an
    // exact fit and a slice longer than the whole period.
    for (const int sliceDays : {1, 2, 3, 4, 8, 9, 30}) {
      SCOPED_TRACE(testing::Message()
                   << "slices of " << sliceDays << " days, rule " << static_cast<int>(rule));
      Occupancy::DayGrid joined;
      ASSERT_TRUE(JoinSlices(f.Db(), from, to, sliceDays, o, &joined));
      EXPECT_EQ(joined.days, whole.days);
      EXPECT_EQ(joined.ids, whole.ids);
      EXPECT_EQ(joined.cells, whole.cells);
    }
  }
  // A visit that says stop ends the reading there.
  int visits = 0;
  QString error;
  // The callback returns true once and then false, so the second of five slices is the last one
  // delivered. The result is false with an empty error text, which is how a caller tells a
  // requested stop from a failed read.
  EXPECT_FALSE(Occupancy::DailyOccupancyInSlices(
      f.Db(), from, to, 2, {}, [&](const Occupancy::DayGrid&) { return ++visits < 2; }, &error));
  EXPECT_EQ(visits, 2);
  EXPECT_TRUE(error.isEmpty());
}

// The result has one entry per contract, not per line: the two lines of c1 become a single booking
// with a line count of 2. The contract on the other board must not appear.
TEST_F(OccupancyTest, BoardBookingsNewestBillFirst) {
  const int b = Board(2);
  const int c1 = Contract(Day(-40), Day(-20), "C202611010001");
  Line(c1, b);
  Line(c1, b, 1, 1);
  const int c2 = Contract(Day(5), Day(9), "C202612010001");
  Line(c2, b, 2);
  Book(Board(1), Day(0), Day(1));
  std::vector<Occupancy::Booking> list;
  ASSERT_TRUE(Occupancy::BoardBookings(f.Db(), b, &list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].contractId, c2);
  EXPECT_EQ(list[0].sonPos, 2);
  EXPECT_EQ(list[1].billId, "C202611010001");
  EXPECT_EQ(list[1].lines, 2);
  // With a period starting 180 days before today, offsets 5 and 9 become indexes 185 and 189, both
  // inclusive.
  const auto span = Occupancy::SpanIn(list[0].pubStart, list[0].pubEnd, kToday.addDays(-180),
                                      kToday.addDays(184));
  EXPECT_EQ(span.first, 185);
  EXPECT_EQ(span.last, 189);
  // A contract that ended before the period gives an empty span instead of one cut to the first
  // day.
  EXPECT_TRUE(Occupancy::SpanIn(Day(-300), Day(-200), kToday, kToday.addDays(9)).IsEmpty());
}

// The new contract asks for one sub-position over days 0..9.
TEST_F(OccupancyTest, ConflictCheck) {
  struct Other {
    int start, end, sonPos;
  };
  struct Case {
    const char* what;
    int capacity;
    std::vector<Other> others;
    std::vector<int> reported;  // indexes into others
    // Kept as the last member with a default, so only the row asking for more than one
    // sub-position has to state it.
    int wanted = 1;
  };
  // A day is full when the others' sub-positions plus the wanted ones exceed the capacity, and the
  // contracts covering such a day are reported. With capacity 2 and others on days 0-3, 3 and 8-9,
  // day 3 has 1 + 1 + 1 = 3 > 2, so the first two are reported; day 8 has 1 + 1 = 2 and fits. With
  // no other contract there is nothing to report, even at capacity 0.
  const Case cases[] = {
      {"nothing else", 1, {}, {}},
      {"wholly inside", 1, {{3, 5, 1}}, {0}},
      {"overlaps the start", 1, {{-5, 0, 1}}, {0}},
      {"overlaps the end", 1, {{9, 20, 1}}, {0}},
      {"covers the whole period", 1, {{-5, 20, 1}}, {0}},
      {"ends the day before", 1, {{-5, -1, 1}, {10, 12, 1}}, {}},
      {"room for one more", 2, {{0, 9, 1}}, {}},
      {"two others on the same days", 2, {{0, 9, 1}, {2, 4, 1}}, {0, 1}},
      {"two others on different days", 2, {{0, 4, 1}, {5, 9, 1}}, {}},
      {"one other taking both", 2, {{4, 6, 2}}, {0}},
      {"wanting two of two", 2, {{4, 6, 1}, {-9, -8, 1}}, {0}, 2},
      {"only days of a full day reported", 2, {{0, 3, 1}, {3, 3, 1}, {8, 9, 1}}, {0, 1}},
      {"no sub-positions, no other contract", 0, {}, {}},
      {"no sub-positions", 0, {{8, 9, 1}}, {0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int b = Board(k.capacity);
    std::vector<int> ids;
    for (const Other& o : k.others)
      ids.push_back(Book(b, Day(o.start, QTime(10, 0)), Day(o.end, QTime(10, 0)), o.sonPos));
    Occupancy::ConflictQuery q;
    q.billboardId = b;
    q.first = kToday;
    q.last = kToday.addDays(9);
    q.wantedSonPos = k.wanted;
    const auto r = Occupancy::CheckUse(f.Db(), q);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.capacity, k.capacity);
    std::vector<int> got, expected;
    for (const auto& c : r.conflicts) got.push_back(c.contractId);
    for (const int i : k.reported) expected.push_back(ids[i]);
    // Compares order as well as content: the contracts are expected in the order they were booked.
    EXPECT_EQ(got, expected);
    EXPECT_EQ(r.HasConflict(), !expected.empty());
  }
}

TEST_F(OccupancyTest, ConflictCheckExcludesTheEditedContractAndTakesAReversedPeriod) {
  const int b = Board(1);
  const int own = Book(b, Day(0), Day(9));
  const int other = Book(b, Day(9, QTime(23, 0)), Day(12));  // its first day is the last day
  Occupancy::ConflictQuery q;
  q.billboardId = b;
  // First and last are deliberately swapped; the check has to treat them as days 0 to 9.
  q.first = kToday.addDays(9);
  q.last = kToday;
  q.ownContractId = own;
  const auto r = Occupancy::CheckUse(f.Db(), q);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.conflicts.size(), 1u);
  // On day 9 both contracts are present, but the edited one is left out, so the peak is 1 and not
  // 2. The other starts at 23:00 that day and still takes the whole day.
  EXPECT_EQ(r.conflicts[0].contractId, other);
  EXPECT_EQ(r.firstFullDay, kToday.addDays(9));
  EXPECT_EQ(r.peakBooked, 1);
}

// An unknown capacity, whether from a NULL count or a missing board, gives no result at all. This
// differs from a count of 0, which is a valid capacity and can be checked.
TEST_F(OccupancyTest, ConflictCheckNeedsABoardWithASubPositionCount) {
  Occupancy::ConflictQuery q;
  q.first = kToday;
  q.last = kToday;
  q.billboardId = Board(QVariant());
  EXPECT_FALSE(Occupancy::CheckUse(f.Db(), q).ok);
  q.billboardId = 999;
  EXPECT_FALSE(Occupancy::CheckUse(f.Db(), q).ok);
}

TEST_F(OccupancyTest, ConflictTexts) {
  const int b = Board(1);
  Contract(0, 0);  // keeps the ids apart from the bill numbers
  const int c = Contract(Day(-2, QTime(8, 0)), Day(3, QTime(8, 0)), "C202612010002");
  Line(c, b);
  Occupancy::ConflictQuery q;
  q.billboardId = b;
  q.first = kToday;
  q.last = kToday.addDays(30);
  const auto r = Occupancy::CheckUse(f.Db(), q);
  // The text shows the contract's own dates, not the part inside the checked period: it starts on
  // 12-12 although the check begins on 12-14. Each entry ends with a line break, which the
  // question below relies on for its blank line.
  EXPECT_EQ(r.ListText(), "合同：C202612010002 合同期间 2026-12-12~2026-12-17\n");
  EXPECT_EQ(Occupancy::ConflictQuestion("A0001", r.ListText()),
            "选定广告位[ A0001 ]的已签定档期与当前合同的期间有冲突，有冲突的合同号为：\n"
            "合同：C202612010002 合同期间 2026-12-12~2026-12-17\n\n"
            "是否允许冲突存在，并继续保存合同？");
}

// A whole contract at once: each board is measured with its own demand, a
// board's own problem does not hide the others' results.
TEST_F(OccupancyTest, ConflictCheckOfManyBoardsInOnePass) {
  const int single = Board(1);
  const int twoFaces = Board(2);
  const int free = Board(1);
  const int uncounted = Board(QVariant());
  const int onSingle = Book(single, Day(3), Day(4));
  const int onTwoFaces = Book(twoFaces, Day(0), Day(9));
  Book(free, Day(20), Day(30));
  // Results come back in the order of the demands, and a board may be listed twice. For the board
  // with two positions and one taken, wanting 1 gives 1 + 1 = 2 and fits, while wanting 2 gives 3
  // and conflicts.
  const auto report = Occupancy::CheckUseAll(
      f.Db(), kToday, kToday.addDays(9), 0,
      {{single, 1}, {twoFaces, 1}, {twoFaces, 2}, {free, 1}, {uncounted, 1}, {999, 1}});
  // The report as a whole is fine although its last two boards are not: its flag tells whether the
  // reading worked, each board's flag whether that board could be measured.
  ASSERT_TRUE(report.ok) << report.error.toStdString();
  ASSERT_EQ(report.boards.size(), 6u);
  ASSERT_EQ(report.boards[0].conflicts.size(), 1u);
  EXPECT_EQ(report.boards[0].conflicts[0].contractId, onSingle);
  EXPECT_FALSE(report.boards[1].HasConflict());
  ASSERT_EQ(report.boards[2].conflicts.size(), 1u);
  EXPECT_EQ(report.boards[2].conflicts[0].contractId, onTwoFaces);
  EXPECT_TRUE(report.boards[3].ok);
  EXPECT_FALSE(report.boards[3].HasConflict());
  EXPECT_FALSE(report.boards[4].ok);
  EXPECT_FALSE(report.boards[5].ok);
}

TEST_F(OccupancyTest, ConflictCheckReadErrorIsNoAnswer) {
  const int b = Board(1);
  Book(b, Day(0), Day(9));
  // Renaming the table makes the read fail. The failure has to come back as not ok with an error
  // text, since an empty conflict list alone would look like a free board.
  f.Exec("alter table TContract rename to TContractGone");
  const auto report = Occupancy::CheckUseAll(f.Db(), kToday, kToday, 0, {{b, 1}});
  EXPECT_FALSE(report.ok);
  EXPECT_FALSE(report.error.isEmpty());
  EXPECT_FALSE(Occupancy::CheckUse(f.Db(), {b, kToday, kToday, 0, 1}).ok);
}

}  // namespace

// The module against the rules written as plain per-board statements, on a
// generated company: any shortcut of the set-based queries or of the sweep
// would show here.
class OccupancyOnDemoData : public ::testing::Test {
 protected:
  // Runs once for the whole suite because generating the company is the costly part. The clock is
  // pinned first so that anything generated from the current time agrees with the tests.
  static void SetUpTestSuite() {
    Dates::SetClockOverride(kNow);
    folder_ = new TempAppFolder;
    DemoData::Options o;
    o.boards = 120;
    ASSERT_TRUE(DemoData::Generate(folder_->Dm(), o).ok);
  }
  static void TearDownTestSuite() {
    delete folder_;
    Dates::SetClockOverride({});
  }
  // Pins the clock again before each test, so no test depends on the state an earlier one left
  // behind.
  void SetUp() override { Dates::SetClockOverride(kNow); }

  // Owned by the suite from set-up to tear-down and shared by all its tests, so a test that writes
  // to it would change what the following ones see.
  static TempAppFolder* folder_;
};
TempAppFolder* OccupancyOnDemoData::folder_ = nullptr;

TEST_F(OccupancyOnDemoData, CountsMatchThePerBoardRules) {
  const auto status = Occupancy::CurrentStatus(folder_->Db());
  ASSERT_TRUE(status.ok);
  ASSERT_EQ(status.boards.size(), 120u);
  QSqlQuery q(folder_->Db());
  // Columns by index: 0 ID, 1 position count, 2 sub-positions running now, 3 sub-positions booked
  // ahead, 4 lines running now, 5 reserved. The coalesce turns the NULL sum of a board without
  // matching lines into 0. The statement uses Now() and Date() of the database, so it follows the
  // pinned clock.
  ASSERT_TRUE(q.exec(
      "select ID, SonPosCount, "
      "(select coalesce(sum(d.UseSonPos), 0) from TContractDetail d join TContract c on c.ID = "
      "d.MainID where d.GGPID = TGGP.ID and c.PubStart <= Now() and c.PubEnd >= Now()), "
      "(select coalesce(sum(d.UseSonPos), 0) from TContractDetail d join TContract c on c.ID = "
      "d.MainID where d.GGPID = TGGP.ID and c.PubStart > Now()), "
      "(select count(*) from TContractDetail d join TContract c on c.ID = d.MainID where "
      "d.GGPID = TGGP.ID and c.PubStart <= Now() and c.PubEnd >= Now()), "
      "ID in (select GGPID from TPreHoldDetail where DealStu = 0 and PreHoldEnd >= Date()) "
      "from TGGP order by ID"));
  // Indexed by the numeric value of State, so it holds as long as the three states are numbered 0
  // to 2.
  int states[3] = {0, 0, 0};
  while (q.next()) {
    const auto* c = status.Find(q.value(0).toInt());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->publishingCount, q.value(2).toInt());
    EXPECT_EQ(c->bookedCount, q.value(3).toInt());
    EXPECT_EQ(c->publishingLines, q.value(4).toInt());
    EXPECT_EQ(c->freeCount, q.value(1).toInt() - q.value(2).toInt());
    EXPECT_EQ(c->reserved, q.value(5).toBool());
    ++states[static_cast<int>(c->state)];
  }
  // The demonstration company has boards in every state.
  EXPECT_GT(states[0], 0);
  EXPECT_GT(states[1], 0);
  EXPECT_GT(states[2], 0);
}

TEST_F(OccupancyOnDemoData, DaysMatchThePerDayRules) {
  const QDate from = kToday.addDays(-200);
  const QDate to = kToday.addDays(165);
  for (const auto rule : {Occupancy::DayRule::CalendarDays, Occupancy::DayRule::StartOfDay}) {
    Occupancy::DayOptions o;
    o.rule = rule;
    const auto grid = Occupancy::DailyOccupancy(folder_->Db(), from, to, o);
    ASSERT_TRUE(grid.ok);
    // Samples both edges of the 366 days and the days around today, which has index 200, instead
    // of running the statement for each day.
    for (const int day : {0, 1, 57, 199, 200, 201, 300, 364, 365}) {
      const double d = Dates::FromDate(from.addDays(day));
      // Calendar days: the contract touches [d, d+1); start of day: it covers d 00:00.
      const QString sql =
          QStringLiteral(
              "select d.GGPID, sum(d.UseSonPos) from TContractDetail d join TContract c on "
              "c.ID = d.MainID where c.PubStart %1 ? and c.PubEnd >= ? group by d.GGPID")
              .arg(rule == Occupancy::DayRule::CalendarDays ? "<" : "<=");
      QSqlQuery q(folder_->Db());
      q.prepare(sql);
      q.addBindValue(rule == Occupancy::DayRule::CalendarDays ? d + 1 : d);
      q.addBindValue(d);
      ASSERT_TRUE(q.exec());
      // The loop sees only boards the statement returns. Comparing the number of booked boards
      // afterwards also catches one that the grid alone shows as booked.
      int booked = 0;
      while (q.next()) {
        ++booked;
        EXPECT_EQ(grid.At(q.value(0).toInt(), day), q.value(1).toInt()) << "day " << day;
      }
      int gridBooked = 0;
      for (const int id : grid.ids) gridBooked += grid.At(id, day) > 0 ? 1 : 0;
      EXPECT_EQ(gridBooked, booked) << "day " << day;
    }
  }
}

TEST_F(OccupancyOnDemoData, SlicesGiveTheDaysOfTheWholePeriod) {
  const QDate from = kToday.addDays(-200);
  const QDate to = kToday.addDays(165);
  for (const auto measure : {Occupancy::Measure::SubPositions, Occupancy::Measure::Lines}) {
    Occupancy::DayOptions o;
    o.rule = Occupancy::DayRule::StartOfDay;
    o.measure = measure;
    const auto whole = Occupancy::DailyOccupancy(folder_->Db(), from, to, o);
    ASSERT_TRUE(whole.ok);
    // The period has 366 days, so the sizes run from one day per slice, through uneven splits (31
    // leaves a last slice of 25 days), to a single slice holding everything.
    for (const int sliceDays : {1, 31, 92, 366}) {
      SCOPED_TRACE(sliceDays);
      Occupancy::DayGrid joined;
      ASSERT_TRUE(JoinSlices(folder_->Db(), from, to, sliceDays, o, &joined));
      EXPECT_EQ(joined.ids, whole.ids);
      EXPECT_EQ(joined.cells, whole.cells);
    }
  }
}

TEST_F(OccupancyOnDemoData, ConflictCheckAgreesWithTheDays) {
  // For every board over the coming month: a conflict exactly when some day of
  // the by-day grid leaves no room for one more sub-position.
  const QDate from = kToday;
  const QDate to = kToday.addDays(30);
  const auto grid = Occupancy::DailyOccupancy(folder_->Db(), from, to);
  const auto status = Occupancy::CurrentStatus(folder_->Db());
  std::vector<Occupancy::BoardDemand> demands;
  for (const auto& board : status.boards) demands.push_back({board.billboardId, 1});
  const auto all = Occupancy::CheckUseAll(folder_->Db(), from, to, 0, demands);
  ASSERT_TRUE(all.ok);
  ASSERT_EQ(all.boards.size(), status.boards.size());
  int conflicts = 0;
  size_t index = 0;
  for (const auto& board : status.boards) {
    // Relies on the results being in the order of the demands, which were built from the same
    // board list.
    const auto& inOnePass = all.boards[index++];
    Occupancy::ConflictQuery q;
    q.billboardId = board.billboardId;
    q.first = from;
    q.last = to;
    const auto r = Occupancy::CheckUse(folder_->Db(), q);
    ASSERT_TRUE(r.ok);
    bool full = false;
    for (int d = 0; d < grid.days; ++d)
      full = full || grid.At(board.billboardId, d) + 1 > board.subPositionCount;
    // A board with no positions is full on every day, yet with no booking in the period there is
    // no contract to report, so a conflict needs both conditions.
    const bool anyBooking = !grid.Row(board.billboardId).empty();
    EXPECT_EQ(r.HasConflict(), full && anyBooking) << board.billboardId;
    EXPECT_EQ(inOnePass.conflicts.size(), r.conflicts.size()) << board.billboardId;
    conflicts += r.HasConflict() ? 1 : 0;
  }
  // Guards against an empty comparison: without a single conflict in the data, the agreement above
  // would prove little.
  EXPECT_GT(conflicts, 0);
}

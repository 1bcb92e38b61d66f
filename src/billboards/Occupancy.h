#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <span>
#include <vector>

// Occupancy of the billboards: who books which sub-positions when. Nothing of it
// is stored; every answer is computed here from TContract and TContractDetail
// (and TPreHoldDetail for reservations), with a few set-based statements and
// the rest in memory. The status window, the billboard management window, the
// idle-board alarms, the schedule chart, the publishing-rate statistics, the map
// and contract editing all ask this module, so they can never disagree.
//
// Rules (details and reasons in docs/occupancy.md):
// - A contract line books UseSonPos of its board's SonPosCount sub-positions for
//   its contract's period PubStart..PubEnd. Every contract counts, whatever its
//   other states; gift lines count like any other line.
// - "Now" is one moment read from the database clock (select Now()) and compared
//   with the stored date-times, so a contract that ended at 09:00 today no
//   longer publishes at 15:00. One computation compares every row with the same
//   moment.
// - FBCount = sum of UseSonPos of lines whose contract has PubStart <= now <=
//   PubEnd; YDCount = the same for PubStart > now; KXCount = SonPosCount -
//   FBCount (negative when overbooked). A contract with both bounds 0 never
//   counts. The state is 发布中 when FBCount > 0, else 预定 when YDCount > 0,
//   else 空闲.
// - Reserved: an open TPreHoldDetail row (DealStu 0) whose PreHoldEnd is today
//   or later; PreHoldStart is not considered.
// - Idle alarm: an enabled board (UseStu 1) with KXCount > 0.
// - By day: see DayRule. The conflict check measures, day by day, the
//   sub-positions other contracts book against SonPosCount.
namespace Occupancy {

// The instant occupancy is judged at.
struct Moment {
  double now = 0;    // day number with the time of day
  double today = 0;  // the date of now, as a day number without time
};
// The database's clock (select Now()); the program clock when that fails.
Moment DatabaseMoment(const QSqlDatabase& db);
Moment MomentAt(double now);

// The values are the ActStu codes the lists display.
enum class State { Free = 0, Booked = 1, Publishing = 2 };
QString StateText(State state);  // "空闲", "预定", "发布中"

struct Counts {
  int billboardId = 0;
  int enabledState = 0;      // 0 禁用, 1 启用, 2 暂时停用
  int subPositionCount = 0;  // as stored; empty reads as 0
  int publishingCount = 0;   // sub-positions publishing now
  int freeCount = 0;         // subPositionCount - publishingCount
  int bookedCount = 0;       // sub-positions booked by contracts starting later
  int publishingLines = 0;   // lines publishing now (the map counts lines, not sub-positions)
  int bookedLines = 0;       // lines of contracts starting later
  bool reserved = false;
  State state = State::Free;

  bool IsEnabled() const { return enabledState == 1; }
  bool HasFreeSubPosition() const { return freeCount > 0; }  // the "空闲" filter
  bool IsIdleAlarm() const { return IsEnabled() && HasFreeSubPosition(); }
};

struct Status {
  bool ok = false;
  QString error;
  Moment at;
  std::vector<Counts> boards;  // every row of TGGP, ascending ID

  const Counts* Find(int billboardId) const;  // null for an unknown board
};

// Counts, state and reservation of every billboard, whatever its UseStu: the
// lists keep the enabled ones (IsEnabled) and merge the counts into their rows.
Status CurrentStatus(const QSqlDatabase& db, const Moment& at);
inline Status CurrentStatus(const QSqlDatabase& db) {
  return CurrentStatus(db, DatabaseMoment(db));
}

// The idle-board alarm set: enabled boards with a free sub-position now.
std::vector<Counts> IdleBoards(const Status& status);

// Boards with an open reservation on at.today, ascending; ok false on a read error.
bool ReservedBoards(const QSqlDatabase& db, const Moment& at, std::vector<int>* ids,
                    QString* error = nullptr);

// When a contract books a day, for the by-day views.
enum class DayRule {
  // Every date from the date of PubStart to the date of PubEnd, both included
  // whatever the time of day (schedule chart, conflict check).
  CalendarDays,
  // Day D when PubStart <= D 00:00 <= PubEnd: a start after midnight misses its
  // first day (publishing-rate statistics).
  StartOfDay,
};
// What a booked day adds up.
enum class Measure { SubPositions, Lines };

struct DayOptions {
  DayRule rule = DayRule::CalendarDays;
  Measure measure = Measure::SubPositions;
  int onlyBoard = 0;          // > 0: just this board (one indexed look-up)
  int excludeContractId = 0;  // > 0: leave this contract out
};

// Per board and day of a period: what the booking lines add up on that day.
struct DayGrid {
  bool ok = false;
  QString error;
  QDate first;
  int days = 0;
  std::vector<int> ids;    // boards booked on some day of the period, ascending
  std::vector<int> cells;  // ids.size() rows of `days` values

  QDate Day(int index) const { return first.addDays(index); }
  // Empty for a board not booked in the period.
  std::span<const int> Row(int billboardId) const;
  int At(int billboardId, int dayIndex) const;
};

// One scan of the lines whose contracts touch from..to, then a difference
// array per board: cost is lines + boards x days, independent of period length
// per line. to < from gives an empty grid.
DayGrid DailyOccupancy(const QSqlDatabase& db, const QDate& from, const QDate& to,
                       const DayOptions& options = {});

// The grids of from..to, in slices of sliceDays days (the last one shorter),
// handed to visit in order; visit returns false to stop. Each line is read
// once: one running on past its slice is kept for the slices after it,
// instead of being read again with each. On a server the next slice is read
// while visit works, so visit must not use the connection. False on a read
// error (*error) or when visit stopped.
bool DailyOccupancyInSlices(const QSqlDatabase& db, const QDate& from, const QDate& to,
                            int sliceDays, const DayOptions& options,
                            const std::function<bool(const DayGrid&)>& visit, QString* error);

// A contract booking one board, with what its lines for that board take.
struct Booking {
  int contractId = 0;
  QString billId;
  double pubStart = 0;
  double pubEnd = 0;
  int sonPos = 0;  // sum of UseSonPos of its lines for the board
  int lines = 0;
};

// The first and last day index a booking covers within a period; empty when it
// misses the period.
struct DaySpan {
  int first = 0;
  int last = -1;
  bool IsEmpty() const { return last < first; }
};
DaySpan SpanIn(double pubStart, double pubEnd, const QDate& from, const QDate& to,
               DayRule rule = DayRule::CalendarDays);

// Every contract that has a line for the board, newest BillID first (the
// schedule chart's contract list).
bool BoardBookings(const QSqlDatabase& db, int billboardId, std::vector<Booking>* bookings,
                   QString* error = nullptr);

// Contract editing's booking-conflict check for one board over first..last
// (dates; both days included; a reversed period is taken in order).
struct ConflictQuery {
  int billboardId = 0;
  QDate first;
  QDate last;
  int ownContractId = 0;  // > 0: the contract being edited, never its own conflict
  int wantedSonPos = 1;   // sub-positions the new line takes
};

struct ConflictResult {
  bool ok = false;  // false: the board is missing, has no sub-position count, or a read failed
  QString error;
  int capacity = 0;    // the board's SonPosCount
  int peakBooked = 0;  // most sub-positions other contracts book on one day of the period
  QDate firstFullDay;  // first day on which the new line does not fit; invalid when it fits
  std::vector<Booking> conflicts;  // other contracts booking a day on which it does not fit

  bool HasConflict() const { return !conflicts.empty(); }
  // One line per conflicting contract: "合同：" BillID " 合同期间 " start "~" end.
  QString ListText() const;
};

// Every other contract that overlaps the period on any day counts, also one
// lying wholly inside it; the new line does not fit on a day when the
// sub-positions booked there plus wantedSonPos exceed SonPosCount, and every
// other contract booking such a day is reported.
ConflictResult CheckUse(const QSqlDatabase& db, const ConflictQuery& query);

// The same check for every board of a contract over one period, in one read
// of their bookings instead of one per board (saving a contract, adding a
// class of boards).
struct BoardDemand {
  int billboardId = 0;
  int wantedSonPos = 1;
};
struct ConflictReport {
  bool ok = false;  // false: a read failed; a board's own problem is in its result
  QString error;
  std::vector<ConflictResult> boards;  // one per demand, in the order asked
};
// lockBoards, inside a write transaction, holds the boards' rows until it ends
// on engines with row locks, so that two saves booking the same board check
// one after the other.
ConflictReport CheckUseAll(const QSqlDatabase& db, const QDate& first, const QDate& last,
                           int ownContractId, const std::vector<BoardDemand>& demands,
                           bool lockBoards = false);

// The question contract editing asks about a conflict (Yes keeps the line).
QString ConflictQuestion(const QString& boardCode, const QString& listText);

}  // namespace Occupancy

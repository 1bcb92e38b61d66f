#pragma once

#include <algorithm>

#include <QDate>
#include <QString>
#include <vector>

#include "billboards/Occupancy.h"

class Database;

// The contract schedule of one billboard: what "合同排期状况表" shows. The
// contracts and the days they book come from the occupancy module; this adds
// the chart's own rules (its 365 columns around today, which contracts are
// drawn) and the contracts' display columns.
namespace SchedulePlan {

constexpr int kDays = 365;         // chart columns
constexpr int kTodayColumn = 180;  // column c is today - 180 + c
constexpr int kReachDays = 180;    // contracts ending or starting further away are not drawn

// The header fields and the sub-position count of the status line.
struct Board {
  QString code, address, areaClass;
  int maxSonCount = 1;  // SonPosCount, 1 when that is 0 or less
};
enum class ReadResult { Found, NotFound, ReadError };
ReadResult ReadBoard(Database& dm, int billboardId, Board* board);

// A row of "历史合同列表".
struct ContractRow {
  int id = 0;
  QString billId;
  double recDate = 0;
  QString clientName, salespersonName;
  double pubStart = 0, pubEnd = 0;
  QString pubContent;
  double total = 0;
};

// A chart row: the contract it belongs to and its green columns.
struct ChartRow {
  int contract = 0;         // index into the contract list
  Occupancy::DaySpan span;  // columns; empty when none lies in the chart
};

struct Schedule {
  QDate today;                         // the date of column kTodayColumn
  std::vector<ContractRow> contracts;  // every contract that booked the board, newest BillID first
  std::vector<ChartRow> rows;          // the drawn contracts, top to bottom

  QDate FirstDay() const { return today.addDays(-kTodayColumn); }
  QDate LastDay() const { return FirstDay().addDays(kDays - 1); }
  QDate DayOfColumn(int column) const { return FirstDay().addDays(column); }
  // One row per listed contract, at least one; rows below the drawn ones stay empty.
  int RowCount() const { return std::max<int>(1, static_cast<int>(contracts.size())); }
  int DrawnCount() const { return static_cast<int>(rows.size()); }
};

// Which of the bookings (in list order) are drawn and where, seen from the
// moment `at`: a booking whose PubEnd lies before at - 180 days or whose
// PubStart lies after at + 180 days (date-times) is skipped and takes no row;
// every other one takes the next row and its calendar days, clamped to the
// chart. Fills schedule->today and schedule->rows.
void PlanChart(const std::vector<Occupancy::Booking>& bookings, const Occupancy::Moment& at,
               Schedule* schedule);

// The contract list of the board with its display columns, and the chart
// planned from it. False with the database's text on a read error; the
// schedule then holds no contracts.
bool Load(Database& dm, int billboardId, const Occupancy::Moment& at, Schedule* schedule,
          QString* error = nullptr);

// "最大子位置数：" n " 发布中：" drawn
QString StatusText(int maxSonCount, int drawn);

}  // namespace SchedulePlan

/*
 * Tests the yearly chart of a billboard's bookings, first the planning rule on its own and then
 * the window on a temporary database. The rule takes bookings and a moment, and decides which
 * bookings get a row and which of the 365 day columns they cover, with today at column 180. The
 * window tests insert billboards and contracts, call ReadyData, and read the result back from the
 * list, the cell colours, the headers and the status label. The clock is pinned because every
 * column depends on the current moment.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "billboards/ScheduleChart.h"
#include "billboards/SchedulePlan.h"
#include "common/grid/DataGrid.h"
#include "datastore/Dates.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

const QDate kToday(2026, 12, 14);
// The hour matters: whether a booking is in reach is decided against this moment, so bookings at
// 14:00 and 16:00 on the same edge day have different outcomes.
const QDateTime kNow(kToday, QTime(15, 0));

// An offset from today maps to column offset + 180, so Day(-10) falls in column 170.
double Day(int offset, int hour = 0, int minute = 0) {
  return Dates::FromDateTime(QDateTime(kToday.addDays(offset), QTime(hour, minute)));
}

// The chart's rule on its own: which bookings get a row and which columns.
struct PlanCase {
  const char* name;
  double start, end;
  // Whether the booking takes a row at all. It can be true even when no column is covered.
  bool drawn;
  int first, last;  // columns when drawn; first > last: a row without columns
};

// Works on plain values, with no window, database or clock override; the current moment is passed
// in.
class SchedulePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SchedulePlanTest, DrawsTheCalendarDaysClampedToTheChart) {
  const PlanCase& c = GetParam();
  SchedulePlan::Schedule s;
  SchedulePlan::PlanChart({Occupancy::Booking{1, "C1", c.start, c.end, 1, 1}},
                          Occupancy::MomentAt(Dates::FromDateTime(kNow)), &s);
  EXPECT_EQ(s.today, kToday);
  // Stops the test before rows[0] is read when the booking got no row.
  ASSERT_EQ(s.DrawnCount(), c.drawn ? 1 : 0);
  if (!c.drawn) return;
  // For a reversed period only the emptiness of the span is checked, not the exact numbers in it.
  if (c.first > c.last) {
    EXPECT_TRUE(s.rows[0].span.IsEmpty());
    return;
  }
  EXPECT_EQ(s.rows[0].span.first, c.first);
  EXPECT_EQ(s.rows[0].span.last, c.last);
}

// Both end days are covered, and times of day are dropped: Day(-1, 23) to Day(2, 1) gives columns
// 179 to 182. Ends off the chart are pulled in, so Day(300), which would be column 480, becomes
// 364, and Day(-250), which would be -70, becomes 0. A start of 0 is clamped in the same way,
// while a period with both ends 0 gets no row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulePlanTest,
    ::testing::Values(
        PlanCase{"around_today", Day(-10), Day(20), true, 170, 200},
        PlanCase{"times_of_day_count_whole_days", Day(-1, 23), Day(2, 1), true, 179, 182},
        PlanCase{"clamped_at_the_end", Day(100), Day(300), true, 280, 364},
        PlanCase{"clamped_at_the_start", Day(-250), Day(-100), true, 0, 80},
        PlanCase{"ended_200_days_ago", Day(-260), Day(-200), false, 0, 0},
        // The reach is measured from now (15:00), not from today's date.
        PlanCase{"ends_after_now_minus_180", Day(-300), Day(-180, 16), true, 0, 0},
        PlanCase{"ends_before_now_minus_180", Day(-300), Day(-180, 14), false, 0, 0},
        PlanCase{"starts_before_now_plus_180", Day(180, 14), Day(400), true, 360, 364},
        PlanCase{"starts_after_now_plus_180", Day(180, 16), Day(400), false, 0, 0},
        // Columns up to 184 days ahead exist, but such a start is out of reach.
        PlanCase{"starts_183_days_ahead", Day(183), Day(190), false, 0, 0},
        PlanCase{"no_period", 0, 0, false, 0, 0},
        // Taken as written: only an end date reaches back to the first column.
        PlanCase{"only_an_end", 0, Day(5), true, 0, 185},
        PlanCase{"reversed_takes_a_row_without_columns", Day(20), Day(10), true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The window on a real database.
class ScheduleChartTest : public ::testing::Test {
 protected:
  void SetUp() override { Dates::SetClockOverride(kNow); }
  void TearDown() override { Dates::SetClockOverride({}); }

  int Board(int subPositionCount = 3) {
    return static_cast<int>(
        f.Insert("insert into TGGP (GGPCode, Address, AreaClass, SonPosCount) values (?, ?, ?, ?)",
                 {"A01", "文三路与学院路口东北角", "西湖区", subPositionCount}));
  }
  // Adds a contract with the given number of detail lines, all for the same billboard, and returns
  // its ID. The client and salesperson IDs are read here, so SetUpPeople must have run before if
  // their names are to appear; otherwise both are 0.
  int Contract(int board, const QString& billId, double start, double end, int lines = 1) {
    const int c = static_cast<int>(f.Insert(
        "insert into TContract (BillID, BillType, RecDate, ClientID, SalerID, PubStart, PubEnd, "
        "PubContent, Total) values (?, 0, ?, ?, ?, ?, ?, ?, ?)",
        {billId, Day(-30, 9), client, salesperson, start, end, "春季促销", 12500.5}));
    for (int i = 0; i < lines; ++i)
      f.Exec("insert into TContractDetail (MainID, GGPID, UseSonPos) values (?, ?, 1)", {c, board});
    return c;
  }
  // The columns of a chart row that are painted in colour.
  static QList<int> Painted(const QTableWidget* chart, int row, const QColor& colour) {
    QList<int> columns;
    // item() returns null for a cell that was never given an item, so such cells are skipped and
    // count as unpainted.
    for (int c = 0; c < chart->columnCount(); ++c)
      if (const QTableWidgetItem* item = chart->item(row, c); item && item->background() == colour)
        columns << c;
    return columns;
  }
  // Both ends are included, as in the chart's spans. A last below first gives an empty list.
  static QList<int> Range(int first, int last) {
    QList<int> out;
    for (int c = first; c <= last; ++c) out << c;
    return out;
  }

  void SetUpPeople() {
    client = static_cast<int>(f.Insert("insert into TBuy (Name) values ('杭州西溪文化传媒')"));
    salesperson =
        static_cast<int>(f.Insert("insert into TEmployee (Name, Code) values ('李明', 'LM')"));
  }

  TempAppFolder f;
  ScriptedPrompter prompter;
  int client = 0, salesperson = 0;
};

// The contracts are inserted out of number order, so the order in the list and in the chart must
// come from the window.
TEST_F(ScheduleChartTest, ListsEveryContractAndDrawsTheOnesInReachOnConsecutiveRows) {
  SetUpPeople();
  const int board = Board(3);
  const int other = Board(1);
  Contract(board, "C202604", Day(100), Day(300));    // drawn second
  Contract(board, "C202603", Day(-260), Day(-200));  // listed, not drawn
  Contract(board, "C202602", Day(-10), Day(20), 2);  // drawn first; two lines, one contract
  Contract(other, "C202605", Day(-5), Day(5));       // another billboard
  Contract(board, "C202601", Day(-250), Day(-100));  // drawn third

  ScheduleChart w;
  w.SelID = board;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_TRUE(prompter.Log().isEmpty());

  EXPECT_EQ(w.EditCode->text(), "A01");
  EXPECT_EQ(w.EditAddress->text(), "文三路与学院路口东北角");
  EXPECT_EQ(w.EditArea->text(), "西湖区");

  // The list: newest bill number first, every contract that ever booked it.
  DataGrid* list = w.listGrid;
  // The contract with two detail lines appears once, and the one on the other billboard not at
  // all.
  ASSERT_EQ(list->RowCount(), 4);
  QStringList bills;
  for (int r = 0; r < list->RowCount(); ++r) bills << list->Value(r, "BillID").toString();
  EXPECT_EQ(bills, QStringList({"C202604", "C202603", "C202602", "C202601"}));
  auto text = [list](int row, const QString& field) {
    return list->Text(row, list->ColumnIndex(field));
  };
  EXPECT_EQ(text(2, "RecDate"), "2026-11-14");
  EXPECT_EQ(text(2, "ClientName"), "杭州西溪文化传媒");
  EXPECT_EQ(text(2, "SalerName"), "李明");
  EXPECT_EQ(text(2, "PubStart"), "2026-12-04");
  EXPECT_EQ(text(2, "PubEnd"), "2027-01-03");
  EXPECT_EQ(text(2, "Total"), "12500.50");

  // The chart: one row per listed contract; skipped ones take no row.
  const QTableWidget* chart = w.sgChart;
  // 180 days back, today, and 184 days ahead.
  ASSERT_EQ(chart->columnCount(), 365);
  ASSERT_EQ(chart->rowCount(), 4);
  const QColor green = ScheduleChart::ContractColor();
  // It starts at 100 + 180 = 280; its end 300 days ahead lies off the chart, so the colour runs to
  // the last column.
  EXPECT_EQ(Painted(chart, 0, green), Range(280, 364));
  EXPECT_EQ(chart->verticalHeaderItem(0)->text(), "C202604");
  // C202603 ended 200 days ago and is out of reach, so C202602 moves up to the second row instead
  // of leaving a gap.
  EXPECT_EQ(Painted(chart, 1, green), Range(170, 200));
  EXPECT_EQ(chart->verticalHeaderItem(1)->text(), "C202602");
  EXPECT_EQ(Painted(chart, 2, green), Range(0, 80));
  // The row left over by the skipped contract comes at the end, with neither colour nor header
  // text.
  EXPECT_EQ(Painted(chart, 3, green), QList<int>());
  EXPECT_EQ(chart->verticalHeaderItem(3)->text(), "");

  // Today is marked in the first row even though that row's contract begins 100 days later.
  EXPECT_EQ(Painted(chart, 0, ScheduleChart::TodayColor()), QList<int>{180});
  EXPECT_EQ(w.lblStatus->text(), "最大子位置数：3 发布中：3");
  EXPECT_FALSE(w.cmdView->isEnabled());
}

TEST_F(ScheduleChartTest, HeadersShowTheDaysAndTheFirstRowTheYears) {
  ScheduleChart w;
  w.SelID = Board();
  ASSERT_TRUE(w.ReadyData());
  const QTableWidget* chart = w.sgChart;
  EXPECT_EQ(chart->horizontalHeaderItem(0)->text(), "06-17");  // 180 days back
  EXPECT_EQ(chart->horizontalHeaderItem(180)->text(), "12-14");
  EXPECT_EQ(chart->horizontalHeaderItem(364)->text(), "06-16");  // 184 days ahead
  // The headers hold only month and day, so the year is written into the cells of the first row;
  // the chart runs from 2026-06-17 to 2027-06-16.
  EXPECT_EQ(chart->item(0, 0)->text(), "2026");
  EXPECT_EQ(chart->item(0, 364)->text(), "2027");
  EXPECT_EQ(chart->horizontalHeader()->sectionSize(100), 40);
}

TEST_F(ScheduleChartTest, TodayIsRedEvenInsideAContractOfTheFirstRow) {
  const int board = Board();
  Contract(board, "C1", Day(-10), Day(20));
  ScheduleChart w;
  w.SelID = board;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(Painted(w.sgChart, 0, ScheduleChart::TodayColor()), QList<int>{180});
  QList<int> green = Range(170, 200);
  // Each cell has one background, and today's colour wins over the contract's, so column 180 is
  // missing from the green run.
  green.removeOne(180);
  EXPECT_EQ(Painted(w.sgChart, 0, ScheduleChart::ContractColor()), green);
}

TEST_F(ScheduleChartTest, NeverBookedShowsOneEmptyRowAndNoSubPositionsAsOne) {
  ScheduleChart w;
  // A sub-position count of 0 is stored, but the status label must show 1.
  w.SelID = Board(0);
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.listGrid->RowCount(), 0);
  // Without contracts the chart still needs a row, or there would be no cell to mark today in.
  ASSERT_EQ(w.sgChart->rowCount(), 1);
  EXPECT_EQ(Painted(w.sgChart, 0, ScheduleChart::ContractColor()), QList<int>());
  EXPECT_EQ(Painted(w.sgChart, 0, ScheduleChart::TodayColor()), QList<int>{180});
  EXPECT_EQ(w.lblStatus->text(), "最大子位置数：1 发布中：0");
}

TEST_F(ScheduleChartTest, AContractListThatCannotBeReadIsReportedNotShownAsFree) {
  const int board = Board();
  Contract(board, "C1", Day(-10), Day(20));
  // Only the detail lines go, so the billboard itself can still be read and its code still
  // appears.
  f.DropTable("TContractDetail");
  ScheduleChart w;
  w.SelID = board;
  EXPECT_TRUE(w.ReadyData());  // the window still opens
  EXPECT_TRUE(prompter.Showed("读取数据库发生错误！"));
  EXPECT_EQ(w.EditCode->text(), "A01");
  // The chart now looks just like that of a billboard never booked, so the message is the only
  // sign that the bookings are unknown.
  EXPECT_EQ(w.sgChart->rowCount(), 1);
}

}  // namespace

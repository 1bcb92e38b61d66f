#include "statistics/PublishingRates.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QLineSeries>
#include <QTabWidget>

#include "StatisticsFixture.h"
#include "common/grid/DataGrid.h"
#include "statistics/PublishingRateWindow.h"
#include "statistics/RateByClassWindow.h"
#include "statistics/RateTrendChart.h"

namespace {

using PublishingRates::Row;

// Four enabled boards of 110 m² in all, one disabled board, and contracts
// around 30 March to 2 April 2026 whose answer is worked out by hand:
//
//            B1 10m²  B2 20m² (3 faces)  B3 30m²  B4 40m² off  B5 50m² (0002)
//   03-30    -        C2                 C5       C4           -
//   03-31    C1       C2, C3             C3       C4           -
//   04-01    C1       C2, C3             C3       C4           -
//   04-02    C1       C2                 -        C4           -
//
// C1 starts at 10:00 on 03-30 and so misses that day; C3 lies inside C2 on
// the same board; C5 ends at 15:00 on 03-30 and counts that day; B4 is
// disabled and counts neither above nor below the line.
class PublishingRatesTest : public StatisticsFixture {
 protected:
  void SetUp() override {
    StatisticsFixture::SetUp();
    Class(QStringLiteral("0001"), QStringLiteral("路牌"));
    Class(QStringLiteral("00010001"), QStringLiteral("高炮"));
    Class(QStringLiteral("0002"), QStringLiteral("灯箱"));
    Class(QStringLiteral("0003"), QStringLiteral("空类"));
    b1 = Board(QStringLiteral("00010001"), 10);
    b2 = Board(QStringLiteral("00010001"), 20, 1, 3);
    b3 = Board(QStringLiteral("0001"), 30);
    b4 = Board(QStringLiteral("0001"), 40, 0);
    b5 = Board(QStringLiteral("0002"), 50);
    Line(Contract(At(D(3, 30), 10), At(D(4, 2))), b1);
    Line(Contract(At(D(3, 1)), At(D(4, 30))), b2);
    const int c3 = Contract(At(D(3, 31)), At(D(4, 1)));
    Line(c3, b2);
    Line(c3, b3);
    Line(Contract(At(D(3, 1)), At(D(12, 31))), b4);
    Line(Contract(At(D(3, 20)), At(D(3, 30), 15)), b3);
  }
  int b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0;
};

struct Expected {
  QString label;
  int days;
  double area, boards, areaRate, boardRate;
};

void ExpectRows(const std::vector<Row>& rows, const std::vector<Expected>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].label.toStdString());
    EXPECT_EQ(rows[i].label, expected[i].label);
    EXPECT_EQ(rows[i].days, expected[i].days);
    EXPECT_DOUBLE_EQ(rows[i].area, expected[i].area);
    EXPECT_DOUBLE_EQ(rows[i].boards, expected[i].boards);
    EXPECT_NEAR(rows[i].areaRate, expected[i].areaRate, 1e-9);
    EXPECT_NEAR(rows[i].boardRate, expected[i].boardRate, 1e-9);
  }
}

TEST_F(PublishingRatesTest, ByTimeCountsEachEnabledBoardOncePerDay) {
  const auto r = PublishingRates::RateByTime(f.Db(), D(3, 30), D(4, 2), {});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.stock.boards, 4);
  EXPECT_DOUBLE_EQ(r.stock.area, 110);
  ExpectRows(r.days, {{"2026-03-30", 1, 50, 2, 50.0 / 110 * 100, 50},
                      {"2026-03-31", 1, 60, 3, 60.0 / 110 * 100, 75},
                      {"2026-04-01", 1, 60, 3, 60.0 / 110 * 100, 75},
                      {"2026-04-02", 1, 30, 2, 30.0 / 110 * 100, 50}});
  // Months and years sum their days against the capacity of those days only.
  ExpectRows(r.months,
             {{"2026-03", 2, 110, 5, 50, 62.5}, {"2026-04", 2, 90, 5, 90.0 / 220 * 100, 62.5}});
  ExpectRows(r.years, {{"2026", 4, 200, 10, 200.0 / 440 * 100, 62.5}});
}

TEST_F(PublishingRatesTest, ByTimeUnderAClass) {
  struct Case {
    QString code;
    int boards;
    double area;
    std::vector<double> bookedArea;
  };
  for (const Case& c :
       {Case{"0001", 3, 60, {50, 60, 60, 30}}, Case{"00010001", 2, 30, {20, 30, 30, 30}},
        Case{"0002", 1, 50, {0, 0, 0, 0}}, Case{"0003", 0, 0, {0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.code.toStdString());
    const auto r = PublishingRates::RateByTime(f.Db(), D(3, 30), D(4, 2), c.code);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.stock.boards, c.boards);
    EXPECT_DOUBLE_EQ(r.stock.area, c.area);
    ASSERT_EQ(r.days.size(), 4u);
    for (size_t d = 0; d < 4; ++d) {
      EXPECT_DOUBLE_EQ(r.days[d].area, c.bookedArea[d]);
      EXPECT_LE(r.days[d].boardRate, 100);
      if (c.area == 0) {
        EXPECT_EQ(r.days[d].areaRate, 0);
      }
    }
  }
}

TEST_F(PublishingRatesTest, ByTimePeriodEdges) {
  // A reversed period has no rows but still its stock.
  auto r = PublishingRates::RateByTime(f.Db(), D(4, 2), D(3, 30), {});
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.days.empty());
  EXPECT_TRUE(r.months.empty());
  EXPECT_EQ(r.stock.boards, 4);

  // A period longer than one slice gives the same days as short ones.
  r = PublishingRates::RateByTime(f.Db(), D(1, 1), D(12, 31), {});
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.days.size(), 365u);
  EXPECT_EQ(r.months.size(), 12u);
  const int march30 = static_cast<int>(D(1, 1).daysTo(D(3, 30)));
  EXPECT_DOUBLE_EQ(r.days[march30].area, 50);
  EXPECT_DOUBLE_EQ(r.days[march30 + 3].area, 30);
  EXPECT_DOUBLE_EQ(r.days[march30 + 29].area, 20);  // 04-28: C2 alone
}

TEST_F(PublishingRatesTest, CancellingStopsWithoutFigures) {
  int calls = 0;
  const auto r = PublishingRates::RateByTime(f.Db(), D(1, 1), D(12, 31), {}, [&](int) {
    ++calls;
    return false;
  });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(r.days.empty());
}

TEST_F(PublishingRatesTest, ByClassIncludesSubClassesAndCountsOnlyEnabledBoards) {
  // 04-02..04-05: C1 ends on the first day, C2 spans the period, C3 ended
  // the day before, the disabled board's contract counts nowhere.
  const auto r = PublishingRates::RateByClass(f.Db(), D(4, 2), D(4, 5));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.stock.boards, 4);
  EXPECT_DOUBLE_EQ(r.stock.area, 110);
  struct Expected {
    QString code;
    double bookedArea, totalArea;
    int booked, total;
  };
  const std::vector<Expected> expected{{"0001", 30, 60, 2, 3},
                                       {"00010001", 30, 30, 2, 2},
                                       {"0002", 0, 50, 0, 1},
                                       {"0003", 0, 0, 0, 0}};
  ASSERT_EQ(r.classes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& c = r.classes[i];
    SCOPED_TRACE(c.code.toStdString());
    EXPECT_EQ(c.code, expected[i].code);
    EXPECT_DOUBLE_EQ(c.bookedArea, expected[i].bookedArea);
    EXPECT_DOUBLE_EQ(c.totalArea, expected[i].totalArea);
    EXPECT_EQ(c.bookedBoards, expected[i].booked);
    EXPECT_EQ(c.totalBoards, expected[i].total);
  }
  EXPECT_EQ(r.classes[3].AreaRate(), 0);
  EXPECT_EQ(r.classes[3].BoardRate(), 0);

  // A contract starting at 10:00 on the last day overlaps the period.
  Line(Contract(At(D(4, 5), 10), At(D(4, 9))), b5);
  EXPECT_EQ(PublishingRates::RateByClass(f.Db(), D(4, 2), D(4, 5)).classes[2].bookedBoards, 1);
}

TEST_F(PublishingRatesTest, WindowShowsTablesChartsAndTotals) {
  PublishingRateWindow w;
  w.dtStart->setDate(D(3, 30));
  w.dtEnd->setDate(D(4, 2));
  ASSERT_TRUE(w.ReadyData());
  EXPECT_TRUE(prompter.Log().isEmpty());
  EXPECT_EQ(w.lblArea->text(), QStringLiteral("110.00 ㎡"));
  EXPECT_EQ(w.lblBoards->text(), QStringLiteral("4 块"));
  ASSERT_EQ(w.dayGrid->RowCount(), 4);
  EXPECT_EQ(w.dayGrid->Text(0, 0), QStringLiteral("2026-03-30"));
  EXPECT_EQ(w.dayGrid->Text(0, 1), QStringLiteral("50"));
  EXPECT_EQ(w.dayGrid->Text(0, 3), QStringLiteral("45.5"));
  EXPECT_EQ(w.dayGrid->Text(1, 4), QStringLiteral("75.0"));
  ASSERT_EQ(w.monthGrid->RowCount(), 2);
  EXPECT_EQ(w.monthGrid->Text(1, 3), QStringLiteral("40.91"));
  EXPECT_EQ(w.yearGrid->Text(0, 4), QStringLiteral("62.50"));
  EXPECT_EQ(w.dayChart->AreaSeries()->count(), 4);
  EXPECT_EQ(w.monthChart->BoardSeries()->count(), 2);

  // Choosing a class recomputes at once; "X" goes back to every board.
  nav.chooseBillboardClass = [](QString* code, bool) {
    *code = QStringLiteral("0002");
    return true;
  };
  w.cmdChooseClass->click();
  EXPECT_EQ(w.editClass->text(), QStringLiteral("灯箱"));
  EXPECT_EQ(w.lblBoards->text(), QStringLiteral("1 块"));
  EXPECT_EQ(w.dayGrid->Text(0, 3), QStringLiteral("0.0"));
  w.cmdClearClass->click();
  EXPECT_TRUE(w.editClass->text().isEmpty());
  EXPECT_EQ(w.lblBoards->text(), QStringLiteral("4 块"));
}

TEST_F(PublishingRatesTest, ClassWindowIndentsNamesAndShowsRates) {
  RateByClassWindow w;
  w.dtStart->setDate(D(4, 2));
  w.dtEnd->setDate(D(4, 5));
  ASSERT_TRUE(w.ReadyData());
  ASSERT_EQ(w.grid->RowCount(), 4);
  EXPECT_EQ(w.grid->Text(0, 1), QStringLiteral("+路牌"));
  EXPECT_EQ(w.grid->Text(1, 1), QStringLiteral("     高炮"));
  EXPECT_EQ(w.grid->Text(0, 4), QStringLiteral("50.0"));
  EXPECT_EQ(w.grid->Text(0, 7), QStringLiteral("66.7"));
  EXPECT_EQ(w.grid->Text(3, 4), QStringLiteral("0"));  // a class without boards
  EXPECT_EQ(w.lblBoards->text(), QStringLiteral("4 块"));
}

}  // namespace

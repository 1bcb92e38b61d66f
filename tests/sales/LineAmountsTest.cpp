/*
 * Pins down the arithmetic behind a contract line: the amount from price, quantity, sub-positions
 * and fees, the quantity a period gives in each unit, and the way back from an amount to price and
 * ratio. Most tests run tables of worked cases through pure functions, so no database or window is
 * needed. Together they fix the rounding rules, above all that a period which costs something
 * never shrinks to zero.
 */
#include "sales/LineAmounts.h"

#include <gtest/gtest.h>

namespace {

using namespace LineAmounts;

// Fees are added once and not multiplied by the sub-positions: 500 * 2 * 2 + 100 = 2100. With a
// fraction, 500 * 1.5 * 3 + 13 = 2263.
TEST(LineAmountsTest, AmountIsPriceTimesQuantityTimesSubPositionsPlusFees) {
  struct Case {
    double price, quantity;
    int subPositions;
    double publishFee, makeFee, amount;
  } const cases[] = {
      {500, 2, 1, 100, 0, 1100}, {500, 2, 2, 100, 0, 2100}, {500, 1.5, 3, 0, 13, 2263},
      {0, 10, 1, 50, 0, 50},     {800, 0, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Amount(c.price, c.quantity, c.subPositions, c.publishFee, c.makeFee),
                     c.amount);
    EXPECT_DOUBLE_EQ(Gross(c.price, c.quantity, c.subPositions),
                     c.amount - c.publishFee - c.makeFee);
  }
}

// Days are divided by 1, 30 or 365 and rounded to two decimals: 45 / 365 = 0.123 gives 0.12. One
// day by year would round to 0.00 and is raised to 0.01.
TEST(LineAmountsTest, QuantityOfAPeriodByUnit) {
  struct Case {
    const char* what;
    int days;
    int unit;
    double quantity;
  } const cases[] = {
      {"45 days by day", 45, Day, 45},
      {"45 days by month", 45, Month, 1.5},
      {"45 days by year", 45, Year, 0.12},
      {"March by month", 31, Month, 1.03},
      {"15 days by month: half a month, not nothing", 15, Month, 0.5},
      {"one day by month", 1, Month, 0.03},
      {"one day by year never costs nothing", 1, Year, 0.01},
      {"a year by year", 365, Year, 1},
      {"an unknown unit counts by year", 730, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(PeriodQuantity(c.days, c.unit), c.quantity);
  }
}

TEST(LineAmountsTest, WholeUnitsRoundHalvesUpAndNeverToNothing) {
  EXPECT_DOUBLE_EQ(WholeUnits(1.03), 1);
  EXPECT_DOUBLE_EQ(WholeUnits(1.5), 2);
  EXPECT_DOUBLE_EQ(WholeUnits(0.5), 1);
  EXPECT_DOUBLE_EQ(WholeUnits(2.49), 2);
  EXPECT_DOUBLE_EQ(WholeUnits(0.04), 1);
}

TEST(LineAmountsTest, PeriodDaysCountBothEnds) {
  EXPECT_EQ(PeriodDays(QDate(2026, 3, 1), QDate(2026, 3, 31)), 31);
  EXPECT_EQ(PeriodDays(QDate(2026, 3, 1), QDate(2026, 3, 1)), 1);
  EXPECT_EQ(PeriodDays(QDate(2026, 3, 10), QDate(2026, 3, 1)), 1);  // end before start
  // 28 days of February and two of March make 30.
  EXPECT_EQ(PeriodDays(QDate(2026, 2, 1), QDate(2026, 3, 2)), 30);
}

TEST(LineAmountsTest, RatioKeepsItsPrecision) {
  EXPECT_DOUBLE_EQ(Ratio(333, 1000), 0.333);
  EXPECT_DOUBLE_EQ(Ratio(450, 500), 0.9);
  // Without a list price there is nothing to divide by, and the ratio falls back to 1.
  EXPECT_DOUBLE_EQ(Ratio(450, 0), 1);
  // Read back from two decimals it would price the line at 330.
  EXPECT_DOUBLE_EQ(Cents(1000 * Ratio(333, 1000)), 333);
}

// Fees come off before dividing: (2100 - 100) / (2 * 2) = 500. Without a list price the ratio is
// 1; with quantity 0 the computation fails with an error text.
TEST(LineAmountsTest, BackComputationDividesByQuantityAndSubPositions) {
  struct Case {
    const char* what;
    double amount, publishFee, makeFee, quantity;
    int subPositions;
    double listPrice;
    bool ok;
    double price, ratio;
  } const cases[] = {
      {"one sub-position", 1100, 100, 0, 2, 1, 500, true, 500, 1},
      {"two sub-positions", 2100, 100, 0, 2, 2, 500, true, 500, 1},
      {"three sub-positions, to cents", 1000, 0, 0, 1, 3, 500, true, 333.33, 0.66666},
      {"no list price", 900, 0, 0, 2, 1, 0, true, 450, 1},
      {"quantity 0", 1100, 100, 0, 0, 1, 500, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BackResult r =
        PriceFromAmount(c.amount, c.publishFee, c.makeFee, c.quantity, c.subPositions, c.listPrice);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.error.isEmpty(), c.ok);
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(r.price, c.price);
    // The tolerance accepts a ratio taken from the rounded price, 333.33 / 500, as well as from
    // the unrounded one.
    EXPECT_NEAR(r.ratio, c.ratio, 1e-5);
  }
}

TEST(LineAmountsTest, ProductionFeeIsKeptInWholeYuan) {
  EXPECT_EQ(WholeFee(12.5), 13);
  EXPECT_EQ(WholeFee(12.49), 12);
  EXPECT_EQ(WholeFee(0), 0);
  // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
  // give 2.67.
  EXPECT_DOUBLE_EQ(Cents(2.675), 2.68);
  EXPECT_EQ(UnitName(0), "天");
  EXPECT_EQ(UnitName(2), "年");
  // An unknown unit has no name, although PeriodQuantity still counts it by year.
  EXPECT_EQ(UnitName(3), "");
}

}  // namespace

#pragma once

#include <QDate>
#include <QString>

// The amount rule of a contract line and the quantities a line takes from
// the contract's period. One place for every path that prices a line: the
// line dialog, the commands of the contract editor and the copy of a
// contract.
namespace LineAmounts {

enum Unit { Day = 0, Month = 1, Year = 2 };
QString UnitName(int unit);  // "天", "月", "年"; "" for any other value

// Price x quantity x sub-positions, the line's amount before its fees.
double Gross(double price, double quantity, int subPositions);
// The line amount rule: Gross + publication fee + production fee.
double Amount(double price, double quantity, int subPositions, double publishFee, double makeFee);

// The price ratio (折扣) of a unit price to its list price, at full precision;
// 1 when there is no list price. Shown rounded, never stored rounded: a ratio
// read back from its two decimals would move the price (333 of 1000 would
// become 330).
double Ratio(double price, double listPrice);

// The production fee is stored as a whole number of yuan (TContractDetail.MakeCust),
// so the line is priced with the fee it will keep: halves away from zero.
int WholeFee(double fee);

// Rounded to cents, halves away from zero.
double Cents(double amount);

// The publication period in whole days, both ends counted; below 1 counts as 1.
int PeriodDays(const QDate& start, const QDate& end);

// The quantity of a line priced by unit over a period of days: days for a
// day-priced board, days / 30 for a month and days / 365 for a year, to two
// decimals. A period of one day or more never prices a line at 0: the
// smallest quantity is 0.01.
double PeriodQuantity(int days, int unit);
// A month or year quantity rounded to whole units, halves upwards, at least 1.
double WholeUnits(double quantity);

// Back computation of the line dialog: the unit price that gives the actual
// amount, per unit period and sub-position, to cents, and its ratio to the
// list price (full precision).
struct BackResult {
  bool ok = false;
  QString error;  // the message when there is nothing to divide by
  double price = 0;
  double ratio = 1;
};
BackResult PriceFromAmount(double amount, double publishFee, double makeFee, double quantity,
                           int subPositions, double listPrice);

}  // namespace LineAmounts

/*
 * Computes the money and quantity figures of a contract line from plain numbers, without any
 * state. Forward pricing goes from period to days, from days to quantity and from there to the
 * amount; PriceFromAmount runs the amount rule backwards. Rounding to cents or whole yuan goes
 * through RoundTo, so halves fall the same way in both directions.
 */
#include "sales/LineAmounts.h"

#include <algorithm>
#include <cmath>

namespace LineAmounts {

namespace {

// Away from zero, after taking off the binary representation's noise
// (2.675 is stored as 2.67499999...).
double RoundTo(double value, double scale) {
  const double scaled = value * scale;
  // 1.005 * 100 gives 100.49999999999999; the nudge lifts it over the half, so the result is 1.01.
  // copysign does the same downwards for negative values.
  const double nudged = scaled + std::copysign(1e-7, scaled);
  return std::round(nudged) / scale;
}

}  // namespace

QString UnitName(int unit) {
  switch (unit) {
    case Day:
      return QStringLiteral("天");
    case Month:
      return QStringLiteral("月");
    case Year:
      return QStringLiteral("年");
    default:
      return {};
  }
}

double Gross(double price, double quantity, int subPositions) {
  return price * quantity * subPositions;
}

double Amount(double price, double quantity, int subPositions, double publishFee, double makeFee) {
  return Gross(price, quantity, subPositions) + publishFee + makeFee;
}

double Ratio(double price, double listPrice) { return listPrice != 0 ? price / listPrice : 1.0; }

int WholeFee(double fee) { return static_cast<int>(RoundTo(fee, 1)); }

double Cents(double amount) { return RoundTo(amount, 100); }

int PeriodDays(const QDate& start, const QDate& end) {
  if (!start.isValid() || !end.isValid()) return 1;
  // 1 to 31 March is 30 days apart and counts as 31; an end before the start is raised to 1.
  return static_cast<int>(std::max<qint64>(1, start.daysTo(end) + 1));
}

double PeriodQuantity(int days, int unit) {
  if (unit == Day) return days;
  const double perUnit = unit == Month ? 30.0 : 365.0;
  const double q = RoundTo(days / perUnit, 100);
  // One day of a yearly price is 1 / 365 = 0.0027, which rounds to 0 and is raised to 0.01; 45
  // days by month give 1.5.
  return days >= 1 ? std::max(q, 0.01) : q;
}

double WholeUnits(double quantity) { return std::max(1.0, std::floor(quantity + 0.5)); }

BackResult PriceFromAmount(double amount, double publishFee, double makeFee, double quantity,
                           int subPositions, double listPrice) {
  BackResult r;
  const double divisor = quantity * subPositions;
  if (divisor == 0 || !std::isfinite(divisor)) {
    r.error = QStringLiteral("数量或占用子位置为0，无法由实付金额计算单价！");
    return r;
  }
  r.price = Cents((amount - publishFee - makeFee) / divisor);
  // Taken from the rounded price, so ratio and price agree. Amount 1300 with fees 200 and 100,
  // quantity 2 and one sub-position gives 500, and 0.5 of a list price of 1000.
  r.ratio = Ratio(r.price, listPrice);
  r.ok = true;
  return r;
}

}  // namespace LineAmounts

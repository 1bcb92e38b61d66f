/*
 * Converts between Qt dates and day numbers and supplies the program's clock. Conversions go
 * through the day count from one epoch, and the clock functions derive from CurrentDateTime, so
 * pinning g_override moves them all together.
 */
#include "datastore/Dates.h"

#include <cmath>

#include "datastore/SqlEngine.h"

namespace Dates {
namespace {

const QDate kEpoch(1899, 12, 30);
QDateTime g_override;

}  // namespace

bool IsSet(double dayNumber) { return dayNumber >= kNotSetBelow; }

// An invalid date becomes 0, which IsSet rejects. Valid dates before 1900-04-09 are lost as well:
// 1900-04-08 gives 99, below the limit of 100.
double FromDate(const QDate& date) {
  if (!date.isValid()) return 0.0;
  return static_cast<double>(kEpoch.daysTo(date));
}

double FromDateTime(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return 0.0;
  const QTime t = dateTime.time();
  const double ms = t.msecsSinceStartOfDay();
  return FromDate(dateTime.date()) + ms / 86400000.0;
}

QDate ToDate(double dayNumber) {
  if (!IsSet(dayNumber)) return {};
  return kEpoch.addDays(static_cast<qint64>(std::floor(dayNumber)));
}

// For example 45292.5 splits into day 45292, 2024-01-01, and 43200000 ms, 12:00.
QDateTime ToDateTime(double dayNumber) {
  if (!IsSet(dayNumber)) return {};
  const double whole = std::floor(dayNumber);
  // Round to the millisecond so that a stored fraction round-trips exactly.
  auto ms = static_cast<qint64>(std::llround((dayNumber - whole) * 86400000.0));
  qint64 days = static_cast<qint64>(whole);
  // Rounding can reach a full day: 45292.999999999 gives 86400000 ms, which QTime rejects, so it
  // becomes midnight of day 45293.
  if (ms >= 86400000) {
    ms -= 86400000;
    ++days;
  }
  return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDateTime CurrentDateTime() {
  return g_override.isValid() ? g_override : QDateTime::currentDateTime();
}

QDate CurrentDate() { return CurrentDateTime().date(); }

double Now() { return FromDateTime(CurrentDateTime()); }

double Today() { return FromDate(CurrentDate()); }

void SetClockOverride(const QDateTime& pinned) {
  g_override = pinned;
  // Now() and Date() on a server read the clock from the session.
  Sql::SendClockOverrideToServers();
}

QDateTime ClockOverride() { return g_override; }

}  // namespace Dates

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates are stored as days since 1899-12-30 with the time of day as the fraction,
// the representation the stored data has always used. 0 (and anything below 100)
// means "not set".
namespace Dates {

constexpr double kNotSetBelow = 100.0;

bool IsSet(double dayNumber);
double FromDate(const QDate& date);
double FromDateTime(const QDateTime& dateTime);
QDate ToDate(double dayNumber);          // invalid QDate when not set
QDateTime ToDateTime(double dayNumber);  // invalid QDateTime when not set

// The clock every part of the program reads; tests pin it to a fixed moment.
QDateTime CurrentDateTime();
QDate CurrentDate();
double Now();
double Today();
void SetClockOverride(const QDateTime& pinned);  // invalid value restores the real clock
QDateTime ClockOverride();                       // invalid while the real clock runs

}  // namespace Dates

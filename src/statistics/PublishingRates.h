#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "statistics/BackgroundFigures.h"

// The publishing rates (发布率): how much of the billboard stock contracts
// booked over a period, by day, month and year, and by class.
//
// Both rates count the same boards above and below the line: the enabled
// boards (UseStu 1) of the class. A board that is disabled or suspended when
// the rates are computed counts in neither, so no rate passes 100%. A board
// counts once however many contracts or sub-positions book it; its area is
// AreaCount. Which days a contract books comes from the occupancy module.
namespace PublishingRates {

struct Stock {
  int boards = 0;   // enabled boards of the class
  double area = 0;  // their total AreaCount
};

// One row of the day, month or year table.
struct Row {
  QString label;        // "yyyy-MM-dd", "yyyy-MM" or "yyyy"
  int days = 0;         // days of the period the row covers
  double area = 0;      // published area (area-days for months and years)
  double boards = 0;    // published boards (board-days for months and years)
  double areaRate = 0;  // percent of the stock's area over the row's days
  double boardRate = 0;
};

struct ByTime {
  bool ok = false;
  bool cancelled = false;
  QString error;
  Stock stock;
  std::vector<Row> days, months, years;
};

// A day D counts a board when a contract with a line for it has PubStart <=
// D 00:00 <= PubEnd, so a contract starting later in the day misses its first
// day. Months and years sum their days: their rates are the daily rates
// weighted by capacity, over the days of the period only. classCode empty:
// every board; else the boards whose ClassCode starts with it. An end before
// the start gives no rows. progress may be empty.
ByTime RateByTime(const QSqlDatabase& db, const QDate& from, const QDate& to,
                  const QString& classCode, const FigureProgress& progress = {});

struct ClassRow {
  QString code;  // TypeCode
  QString name;  // TypeName
  int level = 0;
  double bookedArea = 0;
  double totalArea = 0;
  int bookedBoards = 0;
  int totalBoards = 0;
  double AreaRate() const { return totalArea > 0 ? bookedArea / totalArea * 100 : 0; }
  double BoardRate() const { return totalBoards > 0 ? bookedBoards * 100.0 / totalBoards : 0; }
};

struct ByClass {
  bool ok = false;
  bool cancelled = false;
  QString error;
  Stock stock;                    // every enabled board, the footer
  std::vector<ClassRow> classes;  // every class, TypeCode order
};

// A board counts as booked when a contract with a line for it overlaps the
// period: PubStart before the day after the end and PubEnd on or after the
// start. A class includes its sub-classes (ClassCode starts with TypeCode).
ByClass RateByClass(const QSqlDatabase& db, const QDate& from, const QDate& to,
                    const FigureProgress& progress = {});

}  // namespace PublishingRates

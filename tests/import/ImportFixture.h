#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include "datastore/Dates.h"
#include "import/Spreadsheet.h"
#include "support/TempAppFolder.h"

// An installed folder with the clock pinned at the moment of the import.
class ImportFixture : public ::testing::Test {
 protected:
  void SetUp() override { Dates::SetClockOverride(Moment()); }
  void TearDown() override { Dates::SetClockOverride({}); }

  static QDateTime Moment() { return QDateTime(QDate(2025, 3, 7), QTime(10, 0)); }
  static double Now() { return Dates::FromDateTime(Moment()); }
  static double Day(int y, int m, int d) { return Dates::FromDate(QDate(y, m, d)); }

  // A sheet built in memory: headings, then rows of texts ("" for empty).
  static SheetData Sheet(const QStringList& headings, const QList<QStringList>& rows) {
    SheetData s;
    s.name = QStringLiteral("Sheet1");
    s.headings = headings;
    for (const QStringList& r : rows) {
      std::vector<SheetCell> cells;
      for (const QString& t : r) cells.push_back(t.isEmpty() ? SheetCell() : SheetCell::Of(t));
      cells.resize(static_cast<size_t>(headings.size()));
      s.rows.push_back(std::move(cells));
    }
    return s;
  }

  TempAppFolder folder;
};

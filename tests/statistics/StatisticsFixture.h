/*
 * Gives statistics tests a temporary database and short builders for its rows. Each builder passes
 * column values to Row, and those whose rows are referred to elsewhere return the new ID, so a
 * test creates boards, clients and staff first and then links contracts and lines to them. The
 * pinned clock is shared beyond the fixture, so SetUp sets it and TearDown releases it. A derived
 * SetUp must call this one before adding rows.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariantMap>

#include "datastore/Dates.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

// A fresh company with the clock pinned to 2026-04-15 15:00 and builders for
// the rows the figures read: classes, boards, contracts and their lines,
// clients and staff.
class StatisticsFixture : public ::testing::Test {
 protected:
  static QDate Today() { return QDate(2026, 4, 15); }
  // Turns a day and time into the number form in which the date columns are stored; without a time
  // it means midnight at the start of that day.
  static double At(const QDate& day, int hour = 0, int minute = 0) {
    return Dates::FromDateTime(QDateTime(day, QTime(hour, minute)));
  }
  static QDate D(int month, int day) { return QDate(2026, month, day); }

  void SetUp() override {
    Dates::SetClockOverride(QDateTime(Today(), QTime(15, 0)));
    // Leaves only the classes a test adds itself, so that it can expect an exact list of them.
    f.Exec("delete from TGGPClass");
  }
  void TearDown() override { Dates::SetClockOverride({}); }

  // Inserts one row of table from column values; returns its ID.
  int Row(const QString& table, const QVariantMap& values) {
    // One placeholder per column. QVariantMap sorts by key, so keys() and values() run in the same
    // order and each value meets its column. Values are bound, but table and column names go into
    // the SQL text as they are.
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    return static_cast<int>(f.Insert(QStringLiteral("insert into %1 (%2) values (%3)")
                                         .arg(table, values.keys().join(','), marks.join(',')),
                                     values.values()));
  }
  void Class(const QString& code, const QString& name) {
    // Each level adds four characters to the code: "00010001" gets parent "0001" and level 8 / 4 -
    // 1 = 1, while "0001" gets an empty parent and level 0.
    Row(QStringLiteral("TGGPClass"), {{"TypeCode", code},
                                      {"TypeName", name},
                                      {"ParTypeCode", code.left(code.size() - 4)},
                                      {"nLeveal", code.size() / 4 - 1}});
  }
  int Board(const QString& classCode, double area, int enabled = 1, int subPositions = 1) {
    // The code raises the counter and the name reuses it; a braced list is evaluated left to
    // right, so both carry the same number.
    return Row(QStringLiteral("TGGP"), {{"GGPCode", QStringLiteral("B%1").arg(++boards_)},
                                        {"GGPName", QStringLiteral("牌%1").arg(boards_)},
                                        {"ClassCode", classCode},
                                        {"AreaCount", area},
                                        {"UseStu", enabled},
                                        {"SonPosCount", subPositions}});
  }
  // A sales contract over start..end; extra columns override the defaults.
  int Contract(double start, double end, QVariantMap extra = {}) {
    // Pads the counter to four digits: the first contract is C20260001.
    QVariantMap v{{"BillID", QStringLiteral("C2026%1").arg(++contracts_, 4, 10, QChar('0'))},
                  {"BillType", 0},
                  {"PubStart", start},
                  {"PubEnd", end}};
    // Runs after the defaults so that extra wins, and adds columns that have no default.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) v[it.key()] = it.value();
    return Row(QStringLiteral("TContract"), v);
  }
  int Line(int contract, int board, double total = 0) {
    // The code copy is built from the board's ID, not read from the board's row.
    return Row(QStringLiteral("TContractDetail"), {{"MainID", contract},
                                                   {"GGPID", board},
                                                   {"GGPCode", QStringLiteral("B%1").arg(board)},
                                                   {"UseSonPos", 1},
                                                   {"Total", total}});
  }
  int Client(const QString& name) { return Row(QStringLiteral("TBuy"), {{"Name", name}}); }
  int Staff(const QString& name) { return Row(QStringLiteral("TEmployee"), {{"Name", name}}); }

  TempAppFolder f;
  ScriptedPrompter prompter;
  ScriptedNavigator nav;

 private:
  // Both restart at zero for each test, because the test framework builds a new fixture object
  // every time.
  int boards_ = 0;
  int contracts_ = 0;
};

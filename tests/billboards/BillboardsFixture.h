/*
 * Gives the billboard tests a shared database and a fixed idea of now. Board inserts a row and
 * returns the ID that Book, Reserve and Field take, so a test creates its billboards first. Times
 * are written as day offsets from the pinned date, which keeps past and future the same whenever
 * the tests run.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariantMap>

#include "common/text/Pinyin.h"
#include "datastore/Dates.h"
#include "support/TempAppFolder.h"

// A fresh folder with the clock pinned to 2026-12-14 15:00 and builders for
// classes, billboards, contracts and reservations.
class BillboardsFixture : public ::testing::Test {
 protected:
  static constexpr int kHour = 15;
  static QDate Today() { return QDate(2026, 12, 14); }
  // Day(0) is midnight of the pinned day and so already 15 hours past; pass an hour to get closer
  // to now.
  static double Day(int offset, int hour = 0) {
    return Dates::FromDateTime(QDateTime(Today().addDays(offset), QTime(hour, 0)));
  }

  void SetUp() override { Dates::SetClockOverride(QDateTime(Today(), QTime(kHour, 0))); }
  // The override is static, so it would stay in force for later tests if it were not cleared.
  void TearDown() override { Dates::SetClockOverride({}); }

  void Class(const QString& code, const QString& name, int level) {
    // The parent is the code without its last four characters: "00010001" goes under "0001". Level
    // 0 has none.
    f.Exec("insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) values (?, ?, ?, ?)",
           {code, name, level == 0 ? QString() : code.left(code.size() - 4), level});
  }

  // A billboard; fields override the defaults (class 0001, one enabled
  // sub-position, price 1000 per month).
  int Board(const QString& code, QVariantMap fields = {}) {
    QVariantMap v{{"ClassCode", "0001"},
                  {"GGPCode", code},
                  {"Address", "人民路" + code},
                  {"GGPName", "牌" + code},
                  {"AreaClass", "西湖区"},
                  {"SonPosCount", 1},
                  {"UseStu", 1},
                  {"Price", 1000.0},
                  {"Unit", 1},
                  {"GWidth", 2.0},
                  {"GHeight", 3.0},
                  {"AreaCount", 6.0}};
    for (auto it = fields.begin(); it != fields.end(); ++it) v[it.key()] = it.value();
    // Computed after the overrides, so the initials match the final texts; a value passed for
    // either initials column is replaced.
    v["AreaClassPY"] = PinyinInitialsLevel1(v["AreaClass"].toString());
    v["AddressPY"] = PinyinInitialsLevel1(v["Address"].toString());
    QStringList names, marks;
    QVariantList values;
    // One pass fills names and values, which keeps them in the same order.
    for (auto it = v.begin(); it != v.end(); ++it) {
      names << it.key();
      marks << "?";
      values << it.value();
    }
    return static_cast<int>(f.Insert(
        "insert into TGGP (" + names.join(",") + ") values (" + marks.join(",") + ")", values));
  }

  int Book(int board, double start, double end, int useSonPos = 1) {
    const int c = static_cast<int>(
        f.Insert("insert into TContract (BillID, BillType, PubStart, PubEnd) values (?, 0, ?, ?)",
                 {QStringLiteral("C%1").arg(++contracts_), start, end}));
    f.Exec("insert into TContractDetail (MainID, GGPID, UseSonPos) values (?, ?, ?)",
           {c, board, useSonPos});
    return c;
  }

  void Reserve(int board, double end, int dealt = 0) {
    f.Exec(
        "insert into TPreHoldDetail (MainID, GGPID, PreHoldStart, PreHoldEnd, DealStu) "
        "values (1, ?, ?, ?, ?)",
        {board, Day(-10), end, dealt});
  }

  QString Field(int board, const QString& field) {
    return f.Value("select " + field + " from TGGP where ID = ?", {board});
  }

  TempAppFolder f;
  int contracts_ = 0;
};

/*
 * Builds small billboard databases for tests, with "today" fixed so that relative dates keep their
 * meaning. Tests add rows through the builders, which write straight into the tables of a
 * TempAppFolder and mostly hand back the new row's id for the next builder to use: a board id and
 * a contract id meet in Line, and Book does both steps at once. The code under test then reads the
 * same database, and Codes and ValueOf pick values out of the loaded rows. Contract numbers come
 * from one shared counter, so the order of the calls is also the order of entry.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include "common/grid/DataGridData.h"
#include "common/text/Pinyin.h"
#include "datastore/Dates.h"
#include "support/TempAppFolder.h"

// A fresh folder with the clock pinned to 2026-12-14 15:00 and builders for
// the rows the status list and the idle alarms read.
class BillboardStatusFixture : public ::testing::Test {
 protected:
  static QDate Today() { return QDate(2026, 12, 14); }
  // Midnight unless an hour is given: Day(0) is 15 hours before the pinned clock, and Day(-1) is
  // 2026-12-13 00:00.
  static double Day(int offset, int hour = 0) {
    return Dates::FromDateTime(QDateTime(Today().addDays(offset), QTime(hour, 0)));
  }

  // The override is held by Dates, not by the fixture, so TearDown clears it for the tests that
  // follow. A subclass with its own SetUp has to call this one.
  void SetUp() override { Dates::SetClockOverride(QDateTime(Today(), QTime(15, 0))); }
  void TearDown() override { Dates::SetClockOverride({}); }

  void Class(const QString& code, const QString& name) {
    // Codes grow by four characters a level: "00010001" gets parent "0001" and level 1, "0001" an
    // empty parent and level 0.
    f.Exec("insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) values (?, ?, ?, ?)",
           {code, name, code.left(code.size() - 4), code.size() / 4 - 1});
  }

  // A billboard; fields override the defaults (class 0001, one enabled
  // sub-position). The pinyin columns follow the area and the address.
  int Board(const QString& code, QVariantMap fields = {}) {
    QVariantMap v{{"ClassCode", "0001"},
                  {"GGPCode", code},
                  {"Address", "人民路" + code},
                  {"GGPName", "牌" + code},
                  {"AreaClass", "西湖区"},
                  {"SonPosCount", 1},
                  {"UseStu", 1},
                  {"AreaCount", 6.0}};
    // Overrides go in before the pinyin columns are worked out, so the initials match the final
    // texts.
    for (auto it = fields.begin(); it != fields.end(); ++it) v[it.key()] = it.value();
    v["AreaClassPY"] = PinyinInitialsLevel1(v["AreaClass"].toString());
    v["AddressPY"] = PinyinInitialsLevel1(v["Address"].toString());
    QStringList names, marks;
    QVariantList values;
    // One pass fills names, marks and values, which keeps each value at its column's place.
    for (auto it = v.begin(); it != v.end(); ++it) {
      names << it.key();
      marks << "?";
      values << it.value();
    }
    return static_cast<int>(f.Insert(
        "insert into TGGP (" + names.join(",") + ") values (" + marks.join(",") + ")", values));
  }

  int Client(const QString& name) {
    return static_cast<int>(f.Insert("insert into TBuy (Name) values (?)", {name}));
  }
  int Staff(const QString& name) {
    return static_cast<int>(f.Insert("insert into TEmployee (Name) values (?)", {name}));
  }

  int Contract(double start, double end, int clientId = 0, const QString& content = {}) {
    return static_cast<int>(
        f.Insert("insert into TContract (BillID, BillType, PubStart, PubEnd, ClientID, PubContent) "
                 "values (?, 0, ?, ?, ?, ?)",
                 {QStringLiteral("C%1").arg(++contracts_), start, end, clientId, content}));
  }
  void Line(int contract, int board, int useSonPos = 1, int isZS = 0) {
    f.Insert("insert into TContractDetail (MainID, GGPID, UseSonPos, IsZS) values (?, ?, ?, ?)",
             {contract, board, useSonPos, isZS});
  }
  int Book(int board, double start, double end, int useSonPos = 1, int clientId = 0) {
    // The contract row alone names no board; the detail line ties the two together.
    const int c = Contract(start, end, clientId);
    Line(c, board, useSonPos);
    return c;
  }
  void Reserve(int board, double end, int dealt = 0) {
    f.Exec(
        "insert into TPreHoldDetail (MainID, GGPID, PreHoldStart, PreHoldEnd, DealStu) "
        "values (1, ?, ?, ?, ?)",
        {board, Day(-10), end, dealt});
  }
  void Repair(int board, double date, const QString& content) {
    f.Exec("insert into TXZDetail (GGPID, XZDate, XZContent) values (?, ?, ?)",
           {board, date, content});
  }

  // The GGPCode of every row, in order.
  static QStringList Codes(const GridDataset& rows) {
    QStringList out;
    const int c = rows.FieldIndex("GGPCode");
    for (int r = 0; r < rows.RowCount(); ++r) out << rows.At(r, c).toString();
    return out;
  }
  // A field of the row with this code; invalid when the code is not listed.
  static QVariant ValueOf(const GridDataset& rows, const QString& code, const QString& field) {
    const int c = rows.FieldIndex("GGPCode");
    for (int r = 0; r < rows.RowCount(); ++r)
      if (rows.At(r, c).toString() == code) return rows.At(r, rows.FieldIndex(field));
    return {};
  }

  TempAppFolder f;
  int contracts_ = 0;
};

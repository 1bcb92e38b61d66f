/*
 * Gives the contract tests a known starting state and short ways to build on it. SetUp pins the
 * clock and the bill number template, then stores one client and one salesperson whose ids the
 * other helpers use; TearDown puts the global settings back. Board, Client, Staff and Book insert
 * rows by SQL and return the new id, bypassing the checks of the store and the logic. NewContract
 * and AddLine go through ContractEditorLogic, and a contract has to be opened before lines are
 * added to it.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariantMap>

#include "common/AppState.h"
#include "datastore/Dates.h"
#include "sales/ContractEditorLogic.h"
#include "sales/ContractLineDialog.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

// A fresh company with the clock pinned to 2026-12-14 15:00, builders for
// billboards, clients, staff and other contracts, and an editor logic whose
// line and schedule dialogs answer from the test.
class ContractFixture : public ::testing::Test {
 protected:
  static QDate Today() { return QDate(2026, 12, 14); }
  static QDateTime Now() { return QDateTime(Today(), QTime(15, 0)); }
  // Day(0) is midnight at the start of the pinned day, and Day(0, 15) equals Now().
  static double Day(int offset, int hour = 0) {
    return Dates::FromDateTime(QDateTime(Today().addDays(offset), QTime(hour, 0)));
  }

  void SetUp() override {
    Dates::SetClockOverride(Now());
    // The application state outlives a test, so the old template is kept here; without it later
    // tests would number their contracts by this one.
    savedTemplate_ = App().para.billNumberTemplate;
    App().para.billNumberTemplate = QStringLiteral("C[YYYY][MM][DD][IIII]");
    client_ = Client("杭州绿源食品有限公司");
    salesperson_ = Staff("王建国");
  }
  void TearDown() override {
    App().para.billNumberTemplate = savedTemplate_;
    Dates::SetClockOverride({});
  }

  // A billboard; fields override the defaults (one sub-position, 1000 per month).
  int Board(const QString& code, QVariantMap fields = {}) {
    QVariantMap v{{"ClassCode", "0001"},
                  {"GGPCode", code},
                  {"Address", "人民路" + code},
                  {"GGPName", "牌" + code},
                  {"AreaClass", "西湖区"},
                  {"MideaType", "灯箱"},
                  {"MideaStyle", "写真灯片"},
                  {"SonPosCount", 1},
                  {"UseStu", 1},
                  {"Price", 1000.0},
                  {"Unit", 1},
                  {"Size", "6x3"},
                  {"DPosition", "正东"},
                  {"DRoute", "文三路"}};
    // A field given by the test replaces the default of the same column, and a column without a
    // default is added to the insert.
    for (auto it = fields.begin(); it != fields.end(); ++it) v[it.key()] = it.value();
    QStringList names, marks;
    QVariantList values;
    // Names, marks and values are filled in one pass, which keeps each value under its own column.
    for (auto it = v.begin(); it != v.end(); ++it) {
      names << it.key();
      marks << "?";
      values << it.value();
    }
    return static_cast<int>(f.Insert(
        "insert into TGGP (" + names.join(",") + ") values (" + marks.join(",") + ")", values));
  }
  int Client(const QString& name, int clientType = 1) {
    return static_cast<int>(f.Insert(
        "insert into TBuy (Name, LinkName, Tel, Mobile, ClientType, UserType) values (?, ?, ?, ?, "
        "?, 0)",
        {name, "李红", "0571-88000001", "13900000001", clientType}));
  }
  int Staff(const QString& name) {
    return static_cast<int>(
        f.Insert("insert into TEmployee (Name, Code, WorkStu) values (?, ?, 1)", {name, name}));
  }
  // Another contract booking a billboard over start..end.
  int Book(int board, double start, double end, int sonPos = 1, const QString& billId = {}) {
    // The counter moves just for bookings without a number, giving B1, B2 and so on. The period is
    // stored on the contract and the sub-position on its line.
    const int c = static_cast<int>(f.Insert(
        "insert into TContract (BillID, BillType, ClientID, SalerID, PubStart, PubEnd) values "
        "(?, 0, ?, ?, ?, ?)",
        {billId.isEmpty() ? QStringLiteral("B%1").arg(++booked_) : billId, client_, salesperson_,
         start, end}));
    f.Exec("insert into TContractDetail (MainID, GGPID, UseSonPos) values (?, ?, ?)",
           {c, board, sonPos});
    return c;
  }
  QString Value(const QString& sql, const QVariantList& params = {}) {
    return f.Value(sql, params);
  }
  int Count(const QString& table) { return Value("select count(*) from " + table).toInt(); }

  // A new contract for the fixture's client and salesperson over days
  // from..to, opened in the logic.
  void NewContract(ContractEditorLogic& logic, int from = 0, int to = 30) {
    // A failed ASSERT returns from this helper but not from the calling test.
    ASSERT_TRUE(logic.Open(nullptr, {}));
    logic.ChooseClient(client_, "杭州绿源食品有限公司");
    logic.ChooseSalesperson(salesperson_, "王建国");
    SetPeriod(logic, from, to);
  }
  static void SetPeriod(ContractEditorLogic& logic, int from, int to) {
    logic.SetStart({QDateTime(Today().addDays(from), QTime(0, 0)), true});
    logic.SetEnd({QDateTime(Today().addDays(to), QTime(0, 0)), true});
  }
  // Lets the logic's line dialog answer with the billboard and values given.
  static void AnswerLine(ContractEditorLogic& logic, std::function<void(LineEntry*)> fill) {
    // The lambda holds its own copy of fill, since it is called after this function has returned.
    // An empty fill acts as a cancelled dialog: false, with the entry untouched.
    logic.editLine = [fill](QWidget*, LineEntry* e, int) {
      if (!fill) return false;
      fill(e);
      return true;
    };
  }
  static LineEntry Entry(int board, const QString& code, double price, double quantity,
                         int subPositions = 1) {
    LineEntry e;
    e.billboardId = board;
    e.code = code;
    e.address = "人民路" + code;
    e.unit = 1;
    e.price = price;
    e.quantity = quantity;
    e.subPositions = subPositions;
    // 1000 × 2 × 1 gives 2000; fees are not part of this total.
    e.total = price * quantity * subPositions;
    return e;
  }
  // Adds a line through the line command.
  bool AddLine(ContractEditorLogic& logic, const LineEntry& e) {
    AnswerLine(logic, [e](LineEntry* out) { *out = e; });
    return logic.AddLine(nullptr);
  }

  // Declared first, so it is built before the members below and destroyed after them, and a
  // derived fixture can already use it in its member initialisers.
  TempAppFolder f;
  ScriptedPrompter prompter;
  ScriptedNavigator nav;
  int client_ = 0;
  int salesperson_ = 0;
  int booked_ = 0;
  QString savedTemplate_;
};

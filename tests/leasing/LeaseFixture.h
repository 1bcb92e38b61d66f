/*
 * Gives the lease tests a new company database and a clock that stands still, so that bill numbers
 * and due dates come out the same on every run. SetUp pins the clock and inserts the owner and
 * handler; after that the builders make boards, leases and payments, where Lease only fills a
 * structure while SavedLease and Pay write through LeaseStore. Value, Count and Finished read the
 * tables directly, so a test can check what was stored without going through the code it tests.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariantMap>

#include "datastore/Dates.h"
#include "leasing/LeaseRecords.h"
#include "leasing/LeaseStore.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

// A fresh company with the clock pinned to 2026-12-14 15:00, a site owner, a
// handler, and builders for billboards, leases and payments.
class LeaseFixture : public ::testing::Test {
 protected:
  static QDate Today() { return QDate(2026, 12, 14); }
  // Turns an offset from Today into the day number the tables store, with the hour as its
  // fraction: Day(10, 9) is 2026-12-24 at 09:00.
  static double Day(int offset, int hour = 0) {
    return Dates::FromDateTime(QDateTime(Today().addDays(offset), QTime(hour, 0)));
  }

  void SetUp() override {
    Dates::SetClockOverride(QDateTime(Today(), QTime(15, 0)));
    owner_ = static_cast<int>(
        f.Insert("insert into TProvider (ClientName, ClientCode) values ('城东物业', 'CDWY')"));
    handler_ = static_cast<int>(
        f.Insert("insert into TEmployee (Name, Code, WorkStu) values ('赵敏', 'ZM', 1)"));
  }
  // The override outlives the test object, so an empty value has to take it off again for tests
  // that run later in the same process.
  void TearDown() override { Dates::SetClockOverride({}); }

  // A billboard renting at costPrice per unit (0 day, 1 month, 2 year).
  int Board(const QString& code, int unit = 1, double costPrice = 500, double price = 2000) {
    return static_cast<int>(f.Insert(
        "insert into TGGP (ClassCode, GGPCode, Address, MideaType, MideaStyle, AreaClass, Unit, "
        "CBPrice, Price, UseStu, SonPosCount) values ('0001', ?, ?, '大牌', '单面', '西湖区', ?, "
        "?, ?, 1, 1)",
        {code, "文一路" + code, unit, costPrice, price}));
  }

  // A lease of the fixture's owner with one line per board and these
  // instalments (amount, day offset), saved through the store.
  LeaseContent Lease(double total, const QList<int>& boards = {},
                     const QList<std::pair<double, int>>& instalments = {}) {
    LeaseContent c;
    // The number is fixed, so two leases made this way in one test would share it.
    c.header.billId = QStringLiteral("L202612140001");
    c.header.signedAt = Day(0, 15);
    c.header.supplierId = owner_;
    c.header.handlerId = handler_;
    c.header.start = Day(0);
    c.header.end = Day(364);
    c.header.payable = total;
    c.header.total = total;
    for (const int b : boards) {
      LeaseLine l;
      l.billboardId = b;
      l.code = QStringLiteral("B%1").arg(b);
      l.unit = 2;
      // Splits the total evenly: 1000 over two boards is 500 each. The loop runs only when there
      // are boards, so the division never meets zero.
      l.price = total / boards.size();
      l.quantity = 1;
      l.total = l.price;
      c.lines.push_back(l);
    }
    for (const auto& [amount, day] : instalments) {
      LeaseInstalment s;
      // The name counts from the instalments already added, so the first is 第1期. Their amounts are
      // not compared with the total.
      s.desp = QStringLiteral("第%1期").arg(c.schedule.size() + 1);
      s.date = Day(day, 9);
      s.amount = amount;
      c.schedule.push_back(s);
    }
    return c;
  }
  LeaseContent SavedLease(double total, const QList<int>& boards = {},
                          const QList<std::pair<double, int>>& instalments = {}) {
    LeaseContent c = Lease(total, boards, instalments);
    // Save works on c itself, and the returned copy carries the id it was given, which tests then
    // use to look up the lease.
    const LeaseStore::SaveResult r = store.Save(&c);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return c;
  }
  // A payment on the lease through the store.
  LeaseStore::PaymentResult Pay(const QString& leaseBillId, double amount, int id = -1) {
    LeasePayment p;
    p.id = id;
    p.leaseBillId = leaseBillId;
    p.supplierId = owner_;
    p.paidAt = Day(0, 10);
    p.amount = amount;
    // Only a new payment gets a number. To change an existing one, pass its id; the bill number is
    // then left empty in the record handed to the store.
    if (id < 0) p.billId = QStringLiteral("P202612140001");
    lastPayment_ = p;
    // Saves the member rather than the local copy, so a test can take the new payment's id from
    // lastPayment_ afterwards.
    LeaseStore::PaymentResult r = store.SavePayment(&lastPayment_);
    return r;
  }
  QString Value(const QString& sql, const QVariantList& params = {}) {
    return f.Value(sql, params);
  }
  int Count(const QString& table) { return Value("select count(*) from " + table).toInt(); }
  int Finished(int leaseId) {
    return Value("select FinStu from TLoan where ID = ?", {leaseId}).toInt();
  }

  // Must stay ahead of store, which is built from its database; members are constructed in the
  // order they are declared.
  TempAppFolder f;
  ScriptedPrompter prompter;
  ScriptedNavigator nav;
  LeaseStore store{f.Dm()};
  int owner_ = 0;
  int handler_ = 0;
  LeasePayment lastPayment_;
};

/*
 * Gives production tests a pinned clock, stored parties and builders for orders. SetUp pins the
 * clock, then inserts the clients, handler and supplier whose ids the tests use; TearDown releases
 * the clock, since the override is global and would outlive the fixture. Order only builds content
 * in memory, while SavedOrder also passes it through the store.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include "datastore/Dates.h"
#include "production/ProductionRecords.h"
#include "production/ProductionStore.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

// A fresh company with the clock pinned to 2026-12-14 15:00, a client, a
// handler, a supplier and builders for production orders.
class ProductionFixture : public ::testing::Test {
 protected:
  static QDate Today() { return QDate(2026, 12, 14); }
  // Counts from the pinned day: Day(7) is midnight of 2026-12-21 and Day(0, 15) the pinned moment
  // itself.
  static double Day(int offset, int hour = 0) {
    return Dates::FromDateTime(QDateTime(Today().addDays(offset), QTime(hour, 0)));
  }

  void SetUp() override {
    Dates::SetClockOverride(QDateTime(Today(), QTime(15, 0)));
    client_ = static_cast<int>(
        f.Insert("insert into TBuy (Name, LinkName, Tel, Address) values ('青禾茶饮', '沈乔', "
                 "'0571-8800', '文三路 9 号')"));
    otherClient_ = static_cast<int>(f.Insert("insert into TBuy (Name) values ('禾丰食品')"));
    handler_ = static_cast<int>(
        f.Insert("insert into TEmployee (Name, Code, WorkStu) values ('赵敏', 'ZM', 1)"));
    supplier_ = static_cast<int>(
        f.Insert("insert into TProvider (ClientName, ClientCode) values ('远扬喷绘', 'YYPH')"));
  }
  void TearDown() override { Dates::SetClockOverride({}); }

  static ProductionItem Item(const QString& type, double charged, int installed = 0) {
    ProductionItem i;
    i.typeName = type;
    i.material = QStringLiteral("喷绘布");
    i.unit = static_cast<int>(ItemUnit::Set);
    i.quantity = 1;
    i.pieces = 1;
    i.price = charged;
    i.amount = charged;
    i.charged = charged;
    i.installed = installed;
    return i;
  }

  // An order of the fixture's client with these items' charged amounts.
  ProductionOrderContent Order(const QList<double>& charged, const QString& billId = {}) {
    ProductionOrderContent c;
    c.header.billId = billId.isEmpty() ? QStringLiteral("P202612140001") : billId;
    c.header.clientId = client_;
    c.header.handlerId = handler_;
    c.header.orderedAt = Day(0, 15);
    c.header.deliveryAt = Day(7);
    double sum = 0;
    for (const double a : charged) {
      c.items.push_back(Item(QStringLiteral("门头"), a));
      sum += a;
    }
    c.header.receivable = sum;
    c.header.total = sum;
    return c;
  }
  ProductionOrderContent SavedOrder(const QList<double>& charged, const QString& billId = {}) {
    ProductionOrderContent c = Order(charged, billId);
    // Save writes ids, and possibly a new number, into c, so callers must use the returned
    // content. The check below cannot be an ASSERT, which needs a function returning void.
    const ProductionStore::SaveResult r = store.Save(&c);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return c;
  }
  int Count(const QString& sql, const QVariantList& params = {}) {
    return f.Value(sql, params).toInt();
  }

  TempAppFolder f;
  ScriptedPrompter prompter;
  ScriptedNavigator nav;
  // Must stay below f: members are initialized in declaration order and this one uses f.Dm().
  ProductionStore store{f.Dm()};
  int client_ = 0, otherClient_ = 0, handler_ = 0, supplier_ = 0;
};

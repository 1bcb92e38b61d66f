/*
 * Checks the list that tracks what clients still owe on contracts, and the editor for a contract's
 * costs, against the fixture's database. Tests insert contracts, instalments and receipts through
 * small helpers, then read them back through CollectionStore or the two windows. Query results are
 * turned into maps keyed by BillID, so a check can name a contract instead of a row number. The
 * cost test also plays a second seat that saves while an editor is open.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "ContractFixture.h"
#include "common/grid/DataGrid.h"
#include "common/ui/UiRoutines.h"
#include "datastore/RowWriter.h"
#include "sales/CollectionStore.h"
#include "sales/CollectionTrackingWindow.h"
#include "sales/ContractCostsWindow.h"

namespace {

class TrackingAndCostsTest : public ContractFixture {
 protected:
  // Returns the new row's ID, which the cost editor takes as SelID, while instalments and receipts
  // refer to the contract by its BillID text. The contract starts unfinished (FinStu 0), so the
  // default tracking filter lists it unless billType is 1.
  int Contract(const QString& billId, double total, int billType = 0) {
    return static_cast<int>(
        f.Insert("insert into TContract (BillID, BillType, ClientID, SalerID, Total, FinStu) "
                 "values (?, ?, ?, ?, ?, 0)",
                 {billId, billType, client_, salesperson_, total}));
  }
  void Instalment(const QString& billId, double when, double amount, int collected = 0,
                  const QString& desp = "尾款") {
    f.Exec(
        "insert into TContractDetailSK (BillID, SKDate, SKTotal, SKDesp, DealStu) values "
        "(?, ?, ?, ?, ?)",
        {billId, when, amount, desp, collected});
  }
  // The receipt has its own number in BillID and points to its contract through MainBillID; mixing
  // the two up would leave the contract without receipts.
  void Receipt(const QString& billId, const QString& number, double amount, const QString& work) {
    f.Exec("insert into TContractHK (BillID, MainBillID, HKTotal, ProjectStu) values (?, ?, ?, ?)",
           {number, billId, amount, work});
  }
  // BillID -> the row's fields, read as the list window reads them.
  QMap<QString, QVariantMap> Rows(const GridQuery& gq) {
    GridDataset ds;
    QString error;
    // EXPECT, not ASSERT: a fatal assertion can only be used in a function returning void. After a
    // failed load the error is reported and the test runs on with whatever rows there are.
    EXPECT_TRUE(ds.Load(f.Db(), gq, &error)) << error.toStdString();
    return ByBillId(ds);
  }
  // Rows sharing a BillID overwrite one another and the last one stays, so a contract listed twice
  // would not show up here as two entries.
  static QMap<QString, QVariantMap> ByBillId(const GridDataset& ds) {
    QMap<QString, QVariantMap> rows;
    for (int r = 0; r < ds.RowCount(); ++r) {
      QVariantMap m;
      for (int i = 0; i < ds.FieldCount(); ++i) m[ds.Fields()[i]] = ds.At(r, i);
      rows[m["BillID"].toString()] = m;
    }
    return rows;
  }
  QMap<QString, QVariantMap> Tracking(const TrackingFilter& filter) {
    GridDataset ds;
    QString error;
    EXPECT_TRUE(CollectionStore(f.Dm()).LoadTracking(filter, &ds, &error)) << error.toStdString();
    return ByBillId(ds);
  }
  // QMap keeps its keys in order, so the result is sorted by BillID whatever order the query used.
  // Expected lists must be sorted the same way.
  QStringList Tracked(const TrackingFilter& filter) { return Tracking(filter).keys(); }
};

TEST_F(TrackingAndCostsTest, TrackingShowsSumsNextInstalmentAndNewestWorkState) {
  Contract("C1", 10000);
  Receipt("C1", "I202612010001", 2500, "已上画");
  Receipt("C1", "I202612090001", 1500, "已验收");
  // The later instalment is inserted first, so insertion order cannot give the right answer. Of
  // the three, Day(1) is already collected and Day(10) comes before Day(30), which leaves 首期款 with
  // 2000 as the next one.
  Instalment("C1", Day(30), 3000, 0, "中期款");
  Instalment("C1", Day(10), 2000, 0, "首期款");
  Instalment("C1", Day(1), 1000, 1, "定金");  // collected
  Contract("C2", 800);
  Instalment("C2", Day(3), 800, 1);
  Contract("P1", 500, 1);  // a production order
  Instalment("P1", Day(1), 500);

  const auto rows = Tracking({});
  ASSERT_EQ(rows.keys(), QStringList({"C1", "C2"}));
  const QVariantMap c1 = rows["C1"];
  // 2500 + 1500 = 4000 received, and 10000 - 4000 = 6000 still needed. The work state comes from
  // receipt I202612090001, the higher of the two numbers.
  EXPECT_DOUBLE_EQ(c1["HasRcv"].toDouble(), 4000);
  EXPECT_DOUBLE_EQ(c1["NeedRcv"].toDouble(), 6000);
  EXPECT_EQ(c1["ProjectStu"], "已验收");
  EXPECT_EQ(c1["SKDesp"], "首期款");
  EXPECT_DOUBLE_EQ(c1["SKTotal"].toDouble(), 2000);
  const QVariantMap c2 = rows["C2"];
  // Without receipts the sum is null rather than 0, yet the amount needed must still be the full
  // 800. Marking the instalment collected does not lower it, because the need is worked out from
  // receipts.
  EXPECT_TRUE(c2["HasRcv"].isNull());
  EXPECT_DOUBLE_EQ(c2["NeedRcv"].toDouble(), 800);
  EXPECT_TRUE(c2["SKDesp"].isNull());
}

TEST_F(TrackingAndCostsTest, DueNowTakesTheWholeLastDay) {
  // Due by the end of 2026-12-21 (today + 7 days).
  struct Case {
    const char* bill;
    double due;
    int collected;
    bool listed;
  };
  // The limit includes all of the last day: 23:00 on day 7 is listed, while midnight starting day
  // 8 is not. There is no lower limit, so an instalment 20 days late is listed too.
  const Case cases[] = {
      {"C-overdue", Day(-20), 0, true},
      {"C-last-evening", Day(7, 23), 0, true},
      {"C-next-midnight", Day(8, 0), 0, false},
      {"C-collected", Day(1), 1, false},
  };
  QStringList expected;
  for (const Case& c : cases) {
    Contract(c.bill, 100);
    Instalment(c.bill, c.due, 100, c.collected);
    if (c.listed) expected << c.bill;
  }
  TrackingFilter filter;
  filter.dueBy = Today().addDays(7);
  expected.sort();
  EXPECT_EQ(Tracked(filter), expected);

  // Resetting the filter also drops the due date, so from here on only the finished setting
  // decides: the default hides finished contracts, 1 shows just those, and -1 shows all four.
  filter = {};
  f.Exec("update TContract set FinStu = 1 where BillID = 'C-overdue'");
  EXPECT_FALSE(Tracked(filter).contains("C-overdue"));
  filter.finished = 1;
  EXPECT_EQ(Tracked(filter), QStringList({"C-overdue"}));
  filter.finished = -1;
  EXPECT_EQ(Tracked(filter).size(), 4);
}

TEST_F(TrackingAndCostsTest, WindowAsksForAContractAndListsItsReceipts) {
  // The parameters are shared by the whole process, so the old value is put back at the end for
  // the tests that follow.
  const int savedHintDays = App().para.collectionHintDays;
  App().para.collectionHintDays = 7;
  Contract("C1", 1000);
  Receipt("C1", "I1", 300, "");
  CollectionTrackingWindow w;
  ASSERT_TRUE(w.ReadyData());
  w.chkDueNow->setChecked(true);
  // C1 has no instalment at all, so nothing of it can be due and ticking the box empties the list.
  // With no row to take a contract from, NewReceipt has to ask for one.
  EXPECT_EQ(w.Grid()->RowCount(), 0);
  w.NewReceipt();
  EXPECT_EQ(prompter.LastText(), "请首先选择回款的合同");
  w.chkDueNow->setChecked(false);
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  w.Grid()->SetCurrentRow(0);
  EXPECT_EQ(w.receiptsGrid->RowCount(), 1);
  EXPECT_EQ(w.receiptsBox->title(), "合同 [C1 ]的回款记录！");
  App().para.collectionHintDays = savedHintDays;
}

TEST_F(TrackingAndCostsTest, CostsWriteOnlyTheirColumnsAndNeverRecreateAContract) {
  const int id = Contract("C1", 10000);
  f.Exec("update TContract set Desp = '备注' where ID = ?", {id});
  // Runs the query anew on every call, so each check sees the margin as the database has it at
  // that moment.
  auto ml = [&] { return Rows(CollectionStore(f.Dm()).CostListQuery({}))["C1"]["ML1"]; };
  EXPECT_TRUE(ml().isNull());  // costs never set

  ContractCostEditor editor;
  editor.SelID = id;
  ASSERT_TRUE(editor.ReadyData());
  SetMaskedNumber(editor.editRent, 1000.10);
  SetMaskedNumber(editor.editTaxes, 0.20);
  EXPECT_EQ(editor.editTotal->text(), "1000.30");
  ASSERT_TRUE(editor.SaveData());
  // 10000 - (1000.10 + 0.20) = 8999.70. The remark and the total, read next, must come through the
  // save unchanged.
  EXPECT_DOUBLE_EQ(ml().toDouble(), 8999.70);
  EXPECT_EQ(f.Rows("select Desp, Total from TContract"), QStringList({"备注/10000"}));

  // Another seat sets the costs while this editor is open: saving tells the
  // user and keeps the other seat's figures; receipts changing the rest of
  // the contract's row are no conflict.
  ContractCostEditor open;
  open.SelID = id;
  ASSERT_TRUE(open.ReadyData());
  f.Exec("update TContract set FinStu = 1");
  ContractCosts other;
  ASSERT_EQ(CollectionStore(f.Dm()).ReadCosts(id, &other), ReadResult::Found);
  other.commission = 55;
  ASSERT_TRUE(CollectionStore(f.Dm()).SaveCosts(id, other));
  SetMaskedNumber(open.editRent, 1);
  EXPECT_FALSE(open.SaveData());
  EXPECT_EQ(prompter.LastText(), QString::fromUtf8(kRecordChanged));
  // The other seat read the costs before changing the commission, so its save carried the 1000.1
  // rent along. The refused editor's rent of 1 must not appear.
  EXPECT_EQ(f.Rows("select CBYJJT, CBGGZJ from TContract"), QStringList({"55/1000.1"}));

  ContractCosts cleared;
  ASSERT_TRUE(CollectionStore(f.Dm()).SaveCosts(id, cleared));
  // Costs saved as zero give a margin equal to the total, unlike costs never set, which give null.
  EXPECT_DOUBLE_EQ(ml().toDouble(), 10000);

  f.Exec("delete from TContract");
  QString error;
  EXPECT_FALSE(CollectionStore(f.Dm()).SaveCosts(id, cleared, &error));
  EXPECT_EQ(error, QString::fromUtf8(kRecordGone));
  EXPECT_EQ(Count("TContract"), 0);
  ContractCostEditor gone;
  gone.SelID = id;
  EXPECT_FALSE(gone.ReadyData());
  EXPECT_EQ(prompter.LastText(), "读取数据发生错误！");
}

}  // namespace

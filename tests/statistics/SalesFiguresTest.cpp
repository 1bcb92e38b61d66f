/*
 * Checks the turnover queries, and two windows that show such figures, against a small set of
 * contracts whose sums can be worked out by hand. SetUp inserts staff, clients, boards, contracts
 * and lines and keeps the IDs that the tests look up later. The query tests load a dataset and
 * compare it as short texts such as "B1=1100"; the window tests set the dates, call ReadyData and
 * read grids and footers. The main period is 1 March to 15 April 2026, in which the sales
 * contracts come to 1700, or 2000 with the production order.
 */
#include "statistics/SalesFigures.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

#include "StatisticsFixture.h"
#include "common/grid/DataGrid.h"
#include "statistics/ClientAnalysisWindow.h"
#include "statistics/ContentDistributionWindow.h"
#include "statistics/SalesByPeriodWindow.h"

namespace {

using SalesFigures::Owner;

// Contracts registered from 1 March to 15 April 2026, with a production
// order, a discarded one and contracts just outside the period:
//
//   contract  salesperson  client  registered       total  lines (board: total)
//   s1        王           X       04-01 10:00      1000   b1: 600, b2: 400
//   s2        李           Y       04-15 23:59       500   b1: 500 (its code copy "旧编码")
//   s3        (gone)       X       03-10 (no Ocr*)   200   b2: 200
//   (s1 and s3 also have a line each for a board deleted since: 10, 20)
//   p1 order  王           X       04-02             300
//   p2 order  王, discarded        04-03             900
//   s4        王           X       04-16              50   (after the period)
//   s0        王           X       02-01              70   (before it)
class SalesFiguresTest : public StatisticsFixture {
 protected:
  void SetUp() override {
    // Runs first, so that the clock is pinned and the class table emptied before any row goes in.
    StatisticsFixture::SetUp();
    wang = Staff(QStringLiteral("王建国"));
    li = Staff(QStringLiteral("李娜"));
    x = Client(QStringLiteral("青禾茶饮"));
    y = Client(QStringLiteral("禾丰食品"));
    b1 = Board(QStringLiteral("0001"), 10);
    b2 = Board(QStringLiteral("0001"), 10);
    const QVariantMap april{{"OcrYear", "2026"}, {"OcrQuarter", "02"}, {"OcrMonth", "04"}};
    s1 = Sale(wang, x, At(D(4, 1), 10), 1000, QStringLiteral("杭州"), april);
    Line(s1, b1, 600);
    Line(s1, b2, 400);
    s2 = Sale(li, y, At(D(4, 15), 23, 59), 500, QStringLiteral("杭州"), april);
    // Goes through Row because Line would write a code built from the board's ID. The differing
    // copy proves that totals follow GGPID: 600 + 500 = 1100 under B1.
    Row(QStringLiteral("TContractDetail"),
        {{"MainID", s2}, {"GGPID", b1}, {"GGPCode", QStringLiteral("旧编码")}, {"Total", 500}});
    // With an empty map the Ocr* columns stay out of the insert, and ID 999 stands for a
    // salesperson without an employee row, whose turnover is expected under a blank name.
    s3 = Sale(999, x, At(D(3, 10)), 200, QStringLiteral("宁波"), {});
    Line(s3, b2, 200);
    // A board deleted since: named by its newest line's copy.
    Row(QStringLiteral("TContractDetail"),
        {{"MainID", s1}, {"GGPID", 888}, {"GGPCode", QStringLiteral("旧废牌")}, {"Total", 10}});
    // Must come after the other line for board 888: the two add up to 10 + 20 = 30, and the later
    // copy names the row.
    Row(QStringLiteral("TContractDetail"),
        {{"MainID", s3}, {"GGPID", 888}, {"GGPCode", QStringLiteral("废牌")}, {"Total", 20}});
    // Neither order gets lines, so ticking orders leaves the totals by billboard as they are.
    p1 = Sale(wang, x, At(D(4, 2)), 300, {}, {{"BillType", 1}});
    Sale(wang, x, At(D(4, 3)), 900, {}, {{"BillType", 1}, {"WasteStu", 1}});
    // Registered at midnight, one minute after s2, so the two sit on either side of the period's
    // end: the whole of its last day counts.
    Sale(wang, x, At(D(4, 16)), 50, QStringLiteral("杭州"), {});
    Sale(wang, x, At(D(2, 1)), 70, QStringLiteral("杭州"), {});
  }
  int Sale(int saler, int client, double registered, double total, const QString& region,
           QVariantMap extra) {
    // These five values replace any of the same name in extra; Contract then lays the merged map
    // over its own defaults, which is how BillType 1 gets through.
    extra.insert({{"SalerID", saler},
                  {"ClientID", client},
                  {"RecDate", registered},
                  {"Total", total},
                  {"COrdArea", region}});
    // Publishing lies in May, outside the main period, so a query that went by publishing dates
    // instead of RecDate would miss these contracts.
    return Contract(At(D(5, 1)), At(D(5, 31)), extra);
  }
  TurnoverFilter Period(bool orders = false) { return {D(3, 1), D(4, 15), orders}; }

  // Every row of the query as "key=total" texts, in the query's order.
  QStringList Sums(const GridQuery& q, const QString& key, const QString& value = "Total") {
    GridDataset rows;
    QString error;
    // EXPECT, because ASSERT returns without a value and so cannot be used in a function that
    // returns a list.
    EXPECT_TRUE(rows.Load(f.Db(), q, &error)) << error.toStdString();
    return Texts(rows, key, value);
  }
  static QStringList Texts(const GridDataset& rows, const QString& key,
                           const QString& value = "Total") {
    // Keeps the dataset's row order, so comparing the list checks the sorting too. A null key
    // becomes empty text, as in "=200".
    QStringList out;
    for (int r = 0; r < rows.RowCount(); ++r)
      out << rows.At(r, rows.FieldIndex(key)).toString() + "=" +
                 ValueText(rows.At(r, rows.FieldIndex(value)));
    return out;
  }

  // Row IDs, set by SetUp before each test body runs.
  int wang = 0, li = 0, x = 0, y = 0, b1 = 0, b2 = 0, s1 = 0, s2 = 0, s3 = 0, p1 = 0;
};

// Order p1 lifts 王建国 from 1000 to 1300 and 青禾茶饮 from 1000 + 200 = 1200 to 1500. The discarded
// order's 900 must not show up with or without the tick.
TEST_F(SalesFiguresTest, TurnoverCountsSalesContractsUnlessOrdersAreTicked) {
  using Summary = bool (*)(const QSqlDatabase&, const TurnoverFilter&, GridDataset*, QString*);
  struct Case {
    const char* name;
    Summary summary;
    QString key;
    QStringList expected, expectedWithOrders;
  };
  const Case cases[] = {
      {"by salesperson",
       SalesFigures::BySalesperson,
       "SalerName",
       {"=200", "李娜=500", "王建国=1000"},
       {"=200", "李娜=500", "王建国=1300"}},
      {"by client",
       SalesFigures::ByClient,
       "Name",
       {"禾丰食品=500", "青禾茶饮=1200"},
       {"禾丰食品=500", "青禾茶饮=1500"}},
      // One row per board, whatever code its lines copied.
      {"by billboard",
       SalesFigures::ByBillboard,
       "GGPCode",
       {"B1=1100", "B2=600", "废牌=30"},
       {"B1=1100", "B2=600", "废牌=30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool orders : {false, true}) {
      GridDataset rows;
      QString error;
      ASSERT_TRUE(c.summary(f.Db(), Period(orders), &rows, &error)) << error.toStdString();
      // In the order shown: by name or code.
      EXPECT_EQ(Texts(rows, c.key), orders ? c.expectedWithOrders : c.expected);
    }
  }
}

TEST_F(SalesFiguresTest, ContractsBehindARow) {
  struct Case {
    Owner owner;
    int id;
    bool orders;
    QStringList ids;
  };
  auto ids = [](std::initializer_list<int> list) {
    QStringList out;
    for (int i : list) out << QString::number(i);
    return out;
  };
  // Board b1 reaches s1 and s2 through their lines, while salesperson and client are columns of
  // the contract itself; only the second case lets p1 in.
  for (const Case& c : {Case{Owner::Salesperson, wang, false, ids({s1})},
                        Case{Owner::Salesperson, wang, true, ids({p1, s1})},
                        Case{Owner::Billboard, b1, false, ids({s2, s1})},
                        Case{Owner::Client, x, false, ids({s3, s1})}}) {
    GridDataset rows;
    ASSERT_TRUE(rows.Load(f.Db(), SalesFigures::Contracts(Period(c.orders), c.owner, c.id)));
    QStringList got;
    for (int r = 0; r < rows.RowCount(); ++r) got << rows.At(r, 0).toString();
    QStringList expected = c.ids;
    // Both lists are sorted as text, so the test fixes which contracts come back but not their
    // order.
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
  }
}

TEST_F(SalesFiguresTest, ByPeriodTakesMissingYearQuarterMonthFromTheSigningDate) {
  struct Case {
    bool quarter, month;
    QStringList rows;
  };
  // s3 has no Ocr* values, so its 200 falls under quarter 01 and month 03 of its RecDate, 10
  // March. April holds 1000 + 500 = 1500. A part that is switched off comes back empty and its
  // rows merge, down to 200 + 1500 = 1700 for the year.
  for (const Case& c : {Case{true, true, {"2026/01/03=200", "2026/02/04=1500"}},
                        Case{true, false, {"2026/01/=200", "2026/02/=1500"}},
                        Case{false, false, {"2026//=1700"}}}) {
    GridDataset rows;
    QString error;
    ASSERT_TRUE(SalesFigures::ByPeriod(f.Db(), Period(), c.quarter, c.month, &rows, &error));
    QStringList got;
    for (int r = 0; r < rows.RowCount(); ++r)
      got << rows.At(r, 0).toString() + "/" + rows.At(r, 1).toString() + "/" +
                 rows.At(r, 2).toString() + "=" + ValueText(rows.At(r, 3));
    EXPECT_EQ(got, c.rows);
  }
}

TEST_F(SalesFiguresTest, ContentDistributionListsEveryRegionEverUsed) {
  QStringList got =
      Sums(SalesFigures::ContentDistribution(D(3, 1), D(4, 15), SalesFigures::ContentBy::Region),
           "COrdArea", "ACount");
  // s1 and s2 make the two; the contracts of 1 February and 16 April share the region but fall
  // outside the dates. Using contains leaves other rows open, such as one for orders without a
  // region.
  EXPECT_TRUE(got.contains(QStringLiteral("杭州=2")));
  EXPECT_TRUE(got.contains(QStringLiteral("宁波=1")));
  got = Sums(SalesFigures::ContentDistribution(D(6, 1), D(6, 30), SalesFigures::ContentBy::Region),
             "COrdArea", "ACount");
  // Nothing was registered in June, yet the region must stay listed with a count of zero.
  EXPECT_TRUE(got.contains(QStringLiteral("杭州=0")));
}

TEST_F(SalesFiguresTest, ClientAnalysisWindowShowsClientsAndTheirContracts) {
  ClientAnalysisWindow w;
  w.period.from->setDate(D(3, 1));
  w.period.to->setDate(D(4, 15));
  ASSERT_TRUE(w.ReadyData());
  ASSERT_EQ(w.Grid()->RowCount(), 2);
  // 1200 for 青禾茶饮 plus 500 for 禾丰食品.
  EXPECT_EQ(w.Grid()->FooterText(4), QStringLiteral("1700.00"));
  // Moving to the client is enough to fill the lower grid, here with s1 and s3: 1000 + 200 = 1200.
  ASSERT_TRUE(w.Grid()->LocateId(x));
  EXPECT_EQ(w.contractsGrid->RowCount(), 2);
  EXPECT_EQ(w.contractsGrid->FooterText(8), QStringLiteral("1200.00"));
  // Picks a contract first, since the button opens the current one; the navigator only records the
  // call, which is then compared with the grid's current ID.
  w.contractsGrid->SetCurrentRow(0);
  w.cmdViewContract->click();
  EXPECT_EQ(nav.calls.last(), QStringLiteral("ViewContract(%1)").arg(w.contractsGrid->CurrentId()));

  w.chkOrders->setChecked(true);  // reloads
  EXPECT_EQ(w.Grid()->FooterText(4), QStringLiteral("2000.00"));
  EXPECT_TRUE(prompter.Log().isEmpty());
}

TEST_F(SalesFiguresTest, PeriodWindowHidesUntickedColumns) {
  SalesByPeriodWindow w;
  w.period.from->setDate(D(3, 1));
  w.period.to->setDate(D(4, 15));
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.Grid()->RowCount(), 2);
  // Unticking reloads by itself, without another ReadyData. March and April then merge into one
  // row for 2026, and only columns 0 and 3 (year and total) stay visible.
  w.chkMonth->setChecked(false);
  w.chkQuarter->setChecked(false);
  EXPECT_EQ(w.Grid()->RowCount(), 1);
  EXPECT_TRUE(w.Grid()->VisibleColumns() == QList<int>({0, 3}));
  EXPECT_EQ(w.Grid()->FooterText(3), QStringLiteral("1700.00"));
}

}  // namespace

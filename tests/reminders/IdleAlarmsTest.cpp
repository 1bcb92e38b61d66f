// The idle-board alarms: which boards the list keeps, its filters (typed text
// always bound) and the window's grid. The occupancy rules themselves are
// tested in tests/billboards/OccupancyTest.cpp.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardStatusFixture.h"
#include "billboards/BillboardStatusWindow.h"
#include "billboards/BillboardStore.h"
#include "common/grid/DataGrid.h"
#include "common/grid/DataGridHeader.h"
#include "reminders/IdleAlarmsWindow.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

namespace {

using Filters = BillboardFilter;

// The list is read through the store with all filters at their defaults unless a test sets some.
// The expected codes are compared in list order, so these tests also fix the sorting.
class IdleAlarmsTest : public BillboardStatusFixture {
 protected:
  GridDataset Load(const Filters& filters = {}) {
    GridDataset rows;
    QString error;
    // The check sits inside the helper so that a query error is reported with its text and does
    // not look like a list without idle boards.
    EXPECT_TRUE(BillboardStore(f.Dm()).LoadIdleAlarms(filters, &rows, &error))
        << error.toStdString();
    return rows;
  }
};

// A board stays while fewer sub-positions are taken at this moment than it has. PART has 3 with 2
// taken, so it is listed. Bookings count only once they have started, which leaves TOMORROW with
// none taken.
TEST_F(IdleAlarmsTest, KeepsEnabledBoardsWithAFreeSubPositionNow) {
  const int part = Board("PART", {{"SonPosCount", 3}});
  Book(part, Day(-5), Day(5));
  Book(part, Day(-1), Day(30));
  const int tomorrow = Board("TOMORROW");
  Book(tomorrow, Day(1), Day(30));
  const int full = Board("FULL", {{"SonPosCount", 2}});
  // The last argument is the number of sub-positions taken: 2 of 2 leaves nothing free, though
  // there is only one booking.
  Book(full, Day(-5), Day(5), 2);
  // Zero sub-positions can never have a free one, so the board is left out although nothing is
  // booked on it.
  Board("NONE", {{"SonPosCount", 0}});
  Board("OFF", {{"UseStu", 0}});
  Board("PAUSED", {{"UseStu", 2}});
  Board("FREE");

  const GridDataset rows = Load();
  EXPECT_EQ(Codes(rows), (QStringList{"FREE", "PART", "TOMORROW"}));
  EXPECT_EQ(ValueOf(rows, "PART", "FBCount").toInt(), 2);
  EXPECT_EQ(ValueOf(rows, "TOMORROW", "FBCount").toInt(), 0);
}

TEST_F(IdleAlarmsTest, FiltersAndReservation) {
  const int zhang = Staff("张三");
  // This board fills every field the filters look at, while the other three leave most of them
  // unset. A condition that is ignored would therefore let extra boards into the result.
  Board("HZ1", {{"Address", "文三路"},
                {"AreaClass", "西湖区"},
                {"MideaType", "楼顶"},
                {"MideaStyle", "喷绘"},
                {"Size", "6x3"},
                {"DPosition", "东"},
                {"DRoute", "1号线"},
                {"SalerID", zhang}});
  Board("HZ2", {{"Address", "延安路"}, {"AreaClass", "上城区"}, {"DRoute", "2号线"}});
  // This code and the next contain the two wildcards of SQL's LIKE, so the literal cases have
  // something to find.
  const int res = Board("R_1", {{"AreaClass", "滨江区"}});
  Reserve(res, Day(0));  // reserved until today: still reserved
  const int old = Board("R50%", {{"AreaClass", "滨江区"}});
  // Ended yesterday, so the board counts as not reserved: it stays in the list without reserved
  // boards and is missing from the reserved ones.
  Reserve(old, Day(-1));

  struct Case {
    const char* name;
    Filters filters;
    QStringList codes;
  };
  auto with = [](auto set) {
    Filters fl;
    set(fl);
    return fl;
  };
  // The full list runs by area and then by code, which puts HZ2 first and HZ1 last. For reserve,
  // the default takes in both kinds, 1 leaves reserved boards out and 2 keeps only those.
  const QList<Case> cases{
      {"all", {}, {"HZ2", "R50%", "R_1", "HZ1"}},
      {"code", with([](Filters& fl) { fl.code = "HZ"; }), {"HZ2", "HZ1"}},
      {"percent literal", with([](Filters& fl) { fl.code = "%"; }), {"R50%"}},
      {"underscore literal", with([](Filters& fl) { fl.code = "_"; }), {"R_1"}},
      {"hostile", with([](Filters& fl) { fl.code = "' or 1=1 --"; }), {}},
      {"place is address", with([](Filters& fl) { fl.place = "文三"; }), {"HZ1"}},
      {"place is area", with([](Filters& fl) { fl.place = "滨江"; }), {"R50%", "R_1"}},
      {"type", with([](Filters& fl) { fl.type = "楼顶"; }), {"HZ1"}},
      {"style", with([](Filters& fl) { fl.style = "喷"; }), {"HZ1"}},
      {"size", with([](Filters& fl) { fl.size = "6x"; }), {"HZ1"}},
      {"position", with([](Filters& fl) { fl.position = "东"; }), {"HZ1"}},
      {"route", with([](Filters& fl) { fl.route = "2号"; }), {"HZ2"}},
      {"salesperson", with([](Filters& fl) { fl.salesperson = "张"; }), {"HZ1"}},
      {"without reserved", with([](Filters& fl) { fl.reserve = 1; }), {"HZ2", "R50%", "HZ1"}},
      {"reserved only", with([](Filters& fl) { fl.reserve = 2; }), {"R_1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(Load(c.filters)), c.codes) << c.name;
  // The four boards are still there after all the typed texts, so none of them acted as a
  // statement.
  EXPECT_EQ(f.Value("select count(*) from TGGP"), "4");
}

TEST_F(IdleAlarmsTest, WindowShowsCountsAndFooters) {
  const int part = Board("PART", {{"SonPosCount", 3}, {"Price", 1234.5}});
  Book(part, Day(-5), Day(5), 2);
  Board("FREE", {{"SonPosCount", 2}});
  ScriptedNavigator nav;
  // Set before the window is built. Contracts and the cart are not among the offered destinations,
  // which is what disables their buttons further down.
  nav.offered = QSet<Navigator::Destination>{Navigator::Destination::Billboards,
                                             Navigator::Destination::MasterData};
  IdleAlarmsWindow w;
  ASSERT_TRUE(w.ReadyData());
  DataGrid* g = w.Grid();
  ASSERT_EQ(g->RowCount(), 2);
  EXPECT_EQ(w.windowTitle(), "广告位空闲报警提示");
  EXPECT_EQ(w.cmbReserve->currentText(), "包含预留");
  EXPECT_EQ(g->Column(g->ColumnIndex("SonPosCount")).caption, "子位置|数量");
  EXPECT_EQ(g->Column(g->ColumnIndex("FBCount")).caption, "子位置|发布中");
  EXPECT_EQ(g->FooterText(g->ColumnIndex("GGPCode")), "合计");
  EXPECT_EQ(g->FooterText(g->ColumnIndex("AreaClass")), "2条");
  // Footers add up the loaded rows: 3 + 2 sub-positions here, and 2 + 0 taken ones in the next
  // column.
  EXPECT_EQ(g->FooterText(g->ColumnIndex("SonPosCount")), "5");
  EXPECT_EQ(g->FooterText(g->ColumnIndex("FBCount")), "2");
  for (const char* hidden : {"ID", "ClassCode", "UseStu"})
    EXPECT_FALSE(g->Column(g->ColumnIndex(hidden)).visible) << hidden;
  // The row is found by its code, so the check does not depend on how the grid is sorted.
  for (int r = 0; r < g->RowCount(); ++r)
    if (g->Value(r, "GGPCode") == "PART") {
      EXPECT_EQ(g->Text(r, g->ColumnIndex("Price")), "1234.50");
    }

  for (QPushButton* b : {w.cmdContract, w.cmdCart})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  g->SetCurrentRow(0);
  // Kept for the rest of the test, because every later call has to name this same board.
  const int id = g->CurrentId();
  ASSERT_GT(id, 0);
  nav.calls.clear();
  w.cmdDetail->click();
  Q_EMIT g->RowActivated(0);  // a double-click
  EXPECT_EQ(nav.calls, QStringList({QStringLiteral("EditBillboard(%1,,0)").arg(id),
                                    QStringLiteral("ShowScheduleChart(%1)").arg(id)}));

  // Once the program offers them, the contract and the cart take the row.
  nav.offered.reset();
  // Going to the other row and back gives the window a change of row on which to renew its
  // buttons, and ends on the board whose ID was kept.
  g->SetCurrentRow(1);
  g->SetCurrentRow(0);
  nav.calls.clear();
  w.cmdContract->click();
  w.cmdCart->click();
  EXPECT_EQ(nav.calls,
            QStringList({QStringLiteral("ShowLatestContract(%1)").arg(id), "AddToCart(1)"}));

  // The staff chooser fills the box and filters.
  Staff("李四");
  // Stands in for the chooser dialog; returning true means that somebody was picked.
  nav.chooseStaff = [](int* id, QString* name) {
    *id = 1;
    *name = "李四";
    return true;
  };
  w.EditSalesperson->Button()->click();
  EXPECT_EQ(w.EditSalesperson->text(), "李四");
  // Neither board has a salesperson, so an empty grid proves that the chosen name was applied as a
  // filter and not just shown.
  EXPECT_EQ(g->RowCount(), 0);
}

TEST_F(IdleAlarmsTest, ReadErrorEmptiesTheListWithoutMessage) {
  Board("A");
  IdleAlarmsWindow w;
  ASSERT_TRUE(w.ReadyData());
  // One row has to be there first, or the empty grid after the error would prove nothing.
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  ScriptedPrompter prompter;
  // The list reads reservations from this table, so the next query fails. Old rows must not stay
  // on screen as if they were current.
  f.DropTable("TPreHoldDetail");
  w.Panel()->RunQuery();
  EXPECT_EQ(w.Grid()->RowCount(), 0);
  EXPECT_TRUE(prompter.Log().isEmpty());
}

}  // namespace

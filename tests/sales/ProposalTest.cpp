/*
 * Checks how billboards are picked for a proposal to a client. The store filters the boards by
 * period, reservation, text, area and class and works out their state from the contracts,
 * ProposalList collects the chosen ones without duplicates, and the window joins the two. Boards,
 * bookings and reservations are placed at day offsets from today, so the expected results don't
 * depend on the date of the run. Filters are set on one object and act together, so a test has to
 * clear one before trying the next.
 */
#include <gtest/gtest.h>

#include "billboards/BillboardStatusFixture.h"
#include "sales/ProposalList.h"
#include "sales/ProposalStore.h"
#include "sales/ProposalWindow.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "billboards/BillboardFilterBar.h"
#include "common/grid/DataGrid.h"

class ProposalTest : public BillboardStatusFixture {
 protected:
  // Goes through the store's own query and returns the board codes in the order loaded.
  QStringList Listed(const ProposalFilter& filter) {
    GridDataset rows;
    QString error;
    EXPECT_TRUE(ProposalStore(f.Dm()).Load(filter, &rows, &error)) << error.toStdString();
    return Codes(rows);
  }
  static ProposalFilter Period(int fromOffset, int toOffset) {
    ProposalFilter p;
    // Switches the reservation filter off, so that the period alone decides.
    p.reserve = 0;
    p.freeThroughPeriod = true;
    p.periodStart = Today().addDays(fromOffset);
    p.periodEnd = Today().addDays(toOffset);
    return p;
  }
};

// "满足发布日期" keeps a board when a sub-position is free on every day of the
// wanted period, the end day included.
TEST_F(ProposalTest, FreeThroughTheWantedPeriod) {
  struct Case {
    const char* name;
    int sonPos;
    std::vector<std::pair<int, int>> bookings;  // day offsets, each one sub-position
    bool listed;
  };
  // The wanted period runs from day 10 to day 40. With two faces, bookings 0-25 and 25-30 share
  // day 25, so no face is free that day; 0-20 and 21-30 never overlap, so one face is free
  // throughout.
  const std::vector<Case> cases = {
      {"never booked", 1, {}, true},
      {"booking ends the day before the period", 1, {{-30, 9}}, true},
      {"booking ends on the first day", 1, {{-30, 10}}, false},
      {"booking begins on the last day", 1, {{40, 60}}, false},
      {"booking begins the day after the period", 1, {{41, 60}}, true},
      {"booking lies inside the period", 1, {{20, 22}}, false},
      {"one of two faces booked throughout", 2, {{0, 90}}, true},
      {"both faces booked on one day", 2, {{0, 25}, {25, 30}}, false},
      {"both faces booked on different days", 2, {{0, 20}, {21, 30}}, true},
      {"no sub-position at all", 0, {}, false},
  };
  for (const Case& c : cases) {
    const int board = Board(c.name, {{"SonPosCount", c.sonPos}});
    // Bookings end at 23:00 of their last day, and that day still counts as booked.
    for (const auto& [from, to] : c.bookings) Book(board, Day(from), Day(to, 23));
  }
  // All boards are stored before the single query, so a booking that leaked to another board would
  // show up as well.
  const QStringList listed = Listed(Period(10, 40));
  for (const Case& c : cases) EXPECT_EQ(listed.contains(c.name), c.listed) << c.name;
  // A reversed period is taken in order.
  EXPECT_EQ(Listed(Period(40, 10)), listed);
}

// The stored flags contradict the contracts on purpose. P has a contract running today and must
// give 2 instead of 0, B has one starting in five days and gives 1, and F has none and gives 0.
TEST_F(ProposalTest, StateComesFromTheContractsNotTheStoredFlag) {
  const int publishing = Board("P", {{"ActStu", 0}});
  const int booked = Board("B", {{"ActStu", 2}});
  Board("F", {{"ActStu", 2}});
  Book(publishing, Day(-3), Day(3));
  Book(booked, Day(5), Day(9));
  ProposalFilter all;
  all.reserve = 0;
  GridDataset rows;
  ASSERT_TRUE(ProposalStore(f.Dm()).Load(all, &rows));
  EXPECT_EQ(ValueOf(rows, "P", "ActStu").toInt(), 2);
  EXPECT_EQ(ValueOf(rows, "B", "ActStu").toInt(), 1);
  EXPECT_EQ(ValueOf(rows, "F", "ActStu").toInt(), 0);
}

TEST_F(ProposalTest, TextReservationAreaAndClassFilters) {
  Class("0001", "大牌");
  const int held = Board("held", {{"SQ", "湖滨商圈"}, {"AreaCount", 30.0}});
  const int expired = Board("expired", {{"AreaCount", 12.0}});
  const int dealt = Board("dealt");
  Board("noclass", {{"ClassCode", ""}, {"Address", "文三路"}});
  // Just this reservation is in force: the next one ended yesterday, and the third is marked as
  // dealt.
  Reserve(held, Day(5));
  Reserve(expired, Day(-1));
  Reserve(dealt, Day(5), 1);

  ProposalFilter p;
  p.reserve = 2;  // 仅预留
  EXPECT_EQ(Listed(p), QStringList{"held"});
  p.reserve = 1;  // 不含预留
  // Expired and dealt reservations don't hold a board, so the three others remain.
  EXPECT_EQ(Listed(p).size(), 3);
  EXPECT_FALSE(Listed(p).contains("held"));

  p.reserve = 0;
  p.businessArea = "湖滨";
  EXPECT_EQ(Listed(p), QStringList{"held"});
  // Has to be cleared, or the area filter below would be narrowed to "held".
  p.businessArea.clear();
  p.minimumArea = 12.001;  // rounded to cents: 12.00
  // Compared unrounded, 12.001 would shut out the board with exactly 12.
  EXPECT_EQ(Listed(p), QStringList({"expired", "held"}));
  p.minimumArea = 0;
  p.place = "wsl";  // the address's pinyin initials
  EXPECT_EQ(Listed(p), QStringList{"noclass"});
  p.place.clear();
  p.scope = {QString(), false};  // "全部" without "含下级": boards without a class
  EXPECT_EQ(Listed(p), QStringList{"noclass"});
}

TEST_F(ProposalTest, ListKeepsEachBoardOnce) {
  const auto boards = [](std::initializer_list<int> ids) {
    QList<ProposalBoard> out;
    for (const int id : ids) {
      ProposalBoard b;
      b.id = id;
      out << b;
    }
    return out;
  };
  ProposalList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Add(boards({1, 2})), 2);
  // Add returns how many boards were new: 2 is already there and 3 counts once, although it is
  // passed twice.
  EXPECT_EQ(list.Add(boards({2, 3, 3})), 1);
  EXPECT_EQ(list.Ids(), QList<int>({1, 2, 3}));
  // Takes a position and not an id: position 1 holds board 2.
  list.RemoveAt(1);
  list.RemoveAt(7);  // out of range: nothing
  EXPECT_EQ(list.Ids(), QList<int>({1, 3}));
  list.RemoveAt(0);
  // The remaining board has moved up to position 0, so the same call removes it.
  list.RemoveAt(0);
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ProposalTest, WindowAddsChosenRowsAndRefusesAnEmptyDisplay) {
  ScriptedPrompter prompter;
  ScriptedNavigator nav;
  Board("A", {{"SQ", "武林"}, {"AreaCount", 12.5}});
  Board("B");
  ProposalWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.filterBar->reserve->currentText(), "不含预留");
  // The wanted period starts out as tomorrow to day 31.
  EXPECT_EQ(w.dtPubStart->date(), Today().addDays(1));
  EXPECT_EQ(w.dtPubEnd->date(), Today().addDays(31));
  ASSERT_EQ(w.Grid()->RowCount(), 2);

  w.cmdStart->click();
  EXPECT_TRUE(prompter.Showed("没有添加用于展示的广告位！"));
  w.cmdPictures->click();
  // Both buttons refuse an empty proposal, and each click shows the message once more.
  EXPECT_EQ(prompter.Texts().count("没有添加用于展示的广告位！"), 2);

  w.Grid()->SetCurrentRow(0);
  w.cmdAdd->click();
  w.Grid()->selectAll();
  w.cmdAdd->click();  // A again with B: one row each
  ASSERT_EQ(w.proposalGrid->rowCount(), 2);
  EXPECT_EQ(w.proposalGrid->item(0, 4)->text(), "A");
  EXPECT_EQ(w.proposalGrid->item(0, 1)->text(), "武林");
  EXPECT_EQ(w.proposalGrid->item(0, 9)->text(), "12.5");

  // Saves a picture of the window if the environment variable names a folder; otherwise the block
  // is skipped.
  if (const QString dir = qEnvironmentVariable("KORVAN_SCREENSHOT_DIR"); !dir.isEmpty()) {
    w.resize(1200, 760);
    w.show();
    w.grab().save(dir + "/proposals.png");
  }
  w.proposalGrid->setCurrentCell(0, 0);
  w.cmdRemove->click();
  EXPECT_EQ(w.Proposal().Ids().size(), 1);
  // The cancel must be queued before the click that opens the dialog.
  prompter.Cancel();
  w.cmdPictures->click();  // the folder dialog is cancelled: nothing is written
  // That the folder was asked for shows that one board is enough to pass the check for an empty
  // proposal.
  EXPECT_EQ(prompter.Log().last().kind, "folder");
}

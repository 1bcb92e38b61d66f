/*
 * Checks the detail side of a billboard: which board a map marker stands for, which boards share
 * its position, and what the view's buttons do. Boards sharing a position point to one main board
 * through PosBandID, and the store, the binding rules and the view all work on that column. The
 * view tests script both the prompter and the navigator, click the buttons and then read TGGP
 * back.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>

#include "billboards/BillboardDetailStore.h"
#include "billboards/BillboardDetailView.h"
#include "billboards/BillboardStatusFixture.h"
#include "billboards/PositionBinding.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

class BillboardDetailTest : public BillboardStatusFixture {
 protected:
  // The column name is spliced in because a placeholder can stand only for a value; the id is
  // bound.
  QString Field(int id, const char* column) {
    return f.Value(QStringLiteral("select %1 from TGGP where ID = ?").arg(column), {id});
  }
  ScriptedPrompter prompter;
  ScriptedNavigator nav;
};

TEST_F(BillboardDetailTest, MarkerIdsNameBoards) {
  // In -12342 the digit before the last is 4, so the first four digits give 1234. In -1214 it is
  // 1, which gives board 1. In -1295 it is 9, but only two digits stand before it, so the result
  // is 0, as for other unusable text.
  const struct {
    const char* marker;
    int board;
  } cases[] = {
      {"17", 17},
      {" 17 ", 17},
      // Composite: the digit before the last one is the length.
      {"-12342", 1234},
      {"-1214", 1},
      {"-75", 0},     // too short to hold a length and a board
      {"-1295", 0},   // the length runs past the digits
      {"-12302", 0},  // length 0
      {"0", 0},
      {"-", 0},
      {"abc", 0},
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BillboardDetailStore::BoardOfMarker(c.marker), c.board) << c.marker;
}

TEST_F(BillboardDetailTest, RowsListTheBoardAndThoseBoundToIt) {
  const int a = Board("A");
  const int b = Board("B", {{"PosBandID", a}});
  Board("C", {{"PosBandID", a}});
  Board("D", {{"PosBandID", a}, {"UseStu", 0}});  // disabled: not listed
  Board("E");
  // The booking runs from two days ago to five days ahead and so covers today, which makes B, the
  // second row, Publishing while A stays Free.
  Book(b, Day(-2), Day(5));
  QList<DetailRow> rows;
  ASSERT_TRUE(BillboardDetailStore::Rows(f.Dm(), a, &rows));
  QStringList codes;
  for (const DetailRow& r : rows) codes << r.code;
  EXPECT_EQ(codes, QStringList({"A", "B", "C"}));
  EXPECT_EQ(rows[1].state, Occupancy::State::Publishing);
  EXPECT_EQ(rows[0].state, Occupancy::State::Free);
}

TEST_F(BillboardDetailTest, BindingRefusesSelfChainsAndCycles) {
  using PositionBinding::Outcome;
  const int a = Board("A"), b = Board("B"), c = Board("C"), d = Board("D");
  ASSERT_EQ(PositionBinding::Bind(f.Dm(), b, a), Outcome::Bound);
  // Bindings are one level deep: a target may not be bound itself, and a board that others point
  // to may not be bound. Binding a to b breaks both rules; the expected TargetIsBound fixes that
  // the target is checked first.
  const struct {
    const char* name;
    int board, target;
    Outcome outcome;
  } cases[] = {
      {"itself", c, c, Outcome::Self},
      {"to a board that is bound itself", c, b, Outcome::TargetIsBound},
      {"a board others are bound to", a, c, Outcome::BoardHasBound},
      {"back to its own bound board (a cycle)", a, b, Outcome::TargetIsBound},
      {"a board that is gone", 9999, a, Outcome::Missing},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(PositionBinding::Bind(f.Dm(), t.board, t.target), t.outcome) << t.name;
    EXPECT_FALSE(PositionBinding::RefusalText(t.outcome).isEmpty()) << t.name;
  }
  EXPECT_EQ(Field(a, "PosBandID"), "0");
  EXPECT_EQ(Field(c, "PosBandID"), "0");
  // A board bound elsewhere is rebound.
  EXPECT_EQ(PositionBinding::Bind(f.Dm(), b, d), Outcome::Bound);
  EXPECT_EQ(Field(b, "PosBandID"), QString::number(d));
}

TEST_F(BillboardDetailTest, StreetViewOpensOnlyWebAddresses) {
  const struct {
    const char* address;
    bool web;
  } cases[] = {
      {"https://map.example/pano?id=1", true},
      {"http://map.example/", true},
      {"HTTPS://MAP.EXAMPLE/x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"C:\\Windows\\calc.exe", false},
      {"/usr/bin/xterm", false},
      {"http://", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BillboardDetailStore::IsWebAddress(c.address), c.web) << c.address;
}

TEST_F(BillboardDetailTest, ViewCommandsBindAndUnmark) {
  const int a = Board("A", {{"HasBZ", 1}, {"JJHttp", "file:///etc/passwd"}});
  const int b = Board("B");
  BillboardDetailView view(QString::number(a));
  ASSERT_TRUE(view.ReadyData());
  ASSERT_EQ(view.rowGrid->rowCount(), 1);
  EXPECT_EQ(view.rowGrid->item(0, 3)->text(), "空闲");

  view.cmdStreet->click();
  EXPECT_TRUE(prompter.Showed("选定广告位位置没有街景或没有设置街景地图数据。"));
  // Saves a picture only when the environment variable names a folder; an ordinary run skips it.
  const auto screenshot = [&] {
    if (const QString dir = qEnvironmentVariable("KORVAN_SCREENSHOT_DIR"); !dir.isEmpty()) {
      view.adjustSize();
      view.show();
      view.grab().save(dir + "/detail-view.png");
    }
  };

  int chosen = b;
  // The lambda reads chosen by reference, so changing the variable later changes the next answer:
  // first b, then a, which asks to bind the board to itself.
  nav.chooseOneBillboard = [&](int* id, QString*, QString*) {
    *id = chosen;
    return true;
  };
  view.cmdBind->click();
  EXPECT_EQ(view.rowGrid->rowCount(), 2);  // the bound board is listed now
  screenshot();
  chosen = a;
  view.cmdBind->click();
  EXPECT_TRUE(prompter.Showed(PositionBinding::RefusalText(PositionBinding::Outcome::Self)));

  view.cmdSchedule->click();
  view.cmdCart->click();
  EXPECT_TRUE(nav.calls.contains(QStringLiteral("ShowScheduleChart(%1)").arg(a)));
  EXPECT_TRUE(nav.calls.contains("AddToCart(1)"));

  bool redraw = false;
  QObject::connect(&view, &BillboardDetailView::MarkingRemoved, [&] { redraw = true; });
  prompter.Reply(false);
  view.cmdUnmark->click();
  EXPECT_EQ(Field(a, "HasBZ"), "1");
  prompter.Reply(true);
  view.cmdUnmark->click();
  EXPECT_EQ(prompter.Log().last().text, "您确认撤消选定广告位的标注吗？");
  EXPECT_EQ(Field(a, "HasBZ"), "0");
  EXPECT_TRUE(redraw);
}

TEST_F(BillboardDetailTest, UnmarkingACompositeMarkerRemovesItsExtraPositions) {
  // Two rows share the marker -12342 and one has another. Unmarking deletes by marker, so exactly
  // one row remains.
  f.Exec(
      "insert into TGGPDetailZB (GGPID, CalcIDV) values (12, '-12342'), (12, '-12342'), "
      "(13, '-13352')");
  ASSERT_TRUE(BillboardDetailStore::Unmark(f.Dm(), "-12342"));
  EXPECT_EQ(f.Value("select count(*) from TGGPDetailZB"), "1");
}

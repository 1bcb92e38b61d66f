// The status list's own rules on small fixtures: filters (typed text always
// bound), class scope, the state and reservation lists over the loaded
// counts, the newest contract and repair columns. The occupancy rules
// themselves are tested in Occupancy_test.cpp.
#include <QSqlQuery>

#include "billboards/BillboardStatusFixture.h"
#include "billboards/BillboardStatusLogic.h"
#include "billboards/BillboardStore.h"

namespace {

using BillboardStatus::ClassScope;
using BillboardStatus::Filters;

class BillboardStatusListTest : public BillboardStatusFixture {
 protected:
  // Runs the whole load as the window would need it: query, counts and filters. The check is an
  // EXPECT because a gtest ASSERT returns without a value and cannot stand in a function that
  // returns rows.
  GridDataset Load(const Filters& filters = {}, const ClassScope& scope = {},
                   const QList<int>& custom = {}) {
    GridDataset rows;
    QString error;
    EXPECT_TRUE(BillboardStore(f.Dm()).LoadStatusList(scope, filters, custom, &rows, &error))
        << error.toStdString();
    return rows;
  }
};

// Each case sets one filter and leaves the others at their defaults, apart from the last, which
// sets two. The four boards differ enough that a wrong match shows up as an extra or a lacking
// code.
TEST_F(BillboardStatusListTest, TextFiltersAreContainsMatchesOnBoundText) {
  const int zhang = Staff("张三");
  // This name contains the first one whole, so typing 张三 has to find the boards of both people,
  // A50% and HZ001.
  const int zhangFeng = Staff("张三丰");
  const int li = Staff("李四");
  Board("HZ001", {{"Address", "文三路"},
                  {"GGPName", "学院桥大牌"},
                  {"AreaClass", "西湖区"},
                  {"MideaType", "楼顶"},
                  {"MideaStyle", "喷绘"},
                  {"DPosition", "东"},
                  {"DRoute", "1号线"},
                  {"Size", "6x3"},
                  {"SalerID", zhang}});
  Board("HZ002", {{"Address", "延安路"},
                  {"GGPName", "湖滨灯箱"},
                  {"AreaClass", "上城区"},
                  {"MideaType", "灯箱"},
                  {"MideaStyle", "灯片"},
                  {"DPosition", "西"},
                  {"DRoute", "2号线"},
                  {"Size", "3x2"},
                  {"SalerID", li}});
  // The codes A50% and B_1 hold the two LIKE wildcards. Taken as a pattern, a typed "%" would
  // match all four boards instead of this one.
  Board("A50%", {{"Address", "it's"}, {"AreaClass", "滨江区"}, {"SalerID", zhangFeng}});
  Board("B_1", {{"AreaClass", "滨江区"}});

  struct Case {
    const char* name;
    Filters filters;
    QStringList codes;
  };
  // Makes a default Filters and lets the lambda change it, so a case in the table names just the
  // fields it is about.
  auto with = [](auto set) {
    Filters f;
    set(f);
    return f;
  };
  // One box, addressOrName, is tried against address, name, area and both pinyin columns: 湖滨 is in
  // a name, 上城 in an area, XHQ stands for 西湖区 and yal for 延安路.
  const QList<Case> cases{
      {"code", with([](Filters& f) { f.code = "HZ00"; }), {"HZ001", "HZ002"}},
      {"percent is literal", with([](Filters& f) { f.code = "%"; }), {"A50%"}},
      {"underscore is literal", with([](Filters& f) { f.code = "_"; }), {"B_1"}},
      {"quote and SQL", with([](Filters& f) { f.code = "' or 1=1 --"; }), {}},
      {"address", with([](Filters& f) { f.addressOrName = "文三"; }), {"HZ001"}},
      {"name", with([](Filters& f) { f.addressOrName = "湖滨"; }), {"HZ002"}},
      {"area", with([](Filters& f) { f.addressOrName = "上城"; }), {"HZ002"}},
      {"area initials", with([](Filters& f) { f.addressOrName = "XHQ"; }), {"HZ001"}},
      {"address initials, any case", with([](Filters& f) { f.addressOrName = "yal"; }), {"HZ002"}},
      {"quote in address", with([](Filters& f) { f.addressOrName = "it's"; }), {"A50%"}},
      {"type", with([](Filters& f) { f.type = "灯箱"; }), {"HZ002"}},
      {"style", with([](Filters& f) { f.style = "喷"; }), {"HZ001"}},
      {"position", with([](Filters& f) { f.position = "西"; }), {"HZ002"}},
      {"route", with([](Filters& f) { f.route = "2号"; }), {"HZ002"}},
      {"size", with([](Filters& f) { f.size = "6x3"; }), {"HZ001"}},
      {"salesperson name contains",
       with([](Filters& f) { f.salesperson = "张三"; }),
       {"A50%", "HZ001"}},
      {"salesperson", with([](Filters& f) { f.salesperson = "李"; }), {"HZ002"}},
      {"salesperson hostile", with([](Filters& f) { f.salesperson = "%' or '1'='1"; }), {}},
      {"combined with and",
       with([](Filters& f) {
         // The code alone would leave HZ001 and HZ002; the route then takes HZ002 away. Joined
         // with "or", the filters would return both.
         f.code = "HZ";
         f.route = "1号";
       }),
       {"HZ001"}},
  };
  for (const Case& c : cases) {
    // Both sides are sorted, so these cases test which boards match and not their order.
    QStringList got = Codes(Load(c.filters));
    got.sort();
    QStringList want = c.codes;
    want.sort();
    EXPECT_EQ(got, want) << c.name;
  }
  EXPECT_EQ(f.Value("select count(*) from TGGP"), "4");  // nothing was run as SQL
}

// A board passes when one of its contracts, past, running or future, belongs to a matching client.
// Board A has two clients and is found by either.
TEST_F(BillboardStatusListTest, ClientFilterLooksAtEveryContractOfTheBoard) {
  const int wahaha = Client("杭州娃哈哈");
  const int nongfu = Client("农夫山泉");
  // With "%" read as a wildcard, the filter would match all three clients and return A as well as
  // B.
  const int odd = Client("100%纯");
  const int a = Board("A");
  const int b = Board("B");
  Board("C");
  // A: an old contract with 娃哈哈, the newest with 农夫山泉.
  Book(a, Day(-400), Day(-300), 1, wahaha);
  // Booked second, which makes it the newest; the case for 娃哈哈 would fail if just the newest
  // contract were searched.
  Book(a, Day(-10), Day(20), 1, nongfu);
  // B: only a future contract.
  Book(b, Day(30), Day(60), 1, odd);

  struct Case {
    QString typed;
    QStringList codes;
  } const cases[]{
      {"娃哈哈", {"A"}},                   // a past contract, not the newest
      {"农夫", {"A"}},   {"100%", {"B"}},  // a future contract; % typed literally
      {"%", {"B"}},      {"' or 1=1 --", {}}, {"", {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    Filters fl;
    fl.client = c.typed;
    // Compared unsorted, so the empty filter also checks that the list comes in the order A, B, C.
    EXPECT_EQ(Codes(Load(fl)), c.codes) << c.typed.toStdString();
    // The list picks one of two ways by how many contracts match; both find
    // the same boards.
    for (const auto match :
         {BillboardStore::ClientMatch::ThroughLines, BillboardStore::ClientMatch::BoardByBoard}) {
      GridDataset rows;
      // StatusQuery is run directly with the way forced, because these few contracts would not
      // make the load use both ways by itself.
      ASSERT_TRUE(rows.Load(f.Db(), BillboardStore::StatusQuery({}, fl, {}, match)));
      QStringList codes = Codes(rows);
      // Sorted here, so the two ways are compared by the boards they find and not by order.
      codes.sort();
      EXPECT_EQ(codes, c.codes) << c.typed.toStdString() << " " << static_cast<int>(match);
    }
  }
}

// A scope is a class code plus whether its subclasses count. With subclasses 0001 brings P and K,
// without them P alone, and 0002 stays out either way.
TEST_F(BillboardStatusListTest, ClassScopeAndDisabledBoards) {
  Class("0001", "杭州");
  Class("00010001", "西湖");
  Class("0002", "上海");
  Board("P", {{"ClassCode", "0001"}});
  Board("K", {{"ClassCode", "00010001"}});
  Board("S", {{"ClassCode", "0002"}});
  // No class can be stored as null or as an empty text; N and E check that both are treated alike.
  Board("N", {{"ClassCode", QVariant()}});
  Board("E", {{"ClassCode", ""}});
  // UseStu 0 and 2 both keep a board out of each scope below, even though these two have contracts
  // running today.
  const int off = Board("OFF", {{"ClassCode", "0001"}, {"UseStu", 0}});
  const int paused = Board("PAUSED", {{"ClassCode", "0001"}, {"UseStu", 2}});
  Book(off, Day(-1), Day(10));
  Book(paused, Day(-1), Day(10));

  struct Case {
    ClassScope scope;
    QStringList codes;
  } const cases[]{
      {{"0001", true}, {"K", "P"}}, {{"0001", false}, {"P"}},
      {{"00010001", true}, {"K"}},  {{"", true}, {"E", "K", "N", "P", "S"}},
      {{"", false}, {"E", "N"}},  // "全部" without subclasses: boards without class
  };
  for (const Case& c : cases) {
    QStringList got = Codes(Load({}, c.scope));
    got.sort();
    EXPECT_EQ(got, c.codes) << c.scope.code.toStdString() << " " << c.scope.withChildren;
  }
}

// A board can be in several state lists at once, as the state filter asks about its sub-positions
// and contracts rather than for one exclusive state.
TEST_F(BillboardStatusListTest, StateAndReservationListsFilterTheLoadedCounts) {
  Board("FREE");
  // Three sub-positions with two contracts of one each running today leave one free, so PART is
  // listed as free and as publishing.
  const int part = Board("PART", {{"SonPosCount", 3}});
  Book(part, Day(-5), Day(5));
  Book(part, Day(-1), Day(30));
  const int full = Board("FULL");
  Book(full, Day(-5), Day(5));
  const int ahead = Board("AHEAD");
  // Starts tomorrow: the board is still free today and already booked, so it passes both filters.
  Book(ahead, Day(1), Day(30));
  const int both = Board("BOTH");
  Book(both, Day(-5), Day(5));
  Book(both, Day(6), Day(30));
  const int resToday = Board("RES");
  // Ends at today's midnight, earlier than the pinned 15:00, yet still counts: the last day of a
  // reservation is included whole. RES also stays in the free list, so a reservation takes no
  // sub-position.
  Reserve(resToday, Day(0));
  const int resPast = Board("RESOLD");
  Reserve(resPast, Day(-1));
  const int resDealt = Board("RESDEALT");
  // Runs for another 30 days but is marked as dealt, so it no longer counts as a reservation.
  Reserve(resDealt, Day(30), 1);

  // The values go into the filters as they are and also index StateItems and ReserveItems below,
  // so their order has to follow those lists.
  enum { All, Free, Booked, Publishing };
  enum { Included, Excluded, Only };
  struct Case {
    int state, reserve;
    QStringList codes;
  } const cases[]{
      {All, Included, {"AHEAD", "BOTH", "FREE", "FULL", "PART", "RES", "RESDEALT", "RESOLD"}},
      {Free, Included, {"AHEAD", "FREE", "PART", "RES", "RESDEALT", "RESOLD"}},
      {Booked, Included, {"AHEAD", "BOTH"}},
      {Publishing, Included, {"BOTH", "FULL", "PART"}},
      {All, Excluded, {"AHEAD", "BOTH", "FREE", "FULL", "PART", "RESDEALT", "RESOLD"}},
      {All, Only, {"RES"}},
      {Free, Only, {"RES"}},
      {Publishing, Only, {}},
  };
  for (const Case& c : cases) {
    Filters fl;
    fl.state = c.state;
    fl.reserve = c.reserve;
    QStringList got = Codes(Load(fl));
    got.sort();
    EXPECT_EQ(got, c.codes) << BillboardStatus::StateItems()[c.state].toStdString() << " / "
                            << BillboardStatus::ReserveItems()[c.reserve].toStdString();
  }

  // The counts and the state travel with the rows that pass.
  Filters fl;
  // Free passes a board with some room left, not just an empty one, so boards with different
  // ActStu values come back: 0 for FREE, 1 for AHEAD and 2 for PART.
  fl.state = Free;
  const GridDataset rows = Load(fl);
  EXPECT_EQ(ValueOf(rows, "PART", "FBCount").toInt(), 2);
  EXPECT_EQ(ValueOf(rows, "PART", "ActStu").toInt(), 2);
  EXPECT_EQ(ValueOf(rows, "AHEAD", "FBCount").toInt(), 0);
  EXPECT_EQ(ValueOf(rows, "AHEAD", "ActStu").toInt(), 1);
  EXPECT_EQ(ValueOf(rows, "FREE", "ActStu").toInt(), 0);
}

// The contract columns come from one line per board and the repair columns from one repair. Entry
// order picks both, so each pair below is entered against its date order.
TEST_F(BillboardStatusListTest, NewestContractLineAndNewestRepair) {
  const int first = Client("甲公司");
  const int second = Client("乙公司");
  const int n = Board("N", {{"XZDesp", "灯管待换"}});
  const int older = Contract(Day(-10), Day(40), first, "旧画面");
  Line(older, n);
  // Entered later but running earlier: the newest line decides, not the dates.
  const int newer = Contract(Day(-60), Day(-30), second, "新画面");
  // The gift mark sits on the detail line. N reads 1 from this line although its older line has 0.
  Line(newer, n, 1, /*isZS=*/1);
  Repair(n, Day(-5), "更换灯管");
  // Dated 85 days before the other repair but entered after it, so its text and date are the ones
  // listed.
  Repair(n, Day(-90), "补录的旧休整");  // entered last
  const int plain = Board("P");
  Book(plain, Day(-1), Day(1));
  Board("NEVER");

  const GridDataset rows = Load();
  EXPECT_EQ(ValueOf(rows, "N", "MainID").toInt(), newer);
  EXPECT_EQ(ValueOf(rows, "N", "ClientID").toInt(), second);
  EXPECT_EQ(ValueOf(rows, "N", "ClientName").toString(), "乙公司");
  EXPECT_EQ(ValueOf(rows, "N", "PubContent").toString(), "新画面");
  EXPECT_DOUBLE_EQ(ValueOf(rows, "N", "PubStart").toDouble(), Day(-60));
  EXPECT_DOUBLE_EQ(ValueOf(rows, "N", "PubEnd").toDouble(), Day(-30));
  EXPECT_EQ(ValueOf(rows, "N", "IsZS").toInt(), 1);
  EXPECT_EQ(ValueOf(rows, "N", "ActStu").toInt(), 2);  // the older contract still runs
  EXPECT_EQ(ValueOf(rows, "N", "XZContent").toString(), "补录的旧休整");
  EXPECT_DOUBLE_EQ(ValueOf(rows, "N", "XZDate").toDouble(), Day(-90));
  EXPECT_EQ(ValueOf(rows, "N", "XZDesp").toString(), "灯管待换");
  EXPECT_EQ(ValueOf(rows, "P", "IsZS").toInt(), 0);

  // A board without contracts or repairs must still be listed, with nulls in the joined columns.
  // IsZS and ActStu read as 0 for it.
  EXPECT_TRUE(ValueOf(rows, "NEVER", "MainID").isNull());
  EXPECT_TRUE(ValueOf(rows, "NEVER", "ClientName").isNull());
  EXPECT_TRUE(ValueOf(rows, "NEVER", "PubStart").isNull());
  EXPECT_TRUE(ValueOf(rows, "NEVER", "XZDate").isNull());
  EXPECT_EQ(ValueOf(rows, "NEVER", "IsZS").toInt(), 0);
  EXPECT_EQ(ValueOf(rows, "NEVER", "ActStu").toInt(), 0);
}

// The numbers passed in choose the SelfDField columns to read: 3 and 24 here. Column 4 has a value
// but was not asked for, so it is absent from the result.
TEST_F(BillboardStatusListTest, OnlyTheCustomColumnsInUseAreRead) {
  Board("A", {{"SelfDField3", "王五"}, {"SelfDField4", "x"}, {"SelfDField24", " "}});
  const GridDataset rows = Load({}, {}, {3, 24});
  EXPECT_EQ(ValueOf(rows, "A", "SelfDField3").toString(), "王五");
  EXPECT_TRUE(ValueOf(rows, "A", "SelfDField24").toString().isEmpty()) << "a blank reads empty";
  // Shows that column 24 was read and is blank, since an absent column would give an empty text as
  // well.
  EXPECT_GE(rows.FieldIndex("SelfDField24"), 0);
  EXPECT_EQ(rows.FieldIndex("SelfDField4"), -1);
}

TEST_F(BillboardStatusListTest, ReadErrorLeavesTheRowsAlone) {
  Board("A");
  // Loaded once while the tables are whole, so there is a row to lose when the second load fails.
  GridDataset rows = Load();
  ASSERT_EQ(rows.RowCount(), 1);
  // The list takes its repair columns from this table, so the next query cannot run.
  f.DropTable("TXZDetail");
  QString error;
  // A failed load returns false, fills the error text and leaves the caller's rows as they were;
  // the window relies on this to keep its list on screen.
  EXPECT_FALSE(BillboardStore(f.Dm()).LoadStatusList({}, {}, {}, &rows, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(rows.RowCount(), 1);
}

}  // namespace

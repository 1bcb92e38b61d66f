/*
 * Stores boards, bookings and reservations in a test database, loads the management list and
 * checks which boards it returns, in what order and with which counts. Codes, CodeSet and Row each
 * run the query anew, so a test can change its filters between calls; Codes keeps the list order,
 * CodeSet drops it and Row gives access to one board's columns. Bookings are placed relative to
 * the current moment with Day, because the counts and the state filter depend on it. The
 * suggestions, the area list and the file of remembered settings are checked without loading the
 * list.
 */
#include <QFile>
#include <QSet>

#include "billboards/BillboardListLogic.h"
#include "billboards/BillboardStore.h"
#include "billboards/BillboardsFixture.h"

namespace {

using namespace BillboardList;

class BillboardListTest : public BillboardsFixture {
 protected:
  // The codes of the listed billboards, in list order.
  QStringList Codes(const Filters& filters, const ClassScope& scope = ClassScope::All()) {
    // A failed load is reported with the store's message and the helper goes on, since the ASSERT
    // macros of GoogleTest cannot be used in a function that returns a value.
    GridDataset rows;
    QString error;
    EXPECT_TRUE(BillboardStore(f.Dm()).LoadManagementList(scope, filters, {}, &rows, &error))
        << error.toStdString();
    QStringList codes;
    const int fc = rows.FieldIndex("GGPCode");
    for (int r = 0; r < rows.RowCount(); ++r) codes << rows.At(r, fc).toString();
    return codes;
  }
  // For tests where the order does not matter. Repeated codes collapse into one, so use Codes
  // where order or repeats count.
  QSet<QString> CodeSet(const Filters& filters, const ClassScope& scope = ClassScope::All()) {
    const QStringList c = Codes(filters, scope);
    return QSet<QString>(c.begin(), c.end());
  }
  // The list's row of a board; columns are found as the grid finds them, in
  // any case (the server gives its names in lower case).
  struct ListRow {
    // The whole dataset is kept beside the index, so the values stay readable after the store that
    // loaded them is gone.
    GridDataset rows;
    int row = -1;
    QVariant operator[](const char* column) const {
      // With no such board the result is an invalid QVariant, which reads as 0, as empty text and
      // as null.
      return row < 0 ? QVariant() : rows.At(row, rows.FieldIndex(QString::fromUtf8(column)));
    }
  };
  ListRow Row(const QString& code) {
    ListRow found;
    Filters all;
    // The default filter lists enabled boards only; UseAll lets a disabled or suspended board be
    // found too.
    all.enabledState = UseAll;
    EXPECT_TRUE(BillboardStore(f.Dm()).LoadManagementList(ClassScope::All(), all, {}, &found.rows));
    for (int r = 0; r < found.rows.RowCount(); ++r)
      if (found.rows.At(r, found.rows.FieldIndex("GGPCode")).toString() == code) found.row = r;
    return found;
  }
};

TEST_F(BillboardListTest, TextFiltersAreContainsMatchesOnBoundText) {
  Board("HZ001", {{"MideaType", "墙面灯箱"},
                  {"MideaStyle", "写真灯片"},
                  {"Size", "6x3"},
                  {"DPosition", "正东"},
                  {"DRoute", "文三路"},
                  {"AreaClass", "西湖区"},
                  {"Address", "文三路口"},
                  {"GGPName", "学院桥"}});
  Board("HZ002", {{"MideaType", "楼顶大牌"},
                  {"MideaStyle", "电脑喷绘"},
                  {"Size", "18x6"},
                  {"DPosition", "正南"},
                  {"DRoute", "延安路"},
                  {"AreaClass", "上城区"},
                  {"Address", "延安路88号"},
                  {"GGPName", "湖滨"}});
  // The code holds both wildcards of SQL LIKE. Taken as patterns, "%" would match all three boards
  // and "H_" would match them too; taken as text, "%" finds this board alone and "H_" finds none.
  Board("SH%_1", {{"AreaClass", "浦东"}, {"Address", "it's 世纪大道"}});

  struct Case {
    const char* what;
    // A pointer to member lets one loop fill a different field in each case. The cases for
    // addressOrName show that this box searches the address, the name, the area and pinyin
    // initials in either letter case: "scq" finds 上城区 and "WSLK" finds 文三路口.
    QString Filters::*field;
    QString typed;
    QSet<QString> expected;
  } const cases[] = {
      {"code", &Filters::code, "002", {"HZ002"}},
      {"code is not a pattern: %", &Filters::code, "%", {"SH%_1"}},
      {"code is not a pattern: _", &Filters::code, "H_", {}},
      {"type", &Filters::type, "灯箱", {"HZ001"}},
      {"style", &Filters::style, "喷绘", {"HZ002"}},
      {"size", &Filters::size, "x3", {"HZ001"}},
      {"facing", &Filters::position, "南", {"HZ002"}},
      {"route", &Filters::route, "文三", {"HZ001"}},
      {"area", &Filters::area, "上城", {"HZ002"}},
      {"address", &Filters::addressOrName, "88号", {"HZ002"}},
      {"name", &Filters::addressOrName, "学院", {"HZ001"}},
      {"area by address box", &Filters::addressOrName, "浦东", {"SH%_1"}},
      {"pinyin of the area", &Filters::addressOrName, "scq", {"HZ002"}},
      {"pinyin of the address", &Filters::addressOrName, "WSLK", {"HZ001"}},
      {"quote in the text", &Filters::addressOrName, "it's", {"SH%_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object in each pass, so the field under test is the only one set.
    Filters filters;
    filters.*c.field = c.typed;
    EXPECT_EQ(CodeSet(filters), c.expected);
  }
}

TEST_F(BillboardListTest, UseStateFilterAndOrder) {
  // Stored in an order other than the expected one, so rows returned as stored would fail. B0 has
  // the lowest route but comes last, because the area is compared before the route.
  Board("B2", {{"AreaClass", "A区"}, {"DRoute", "2路"}});
  Board("B1", {{"AreaClass", "A区"}, {"DRoute", "1路"}});
  Board("B0", {{"AreaClass", "B区"}, {"DRoute", "0路"}});
  Board("N0", {{"AreaClass", QVariant()}});  // no area sorts first, as NULL in SQL
  Board("D", {{"UseStu", 0}});
  Board("S", {{"UseStu", 2}});
  Filters filters;                                                   // default 启用
  EXPECT_EQ(Codes(filters), (QStringList{"N0", "B1", "B2", "B0"}));  // AreaClass, DRoute, ...
  // No board is booked, so all four enabled ones stay free and the result must be the same list in
  // the same order.
  filters.state = StateFree;                                         // filtered and ordered
  EXPECT_EQ(Codes(filters), (QStringList{"N0", "B1", "B2", "B0"}));
  filters.state = StateAll;
  filters.enabledState = UseDisabled;
  EXPECT_EQ(Codes(filters), QStringList{"D"});
  filters.enabledState = UseSuspended;
  EXPECT_EQ(Codes(filters), QStringList{"S"});
  filters.enabledState = UseAll;
  // The four enabled boards plus D and S.
  EXPECT_EQ(Codes(filters).size(), 6);
}

TEST_F(BillboardListTest, ClassSubtreeAndAreaListOfTheClassItself) {
  Class("0001", "杭州", 0);
  // A subclass code begins with its parent's code, so the subtree of "0001" takes in "00010001"
  // but not "0002".
  Class("00010001", "西湖", 1);
  Class("0002", "上海", 0);
  Board("P", {{"ClassCode", "0001"}, {"AreaClass", "父类区"}});
  Board("C", {{"ClassCode", "00010001"}, {"AreaClass", "子类区"}});
  Board("O", {{"ClassCode", "0002"}, {"AreaClass", "别处"}});
  // No class with this code is stored. The board still belongs to the scope All, which therefore
  // gives four boards and four areas.
  Board("X", {{"ClassCode", "9999"}, {"AreaClass", "无类"}});
  EXPECT_EQ(CodeSet({}, ClassScope::Subtree("0001")), (QSet<QString>{"P", "C"}));
  EXPECT_EQ(CodeSet({}, ClassScope::Subtree("00010001")), QSet<QString>{"C"});
  EXPECT_EQ(CodeSet({}, ClassScope::All()).size(), 4);
  // The area list stops at the class itself: 子类区 belongs to the subclass and is left out, although
  // the same scope lists that subclass's boards.
  EXPECT_EQ(BillboardStore(f.Dm()).AreasOf(ClassScope::Subtree("0001")), QStringList{"父类区"});
  EXPECT_EQ(BillboardStore(f.Dm()).AreasOf(ClassScope::All()).size(), 4);
}

TEST_F(BillboardListTest, CountsFollowTheCurrentMoment) {
  const int part = Board("PART", {{"SonPosCount", 3}});
  // Two of the three faces are under a running booking, so FBCount is 2 and KXCount is 3 - 2 = 1.
  Book(part, Day(-5), Day(5), 2);
  const int endedToday = Board("ENDED");
  // Day(0, 9) lies before the current moment and Day(0, 18) after it. Comparing dates alone would
  // take ENDED as still running and LATER as already begun.
  Book(endedToday, Day(-10), Day(0, 9));
  const int laterToday = Board("LATER");
  Book(laterToday, Day(0, 18), Day(30));
  const int old = Board("OLD");
  Book(old, Day(-60), Day(-30));

  struct Case {
    const char* code;
    // A booking that has not begun leaves the face free: LATER keeps KXCount 1 and has YDCount 1.
    // Once a booking is over, as in ENDED and OLD, it counts nowhere.
    int fb, kx, yd;
  } const cases[] = {{"PART", 2, 1, 0}, {"ENDED", 0, 1, 0}, {"LATER", 0, 1, 1}, {"OLD", 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const ListRow row = Row(c.code);
    EXPECT_EQ(row["FBCount"].toInt(), c.fb);
    EXPECT_EQ(row["KXCount"].toInt(), c.kx);
    EXPECT_EQ(row["YDCount"].toInt(), c.yd);
  }
}

TEST_F(BillboardListTest, StateFilterOnTheLoadedCounts) {
  const int partly = Board("PARTLY", {{"SonPosCount", 3}});
  Book(partly, Day(-5), Day(5), 2);
  const int full = Board("FULL", {{"SonPosCount", 3}});
  Book(full, Day(-5), Day(5), 2);
  // Together with the booking above this takes 2 + 1 = 3 faces, so none is left and FULL drops out
  // of StateFree.
  Book(full, Day(-1), Day(1), 1);
  const int future = Board("FUTURE");
  Book(future, Day(1), Day(9));
  const int laterToday = Board("LATER");
  Book(laterToday, Day(0, 18), Day(9));
  const int endedToday = Board("ENDED");
  Book(endedToday, Day(-9), Day(0, 9));
  // Without faces nothing can be free, so this board appears under StateAll only, although it has
  // no booking.
  Board("NOFACE", {{"SonPosCount", 0}});
  Board("IDLE");

  struct Case {
    int state;
    // The states overlap: PARTLY is both free and publishing, and FUTURE is both free and booked.
    // Each set is therefore complete in itself, not a share of the boards.
    QSet<QString> expected;
  } const cases[] = {
      {StateAll, {"PARTLY", "FULL", "FUTURE", "LATER", "ENDED", "NOFACE", "IDLE"}},
      {StateFree, {"PARTLY", "FUTURE", "LATER", "ENDED", "IDLE"}},
      {StateBooked, {"FUTURE", "LATER"}},
      {StatePublishing, {"PARTLY", "FULL"}},
  };
  for (const Case& c : cases) {
    // The caption is looked up by the state's value, so StateItems must list its entries in the
    // order of the constants.
    SCOPED_TRACE(StateItems()[c.state].toStdString());
    Filters filters;
    filters.state = c.state;
    EXPECT_EQ(CodeSet(filters), c.expected);
  }
}

TEST_F(BillboardListTest, ReservationFilter) {
  // A reservation counts from today on and while it is not dealt with: TODAY is in, YESTERDAY has
  // passed, and DEALT is out in spite of its future day.
  Reserve(Board("TODAY"), Day(0));
  Reserve(Board("LATER"), Day(20));
  Reserve(Board("YESTERDAY"), Day(-1));
  Reserve(Board("DEALT"), Day(20), 1);
  Board("NONE");
  const QSet<QString> reserved{"TODAY", "LATER"};
  const QSet<QString> others{"YESTERDAY", "DEALT", "NONE"};
  Filters filters;
  filters.reserve = ReserveIncluded;
  EXPECT_EQ(CodeSet(filters), reserved + others);
  filters.reserve = ReserveExcluded;
  EXPECT_EQ(CodeSet(filters), others);
  filters.reserve = ReserveOnly;
  EXPECT_EQ(CodeSet(filters), reserved);
  // Combined with a state filter and a text filter.
  Book(f.Value("select ID from TGGP where GGPCode = 'LATER'").toInt(), Day(-1), Day(1));
  // ReserveOnly is still set, so the conditions must hold together: LATER is reserved and now
  // publishing. "TOD" then matches only TODAY, which is not publishing, and nothing is left.
  filters.state = StatePublishing;
  EXPECT_EQ(CodeSet(filters), QSet<QString>{"LATER"});
  filters.code = "TOD";
  EXPECT_TRUE(CodeSet(filters).isEmpty());
}

TEST_F(BillboardListTest, SalesPersonAndPositionBindingNames) {
  const int salesperson =
      static_cast<int>(f.Insert("insert into TEmployee (Name) values ('王五')"));
  // Stored first, because its ID goes into the other board's PosBandID. The name shown for the
  // binding is this board's address, not its code.
  const int target = Board("T", {{"Address", "目标地址"}});
  Board("B", {{"SalerID", salesperson}, {"PosBandID", target}});
  EXPECT_EQ(Row("B")["SalerName"].toString(), "王五");
  EXPECT_EQ(Row("B")["PosBandName"].toString(), "目标地址");
  EXPECT_TRUE(Row("T")["PosBandName"].isNull());
}

TEST_F(BillboardListTest, SuggestionsAreTheDistinctStoredValues) {
  Board("A", {{"MideaType", "灯箱"}, {"DRoute", " "}});
  Board("B", {{"MideaType", "灯箱"}, {"DRoute", "延安路"}});
  Board("C", {{"MideaType", "大牌"}});
  const BillboardSuggestions s = BillboardStore(f.Dm()).FilterSuggestions();
  // 灯箱 is stored twice but listed once, and 大牌 comes first although it was stored last.
  EXPECT_EQ(s.types, (QStringList{"大牌", "灯箱"}));
  EXPECT_EQ(s.routes, QStringList{"延安路"});  // the stored blank is no value
}

TEST_F(BillboardListTest, RememberedSettingsFile) {
  const QString path = RememberedPath(f.Path());
  // A missing file gives no value at all, which a caller can tell from remembered defaults.
  EXPECT_FALSE(LoadRemembered(path).has_value());
  ASSERT_TRUE(SaveRemembered(path, {StatePublishing, UseAll, "西湖区", 28}));
  auto r = LoadRemembered(path);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->state, StatePublishing);
  EXPECT_EQ(r->enabledState, UseAll);
  EXPECT_EQ(r->area, "西湖区");
  EXPECT_EQ(r->rowHeight, 28);

  // Three lines (no row height), and values that cannot be used.
  struct Case {
    // The lines are state, use state, area and row height. Each value falls back alone: "9", "-1"
    // and "abc" become StateAll, UseEnabled and 0, while in the last case only the height 5000 is
    // dropped.
    QByteArray content;
    int state, enabledState, rowHeight;
  } const cases[] = {
      {"2\r\n0\r\nX\r\n", StateBooked, UseDisabled, 0},
      {"9\r\n-1\r\n\r\nabc\r\n", StateAll, UseEnabled, 0},
      {"1\r\n2\r\n\r\n5000\r\n", StateFree, UseSuspended, 0},
  };
  for (const Case& c : cases) {
    QFile file(path);
    // Opening for writing empties the file of the previous case, and without the Text flag the
    // bytes go out unchanged. It is closed before loading so that the content has reached the
    // file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    r = LoadRemembered(path);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->state, c.state);
    EXPECT_EQ(r->enabledState, c.enabledState);
    EXPECT_EQ(r->rowHeight, c.rowHeight);
  }
}

}  // namespace

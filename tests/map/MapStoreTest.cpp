/*
 * Checks the data side of the map without opening a window. Most tests write boards to the
 * fixture's database, read them back through a MapStore and compare captions, marker codes or
 * stored columns. Bookings decide the marker state, and a filter narrows the set by state or
 * demonstration client. The rest cover caption styles, coordinate offsets, landmark answers and
 * the saved start view.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrlQuery>

#include "billboards/BillboardStatusFixture.h"
#include "map/LandmarkSearch.h"
#include "map/MapCoordinates.h"
#include "map/MapStore.h"
#include "map/MapViewFile.h"
#include "sales/DemonstrationStore.h"

class MapStoreTest : public BillboardStatusFixture {
 protected:
  // Keeps a HasBZ given by the caller and sets 1 otherwise. JD and WD are always overwritten, so a
  // test that needs its own coordinates calls Board directly.
  int Marked(const QString& code, QVariantMap fields = {}) {
    fields.insert("HasBZ", fields.value("HasBZ", 1));
    fields.insert("JD", 120.15);
    fields.insert("WD", 30.27);
    return Board(code, fields);
  }
  // Caption style 1 gives the bare code, which serves as the key; two boards with one code would
  // merge into one entry. ASSERT needs a void function, hence EXPECT. QMap sorts its keys, so
  // callers compare against sorted lists.
  QMap<QString, QString> States(const MapFilter& filter = {}) {
    std::vector<MapMarker> markers;
    QString error;
    EXPECT_TRUE(MapStore(f.Dm()).Markers(filter, 1, &markers, &error)) << error.toStdString();
    QMap<QString, QString> out;
    for (const MapMarker& m : markers) out[m.caption] = MarkerCode(m.state);
    return out;
  }
};

// The state of each marker comes from the occupancy of its sub-positions now.
TEST_F(MapStoreTest, MarkerStatesFollowTheOccupancy) {
  // S04 needs bookings running now on part of the sub-positions: "half" has one of two. "booked
  // one of two" also fills one, but from day 30 on, so it is S03.
  const struct {
    const char* code;
    int sonPos;
    std::vector<std::pair<int, int>> bookings;  // day offsets, one sub-position each
    const char* state;
  } cases[] = {
      {"free", 1, {}, "S01"},
      {"ended", 1, {{-30, -1}}, "S01"},
      {"publishing", 1, {{-3, 3}}, "S02"},
      {"half", 2, {{-3, 3}}, "S04"},
      // All faces publishing, another contract next month: still publishing.
      {"full and booked", 2, {{-3, 3}, {-3, 3}, {30, 60}}, "S02"},
      {"booked", 1, {{30, 60}}, "S03"},
      {"booked one of two", 2, {{30, 60}}, "S03"},
  };
  for (const auto& c : cases) {
    const int id = Marked(c.code, {{"SonPosCount", c.sonPos}});
    for (const auto& [from, to] : c.bookings) Book(id, Day(from), Day(to, 23));
  }
  // Not drawn: unmarked, disabled, bound to another position.
  Marked("unmarked", {{"HasBZ", 0}});
  Marked("disabled", {{"UseStu", 0}});
  Marked("bound", {{"PosBandID", 1}});

  const QMap<QString, QString> states = States();
  ASSERT_EQ(states.size(), static_cast<int>(std::size(cases)));
  for (const auto& c : cases) EXPECT_EQ(states.value(c.code), c.state) << c.code;

  MapFilter reserved;
  // This asks for a coming booking, not for the drawn state: "full and booked" is drawn as S02 and
  // still matches through its booking from day 30 to 60.
  reserved.state = 2;  // 预定
  EXPECT_EQ(States(reserved).keys(),
            QStringList({"booked", "booked one of two", "full and booked"}));
}

TEST_F(MapStoreTest, DemonstrationShowsOnlyTheClientsBoards) {
  const int a = Marked("A"), b = Marked("B");
  Marked("C");
  DemonstrationStore demo(f.Dm());
  demo.AddClient(5, "甲");
  demo.AddBoard(5, a);
  demo.AddBoard(5, b);
  demo.AddClient(6, "乙");
  demo.AddBoard(6, b);
  MapFilter filter;
  filter.demonstrationClientId = 5;
  EXPECT_EQ(States(filter).keys(), QStringList({"A", "B"}));
  filter.demonstrationClientId = 6;
  EXPECT_EQ(States(filter).keys(), QStringList({"B"}));
  filter.demonstrationClientId = -1;  // started for a demonstration, nobody chosen
  EXPECT_TRUE(States(filter).isEmpty());
  // Zero means no restriction, unlike -1, so C comes back although no client has it.
  filter.demonstrationClientId = 0;
  EXPECT_EQ(States(filter).size(), 3);
}

TEST_F(MapStoreTest, CaptionsByStyle) {
  // The carriage return and the line feed each become one space, hence the two spaces before 12号;
  // the trailing space is dropped.
  EXPECT_EQ(MapStore::Caption(0, "A1", "西湖区", "文三路\r\n12号 "), "A1>西湖区>文三路  12号");
  EXPECT_EQ(MapStore::Caption(1, "A1", "西湖区", "文三路"), "A1");
  EXPECT_EQ(MapStore::Caption(2, "A1", "西湖区", "文三路"), "");
}

TEST_F(MapStoreTest, LocatingABoundBoardShowsItsTarget) {
  const int target = Board("T", {{"HasBZ", 1}, {"JD", 120.1}, {"WD", 30.2}});
  const int bound = Board("B", {{"PosBandID", target}});
  const int unmarked = Board("U");
  MapStore store(f.Dm());
  MapLocation l;
  ASSERT_TRUE(store.Locate(bound, &l));
  EXPECT_EQ(l.shownId, target);
  EXPECT_EQ(l.boundToCode, "T");
  EXPECT_DOUBLE_EQ(l.lon, 120.1);
  EXPECT_TRUE(l.marked);
  ASSERT_TRUE(store.Locate(unmarked, &l));
  EXPECT_FALSE(l.marked);
  EXPECT_FALSE(store.Locate(9999, &l));

  EXPECT_EQ(store.FindByCode("T"), target);
  EXPECT_EQ(store.FindByAddress("人民路U"), unmarked);
  EXPECT_EQ(store.FindByCode("%"), 0);  // typed text is matched literally

  // Mark also sets HasBZ and keeps seven decimals, so 120.123456789 is stored as 120.1234568.
  ASSERT_TRUE(store.Mark(unmarked, 120.123456789, 30.5));
  EXPECT_EQ(f.Value("select HasBZ || ',' || JD || ',' || WD from TGGP where ID = ?", {unmarked}),
            "1,120.1234568,30.5");
}

TEST_F(MapStoreTest, OffsetTilesRoundTrip) {
  using namespace MapCoordinates;
  const LonLat hangzhou{120.15507, 30.27408};
  const LonLat shown = ToDisplay(System::Gcj02, hangzhou);
  // The national offset is a few hundred metres.
  EXPECT_GT(std::fabs(shown.lon - hangzhou.lon) + std::fabs(shown.lat - hangzhou.lat), 0.002);
  const LonLat back = FromDisplay(System::Gcj02, shown);
  EXPECT_NEAR(back.lon, hangzhou.lon, 1e-7);
  EXPECT_NEAR(back.lat, hangzhou.lat, 1e-7);
  // WGS84 tiles and places outside China are not moved.
  EXPECT_DOUBLE_EQ(ToDisplay(System::Wgs84, hangzhou).lon, hangzhou.lon);
  const LonLat paris{2.35, 48.85};
  EXPECT_DOUBLE_EQ(ToDisplay(System::Gcj02, paris).lat, paris.lat);
  // Case and surrounding spaces do not matter, and an unknown name falls back to Wgs84, which
  // shifts nothing.
  EXPECT_EQ(FromSetting(" gcj02 "), System::Gcj02);
  EXPECT_EQ(FromSetting("BD09"), System::Wgs84);
}

TEST_F(MapStoreTest, LandmarkAnswers) {
  // Coordinates may be strings or numbers, and the name may be absent. A bare object, an empty
  // array, text that is no number and a latitude beyond 90 give no result.
  const struct {
    const char* answer;
    bool found;
  } cases[] = {
      {R"([{"lat":"30.2592","lon":"120.1304","display_name":"西湖"}])", true},
      {R"([{"lat":30.2592,"lon":120.1304}])", true},
      {"[]", false},
      {R"({"lat":"30","lon":"120"})", false},
      {R"([{"lat":"north","lon":"120"}])", false},
      {R"([{"lat":"95","lon":"120"}])", false},
      {"<html>busy</html>", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LandmarkSearch::FirstResult(c.answer).has_value(), c.found) << c.answer;
  // The city is trimmed and appended after a space. Unless & and # are encoded, q would end at 西湖
  // and the rest would become another parameter and a fragment.
  const QUrl url = LandmarkSearch::RequestUrl("https://geo.example/search", "西湖&q=x#1", " 杭州 ");
  EXPECT_EQ(url.host(), "geo.example");
  EXPECT_EQ(QUrlQuery(url).queryItemValue("q", QUrl::FullyDecoded), "西湖&q=x#1 杭州");
  EXPECT_TRUE(url.fragment().isEmpty());
}

TEST_F(MapStoreTest, StartViewFile) {
  QTemporaryDir dir;
  MapViewFile v = MapViewFile::Load(dir.path());
  EXPECT_FALSE(v.hasStartView);
  EXPECT_DOUBLE_EQ(v.startJD, 104.06576);
  EXPECT_EQ(v.startZoom, 14);
  EXPECT_EQ(v.findCity, "北京");
  // Each side has its own minimum: 700 rises to 800 and 250 to 300.
  v.SetSize({700, 250});
  EXPECT_EQ(v.formWidth, 800);
  EXPECT_EQ(v.formHeight, 300);
  // Storing the size alone must not turn the default centre into a saved
  // start view: the next start would open far from the company's boards.
  ASSERT_TRUE(v.Save(dir.path()));
  EXPECT_FALSE(MapViewFile::Load(dir.path()).hasStartView);
  v.startWD = 30.27;
  v.hasStartView = true;
  v.findCity = "杭州";
  ASSERT_TRUE(v.Save(dir.path()));
  const MapViewFile back = MapViewFile::Load(dir.path());
  EXPECT_TRUE(back.hasStartView);
  EXPECT_DOUBLE_EQ(back.startWD, 30.27);
  EXPECT_EQ(back.formWidth, 800);
  EXPECT_EQ(back.findCity, "杭州");
}

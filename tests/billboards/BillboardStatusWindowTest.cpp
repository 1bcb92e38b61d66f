// The status window on small fixtures: what the grid shows (banded titles,
// footers, colours by state, the gift mark, custom columns), the filter boxes
// and choosers driving the query, the layout file and the commands.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "billboards/BillboardClasses.h"
#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardStatusFixture.h"
#include "billboards/BillboardStatusWindow.h"
#include "common/grid/DataGrid.h"
#include "common/grid/DataGridHeader.h"
#include "common/grid/ListWindow.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

namespace {

// Drives the real window against the fixture's database. The scripted navigator takes the place of
// other windows: it logs the calls, and its callbacks record ids or give the answers a test has
// set.
class BillboardStatusWindowTest : public BillboardStatusFixture {
 protected:
  void SetUp() override {
    // Comes first because it pins the clock on which the dates of the boards depend.
    BillboardStatusFixture::SetUp();
    // As in the program today: no contracts, cart or map yet.
    nav.offered = QSet<Navigator::Destination>{Navigator::Destination::Billboards,
                                               Navigator::Destination::MasterData};
    // Opens nothing: the id is kept for the test to compare, and false is returned.
    nav.editBillboard = [this](int id, const QString&, int) {
      editedBoard = id;
      return false;
    };
    // Plays both choosers. An empty chosenName means the user cancelled; otherwise the name is
    // handed over with the id 1, whichever person or client it belongs to, so the tests rest on
    // the name.
    auto choose = [this](int* id, QString* name) {
      *id = 1;
      *name = chosenName;
      return !chosenName.isEmpty();
    };
    nav.chooseStaff = choose;
    nav.chooseClient = choose;
    nav.editClient = [this](int id) {
      editedClient = id;
      return false;
    };
    Class("0001", "杭州");
    Class("00010001", "西湖");
    Class("0002", "上海");
  }

  // A loaded window whose dialogs answer from the test.
  std::unique_ptr<BillboardStatusWindow> Open() {
    auto w = std::make_unique<BillboardStatusWindow>();
    // Fills the class tree, which also selects a class and loads its boards. Rows that a test adds
    // later appear after the next load.
    EXPECT_TRUE(w->ReadyTree());
    return w;
  }

  // Selects the node "全部" with subclasses.
  static void ShowAll(BillboardStatusWindow& w) {
    auto* tree = w.classTree;
    // Changing the current node reloads the list, which is why the tests read the grid straight
    // after this call.
    tree->setCurrentItem(tree->AllNode());
  }

  static QStringList ShownCodes(const BillboardStatusWindow& w) {
    QStringList out;
    for (int r = 0; r < w.Grid()->RowCount(); ++r) out << w.Grid()->Value(r, "GGPCode").toString();
    return out;
  }
  static int Col(const BillboardStatusWindow& w, const char* field) {
    // Gives the column's own index, found by field name. It stays the same when the column is
    // moved on screen; the layout test looks up the shown position separately.
    return w.Grid()->ColumnIndex(field);
  }
  static int RowOf(const BillboardStatusWindow& w, const QString& code) {
    for (int r = 0; r < w.Grid()->RowCount(); ++r)
      if (w.Grid()->Value(r, "GGPCode").toString() == code) return r;
    // No row has this code. Callers that go on to use the row number check for it first or know
    // the board is listed.
    return -1;
  }

  // The navigator's calls beginning with prefix.
  QStringList Calls(const QString& prefix) const {
    // Entries are written as a call with its argument, such as "ShowScheduleChart(1)", so a method
    // name works as the prefix.
    QStringList out;
    for (const QString& c : nav.calls)
      if (c.startsWith(prefix)) out << c;
    return out;
  }

  ScriptedNavigator nav;
  QString chosenName;
  int editedBoard = 0;
  int editedClient = 0;
};

// Checks the order of the tree, the class chosen at the start and how "含下级" changes the list.
TEST_F(BillboardStatusWindowTest, TreeSortedWithFirstClassSelected) {
  Board("A", {{"ClassCode", "0002"}});
  Board("B", {{"ClassCode", "0001"}});
  auto w = Open();
  auto* tree = w->classTree;
  ASSERT_GE(tree->topLevelItemCount(), 3);
  EXPECT_EQ(tree->topLevelItem(0), tree->AllNode());
  // By pinyin, as a Chinese reader sorts (杭 hang before 上 shang), not by code point.
  QStringList roots;
  // Starts at 1 because item 0 is "全部". By code point 上 (U+4E0A) would come before 杭 (U+676D), so
  // this pair tells the two orders apart.
  for (int i = 1; i < tree->topLevelItemCount(); ++i) roots << tree->topLevelItem(i)->text(0);
  EXPECT_EQ(roots, (QStringList{"杭州", "上海"}));
  ASSERT_NE(tree->SelectedClass(), nullptr);
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
  // The list shows the selected class.
  EXPECT_EQ(ShownCodes(*w), QStringList{tree->SelectedClass()->Code == "0002" ? "A" : "B"});

  // "含下级" off: the parent's own billboards only.
  Board("K", {{"ClassCode", "00010001"}});
  tree->setCurrentItem(tree->FindClass("0001"));
  // Class 0001 is already the current node, so selecting it again signals no change. The explicit
  // load is what brings in K, added after the window opened.
  w->ReadyClassData();
  EXPECT_EQ(ShownCodes(*w), (QStringList{"B", "K"}));
  // Unticking the box reloads by itself; K belongs to the subclass 00010001 and drops out.
  w->chkSub->setChecked(false);
  EXPECT_EQ(ShownCodes(*w), QStringList{"B"});
}

// Three listed boards, one in each state, cover the captions, sums, texts and colours. The
// disabled fourth must not reach the row count or the sums.
TEST_F(BillboardStatusWindowTest, ColumnsFootersColoursAndGiftMark) {
  const int buyer = Client("甲公司");
  Board("FREE", {{"AreaCount", 6.0}});
  const int pub = Board("PUB", {{"SonPosCount", 3}, {"AreaCount", 12.5}});
  // A single line that uses two sub-positions: FBCount has to add up what the lines use, not count
  // the lines.
  Book(pub, Day(-5), Day(5), 2, buyer);
  const int booked = Board("BOOKED", {{"SonPosCount", 2}, {"AreaCount", 1.5}});
  const int gift = Contract(Day(3), Day(30), buyer, "春季促销");
  Line(gift, booked, 1, /*isZS=*/1);
  Board("OFF", {{"UseStu", 0}});

  auto w = Open();
  ShowAll(*w);
  DataGrid* g = w->Grid();
  ASSERT_EQ(g->RowCount(), 3);

  // Banded titles over the sub-position columns; the hidden ones stay hidden.
  EXPECT_EQ(g->Column(Col(*w, "SonPosCount")).caption, "子位置|数量");
  EXPECT_EQ(g->Column(Col(*w, "FBCount")).caption, "子位置|发布中");
  bool band = false;
  // The part of the caption before the bar becomes the shared band. It has to span exactly two
  // neighbouring columns, 数量 and 发布中.
  for (const TitleCell& c : g->Header()->Bands().cells)
    if (c.text == "子位置" && c.last == c.first + 1) band = true;
  EXPECT_TRUE(band);
  for (const char* hidden : {"ID", "SalerName", "ClassCode"})
    EXPECT_FALSE(g->Column(Col(*w, hidden)).visible) << hidden;
  EXPECT_FALSE(g->Column(Col(*w, "SelfDField1")).visible);  // no custom column in use

  EXPECT_EQ(g->FooterText(Col(*w, "GGPCode")), "合计");
  EXPECT_EQ(g->FooterText(Col(*w, "Address")), "3条");
  // 1 + 3 + 2 sub-positions, 2 of them publishing, and an area of 6.0 + 12.5 + 1.5 = 20.00.
  EXPECT_EQ(g->FooterText(Col(*w, "SonPosCount")), "6");
  EXPECT_EQ(g->FooterText(Col(*w, "FBCount")), "2");
  EXPECT_EQ(g->FooterText(Col(*w, "AreaCount")), "20.00");

  struct Want {
    const char* code;
    const char* state;
    QColor colour;
    const char* gift;
  } const wants[]{
      {"FREE", "空闲", QColor(Qt::white), ""},
      {"PUB", "发布中", QColor(0xA6, 0xCA, 0xF0), ""},
      {"BOOKED", "预定", QColor(0xFF, 0xFF, 0xE1), "赠送"},
  };
  for (const Want& want : wants) {
    // Found by code, so the check does not depend on how the list is sorted.
    const int r = RowOf(*w, want.code);
    ASSERT_GE(r, 0) << want.code;
    // Text gives what the user sees and Value what is stored: the ActStu numbers 0, 1 and 2 are
    // shown as 空闲, 预定 and 发布中.
    EXPECT_EQ(g->Text(r, Col(*w, "ActStu")), want.state) << want.code;
    EXPECT_EQ(g->Text(r, Col(*w, "IsZS")), want.gift) << want.code;
    // Colour belongs to the whole row, so column 0 is enough to read it from.
    const QVariant bg = g->Model()->data(g->Model()->index(r, 0), Qt::BackgroundRole);
    EXPECT_EQ(bg.value<QBrush>().color(), want.colour) << want.code;
  }
  const int r = RowOf(*w, "BOOKED");
  EXPECT_EQ(g->Text(r, Col(*w, "ClientName")), "甲公司");
  EXPECT_EQ(g->Text(r, Col(*w, "PubContent")), "春季促销");
  // The contract starts on Day(3), three days after 2026-12-14, and is shown with a two-digit
  // year.
  EXPECT_EQ(g->Text(r, Col(*w, "PubStart")), "26-12-17");
  // Row numbers are counted from 1 in the order shown.
  EXPECT_EQ(g->Text(r, Col(*w, "SortIdx")), QString::number(r + 1));
}

TEST_F(BillboardStatusWindowTest, CustomColumnsAsTheCompanySetThem) {
  // Column 3 is switched on. Column 5 has a name and a width but is switched off, to show that the
  // switch alone decides.
  f.Exec(
      "update TSelfDataField set ShowField3 = 1, FieldName3 = '业主', FieldWidth3 = '80', "
      "ShowField5 = 0, FieldName5 = '许可证', FieldWidth5 = '90'");
  Board("A", {{"SelfDField3", "王五"}, {"SelfDField5", "X-1"}});
  auto w = Open();
  ShowAll(*w);
  DataGrid* g = w->Grid();
  const GridColumn& third = g->Column(Col(*w, "SelfDField3"));
  EXPECT_TRUE(third.visible);
  EXPECT_EQ(third.caption, "业主");
  // The width is stored as text, '80', and has to arrive as the number 80.
  EXPECT_EQ(g->ColumnWidth(Col(*w, "SelfDField3")), 80);
  EXPECT_EQ(g->Text(0, Col(*w, "SelfDField3")), "王五");
  // A column that is not in use still exists in the grid, so it can be looked up; it is merely
  // hidden.
  EXPECT_FALSE(g->Column(Col(*w, "SelfDField5")).visible);
}

// Goes through the boxes one after another in the same window. Filters add up, so each is emptied
// before the next is tried.
TEST_F(BillboardStatusWindowTest, FilterBoxesAndChoosersRunTheQuery) {
  const int zhang = Staff("张三");
  const int buyer = Client("杭州娃哈哈");
  const int a = Board("A1", {{"SalerID", zhang}, {"DRoute", "1号线"}});
  Board("B1", {{"DRoute", "2号线"}});
  // Ended 300 days ago: the client filter still finds A1 by it, while the filter for publishing
  // boards later finds nothing.
  Book(a, Day(-400), Day(-300), 1, buyer);
  auto w = Open();
  ShowAll(*w);
  ASSERT_EQ(ShownCodes(*w), (QStringList{"A1", "B1"}));

  // Hostile text typed into the code box is just text.
  w->EditCode->setText("'; drop table TGGP; --");
  // Emitting the signal stands for pressing Enter in the box.
  Q_EMIT w->EditCode->returnPressed();
  EXPECT_TRUE(ShownCodes(*w).isEmpty());
  EXPECT_EQ(f.Value("select count(*) from TGGP"), "2");
  w->EditCode->clear();

  // A salesperson picked in the staff chooser (double-click on the box).
  chosenName = "张三";
  // Picking a name both fills the box and reloads the list, with no Enter needed.
  QTest::mouseDClick(w->EditSalesperson, Qt::LeftButton);
  EXPECT_EQ(w->EditSalesperson->text(), "张三");
  EXPECT_EQ(ShownCodes(*w), QStringList{"A1"});
  w->EditSalesperson->clear();

  // The client box offers the client chooser (button or double-click).
  chosenName = "杭州娃哈哈";
  w->EditClientName->Button()->click();
  EXPECT_EQ(w->EditClientName->text(), "杭州娃哈哈");
  EXPECT_EQ(ShownCodes(*w), QStringList{"A1"});
  chosenName.clear();  // cancelled: nothing changes
  QTest::mouseDClick(w->EditClientName, Qt::LeftButton);
  EXPECT_EQ(w->EditClientName->text(), "杭州娃哈哈");
  w->EditClientName->clear();

  // A choice in a list, Enter in a suggestion box.
  w->cmbState->setCurrentIndex(3);  // 发布中
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
  // has to emit it.
  Q_EMIT w->cmbState->activated(3);
  EXPECT_TRUE(ShownCodes(*w).isEmpty());
  // Back to the first state, which lets all boards through; otherwise the route filter would be
  // narrowed to an empty list.
  w->cmbState->setCurrentIndex(0);
  w->cmbRoute->setEditText("2号");
  Q_EMIT w->cmbRoute->lineEdit()->returnPressed();
  EXPECT_EQ(ShownCodes(*w), QStringList{"B1"});
}

TEST_F(BillboardStatusWindowTest, ReadErrorShowsTheTextAndKeepsTheList) {
  Board("A");
  auto w = Open();
  ShowAll(*w);
  ASSERT_EQ(w->Grid()->RowCount(), 1);
  // Takes the messages from here on, so the one entry expected in its log is the read error.
  ScriptedPrompter prompter;
  // Dropped after a good load, so the window has a row that it must keep.
  f.DropTable("TXZDetail");
  w->ReadyClassData();
  ASSERT_EQ(prompter.Log().size(), 1);
  EXPECT_TRUE(prompter.LastText().startsWith("\n"));
  // The text begins with a line break, so more than one character means that a message follows it.
  EXPECT_GT(prompter.LastText().size(), 1);
  EXPECT_EQ(w->Grid()->RowCount(), 1);
}

// Walks through the three situations a command can meet: a row with a client, a row without one
// and an empty list.
TEST_F(BillboardStatusWindowTest, CommandsOnTheCurrentRow) {
  const int buyer = Client("甲公司");
  const int a = Board("A");
  Book(a, Day(-1), Day(10), 1, buyer);
  Board("B");
  auto w = Open();
  ShowAll(*w);
  DataGrid* g = w->Grid();

  // The windows of these commands come later.
  for (QPushButton* cmd : {w->cmdContract, w->cmdCart, w->cmdMap, w->cmdShow})
    EXPECT_FALSE(cmd->isEnabled()) << cmd->text().toStdString();

  g->SetCurrentRow(RowOf(*w, "A"));
  w->cmdDetail->click();
  EXPECT_EQ(editedBoard, a);
  const QString schedule = QStringLiteral("ShowScheduleChart(%1)").arg(a);
  w->cmdSchedule->click();
  EXPECT_EQ(Calls("ShowScheduleChart"), QStringList{schedule});
  // Activating a row does the same as the schedule button, so the log then holds two equal
  // entries.
  Q_EMIT g->RowActivated(g->CurrentRow());  // a double-click
  EXPECT_EQ(Calls("ShowScheduleChart"), QStringList({schedule, schedule}));
  // Logged as ShowRepairs(A); checked at the end together with the second click.
  w->cmdRepair->click();
  ASSERT_TRUE(w->cmdClient->isEnabled());
  w->cmdClient->click();
  EXPECT_EQ(editedClient, buyer);

  editedClient = 0;
  g->SetCurrentRow(RowOf(*w, "B"));  // never booked: no client
  EXPECT_FALSE(w->cmdClient->isEnabled());
  // Called directly, past the disabled button: the method itself must also cope with a row that
  // has no client.
  w->ShowClient();
  EXPECT_EQ(editedClient, 0);

  // Without a row the commands do nothing.
  w->EditCode->setText("none such");
  // Loading reads the boxes as they stand, so no Enter is needed to apply the code.
  ASSERT_TRUE(w->ReadyClassData());
  ASSERT_EQ(g->RowCount(), 0);
  EXPECT_FALSE(w->cmdDetail->isEnabled());
  EXPECT_FALSE(w->cmdSchedule->isEnabled());
  editedBoard = 0;
  w->ShowDetail();
  w->ShowSchedule();
  EXPECT_EQ(editedBoard, 0);
  // Still the two calls made for A; the call on the empty list added none.
  EXPECT_EQ(Calls("ShowScheduleChart").size(), 2);
  // The repair list of an empty list is unfiltered.
  w->cmdRepair->click();
  EXPECT_EQ(Calls("ShowRepairs"), QStringList({"ShowRepairs(A)", "ShowRepairs()"}));
}

TEST_F(BillboardStatusWindowTest, ContractCartAndMapOnceTheProgramOffersThem) {
  const int a = Board("A");
  Board("B");
  // Done before the window opens. An empty optional means no limit on the destinations, unlike an
  // empty set, which would offer none.
  nav.offered.reset();  // every destination
  auto w = Open();
  ShowAll(*w);
  DataGrid* g = w->Grid();
  g->SetCurrentRow(RowOf(*w, "A"));
  for (QPushButton* cmd : {w->cmdContract, w->cmdCart, w->cmdMap, w->cmdShow})
    EXPECT_TRUE(cmd->isEnabled()) << cmd->text().toStdString();
  // Drops what was logged so far, so the three clicks can be compared with the whole log.
  nav.calls.clear();
  w->cmdContract->click();
  w->cmdCart->click();  // the current row when none is highlighted
  // With both rows highlighted the map gets 2 boards, while the cart before it got 1.
  g->selectAll();
  w->cmdMap->click();
  EXPECT_EQ(nav.calls, QStringList({QStringLiteral("ShowLatestContract(%1)").arg(a), "AddToCart(1)",
                                    "LocateOnMap(2)"}));

  w->EditCode->setText("none such");
  ASSERT_TRUE(w->ReadyClassData());
  // Being offered is not enough: these commands also need a row to work on.
  for (QPushButton* cmd : {w->cmdContract, w->cmdCart, w->cmdMap})
    EXPECT_FALSE(cmd->isEnabled()) << cmd->text().toStdString();
}

TEST_F(BillboardStatusWindowTest, LayoutFileKeepsOrderAndWidths) {
  Board("A");
  const QString path = QDir(f.Path()).filePath("DB/GGPStu.Txt");
  {
    auto w = Open();
    DataGrid* g = w->Grid();
    g->SetColumnWidth(Col(*w, "Address"), 222);
    // Moves Address to shown position 3, counted from 0, while its column index stays the same.
    g->MoveColumn(Col(*w, "Address"), 3);
    w->close();
  }
  ASSERT_TRUE(QFile::exists(path));
  auto w = Open();
  DataGrid* g = w->Grid();
  EXPECT_EQ(g->ColumnWidth(Col(*w, "Address")), 222);
  // DisplayOrder lists column indexes in shown order, so the place of Address in it is its
  // position on screen.
  EXPECT_EQ(g->DisplayOrder().indexOf(Col(*w, "Address")), 3);
}

}  // namespace

/*
 * Checks the client list from its search query up to the commands of its window: deleting,
 * choosing, exporting and importing. The filter tests run the query in a bare grid, while the
 * others work through the window, whose query panel turns the search fields into a filter. The
 * commands act on the grid's current row, so a test places that row first. Questions are answered
 * by replies queued before the command that asks, and the outcome is read from the grid or
 * straight from the tables.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "common/AppState.h"
#include "common/grid/GridExport.h"
#include "datastore/Passwords.h"
#include "masterdata/ClientStore.h"
#include "masterdata/ClientsWindow.h"
#include "masterdata/MasterDataTestUtil.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

using namespace masterdata_test;

namespace {

// Formal clients with names, codes and contacts that a search must tell
// apart, including texts with quotes, %, _ and backslashes; a prospective
// client and an internal row that the list never shows.
class ClientsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    beijing = Client("北京华联商厦", "BJHLSS", "张三", 0, 0);
    agency = Client("杭州星河传媒", "HZXHCM", "北京代表处", 1, 1);
    // 北京 stands in the code here, in the contact of the agency above and in the name of the first
    // client, so one search word proves that all three columns are looked at.
    codeOnly = Client("上海东方", "北京SH", "李四", 2, 0);
    quote = Client("O'Brien广告", "OBR", "王五", 0, 0);
    // Paired with the next row: if % acted as a wildcard, a search for "50%" would find 利润500公司 as
    // well.
    percent = Client("利润50%公司", "LR50", "赵六", 0, 0);
    fifty = Client("利润500公司", "LR500", "钱七", 0, 0);
    // Paired with the next row: if _ stood for any character, "a_b" would find aXb工作室 too.
    underscore = Client("a_b工作室", "AB", "孙八", 0, 0);
    axb = Client("aXb工作室", "AXB", "周九", 0, 0);
    backslash = Client("C:\\路径", "CLJ", "吴十", 0, 0);
    // This row and the next have 北京 in their names, so they would turn up in the first search if
    // the list stopped checking ClientType or UserType.
    Client("北京潜在客户", "BJQZ", "某人", 0, 0, /*clientType=*/0);
    Client("北京内部单位", "BJNB", "某人", 0, 0, 1, /*userType=*/1);
  }

  // Returns the ID of the new row. The defaults, ClientType 1 and UserType 0, are the values that
  // the list shows.
  int Client(const char* name, const char* code, const char* link, int area, int useFor,
             int clientType = 1, int userType = 0) {
    return static_cast<int>(
        f.Insert("insert into TBuy (Name, Code, LinkName, AreaClass, ClientUseFor, ClientType, "
                 "UserType) values (?,?,?,?,?,?,?)",
                 {name, code, link, area, useFor, clientType, userType}));
  }

  QStringList Names(const ClientFilter& filter) {
    DataGrid grid;
    QString error;
    EXPECT_TRUE(grid.Open(ClientStore::ListQuery(filter), &error)) << error.toStdString();
    return Column(&grid, "Name");
  }

  TempAppFolder f;
  ScriptedPrompter p;
  int beijing = 0, agency = 0, codeOnly = 0, quote = 0, percent = 0, fifty = 0, underscore = 0,
      axb = 0, backslash = 0;
};

}  // namespace

TEST_F(ClientsWindowTest, FiltersMatchTypedTextLiterally) {
  // Expected names follow the codes, with Latin letters before Chinese ones: for 北京 that is
  // BJHLSS, HZXHCM, 北京SH. Text made of blanks sets no filter and gives the nine visible clients.
  // The text with "or 1=1" would list them too if it were read as SQL, but as plain text it
  // matches nothing.
  const struct {
    const char* typed;
    QStringList names;  // ordered by short code
  } cases[] = {
      {"北京", {"北京华联商厦", "杭州星河传媒", "上海东方"}},  // name, contact, code
      {"bjhl", {"北京华联商厦"}},                              // any case
      {"'", {"O'Brien广告"}},
      {"50%", {"利润50%公司"}},
      {"%", {"利润50%公司"}},
      {"_", {"a_b工作室"}},
      {"a_b", {"a_b工作室"}},
      {"\\", {"C:\\路径"}},
      {"' or 1=1 --", {}},
      {"  ",
       {"a_b工作室", "aXb工作室", "北京华联商厦", "C:\\路径", "杭州星河传媒", "利润50%公司",
        "利润500公司", "O'Brien广告", "上海东方"}},
  };
  for (const auto& c : cases) {
    ClientFilter filter;
    filter.name = QString::fromUtf8(c.typed);
    EXPECT_EQ(Names(filter), c.names) << c.typed;
  }
}

TEST_F(ClientsWindowTest, AreaAndTypeFilters) {
  // The conditions must hold together: the one client with use 1 lies in area 1, so area 0 with
  // use 1 is empty.
  const struct {
    int area, useFor;
    QStringList names;
  } cases[] = {
      {1, ClientFilter::kAllUseFors, {"杭州星河传媒"}},
      {2, ClientFilter::kAllUseFors, {"上海东方"}},
      {ClientFilter::kAllAreas, 1, {"杭州星河传媒"}},
      {0, 1, {}},
  };
  for (const auto& c : cases) {
    ClientFilter filter;
    filter.areaClass = c.area;
    filter.useFor = c.useFor;
    EXPECT_EQ(Names(filter), c.names) << c.area << "/" << c.useFor;
  }
  // 北京 alone finds three clients, in areas 0, 1 and 2; area 0 leaves one of them.
  ClientFilter both;
  both.name = QStringLiteral("北京");
  both.areaClass = 0;
  EXPECT_EQ(Names(both), QStringList{"北京华联商厦"});
}

TEST_F(ClientsWindowTest, ClientOnAContractStaysOthersGoWithTheirContactsKept) {
  // A contract counts as use of a client, while a contact of its own does not.
  f.Exec("insert into TContract (BillID, ClientID) values ('C1', ?)", {beijing});
  f.Exec("insert into TBuyLinker (MainID, Name) values (?, '联系人甲')", {agency});
  EXPECT_EQ(ClientStore(f.Dm()).CheckDelete(beijing).use, References::Use::Used);
  EXPECT_EQ(ClientStore(f.Dm()).CheckDelete(agency).use, References::Use::Unused);

  ClientsWindow w;
  ASSERT_TRUE(w.ReadyData());
  ASSERT_TRUE(w.Grid()->LocateId(beijing));
  w.DeleteClient();
  EXPECT_EQ(p.LastText(), "选定顾客资料已经在交易信息中使用，不能删除！");
  EXPECT_EQ(f.Value("select count(*) from TBuy where ID=?", {beijing}), "1");

  ASSERT_TRUE(w.Grid()->LocateId(agency));
  // Queued ahead of the call because the question is answered while DeleteClient runs. The refused
  // client above needed no reply, as it is turned down before any question.
  p.Reply(false);
  w.DeleteClient();
  EXPECT_EQ(p.LastText(), "您确认删除选定信息[杭州星河传媒]吗？");
  EXPECT_EQ(f.Value("select count(*) from TBuy where ID=?", {agency}), "1");

  p.Reply(true);
  w.DeleteClient();
  EXPECT_EQ(f.Value("select count(*) from TBuy where ID=?", {agency}), "0");
  // Deleting removes the row in TBuy alone; the contact stays under the old MainID.
  EXPECT_EQ(f.Value("select count(*) from TBuyLinker where MainID=?", {agency}), "1");
  EXPECT_FALSE(w.Grid()->LocateId(agency));
}

TEST_F(ClientsWindowTest, WindowRunsTheFiltersTheUserSet) {
  ClientsWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "客户信息管理");
  // SetUp stores eleven clients, and the prospective one and the internal one are left out.
  EXPECT_EQ(w.Grid()->RowCount(), 9);
  // The window is not shown here, so isVisible would be false for any button; isVisibleTo tells
  // whether the button would appear along with the window.
  EXPECT_FALSE(w.cmdSelect->isVisibleTo(&w));
  EXPECT_EQ(w.Grid()->Text(w.Grid()->RowCount() - 1, 0), "一般顾客");
  ASSERT_TRUE(w.Grid()->LocateId(agency));
  // The list has its own wording for area 1, different from the entry in the editor's combo box.
  EXPECT_EQ(w.Grid()->Text(w.Grid()->CurrentRow(), w.Grid()->ColumnIndex("AreaClass")),
            "国内其他地区");

  Type(w.EditName, QStringLiteral("50%"));
  w.Panel()->cmdQuery->click();
  EXPECT_EQ(Column(w.Grid(), "Name"), QStringList{"利润50%公司"});
  // The typed 50% still applies. The one client it finds has use 0, so asking for use 1 as well
  // leaves nothing.
  w.cmbClientUseFor->setCurrentIndex(1);
  w.Panel()->RunQuery();
  EXPECT_EQ(w.Grid()->RowCount(), 0);
}

TEST_F(ClientsWindowTest, ChoosingModesHandBackTheChosenClient) {
  for (const bool withManagement : {false, true}) {
    // Capturing by reference works because SelectClient, which runs the callback, returns before
    // these variables go out of scope.
    OnNextModal<ClientsWindow>([&](ClientsWindow* w) {
      EXPECT_EQ(w->windowTitle(), withManagement ? "客户信息管理" : "选择顾客信息");
      EXPECT_TRUE(w->cmdSelect->isVisible());
      EXPECT_EQ(w->cmdAdd->isVisible(), withManagement);
      EXPECT_EQ(w->cmdEdit->isVisible(), withManagement);
      EXPECT_EQ(w->cmdDelete->isVisible(), withManagement);
      EXPECT_TRUE(w->Grid()->LocateId(quote));
      // Sends the grid's signal directly, which spares the test from working out mouse positions.
      Q_EMIT w->Grid()->RowActivated(w->Grid()->CurrentRow());  // double click
    });
    int id = 0;
    QString name;
    EXPECT_TRUE(SelectClient(nullptr, withManagement, &id, &name));
    EXPECT_EQ(id, quote);
    EXPECT_EQ(name, "O'Brien广告");
  }

  OnNextModal<ClientsWindow>([](ClientsWindow* w) { w->Panel()->cmdExit->click(); });
  // A recognisable start value shows that leaving without a choice does not write to the caller's
  // variable.
  int id = 42;
  EXPECT_FALSE(SelectClient(nullptr, false, &id, nullptr));
  EXPECT_EQ(id, 42);
}

TEST_F(ClientsWindowTest, ExportAsksForTheManagementPassword) {
  QStringList opened;
  // Takes the place of the step that opens the exported file, so the test just collects the paths.
  SetGridExportOpener([&](const QString& path) { opened << path; });
  // The setting holds a hash, whereas the replies below give the password as typed.
  App().para.loginPassword = Passwords::Hash(QStringLiteral("pw"));
  ClientsWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.Panel()->cmdExcel->text(), "输出Excel");
  EXPECT_FALSE(w.Panel()->cmdPrint->isVisibleTo(&w));

  p.Reply(QStringLiteral("wrong"));
  w.Panel()->cmdExcel->click();
  EXPECT_TRUE(p.Showed("密码错误！"));
  p.Reply(QStringLiteral("wrong"));
  w.Panel()->actExcel->trigger();  // the grid's menu asks too
  EXPECT_TRUE(opened.isEmpty());

  // Empties the log so that its first entry is the question asked by the next export.
  p.Clear();
  p.Reply(QStringLiteral("pw"));
  w.Panel()->cmdExcel->click();
  EXPECT_EQ(p.Log().first().text, "请输入登陆/管理密码：");
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(QFile::exists(opened.first()));

  // Both settings outlive the test, and the opener refers to a local list, so they must be put
  // back before the test ends.
  App().para.loginPassword.clear();
  SetGridExportOpener({});
}

TEST_F(ClientsWindowTest, ImportButtonWaitsForTheImportWindow) {
  ScriptedNavigator nav;
  {
    // An empty set offers no window at all, which differs from the reset below, after which the
    // import is on offer. A window is created for each state.
    nav.offered = QSet<Navigator::Destination>{};
    ClientsWindow w;
    EXPECT_FALSE(w.cmdImport->isEnabled());
  }
  nav.offered.reset();
  int runs = 0;
  // Plays the part of the import window: it adds a row and returns true to report that clients
  // came in.
  nav.importClients = [&] {
    ++runs;
    f.Exec("insert into TBuy (Name, Code, ClientType, UserType) values ('导入客户', 'DRKH', 1, 0)");
    return true;
  };
  ClientsWindow w;
  ASSERT_TRUE(w.ReadyData());
  w.cmbAreaClass->setCurrentIndex(0);  // 本市: the filter stays for the requery
  w.Panel()->RunQuery();
  ASSERT_TRUE(w.cmdImport->isEnabled());
  w.cmdImport->click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(w.cmbAreaClass->currentIndex(), 0);
  // No query was started by hand after the import, so the window ran it again itself. The new row
  // names no AreaClass and has to count as area 0 to pass the filter.
  EXPECT_TRUE(Column(w.Grid(), "Name").contains("导入客户"));
  EXPECT_EQ(nav.calls, QStringList{"ImportClients"});
}

TEST_F(ClientsWindowTest, EditWithoutARowSaysSo) {
  ClientsWindow w;
  ASSERT_TRUE(w.ReadyData());
  // A search without a match leaves the grid empty, and both commands must then stop at a message
  // instead of using a row.
  Type(w.EditName, QStringLiteral("没有这个客户"));
  w.Panel()->RunQuery();
  w.EditClient();
  EXPECT_EQ(p.LastText(), "没有资料可查看/修改！");
  w.DeleteClient();
  EXPECT_EQ(p.LastText(), "没有可删除的信息！");
}

/*
 * Drives the province, city and district chooser against an area database in a temporary
 * application folder, with scripted answers in place of message boxes. Some tests go through the
 * modal ChooseArea and look at the returned path; others build the dialog themselves, call
 * ReadyData first and then work on its three grids, where each list depends on the row chosen in
 * the one before.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>

#include "datastore/AppFolder.h"
#include "masterdata/AreaChooser.h"
#include "masterdata/MasterDataTestUtil.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

using namespace masterdata_test;

namespace {

class AreaChooserTest : public ::testing::Test {
 protected:
  // Opens the chooser on a district and leaves with one of its buttons.
  QString ChooseWith(QPushButton* AreaChooser::*button, const char* province, const char* city,
                     const char* district) {
    // The handler is registered before ChooseArea, which does not return until the dialog is
    // closed. The rows must be located from province to district, because each choice refills the
    // next list.
    OnNextModal<AreaChooser>([=](AreaChooser* w) {
      EXPECT_EQ(w->windowTitle(), "全国区县选择");
      EXPECT_TRUE(w->gridProvince->Locate("province", QString::fromUtf8(province)));
      EXPECT_TRUE(w->gridCity->Locate("city", QString::fromUtf8(city)));
      EXPECT_TRUE(w->gridArea->Locate("area", QString::fromUtf8(district)));
      (w->*button)->click();
    });
    return ChooseArea(nullptr);
  }

  TempAppFolder f;
  ScriptedPrompter p;
};

}  // namespace

TEST_F(AreaChooserTest, ReturnsProvinceCityOrDistrict) {
  const struct {
    QPushButton* AreaChooser::*button;
    const char* result;
  } cases[] = {
      {&AreaChooser::cmdProvince, "浙江省"},
      {&AreaChooser::cmdCity, "浙江省\\杭州市"},
      {&AreaChooser::cmdArea, "浙江省\\杭州市\\西湖区"},
      {&AreaChooser::cmdCancel, ""},
  };
  // The button decides where the path is cut, even though a district is selected each time. Cancel
  // gives an empty string despite the selection.
  for (const auto& c : cases)
    EXPECT_EQ(ChooseWith(c.button, "浙江省", "杭州市", "西湖区"), QString::fromUtf8(c.result));
}

TEST_F(AreaChooserTest, ListsFollowTheCurrentRow) {
  AreaChooser w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.gridProvince->RowCount(), 31);
  ASSERT_TRUE(w.gridProvince->Locate("province", QStringLiteral("浙江省")));
  EXPECT_EQ(w.gridCity->RowCount(), 11);
  ASSERT_TRUE(w.gridCity->Locate("city", QStringLiteral("杭州市")));
  EXPECT_TRUE(Column(w.gridArea, "area").contains("西湖区"));
  EXPECT_FALSE(Column(w.gridArea, "area").contains("东西湖区"));  // Wuhan's
  // In pinyin order: 安徽省 before 北京市 before 浙江省.
  const QStringList provinces = Column(w.gridProvince, "province");
  EXPECT_EQ(provinces.first(), "安徽省");
  EXPECT_LT(provinces.indexOf("北京市"), provinces.indexOf("浙江省"));

  // Enter or a double click on a district chooses it.
  ASSERT_TRUE(w.gridArea->Locate("area", QStringLiteral("西湖区")));
  // Emitting the signal stands in for the key or the double click, so no window has to be shown.
  Q_EMIT w.gridArea->RowActivated(w.gridArea->CurrentRow());
  EXPECT_FALSE(w.IsCancel);
  EXPECT_EQ(w.SelText, "浙江省\\杭州市\\西湖区");
}

TEST_F(AreaChooserTest, MissingAreaFileGivesNothing) {
  ASSERT_TRUE(QFile::remove(AppFolder::AreaDatabasePath(f.Path())));
  EXPECT_EQ(ChooseArea(nullptr), "");
  EXPECT_EQ(p.Texts(), QStringList{"请确认您的程序是否安装正确，或者没有安装MDAC数据访问组件！"});
  // The failed opening must not leave a new, empty database behind.
  EXPECT_FALSE(QFile::exists(AppFolder::AreaDatabasePath(f.Path())));
}

// Application folders whose path holds characters a URI gives a meaning
// open their area file like any other.
TEST_F(AreaChooserTest, AreaFileOpensUnderAnyFolderName) {
  // In a URI, # starts a fragment, ? starts a query and %20 stands for a space. "a b" comes after
  // "a%20b" on purpose: a path wrongly decoded to "a b" finds no such folder yet and fails.
  for (const char* name : {"a#b", "a?b", "a%20b", "a b"}) {
    const QString dir = f.Path() + QStringLiteral("/") + QString::fromLatin1(name);
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/DB")));
    ASSERT_TRUE(
        QFile::copy(AppFolder::AreaDatabasePath(f.Path()), AppFolder::AreaDatabasePath(dir)));
    AreaStore file;
    ASSERT_TRUE(file.Open(dir)) << name;
    QSqlQuery q(file.Db());
    // Counting the rows shows that the copied file was opened, not an empty one created under a
    // shortened name.
    EXPECT_TRUE(q.exec("select count(*) from TCustprovince") && q.next() && q.value(0).toInt() > 30)
        << name;
  }
}

TEST_F(AreaChooserTest, UnreadableProvinceListGivesNothing) {
  {
    AreaStore file;
    ASSERT_TRUE(file.Open(f.Path()));
    // The file still opens but its first list cannot be read, which gives a different message from
    // a missing file. The block ends the store before the chooser opens the same file.
    QSqlQuery(file.Db()).exec("drop table TCustprovince");
  }
  EXPECT_EQ(ChooseArea(nullptr), "");
  EXPECT_EQ(p.LastText(), "读取数据发生错误！");
}

TEST_F(AreaChooserTest, HiddenCityMaintenance) {
  AreaChooser w;
  ASSERT_TRUE(w.ReadyData());
  // isVisibleTo tells whether the panel would show along with its window, so the test needs no
  // show(). The maintenance methods work while the panel is hidden.
  EXPECT_FALSE(w.pnlCityEdit->isVisibleTo(&w));
  ASSERT_TRUE(w.gridProvince->Locate("province", QStringLiteral("浙江省")));
  // Each reply is queued before the call that asks for it: text for a name, true for a
  // confirmation.
  p.Reply(QStringLiteral("新区"));
  w.AddCity();
  EXPECT_EQ(p.LastText(), "请输入新的地区名称：");
  ASSERT_EQ(w.gridCity->CurrentValue("city").toString(), "新区");
  EXPECT_EQ(w.gridCity->CurrentValue("cityID").toString(), "000111");
  EXPECT_EQ(w.gridCity->CurrentId(), 343);  // greatest id + 1
  p.Reply(QStringLiteral("新区二"));
  w.EditCity();
  EXPECT_EQ(w.gridCity->CurrentValue("city").toString(), "新区二");
  p.Reply(true);
  w.DeleteCity();
  EXPECT_EQ(p.LastText(), "您确认删除选定地区信息吗？");
  EXPECT_FALSE(Column(w.gridCity, "city").contains("新区二"));
}

TEST_F(AreaChooserTest, Picture) {
  AreaChooser w;
  ASSERT_TRUE(w.ReadyData());
  w.gridProvince->Locate("province", QStringLiteral("浙江省"));
  w.gridCity->Locate("city", QStringLiteral("杭州市"));
  w.gridArea->Locate("area", QStringLiteral("西湖区"));
  w.show();
  // Only the saving is checked; the look of the dialog is left to whoever opens the picture.
  EXPECT_TRUE(w.grab().save(GrabPath("area-select")));
}

// Column layout files: written in GBK, restored only when they match the grid.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "common/grid/DataGrid.h"
#include "common/grid/GridLayout.h"
#include "support/QtPrint.h"

namespace {

// Each test starts from the same five columns and an empty temporary folder. Layouts are compared
// as "caption:width" strings, which show order and width together.
class GridLayoutTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  DataGrid grid;
  // Uses dir in its initializer, so it must stay declared after it.
  QString path = dir.filePath("frmContract.Txt");

  // Also called in the middle of a test to return to the designed layout; SetColumns replaces the
  // columns, so repeating it is harmless.
  void SetUp() override {
    grid.SetColumns({GridColumn("ID", "编号", 40).Hidden(), GridColumn("BillID", "业务号", 100),
                     GridColumn("ClientName", "客户名称", 150),
                     GridColumn("PubStart", "发布日期|开始", 80),
                     GridColumn("Total", "营业额", 70)});
  }
  void WriteGbk(const QString& text) {
    // Opened without the Text flag, so line breaks reach the file exactly as the case spells them.
    // WriteOnly also empties the file, so nothing of the previous case remains.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder gbk("GBK");
    f.write(gbk.encode(text));
  }
  // "caption:width" in display order, as the grid stands.
  QStringList State() const {
    QStringList out;
    // The order includes hidden columns, which is why 编号 appears in the expected states.
    for (int c : grid.DisplayOrder())
      out << grid.Column(c).caption + ":" + QString::number(grid.ColumnWidth(c));
    return out;
  }
};

// What State() gives right after SetUp, and so the expected result whenever a file is ignored.
const QStringList kDesigned{"编号:40", "业务号:100", "客户名称:150", "发布日期|开始:80",
                            "营业额:70"};

TEST_F(GridLayoutTest, RoundTripInGbkWithCrLf) {
  grid.MoveColumn(grid.ColumnIndex("Total"), 1);
  grid.SetColumnWidth(grid.ColumnIndex("ClientName"), 210);
  SaveGridLayout(&grid, path);

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Read as raw bytes, so the CR LF pairs survive. After the caption the expected start goes on
  // with 3a 34 30 0d 0a, which is ":40" and the line break.
  const QByteArray bytes = f.readAll();
  // 编号 in GBK is B1E0 BAC5.
  EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("b1e0bac53a34300d0a")))
      << bytes.toHex().constData();
  // One per column, so the last line ends with a break too.
  EXPECT_EQ(bytes.count("\r\n"), 5);

  // A second grid still in the designed layout, so that any change in it can only come from the
  // file.
  DataGrid fresh;
  fresh.SetColumns({GridColumn("ID", "编号", 40).Hidden(), GridColumn("BillID", "业务号", 100),
                    GridColumn("ClientName", "客户名称", 150),
                    GridColumn("PubStart", "发布日期|开始", 80),
                    GridColumn("Total", "营业额", 70)});
  LoadGridLayout(&fresh, path);
  QStringList restored;
  for (int c : fresh.DisplayOrder())
    restored << fresh.Column(c).caption + ":" + QString::number(fresh.ColumnWidth(c));
  EXPECT_EQ(restored, QStringList({"编号:40", "营业额:70", "业务号:100", "客户名称:210",
                                   "发布日期|开始:80"}));
  EXPECT_TRUE(fresh.isColumnHidden(fresh.ColumnIndex("ID")));  // visibility is not the file's
}

// expected is the full state after loading, left to right, including columns the file does not
// name.
struct LoadCase {
  const char* what;
  const char* file;
  QStringList expected;
};

// The number of lines must equal the number of columns, or nothing is applied. Each line's
// position is then the place of its column, and columns not placed fill the gaps in their old
// order. With 合同号 on the second line and no colon on the fourth, 业务号 and 发布日期|开始 take those
// places. A repeated caption counts once: 营业额 keeps 90, not 91, and the second line's place goes
// to 发布日期|开始.
TEST_F(GridLayoutTest, FilesThatDoNotMatchAreIgnoredOrAppliedAsFarAsTheyGo) {
  const LoadCase cases[] = {
      {"one line more: ignored entirely",
       "营业额:90\r\n编号:40\r\n业务号:100\r\n客户名称:150\r\n发布日期|开始:80\r\n备注:60\r\n",
       kDesigned},
      {"one line less: ignored entirely", "营业额:90\r\n编号:40\r\n业务号:100\r\n客户名称:150\r\n",
       kDesigned},
      {"empty file", "", kDesigned},
      {"reordered, last line without a line break",
       "营业额:90\n编号:41\n业务号:101\n客户名称:151\n发布日期|开始:81",
       {"营业额:90", "编号:41", "业务号:101", "客户名称:151", "发布日期|开始:81"}},
      {"unknown caption and a line without colon leave their places to the others",
       "营业额:90\r\n合同号:55\r\n客户名称:120\r\nno colon\r\n编号:30\r\n",
       {"营业额:90", "业务号:100", "客户名称:120", "发布日期|开始:80", "编号:30"}},
      {"a bad width stops there; the lines before stay applied",
       "营业额:90\r\n客户名称:abc\r\n编号:30\r\n业务号:100\r\n发布日期|开始:80\r\n",
       {"营业额:90", "编号:40", "业务号:100", "客户名称:150", "发布日期|开始:80"}},
      {"a caption twice does not show one column twice",
       "营业额:90\r\n营业额:91\r\n编号:30\r\n业务号:100\r\n客户名称:150\r\n",
       {"营业额:90", "发布日期|开始:80", "编号:30", "业务号:100", "客户名称:150"}},
  };
  for (const auto& c : cases) {
    SetUp();  // the designed layout again
    WriteGbk(QString::fromUtf8(c.file));
    LoadGridLayout(&grid, path);
    EXPECT_EQ(State(), c.expected) << c.what;
  }
}

TEST_F(GridLayoutTest, MissingFileAndTooManyColumnsChangeNothing) {
  LoadGridLayout(&grid, dir.filePath("none.Txt"));
  EXPECT_EQ(State(), kDesigned);

  QList<GridColumn> many;
  QString file;
  // One column above the limit. The file has just as many lines, so the limit alone can be why it
  // is ignored.
  for (int i = 0; i < kMaxLayoutColumns + 1; ++i) {
    many << GridColumn(QStringLiteral("F%1").arg(i), QStringLiteral("列%1").arg(i), 50);
    // Captions run backwards and the width is 77 instead of 50, so an applied layout would show in
    // both order and width.
    file += QStringLiteral("列%1:77\r\n").arg(kMaxLayoutColumns - i);
  }
  grid.SetColumns(many);
  WriteGbk(file);
  LoadGridLayout(&grid, path);
  EXPECT_EQ(grid.ColumnWidth(0), 50);
  EXPECT_EQ(grid.DisplayOrder().first(), 0);

  many.removeLast();  // 61 columns are restored
  grid.SetColumns(many);
  // Drops the first line, which names the column just removed, so that the counts match again.
  file = file.section("\r\n", 1);
  WriteGbk(file);
  LoadGridLayout(&grid, path);
  EXPECT_EQ(grid.DisplayOrder().first(), kMaxLayoutColumns - 1);
  EXPECT_EQ(grid.ColumnWidth(0), 77);
}

// Two columns share the caption 营业额. The added one has the higher index but is moved to the front,
// so finding it proves that display order decides. The whole caption must match, band included: 开始
// alone gives -1.
TEST_F(GridLayoutTest, FindColumnByCaptionTakesTheFirstInDisplayOrder) {
  grid.AddColumn(GridColumn("Total2", "营业额", 60));
  grid.MoveColumn(grid.ColumnIndex("Total2"), 0);
  EXPECT_EQ(FindColumnByCaption(&grid, "营业额"), grid.ColumnIndex("Total2"));
  EXPECT_EQ(FindColumnByCaption(&grid, "发布日期|开始"), grid.ColumnIndex("PubStart"));
  EXPECT_EQ(FindColumnByCaption(&grid, "开始"), -1);
}

}  // namespace

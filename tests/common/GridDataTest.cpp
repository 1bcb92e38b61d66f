// How grid values are shown and how banded titles group, without widgets.
#include <gtest/gtest.h>

#include "common/grid/DataGridData.h"
#include "common/grid/DataGridHeader.h"
#include "datastore/Dates.h"
#include "support/QtPrint.h"

namespace {

// One case: FormatFloat(value, format) must give exactly shown. Both texts are UTF-8 bytes, so the
// loop converts them with fromUtf8 before comparing.
struct FormatCase {
  double value;
  const char* format;
  const char* shown;
};

// Halves round away from zero: 2.5 with "0" gives 3 and 0.25 with "0.0" gives 0.3, where printf
// would round these exact ties to even (2 and 0.2). A "0" place is always filled, while "#" after
// the point drops out when it has no digit to show. Text around the places is kept.
TEST(GridFormat, FormatFloatAsListsUseIt) {
  const FormatCase cases[] = {
      {1234.5, "0.00", "1234.50"},
      {-0.004, "0.00", "0.00"},  // no "-0.00"
      {-12.345, "0.00", "-12.35"},
      {2.5, "0", "3"},
      {0.25, "0.0", "0.3"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {12, "0条", "12条"},
      {0, "0块", "0块"},
      {3, "合计分0次", "合计分3次"},
      {116.4074, "0.000000", "116.407400"},
      {1.5, "0.##", "1.5"},
      {2, "0.##", "2"},
      {7, "", "7"},
      {7, "合计", "合计"},  // no digits in the format: the text alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
        << c.value << " with " << c.format;
}

TEST(GridFormat, ColumnTextOfLookupsDatesAndNumbers) {
  // With one list the position is the key: 0 is 天, 1 is 月, 2 is 年.
  const GridColumn unit = GridColumn("Unit", "单位").Lookup({"天", "月", "年"});
  EXPECT_EQ(ColumnText(unit, 1), "月");
  EXPECT_EQ(ColumnText(unit, 1.0), "月");  // REAL 1.0 reads as the key "1"
  EXPECT_EQ(ColumnText(unit, 5), "");      // unknown key: blank
  EXPECT_EQ(ColumnText(unit, QVariant()), "");
  // With two lists the first holds the keys and the second the texts, paired by position. Key 2
  // therefore finds the first text; read as a position it would give 启用.
  const GridColumn state =
      GridColumn("UseStu", "启用状态").Lookup({"2", "0", "1"}, {"暂时停用", "禁用", "启用"});
  EXPECT_EQ(ColumnText(state, 2), "暂时停用");

  // Dates are day numbers whose fraction is the time of day, so adding 0.5 means noon. Date-only
  // formats ignore it, and "hh" shows it as 12.
  const double day = Dates::FromDate(QDate(2025, 3, 7)) + 0.5;
  EXPECT_EQ(ColumnText(GridColumn("d").Format("yyyy-MM-dd"), day), "2025-03-07");
  EXPECT_EQ(ColumnText(GridColumn("d").Format("yy-MM-dd"), day), "25-03-07");
  EXPECT_EQ(ColumnText(GridColumn("d").Format("yyyy-MM-dd hh"), day), "2025-03-07 12");
  EXPECT_EQ(ColumnText(GridColumn("d").Format("yy-MM-dd"), 99.9), "");  // below 100: not set
  EXPECT_EQ(ColumnText(GridColumn("d").Format("yy-MM-dd"), 0), "");

  EXPECT_EQ(ColumnText(GridColumn("p").Format("0.00"), 12.5), "12.50");
  // A number format leaves text that is no number unchanged.
  EXPECT_EQ(ColumnText(GridColumn("p").Format("0.00"), QString("abc")), "abc");
  // The sum is 0.30000000000000004 as a double; without a format such noise must not reach the
  // list.
  EXPECT_EQ(ColumnText(GridColumn("p"), 0.1 + 0.2), "0.3");
  EXPECT_EQ(ColumnText(GridColumn("p"), 3.0), "3");
  // Text is not read as a number, which would lose the leading zeros of a code.
  EXPECT_EQ(ColumnText(GridColumn("code"), QString("0012")), "0012");
}

struct BandCase {
  const char* what;
  QStringList captions;
  int levels;
  QStringList cells;  // "row/span/first-last/text"
};

// Flattens the cells to strings so that a whole layout is compared at once and a mismatch is
// readable. The order of b.cells is kept, so the cases also fix it: row by row, left to right. The
// caption goes in as the last arg, so a "%1" inside it could not be replaced by a later one.
QStringList Cells(const TitleBands& b) {
  QStringList out;
  for (const TitleCell& c : b.cells)
    out << QStringLiteral("%1/%2/%3-%4/%5")
               .arg(c.row)
               .arg(c.rowSpan)
               .arg(c.first)
               .arg(c.last)
               .arg(c.text);
  return out;
}

// Captions are split at "|", and the deepest one sets the number of levels. A shorter caption
// stretches its last part down to the bottom: among three levels, 付款|合计 puts 合计 in row 1 with a
// span of 2. A band joins only adjacent columns, and a column whose caption ends at that level
// stays out of it.
TEST(GridTitles, BandsGroupNeighboursWithTheSameUpperCaption) {
  const BandCase cases[] = {
      {"plain titles", {"业务号", "客户名称"}, 1, {"0/1/0-0/业务号", "0/1/1-1/客户名称"}},
      {"two sub-titles under one band",
       {"业务号", "子位置|数量", "子位置|发布中", "面积"},
       2,
       {"0/2/0-0/业务号", "0/1/1-2/子位置", "0/2/3-3/面积", "1/1/1-1/数量", "1/1/2-2/发布中"}},
      {"same band text apart is two bands",
       {"子位置|数量", "区域", "子位置|发布中"},
       2,
       {"0/1/0-0/子位置", "0/2/1-1/区域", "0/1/2-2/子位置", "1/1/0-0/数量", "1/1/2-2/发布中"}},
      {"three levels",
       {"付款|进度|第一笔", "付款|进度|第二笔", "付款|合计"},
       3,
       {"0/1/0-2/付款", "1/1/0-1/进度", "1/2/2-2/合计", "2/1/0-0/第一笔", "2/1/1-1/第二笔"}},
      {"a band title equal to a plain title next to it",
       {"设计", "设计|受理"},
       2,
       {"0/2/0-0/设计", "0/1/1-1/设计", "1/1/1-1/受理"}},
  };
  for (const auto& c : cases) {
    const TitleBands b = ComputeTitleBands(c.captions);
    EXPECT_EQ(b.levels, c.levels) << c.what;
    EXPECT_EQ(Cells(b), c.cells) << c.what;
  }
}

}  // namespace

namespace {

// Rows kept in a new order must carry all their cells along, across the
// 512-row blocks the cells are stored in.
TEST(GridDatasetKeepRows, KeepsTheNamedRowsInTheirOrder) {
  // keep lists old row numbers in their new order; rows it leaves out are dropped.
  struct Case {
    const char* name;
    int rows;
    std::vector<int> keep;
  } const cases[] = {
      {"reversed", 5, {4, 3, 2, 1, 0}},
      {"filtered and rotated", 6, {5, 0, 3}},
      {"none", 3, {}},
      {"unchanged", 3, {0, 1, 2}},
      {"across blocks", 1300, {1299, 7, 512, 1024, 0, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridDataset ds;
    ds.Reset({"ID", "Text"});
    // Both cells carry the old row number, so a row that was moved only in part shows up.
    for (int r = 0; r < c.rows; ++r) ds.AppendRow({r, QStringLiteral("row %1").arg(r)});
    // In the last case 1300 rows fill blocks 0-511, 512-1023 and 1024-1299. New row 0 comes from
    // old row 1299, yet new row 4 still needs old row 0, so the old cells must not be lost before
    // they are read.
    ds.KeepRows(c.keep);
    // This must stop the test on a mismatch, because the loop below uses the row count to index
    // keep.
    ASSERT_EQ(ds.RowCount(), static_cast<int>(c.keep.size()));
    for (int i = 0; i < ds.RowCount(); ++i) {
      EXPECT_EQ(ds.At(i, 0).toInt(), c.keep[i]);
      EXPECT_EQ(ds.At(i, 1).toString(), QStringLiteral("row %1").arg(c.keep[i]));
    }
    ds.AppendRow({-1, QStringLiteral("added")});  // still appends after the kept rows
    EXPECT_EQ(ds.At(ds.RowCount() - 1, 1).toString(), "added");
  }
}

}  // namespace

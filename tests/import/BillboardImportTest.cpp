/*
 * Runs in-memory sheets and converted workbooks through BillboardImport::Run, then compares the
 * rows left in TGGP with the issues listed in the ImportReport. The fixture pins the clock, so
 * dates filled in by the import can be compared exactly. Row numbers in the issues are spreadsheet
 * rows: the headings are row 1, so rows[0] is reported as row 2.
 */
#include <gtest/gtest.h>

#include "common/text/Pinyin.h"
#include "import/BillboardImport.h"
#include "import/ImportFixture.h"
#include "support/WorkbookFiles.h"

namespace {

using BillboardImport::Mapping;
using Kind = ImportIssue::Kind;

class BillboardImportTest : public ImportFixture {
 protected:
  ImportReport Import(const SheetData& sheet, Mapping mapping = {}) {
    // An empty mapping means "match by heading". A test that wants the code left unmapped must
    // pass a non-empty mapping, or it would be filled in here.
    if (mapping.isEmpty()) {
      mapping = BillboardImport::EmptyMapping();
      BillboardImport::MatchByHeading(&mapping, sheet.headings);
    }
    return BillboardImport::Run(folder.Dm(), sheet, mapping, "00010001");
  }
  // The column name is joined into the SQL because a placeholder binds values, not identifiers.
  // Ask for codes held by one row: TGGP accepts repeated codes, so the answer could come from
  // either.
  QString Column(const QString& code, const QString& column) {
    return folder.Value("select " + column + " from TGGP where GGPCode = ?", {code});
  }
  int Count() { return folder.Value("select count(*) from TGGP").toInt(); }
  static QStringList Issues(const ImportReport& r, Kind kind) {
    QStringList out;
    for (const ImportIssue& i : r.issues)
      if (i.kind == kind) out << QStringLiteral("%1 %2").arg(i.row).arg(i.text);
    return out;
  }
};

}  // namespace

TEST_F(BillboardImportTest, HeadingsMapThemselvesAndTheRulesOfTheImportApply) {
  const SheetData sheet = Sheet({"广告位编码", "详细地址(位置)", "区域", "子位置数", "计价单位",
                                 "有效期始", "有效期止", "纬度", "经度", "刊例价", "其他"},
                                {{"A1", "学院路1号", "海淀区", "2", "月", "2024-01-01",
                                  "2026-12-31", "39.9", "116.3", "12,000", "x"},
                                 {"A2", "建国路", "", "", "周", "", "下月", "0", "116.3", "", ""}});
  const ImportReport r = Import(sheet);
  ASSERT_TRUE(r.committed) << r.failure.toStdString();
  EXPECT_EQ(r.written, 2);
  // The first row as written.
  EXPECT_EQ(Column("A1", "ClassCode"), "00010001");
  EXPECT_EQ(Column("A1", "SonPosCount"), "2");
  // The unit is stored as a number: 月 gives 1 here, 年 gives 2 in the LibreOffice test, and the
  // unaccepted 周 gives -1 below.
  EXPECT_EQ(Column("A1", "Unit"), "1");
  EXPECT_EQ(Column("A1", "Price").toDouble(), 12000);
  EXPECT_EQ(Column("A1", "YXStart").toDouble(), Day(2024, 1, 1));
  EXPECT_EQ(Column("A1", "HasBZ"), "1");
  EXPECT_EQ(Column("A1", "UseStu"), "1");
  EXPECT_EQ(Column("A1", "AddressPY"), PinyinInitialsLevel1("学院路1号"));
  EXPECT_EQ(Column("A1", "AreaClassPY"), PinyinInitialsLevel1("海淀区"));
  // The second under the import's rules, each named.
  EXPECT_EQ(Column("A2", "SonPosCount"), "1") << "a blank count takes the schema's default";
  EXPECT_EQ(Column("A2", "Unit"), "-1");
  EXPECT_EQ(Column("A2", "YXStart").toDouble(), Now());
  EXPECT_EQ(Column("A2", "YXEnd").toDouble(), Now() + 3652);
  EXPECT_EQ(Column("A2", "HasBZ"), "0") << "a zero latitude is no map mark";
  EXPECT_EQ(Issues(r, Kind::Warning),
            (QStringList{"3 计价单位“周”不是天、月、年，已存为-1", "3 有效期始为空，已取导入时间",
                         "3 有效期止“下月”不是日期，已取导入时间加3652天"}));
}

TEST_F(BillboardImportTest, EveryRowThatCannotBeWrittenIsNamedWithItsReason) {
  folder.Exec("insert into TGGP (GGPCode, Address) values ('OLD', 'x')");
  const SheetData sheet = Sheet({"广告位编码", "详细地址(位置)", "子位置数", "宽度", "刊例价"},
                                {{"B1", "a", "1", "3.5", "100"},
                                 {"", "", "", "", ""},
                                 {"B3", "a", "abc", "", ""},
                                 {"B4", QString(51, u'路'), "", "", ""},
                                 {"B5", "a", "2.5", "", ""},
                                 {"B6", "a", "", "三米", ""},
                                 {"B7", "a", "", "", "面议"},
                                 {"", "无编码", "", "", ""},
                                 {"B1", "重复", "", "", ""},
                                 {"OLD", "已有", "", "", ""}});
  const ImportReport r = Import(sheet);
  ASSERT_TRUE(r.committed);
  // Warnings do not stop a write: rows 2, 9, 10 and 11 are stored, although 9 has no code and 10
  // and 11 repeat one. Rows 4 to 8 are refused and row 3 is skipped, so 4 + 5 + 1 = 10 rows are
  // read.
  EXPECT_EQ(r.written, 4);
  EXPECT_EQ(Issues(r, Kind::Refused),
            (QStringList{"4 子位置数“abc”不是数字", "5 详细地址(位置)超过50个字符",
                         "6 子位置数“2.5”不是大于0的整数", "7 宽度“三米”不是数字",
                         "8 刊例价“面议”不是数字"}));
  EXPECT_EQ(Issues(r, Kind::Skipped), QStringList{"3 没有可导入的内容（空行）"});
  EXPECT_EQ(Issues(r, Kind::Warning),
            (QStringList{"9 广告位编码为空", "10 广告位编码“B1”与第2行重复",
                         "11 广告位编码“OLD”已经存在"}));
  EXPECT_EQ(Count(), 5);
  const QString text = r.Text();
  EXPECT_TRUE(text.contains("读取10行，导入4行，拒绝5行，跳过1行，警告3条。"))
      << text.toStdString();
}

TEST_F(BillboardImportTest, OneImportIsOneTransaction) {
  // The refusal fits the last row alone, so C1 and C2 are accepted first and the count of 0 shows
  // that they were rolled back.
  folder.Refuse("refuse", "before insert", "TGGP", "refused by the database", "new.GGPCode = 'C3'");
  const SheetData sheet =
      Sheet({"广告位编码", "详细地址(位置)"}, {{"C1", "a"}, {"C2", "b"}, {"C3", "c"}});
  const ImportReport r = Import(sheet);
  EXPECT_FALSE(r.committed);
  EXPECT_TRUE(r.failure.contains("refused by the database"));
  EXPECT_EQ(Count(), 0) << "the rows before the failing one are not kept";

  // Nothing to do without the code column, nor with no importable row.
  Mapping noCode = BillboardImport::EmptyMapping();
  // Index 6 is the address, as in row 6 of the window's mapping grid. Setting it makes the mapping
  // non-empty, so Import() matches no headings and the code stays unmapped.
  noCode[6] = "详细地址(位置)";
  EXPECT_EQ(Import(sheet, noCode).failure, BillboardImport::kCodeNotMapped);
  EXPECT_FALSE(Import(Sheet({"广告位编码"}, {{""}, {" "}})).committed);
  EXPECT_EQ(Count(), 0);
}

TEST_F(BillboardImportTest, DigitStringsKeepEveryDigit) {
  SheetData sheet = Sheet({"广告位编码", "自定义1", "自定义2", "自定义3"},
                          {{"D1", "110101199003074512", "", ""}});
  // Sheet() makes text or empty cells, so numbers are put in afterwards. A double holds every
  // integer only up to 2^53, about 9.007e15; near 1.1e17 neighbouring values are 16 apart, so 18
  // digits cannot be relied on. 13800138000 is exact and must come out without exponent or
  // decimals.
  sheet.rows[0][2] = SheetCell::OfNumber(13800138000.0);
  sheet.rows[0][3] = SheetCell::OfNumber(110101199003074512.0);
  const ImportReport r = Import(sheet);
  ASSERT_TRUE(r.committed);
  EXPECT_EQ(Column("D1", "SelfDField1"), "110101199003074512");
  EXPECT_EQ(Column("D1", "SelfDField2"), "13800138000");
  // A number that long lost its end in the spreadsheet already: the user hears of it.
  ASSERT_EQ(Issues(r, Kind::Warning).size(), 1);
  EXPECT_TRUE(Issues(r, Kind::Warning).first().startsWith("2 自定义3"));
}

TEST_F(BillboardImportTest, WorkbooksSavedByLibreOffice) {
  // Text cells stay text (column 5 as text); dates are typed as dates.
  const QByteArray csv =
      "广告位编码,类别,详细地址(位置),子位置数,自定义1,自定义2,有效期始,有效期止,计价单位,刊例价\n"
      "E1,灯箱,学院路1号,3,0012,13800138000,2024-05-01,2027-04-30,年,8800.5\n"
      "E2,,建国路,,110101199003074512,,,,周,\n"
      ",,,,,,,,,\n"
      "E4,,人民路,x,,,,,,\n";
  for (const QString format : {"xlsx", "xls"}) {
    SCOPED_TRACE(format.toStdString());
    // The last argument lists column/type pairs for LibreOffice's CSV import: 1 is standard, 2
    // text, 5 a year-month-day date. Text keeps the leading zeros of 0012 in column 5, while
    // standard turns the phone number in column 6 into a numeric cell.
    const QString path =
        WorkbookFiles::FromCsv(csv, "广告位", format, "1/2/2/2/3/1/4/1/5/2/6/1/7/5/8/5/9/2/10/1");
    ASSERT_FALSE(path.isEmpty());
    QString error;
    auto book = OpenWorkbook(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->SheetNames(), QStringList{"广告位"});
    SheetData sheet;
    ASSERT_TRUE(book->ReadSheet(0, &sheet, &error)) << error.toStdString();
    // The blank line must survive reading as a row of its own, otherwise E4 would be reported as
    // row 4 instead of 5.
    ASSERT_EQ(sheet.rows.size(), 4u);
    EXPECT_EQ(sheet.At(0, 6).kind, SheetCell::Kind::Date);

    // Both formats share one folder. A repeated code draws a warning but is still written, so rows
    // from the first format would stay beside the new ones.
    folder.Exec("delete from TGGP");
    const ImportReport r = Import(sheet);
    ASSERT_TRUE(r.committed) << r.failure.toStdString();
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(Column("E1", "SonPosCount"), "3");
    EXPECT_EQ(Column("E1", "SelfDField1"), "0012");
    EXPECT_EQ(Column("E1", "SelfDField2"), "13800138000");
    EXPECT_EQ(Column("E1", "YXStart").toDouble(), Day(2024, 5, 1));
    EXPECT_EQ(Column("E1", "YXEnd").toDouble(), Day(2027, 4, 30));
    EXPECT_EQ(Column("E1", "Unit"), "2");
    EXPECT_EQ(Column("E1", "Price").toDouble(), 8800.5);
    EXPECT_EQ(Column("E2", "SelfDField1"), "110101199003074512");
    EXPECT_EQ(Column("E2", "YXEnd").toDouble(), Now() + 3652);
    EXPECT_EQ(Issues(r, Kind::Refused), QStringList{"5 子位置数“x”不是数字"});
    EXPECT_EQ(Issues(r, Kind::Skipped), QStringList{"4 没有可导入的内容（空行）"});
  }
}

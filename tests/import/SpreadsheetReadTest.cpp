/*
 * Reads .xlsx and .xls workbooks through OpenWorkbook and checks what comes out of them, or that a
 * bad file is refused with a reason. The .xlsx tests put raw sheet XML into WorkbookFiles::Parts;
 * the fixture's Read writes it to a temporary file, opens that file and returns sheet 0 as
 * SheetData. The .xls tests, and those with patched or cut bytes, call OpenWorkbook directly and
 * expect a null book together with an error text. The date tests at the end need no workbook and
 * call ParseDateText alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "import/Spreadsheet.h"
#include "support/WorkbookFiles.h"

namespace {

using Kind = SheetCell::Kind;

class SpreadsheetReadTest : public ::testing::Test {
 protected:
  // Writes the parts as a workbook and reads its first sheet.
  SheetData Read(const WorkbookFiles::Parts& parts, QString* error = nullptr) {
    // The counter gives each call a file of its own, so a test that reads twice does not write
    // over its first workbook.
    const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++files));
    EXPECT_EQ(WorkbookFiles::WriteXlsx(path, parts), QString());
    QString e;
    SheetData sheet;
    auto book = OpenWorkbook(path, &e);
    // A refused file leaves the book null: the sheet then stays empty and e holds the reason.
    // Errors from opening and from reading the sheet both end up in e.
    if (book) book->ReadSheet(0, &sheet, &e);
    // A caller that passes no error pointer expects a clean read, so an error fails the test here.
    // One that passes a pointer has to check the text itself; the old text is overwritten, even by
    // an empty one.
    if (error)
      *error = e;
    else
      EXPECT_EQ(e, QString());
    return sheet;
  }

  QTemporaryDir dir;
  int files = 0;
};

// Days since 1899-12-30, the base on which a spreadsheet's serial equals the day count from March
// 1900 on: Day(2024, 5, 1) is 45413, the value used in the cells below.
double Day(int y, int m, int d) { return QDate(1899, 12, 30).daysTo(QDate(y, m, d)); }

}  // namespace

TEST_F(SpreadsheetReadTest, StringsFromTheTableInlineAndFormulasWithoutReadingHints) {
  WorkbookFiles::Parts p;
  // Entry 1 is made of two runs that must be joined, with the trailing space kept, giving "灯箱 ".
  // The "deng" in its rPh element is a reading hint and must not get into the text.
  p.sharedStrings =
      "<si><t>编码</t></si>"
      "<si><r><t>灯</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">箱 </t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>deng</t></rPh></si>";
  // Row 1 becomes the headings, so At(0, ...) is sheet row 2. C1 holds a formula and its stored
  // result, and the result is what is read. C2 asks for string 99 of a table that has two.
  p.sheetData =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>名称</t>"
      "</is></c><c r=\"C1\" t=\"str\"><f>\"公\"&amp;\"式\"</f><v>公式</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"inlineStr\"><is><r><t>行</t>"
      "</r><r><t>内</t></r></is></c><c r=\"C2\" t=\"s\"><v>99</v></c></row>";
  const SheetData s = Read(p);
  EXPECT_EQ(s.headings, (QStringList{"编码", "名称", "公式"}));
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.At(0, 0).text, "灯箱 ");
  EXPECT_EQ(s.At(0, 1).text, "行内");
  EXPECT_EQ(s.At(0, 2).kind, Kind::Empty) << "an index outside the table reads as empty";
}

TEST_F(SpreadsheetReadTest, NumberFormatsTellDatesFromNumbers) {
  WorkbookFiles::Parts p;
  // Letters alone do not make a date format. The d in [Red] belongs to a colour and "day " in 166
  // is quoted text, so both stay numbers. In 167 the quoted characters stand between real y, m and
  // d codes, so it is a date.
  p.numFmts =
      "<numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"[Red]#,##0.00;[Blue]\\-#,##0.00\"/>"
      "<numFmt numFmtId=\"166\" formatCode=\"&quot;day &quot;0\"/>"
      "<numFmt numFmtId=\"167\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>";
  // A cell's s attribute is a zero-based position in this list, not a format id: s="2" picks 164,
  // s="6" picks 22 and s="7" picks 49. Ids 0, 14, 22 and 49 are built in and so need no numFmt
  // entry above.
  p.cellXfs =
      "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
      "<xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"22\"/><xf numFmtId=\"49\"/>";
  p.sheetData =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>h</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"0\"><v>45413</v></c><c r=\"B2\" s=\"1\"><v>45413</v></c>"
      "<c r=\"C2\" s=\"2\"><v>45413</v></c><c r=\"D2\" s=\"3\"><v>1234.5</v></c>"
      "<c r=\"E2\" s=\"4\"><v>7</v></c><c r=\"F2\" s=\"5\"><v>45413</v></c>"
      "<c r=\"G2\" s=\"6\"><v>45413.75</v></c><c r=\"H2\" s=\"7\"><v>13800138000</v></c>"
      "<c r=\"I2\" t=\"b\"><v>1</v></c><c r=\"J2\" t=\"e\"><v>#N/A</v></c>"
      "<c r=\"K2\" t=\"d\"><v>2024-05-01T00:00:00</v></c></row>";
  const SheetData s = Read(p);
  ASSERT_EQ(s.rows.size(), 1u);
  // The text is what Text() gives, not the raw value: 45413.75 is three quarters through the day
  // and reads as 18:00:00, while K2, an ISO date at midnight, loses its time part.
  const struct {
    int column;
    Kind kind;
    QString text;
  } cases[] = {
      {0, Kind::Number, "45413"},
      {1, Kind::Date, "2024-05-01"},
      {2, Kind::Date, "2024-05-01"},
      {3, Kind::Number, "1234.5"},
      {4, Kind::Number, "7"},
      {5, Kind::Date, "2024-05-01"},
      {6, Kind::Date, "2024-05-01 18:00:00"},
      {7, Kind::Number, "13800138000"},
      {8, Kind::Boolean, "TRUE"},
      {9, Kind::Error, "#N/A"},
      {10, Kind::Date, "2024-05-01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.At(0, c.column).kind, c.kind) << c.column;
    EXPECT_EQ(s.At(0, c.column).Text(), c.text) << c.column;
  }
  // A date cell keeps its serial in number, so it can be compared with Day() without going through
  // text.
  EXPECT_EQ(s.At(0, 1).number, Day(2024, 5, 1));
}

TEST_F(SpreadsheetReadTest, The1904DateSystemAndEarlySerials) {
  WorkbookFiles::Parts p;
  p.date1904 = true;
  p.cellXfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>";
  p.sheetData =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>d</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>43951</v></c></row>";
  const SheetData s = Read(p);
  EXPECT_TRUE(s.date1904);
  EXPECT_EQ(s.At(0, 0).Text(), "2024-05-01");
  // The 1900 system counts a 1900-02-29 that never was.
  EXPECT_EQ(QDate(1899, 12, 30).addDays(SerialToDayNumber(1, false)), QDate(1900, 1, 1));
  // Serials before the false leap day have to move up by one to fit the 1899-12-30 base: 59
  // becomes day 60, which is 1900-02-28. From 61 on the serial is the day number unchanged.
  EXPECT_EQ(QDate(1899, 12, 30).addDays(SerialToDayNumber(59, false)), QDate(1900, 2, 28));
  EXPECT_EQ(QDate(1899, 12, 30).addDays(SerialToDayNumber(61, false)), QDate(1900, 3, 1));
}

TEST_F(SpreadsheetReadTest, RowNumbersSurviveGapsAndTheHeadingsMayStartLower) {
  WorkbookFiles::Parts p;
  // The first row present is row 2, so it supplies the headings. B2 is missing between two filled
  // cells and gets the name F2, from its position as the second column.
  p.sheetData =
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>编码</t></is></c>"
      "<c r=\"C2\" t=\"inlineStr\"><is><t>地址</t></is></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>1</v></c></row>"
      "<row r=\"6\"><c r=\"C6\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
      "<row r=\"7\"><c r=\"A7\" t=\"inlineStr\"><is><t>  </t></is></c></row>";
  const SheetData s = Read(p);
  EXPECT_EQ(s.headings, (QStringList{"编码", "F2", "地址"})) << "a blank heading is named";
  EXPECT_EQ(s.headingRow, 2);
  ASSERT_EQ(s.rows.size(), 4u) << "rows 3 to 6; the blank row 7 at the end goes";
  EXPECT_EQ(s.At(0, 0).Text(), "1");
  // Row 4 is not in the XML at all, yet it takes a place in rows, so that an index still leads
  // back to the sheet's row: index i is row i + 3 here, and index 3 is row 6.
  EXPECT_TRUE(s.At(1, 0).IsBlank());
  EXPECT_EQ(s.At(3, 2).Text(), "x");
}

TEST_F(SpreadsheetReadTest, DamagedOrHostileFilesAreRefusedWithAReason) {
  // A document type could define entities that expand without end.
  WorkbookFiles::Parts dtd;
  // The entity would expand to just four letters, and an error is expected even so.
  dtd.extra["xl/worksheets/sheet1.xml"] =
      "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><worksheet><sheetData>"
      "<row r=\"1\"><c t=\"inlineStr\"><is><t>&a;</t></is></c></row></sheetData></worksheet>";
  QString error;
  Read(dtd, &error);
  EXPECT_FALSE(error.isEmpty());

  WorkbookFiles::Parts broken;
  broken.extra["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row><c><v>1</v>";
  Read(broken, &error);
  EXPECT_FALSE(error.isEmpty()) << "unfinished XML";

  const QString path = dir.filePath("good.xlsx");
  // The parts are left at their defaults, which gives a workbook whose bytes can be cut for the
  // cases below.
  ASSERT_EQ(WorkbookFiles::WriteXlsx(path, {}), QString());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QByteArray whole = f.readAll();
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {
      {"truncated.xlsx", whole.left(whole.size() / 2)},
      {"text.xlsx", "广告位编码,地址\nA1,x\n"},
      {"empty.xls", QByteArray()},
      {"fake.xls", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, 'x')},
  };
  for (const auto& file : files) {
    QFile out(dir.filePath(file.name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.bytes);
    out.close();
    // Cleared in each round, so that a message left by the file before cannot pass for this one's.
    error.clear();
    EXPECT_EQ(OpenWorkbook(out.fileName(), &error), nullptr) << file.name;
    EXPECT_FALSE(error.isEmpty()) << file.name;
  }
}

// The .xls library trusts the lengths a directory entry states: a name past
// the 64 bytes a name may have (it reads past its buffer) and a stream larger
// than the file (it allocates that much) are refused before it sees them, as
// is a directory beyond the file's end (it wraps round to the header).
TEST_F(SpreadsheetReadTest, AnXlsDirectoryEntryStatingTooMuchIsRefused) {
  const QString good =
      WorkbookFiles::FromCsv("顾客名称\n青禾茶饮\n", QStringLiteral("竞买人"), "xls");
  ASSERT_FALSE(good.isEmpty());
  QFile in(good);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray original = in.readAll();
  QString error;
  // The unpatched file must open first; otherwise the refusals below could have a cause other than
  // the patched bytes.
  ASSERT_NE(OpenWorkbook(good, &error), nullptr) << error.toStdString();

  // Reads a 16-bit little-endian number. The casts matter where char is signed: a byte of 0x80 or
  // more would otherwise be extended with ones and spoil the result.
  auto word = [&](int at) {
    return static_cast<quint8>(original[at]) | static_cast<quint8>(original[at + 1]) << 8;
  };
  // The header states the sector size as a power of two: 9 gives 1 << 9 = 512 bytes.
  const int sectorSize = 1 << word(30);
  // Sector n starts at (n + 1) * sectorSize because the header takes the first place: with
  // 512-byte sectors, directory sector 1 starts at 1024. The low 16 bits of the sector number are
  // enough for a file this small.
  const int root = (word(48) + 1) * sectorSize;  // the root entry comes first
  const struct {
    const char* what;
    int at;
    QByteArray bytes;
  } crafts[] = {
      {"28,416 bytes of name", root + 64, QByteArray::fromHex("006f")},
      {"a 4 GB mini stream", root + 120, QByteArray::fromHex("c0f4ffff")},
      {"a directory beyond the file", 48, QByteArray::fromHex("ffffffff")},
  };
  for (const auto& craft : crafts) {
    QByteArray bytes = original;
    // The bytes are exchanged for as many others, so everything else in the file keeps its offset
    // and one field alone differs from the good file.
    bytes.replace(craft.at, craft.bytes.size(), craft.bytes);
    const QString crafted = dir.filePath("crafted.xls");
    QFile out(crafted);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    error.clear();
    EXPECT_EQ(OpenWorkbook(crafted, &error), nullptr) << craft.what;
    EXPECT_EQ(error, "文件已严重损坏") << craft.what;
  }
}

// The inputs that stopped the .xls library when fuzzing found them: each is
// refused with the system's words, by the check ahead of the library or
// because the reader program died on it (client-sheet.xls is the good seed).
TEST_F(SpreadsheetReadTest, XlsInputsTheFuzzerFoundAreRefused) {
  const QDir corpus(qEnvironmentVariable("KORVAN_SOURCE_DIR") + "/fuzz/corpus/fuzz_xls");
  const QStringList files = corpus.entryList({"*.xls"}, QDir::Files);
  // Without the variable or the folder the list would be empty, and the loop would pass without
  // having tested anything.
  ASSERT_GE(files.size(), 4);
  for (const QString& name : files) {
    QString error;
    const auto book = OpenWorkbook(corpus.filePath(name), &error);
    if (name == "client-sheet.xls") {
      EXPECT_NE(book, nullptr) << error.toStdString();
      continue;
    }
    EXPECT_EQ(book, nullptr) << name.toStdString();
    EXPECT_EQ(error, "文件已严重损坏") << name.toStdString();
  }
}

// Each text is parsed to a day number with the time as a fraction: 12:00 adds 0.5. 2024-02-30 has
// the right form but names no real day, so it must fail. The number is compared only where parsing
// should succeed; what a failed call leaves in day is not checked.
TEST(DateTextTest, CommonWritingsOfADate) {
  const struct {
    const char* text;
    bool ok;
    double day;
  } cases[] = {
      {"2024-05-01", true, Day(2024, 5, 1)},
      {"2024/5/1", true, Day(2024, 5, 1)},
      {"2024.05.01", true, Day(2024, 5, 1)},
      {"2024年5月1日", true, Day(2024, 5, 1)},
      {"20240501", true, Day(2024, 5, 1)},
      {" 2024-05-01 12:00 ", true, Day(2024, 5, 1) + 0.5},
      {"2024-02-30", false, 0},
      {"明天", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    double day = -1;
    EXPECT_EQ(ParseDateText(QString::fromUtf8(c.text), &day), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(day, c.day) << c.text;
    }
  }
}

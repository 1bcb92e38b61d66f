// The five shipped layouts, filled with sample data, rendered to PDF and read
// back with poppler's tools.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "common/reports/Report.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

// Output of a poppler tool, or nullopt when it is not installed.
std::optional<QString> Tool(const QString& program, const QStringList& args) {
  // The PATH lookup comes first, so nullopt stands for a program that is not installed and callers
  // can skip. A tool that runs but prints nothing gives an empty string, which the callers' checks
  // then fail on.
  if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Whitespace removed: pdftotext spaces out justified Chinese text.
QString Squeezed(QString s) {
  // \s also takes out line ends and pdftotext's form feeds, so a text that wraps in a table cell
  // still matches as one piece.
  s.remove(QRegularExpression(QStringLiteral("\\s")));
  return s;
}

// Qt's PDF text map names a CJK glyph by the lowest code point the font maps
// to it, so some characters read back as radicals (户 as ⼾): a Han character
// of the expected text also matches a radical.
QRegularExpression Readable(const QString& expected) {
  // The expected text is squeezed just as the PDF text is; a blank left on one side alone would
  // make the match fail.
  QString pattern;
  for (const QChar c : Squeezed(expected)) {
    // Escaping keeps the point in "123000.00" from matching some other character.
    const QString quoted = QRegularExpression::escape(QString(c));
    // 户 becomes (?:户|[\x{2E80}-\x{2FDF}]), while the 5 in 共5个广告位 stays a plain 5. Code points
    // outside 4E00 to 9FFF, such as full-width brackets, must match exactly.
    pattern += c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF
                   ? QStringLiteral("(?:%1|[\\x{2E80}-\\x{2FDF}])").arg(quoted)
                   : quoted;
  }
  return QRegularExpression(pattern);
}

// The company's own row, shared by three forms. Its connection number differs by layout: 3 in the
// contract and the delivery note, 2 in the receipt.
QVariantMap ParameterRowValues() {
  return {{"EntName", "北京星河户外传媒有限公司"},
          {"EntAddress", "北京市朝阳区建国路88号星河大厦12层"},
          {"EntTele", "010-65881234"},
          {"ContractTitle", "户外广告发布合同"}};
}

// The diagonals run from corner to corner, so a cropped or stretched picture is easy to see in a
// PDF that was kept.
QImage SamplePicture(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  QPainter p(&image);
  p.setPen(QPen(Qt::white, 6));
  p.drawLine(0, 0, w, h);
  p.drawLine(0, h, w, 0);
  return image;
}

// Codes count from 1 and are padded to four digits, so n = 40 ends at BJ0040; the page test looks
// for exactly that last code. The place names repeat after five lines.
QList<QVariantMap> ContractLines(int n) {
  const char* places[] = {"国贸桥东北角", "机场高速五元桥", "西单北大街路口", "中关村海淀桥",
                          "建国门立交桥"};
  QList<QVariantMap> lines;
  for (int i = 0; i < n; ++i) {
    // The sums agree: 20000.00 a month for 6 months plus 3000 for making gives the line total
    // 123000.00. Doubles print with two decimals and the int 3000 without, so the C++ type of a
    // value here decides how it prints.
    lines << QVariantMap{{"GGPCode", QStringLiteral("BJ%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
                         {"GGPNameNew", QString::fromUtf8(places[i % 5]) + "大牌"},
                         {"GGPName", QStringLiteral("朝阳区建国门外大街%1号").arg(i + 1)},
                         {"SizeA", "18m×6m"},
                         {"GGPType", "高炮"},
                         {"Price", 20000.0},
                         {"UnitName", "月"},
                         {"Qty", 6.0},
                         {"PubCust", 0.0},
                         {"MakeCust", 3000},
                         {"Total", 123000.0},
                         {"IsZS", 0},
                         {"Desp", i == 2 ? "赠送" : ""}};
  }
  return lines;
}

// The header amounts are fixed and fit five lines: 5 × 123000 = 615000 before extras, plus 1000,
// less 16000, gives 600000. With another line count the form still shows these totals, which lets
// the page test expect the same amount in words for all its counts.
void FillContract(Report& r, int lines) {
  r.SetDataSet("RvDataSetConnection1",
               QList<QVariantMap>{{{"BillID", "C202612140007"},
                                   {"TrueContractNo", "京工商广字2026第0123号"},
                                   {"RecDate", QDate(2026, 12, 14)},
                                   {"ClientName", "北京华美商贸有限公司"},
                                   {"LinkName", "王建国"},
                                   {"Tele", "13800138000 010-62345678"},
                                   {"SalerName", "李明"},
                                   {"PubStart", QDate(2027, 1, 1)},
                                   {"PubEnd", QDate(2027, 6, 30)},
                                   {"PubContent", "华美商场新春促销形象广告"},
                                   {"PreTotal", 615000.0},
                                   {"OtherCust", 1000.0},
                                   {"ZK", 16000.0},
                                   {"Total", 600000.0},
                                   {"Desp", "画面由甲方提供，乙方负责制作安装。"}}});
  ReportDataSet detail(ContractLines(lines));
  // 5 or 17 lines grow to 19 rows, while 18 or 40 lines stay as they are. A contract with 17 lines
  // therefore has a longer table than one with 18.
  if (detail.rows.size() < 18) detail.PadTo(19);  // the contract window's rule
  r.SetDataSet("RvDataSetConnection2", detail);
  r.SetDataSet("RvDataSetConnection3", QList<QVariantMap>{ParameterRowValues()});
  // Three instalments of 200000 make up the contract total of 600000.
  r.SetDataSet("RvDataSetConnection4",
               QList<QVariantMap>{
                   {{"SKDesp", "定金"}, {"SKDate", QDate(2026, 12, 20)}, {"SKTotal", 200000.0}},
                   {{"SKDesp", "中期款"}, {"SKDate", QDate(2027, 3, 1)}, {"SKTotal", 200000.0}},
                   {{"SKDesp", "尾款"}, {"SKDate", QDate(2027, 6, 1)}, {"SKTotal", 200000.0}}});
  // The words are handed over ready-made, so they have to be changed together with Total above.
  r.SetText("TextDX", "陆拾万元整");
}

// The receipt mixes two sources: bill fields come from the data set, while the amount in words,
// the content and the salesman are named texts set one by one. The words spell the 12345.67 of
// HKTotal.
void FillReceipt(Report& r) {
  r.SetDataSet("RvDataSetConnection1", QList<QVariantMap>{{{"BillID", "I202612140001"},
                                                           {"MainBillID", "C202612140007"},
                                                           {"OcrTime", QDate(2026, 12, 14)},
                                                           {"HKTotal", 12345.67},
                                                           {"ClientName", "北京华美商贸有限公司"},
                                                           {"ProjectStu", "画面已上刊"},
                                                           {"Desp", "转账支付"}}});
  r.SetDataSet("RvDataSetConnection2", QList<QVariantMap>{ParameterRowValues()});
  r.SetText("TextDX", "壹万贰仟叁佰肆拾伍元陆角柒分");
  r.SetText("TextPubContent", "华美商场新春促销形象广告");
  r.SetText("TextXS", "李明");
}

void FillDeliveryNote(Report& r) {
  r.SetDataSet("RvDataSetConnection1",
               QList<QVariantMap>{{{"Name", "北京华美商贸有限公司"},
                                   {"LinkName", "王建国"},
                                   {"Tel", "010-62345678"},
                                   {"Mobile", "13800138000"},
                                   {"Address", "北京市海淀区中关村大街27号"}}});
  // Qty is a double, so the first item prints as 108.00, the text the form case looks for.
  ReportDataSet items(QList<QVariantMap>{{{"ItemTypeName", "喷绘"},
                                          {"ItemStyle", "18m×6m"},
                                          {"UnitName", "㎡"},
                                          {"Qty", 108.0},
                                          {"FinGoods", "国贸桥大牌画面"}},
                                         {{"ItemTypeName", "写真"},
                                          {"ItemStyle", "1.2m×1.8m"},
                                          {"UnitName", "套"},
                                          {"Qty", 12.0},
                                          {"FinGoods", "灯箱画面"}},
                                         {{"ItemTypeName", "不干胶"},
                                          {"ItemStyle", "0.6m×0.9m"},
                                          {"UnitName", "米"},
                                          {"Qty", 30.0},
                                          {"FinGoods", "店内海报"}}});
  // Three items plus five blank rows.
  items.PadTo(8);
  r.SetDataSet("RvDataSetConnection2", items);
  r.SetDataSet("RvDataSetConnection3", QList<QVariantMap>{ParameterRowValues()});
  r.SetText("TextTitle", "北京星河户外传媒有限公司送货单");
  r.SetText("TextBillID", "20261214093015");
}

void FillUpPictureList(Report& r) {
  QList<QVariantMap> rows;
  const char* areas[] = {"朝阳区", "海淀区", "西城区", "东城区"};
  // The pictures are 213, 253 and 293 wide at a height of 160, so the list has to cope with
  // differing shapes. The fourth row has no WZImage key at all, and its code BJ0004 is still
  // expected in the PDF.
  for (int i = 0; i < 4; ++i) {
    // PubStart is ready text here and a QDate in the contract; both come out in the form
    // 2026-12-20.
    QVariantMap row{{"GGpID", i + 1},
                    {"AreaClass", areas[i]},
                    {"GGPCode", QStringLiteral("BJ%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
                    {"Address", QStringLiteral("建国门外大街%1号东侧").arg(i + 1)},
                    {"PubStart", "2026-12-20"},
                    {"PubContent", "华美商场新春促销"}};
    // The last billboard has no picture.
    if (i < 3)
      row.insert("WZImage", SamplePicture(213 + i * 40, 160, QColor(40, 90 + i * 40, 160)));
    rows << row;
  }
  r.SetDataSet("RvDataSetConnection1", rows);
}

void FillPicture(Report& r) {
  // This form takes a single picture and no data set.
  r.SetPicture("Bitmap1", SamplePicture(1600, 1200, QColor(30, 110, 170)));
}

struct FormCase {
  const char* file;
  // A plain function pointer cannot hold a lambda with captures, so a filler that needs an
  // argument gets a wrapper such as FillContract5.
  void (*fill)(Report&);
  QStringList texts;  // must appear in the PDF text
  // Exact page count, compared with what pdfinfo reports.
  int pages;
};

// Tests declared with TEST_P run once per form in kForms. Those declared with TEST_F borrow just
// the members and RenderPdf, and must not call GetParam, which has no value there.
class ReportFormsTest : public ::testing::TestWithParam<FormCase> {
 protected:
  TempAppFolder app;
  ScriptedPrompter prompter;
  // Deleted with the fixture, so a PDF written here has to be read before the test ends.
  QTemporaryDir out;

  // Renders the installed layout; the PDF stays in KORVAN_REPORT_OUT when set.
  QString RenderPdf(const QString& file, const std::function<void(Report&)>& fill) {
    Report r;
    // EXPECT and not ASSERT: a fatal check returns without a value, which a function returning
    // QString does not allow.
    EXPECT_TRUE(r.Load(file));
    fill(r);
    const QString keep = qEnvironmentVariable("KORVAN_REPORT_OUT");
    // The name is the layout's with .pdf added, as in Contract.RAV.pdf. A test that renders one
    // layout several times uses the same path again, so it must read each PDF before rendering the
    // next. The folder in the variable is not created here.
    const QString pdf = QDir(keep.isEmpty() ? out.path() : keep).filePath(file + ".pdf");
    EXPECT_TRUE(r.SavePdf(pdf));
    return pdf;
  }
};

// Five lines are the count for which the header totals add up.
void FillContract5(Report& r) { FillContract(r, 5); }

TEST_P(ReportFormsTest, RendersSampleDataAsPdf) {
  const FormCase& c = GetParam();
  const QString pdf = RenderPdf(c.file, c.fill);
  // Checked before poppler is needed, so a message shown while loading or saving fails the test
  // even on a machine without the tools.
  EXPECT_TRUE(prompter.Log().isEmpty()) << prompter.Texts().join('\n').toStdString();
  const auto info = Tool("pdfinfo", {pdf});
  const auto text = Tool("pdftotext", {"-layout", pdf, "-"});
  if (!info || !text) GTEST_SKIP() << "poppler-utils not installed";
  // The line end in the pattern matters: without it an expected 2 would also accept 20 pages.
  EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))))
      << info->toStdString();
  const QString flat = Squeezed(*text);
  for (const QString& t : c.texts) EXPECT_TRUE(flat.contains(Readable(t))) << t.toStdString();
  EXPECT_FALSE(flat.contains("{{")) << "a tag was left unrendered";

  // Chinese text comes out as text, in fonts carried by the file.
  const auto fonts = Tool("pdffonts", {pdf});
  ASSERT_TRUE(fonts);
  // pdffonts prints a heading and a ruled line before the fonts, and mid(2) drops both. Where no
  // font is listed, the loop has nothing to check.
  const QStringList lines = fonts->split('\n', Qt::SkipEmptyParts).mid(2);
  for (const QString& line : lines)
    EXPECT_TRUE(line.contains(" yes ")) << "font not embedded: " << line.toStdString();
}

// 共5个广告位 must show the five real lines, not the 19 rows after padding. The receipt expects 第一联 and
// 第二联 on its single page. PrintImg.RAV has no text to look for, so for it the page count and the
// absence of messages carry the test.
const FormCase kForms[] = {
    {"Contract.RAV",
     FillContract5,
     {"户外广告发布合同", "C202612140007", "北京华美商贸有限公司", "北京星河户外传媒有限公司",
      "2027-01-01", "2027-06-30", "国贸桥东北角大牌", "123000.00", "615000.00", "600000.00",
      "陆拾万元整", "定金", "2026-12-20", "甲方（盖章）", "乙方（盖章）", "共5个广告位"},
     2},
    {"Cust_DJ.rav",
     FillReceipt,
     {"收款收据", "I202612140001", "北京华美商贸有限公司", "壹万贰仟叁佰肆拾伍元陆角柒分",
      "12345.67", "李明", "华美商场新春促销形象广告", "C202612140007", "第一联", "第二联"},
     1},
    {"SHD.rav",
     FillDeliveryNote,
     {"北京星河户外传媒有限公司送货单", "20261214093015", "北京华美商贸有限公司", "喷绘",
      "国贸桥大牌画面", "108.00", "收货人"},
     1},
    {"ML.RAV",
     FillUpPictureList,
     {"上画清单", "BJ0001", "BJ0004", "建国门外大街4号东侧", "2026-12-20", "华美商场新春促销"},
     1},
    {"PrintImg.RAV", FillPicture, {}, 1},
};

// Whatever the number of lines, the line table and the totals start on the
// first page and the collection schedule follows on the next one; a table too
// long for one page goes on with its title row repeated.
TEST_F(ReportFormsTest, ContractLineTableKeepsItsPlace) {
  // The schedule takes one page after the table, so pages is tablePages + 1 in each case. 17 and
  // 18 lie on either side of the padding rule, with 19 and 18 rows, and 40 runs over to a second
  // page.
  struct Case {
    int lines;
    int pages;
    int tablePages;  // pages the line table spans
  } cases[] = {{1, 2, 1}, {5, 2, 1}, {17, 2, 1}, {18, 2, 1}, {40, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const QString pdf = RenderPdf("Contract.RAV", [&c](Report& r) { FillContract(r, c.lines); });
    const auto info = Tool("pdfinfo", {pdf});
    if (!info) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))));
    // Reads one page by giving the same number as first and last. Dereferencing the result relies
    // on pdftotext being installed with pdfinfo, which was checked just above.
    auto page = [&](int n) {
      return Squeezed(*Tool(
          "pdftotext", {"-f", QString::number(n), "-l", QString::number(n), "-layout", pdf, "-"}));
    };
    const QString last = QStringLiteral("BJ%1").arg(c.lines, 4, 10, QLatin1Char('0'));
    // The last line, the sum and the amount in words must share the page on which the table ends,
    // which is page 2 for 40 lines.
    const QString tableEnd = page(c.tablePages);
    EXPECT_TRUE(tableEnd.contains(last));
    EXPECT_TRUE(tableEnd.contains(Readable("合计")));
    EXPECT_TRUE(tableEnd.contains(Readable("合同金额（大写）：人民币陆拾万元整")));
    EXPECT_TRUE(page(c.tablePages + 1).contains(Readable("四、付款方式")));
    // Runs just for tables of more than one page. The two column titles stand side by side and
    // become one string once the blanks are gone.
    for (int p = 2; p <= c.tablePages; ++p)
      EXPECT_TRUE(page(p).contains(Readable("序号广告位编号")));
    // Padded rows carry no row number: no text line is a number beyond the lines.
    const QString layoutText = *Tool("pdftotext", {"-layout", pdf, "-"});
    // (?m) lets ^ and $ match at line ends, which is why this text is not squeezed. With 5 lines
    // padded to 19 rows, a 6 alone on a line would fail.
    auto alone = QRegularExpression("(?m)^\\s*(\\d+)\\s*$").globalMatch(layoutText);
    while (alone.hasNext()) EXPECT_LE(alone.next().captured(1).toInt(), c.lines);
  }
}

TEST_F(ReportFormsTest, PictureOfAnyShapeFillsOnePage) {
  // A 600 x 3000 picture scaled to the page width alone would be five times as high as wide and
  // run on to further pages. The 20 x 20 one checks that a tiny picture also gives exactly one
  // page.
  for (const QSize size : {QSize(3000, 600), QSize(600, 3000), QSize(20, 20)}) {
    const QString pdf = RenderPdf("PrintImg.RAV", [size](Report& r) {
      r.SetPicture("Bitmap1", SamplePicture(size.width(), size.height(), Qt::darkGreen));
    });
    const auto info = Tool("pdfinfo", {pdf});
    if (!info) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_TRUE(info->contains(QRegularExpression("Pages:\\s+1\\n"))) << size.width();
  }
}

// Google Test allows letters, digits and underscores in these names, so the part from the point on
// is cut: Cust_DJ.rav becomes Cust_DJ. Names must also be unique, so two layouts may not differ in
// their extension alone.
INSTANTIATE_TEST_SUITE_P(Forms, ReportFormsTest, ::testing::ValuesIn(kForms), [](const auto& info) {
  return QString::fromLatin1(info.param.file).section('.', 0, 0).toStdString();
});

}  // namespace

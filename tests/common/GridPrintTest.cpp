// Grid printing rendered to PDF and read back with poppler's pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/grid/DataGrid.h"
#include "common/grid/GridPrint.h"
#include "support/QtPrint.h"

namespace {

// The text of each page, whitespace removed (pdftotext spaces out Chinese).
QStringList PdfPages(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(p.waitForFinished(60000));
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
  while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  for (QString& page : pages) {
    page.remove(QRegularExpression("\\s"));
    // Glyphs shared with the radicals come back as radicals.
    page = page.normalized(QString::NormalizationForm_KC).replace(QChar(0x2EDA), QChar(u'页'));
  }
  return pages;
}

class GridPrintTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  DataGrid grid;

  void SetUp() override {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
      GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    grid.SetColumns({
        GridColumn("ID").Hidden(),
        GridColumn("AreaClass", "区域", 60).HideRepeats(),
        GridColumn("GGPCode", "广告位编码", 90).FooterText("合计"),
        GridColumn("Address", "详细地址", 160).FooterCount("0条"),
        GridColumn("SonPosCount", "子位置|数量", 60).FooterSum("0"),
        GridColumn("FBCount", "子位置|发布中", 60).FooterSum("0"),
        GridColumn("Unit", "单位", 40).Lookup({"天", "月", "年"}),
        GridColumn("Price", "预售价", 80).Format("0.00").FooterSum("0.00"),
    });
    grid.OpenEmpty(
        {"ID", "AreaClass", "GGPCode", "Address", "SonPosCount", "FBCount", "Unit", "Price"});
  }
  void Add(int n) {
    for (int i = 1; i <= n; ++i)
      grid.AppendRow({{"ID", i},
                      {"AreaClass", i <= n / 2 ? "朝阳区" : "海淀区"},
                      {"GGPCode", QStringLiteral("BJ%1").arg(i, 4, 10, QChar('0'))},
                      {"Address", QStringLiteral("建国路%1号").arg(i)},
                      {"SonPosCount", 2},
                      {"FBCount", i % 2},
                      {"Unit", 1},
                      {"Price", 100.5}});
  }
  QStringList Print(const QString& title, int* pages = nullptr) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(dir.filePath("grid.pdf"));
    const int n = RenderGridPages(&grid, title, &printer);
    if (pages) *pages = n;
    // KORVAN_KEEP_OUTPUT=folder keeps the PDF for a look.
    if (qEnvironmentVariableIsSet("KORVAN_KEEP_OUTPUT"))
      QFile::copy(dir.filePath("grid.pdf"),
                  QDir(qEnvironmentVariable("KORVAN_KEEP_OUTPUT"))
                      .filePath(QStringLiteral("grid-print-%1.pdf").arg(n)));
    return PdfPages(dir.filePath("grid.pdf"));
  }
};

TEST_F(GridPrintTest, OnePageWithTitleBandsRowsAndFooter) {
  Add(3);
  int pages = 0;
  const QStringList text = Print("广告牌状态", &pages);
  ASSERT_EQ(pages, 1);
  ASSERT_EQ(text.size(), 1);
  const QString& p = text[0];
  EXPECT_TRUE(p.startsWith("广告牌状态")) << p.toStdString();
  // The band once, over its two sub-titles; the hidden column nowhere.
  EXPECT_EQ(p.count("子位置"), 1) << p.toStdString();
  EXPECT_TRUE(p.contains("子位置区域广告位编码详细地址单位预售价数量发布中")) << p.toStdString();
  EXPECT_FALSE(p.contains("ID"));
  // Rows as shown: lookup text, number format, repeats blank.
  EXPECT_TRUE(p.contains("朝阳区BJ0001建国路1号21月100.50海淀区BJ0002建国路2号20月100.50BJ0003"))
      << p.toStdString();
  EXPECT_TRUE(p.contains("合计3条62301.50")) << p.toStdString();
  EXPECT_TRUE(p.contains("第1页/共1页")) << p.toStdString();
}

TEST_F(GridPrintTest, LongListsRepeatTitlesAndEndWithTheFooter) {
  Add(120);
  grid.SetFilterText(grid.ColumnIndex("Address"), "号");  // all rows pass
  int pages = 0;
  const QStringList text = Print("管理广告位", &pages);
  ASSERT_GE(pages, 2);
  ASSERT_EQ(text.size(), pages);
  for (int i = 0; i < pages; ++i) {
    EXPECT_TRUE(text[i].contains("子位置区域广告位编码详细地址单位预售价数量发布中"))
        << "page " << i + 1;
    EXPECT_TRUE(text[i].contains(QStringLiteral("第%1页/共%2页").arg(i + 1).arg(pages)));
    EXPECT_EQ(text[i].contains("合计120条"), i == pages - 1) << "page " << i + 1;
  }
  EXPECT_TRUE(text[0].startsWith("管理广告位"));
  EXPECT_FALSE(text[1].contains("管理广告位"));
  // A repeated value shows again at the top of a page.
  const QString second = text[1];
  const int firstRow = second.indexOf("发布中") + 3;
  EXPECT_TRUE(second.mid(firstRow).startsWith("朝阳区") ||
              second.mid(firstRow).startsWith("海淀区"))
      << second.left(200).toStdString();
  EXPECT_TRUE(text.join("").contains("BJ0120"));
}

TEST_F(GridPrintTest, PreviewDialogOpensWithItsCaption) {
  Add(5);
  QString caption;
  int pages = -1;
  bool maximised = false;
  auto zoom = QPrintPreviewWidget::CustomZoom;
  int scrolledBy = -1;
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    caption = d->windowTitle();
    maximised = d->windowState() & Qt::WindowMaximized;
    if (auto* preview = d->findChild<QPrintPreviewWidget*>()) {
      pages = preview->pageCount();
      zoom = preview->zoomMode();
    }
    // A window manager maximises after showing: the page must still start
    // at its top, title in sight.
    d->resize(d->width() + 400, d->height() + 200);
    QTest::qWait(50);
    if (auto* view = d->findChild<QGraphicsView*>())
      scrolledBy = view->verticalScrollBar()->value() - view->verticalScrollBar()->minimum();
    d->close();
  });
  PrintGrid(&grid, "合同登记与管理");
  EXPECT_EQ(caption, "打印预览");
  EXPECT_EQ(pages, 1);
  // Large enough to read a page: maximised, at the page's width.
  EXPECT_TRUE(maximised);
  EXPECT_EQ(zoom, QPrintPreviewWidget::FitToWidth);
  EXPECT_EQ(scrolledBy, 0);
}

// Every character of a printed cell comes from the cell's one font: Latin
// letters beside Chinese from a second font stood out, larger and higher.
TEST_F(GridPrintTest, EachCellIsPrintedInOneFont) {
  for (const QString& text : {QStringLiteral("建国路12号"), QStringLiteral("BJ0120"),
                              QStringLiteral("12000.50"), QStringLiteral("子位置|数量"),
                              QStringLiteral("第 1 页 / 共 2 页"), QStringLiteral("（大写）ABC")}) {
    // The raw font is the first family alone, without the fallbacks.
    const QRawFont font = QRawFont::fromFont(GridPrintFont(text, 12));
    for (const QChar c : text)
      EXPECT_TRUE(font.supportsCharacter(c)) << text.toStdString() << " " << int(c.unicode());
  }
}

}  // namespace

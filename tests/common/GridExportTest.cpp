// Spreadsheet export: the file is a real workbook (read back through
// LibreOffice when it is installed) holding what the list shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>

#include "common/grid/DataGrid.h"
#include "common/grid/GridExport.h"
#include "datastore/Dates.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

// The environment variable wins over the path compiled into __FILE__, which helps when that path
// no longer leads to the sources. Otherwise the root is two folders above this one.
QString CheckScript() {
  const QString root = qEnvironmentVariableIsSet("KORVAN_SOURCE_DIR")
                           ? qEnvironmentVariable("KORVAN_SOURCE_DIR")
                           : QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath("../..");
  return QDir(root).filePath("scripts/check-xlsx.sh");
}

// The workbook as CSV lines, through scripts/check-xlsx.sh.
QStringList CsvLines(const QString& xlsx) {
  // The checks here are EXPECT, since ASSERT cannot be used in a function that returns a value.
  // After a failure the caller still gets whatever lines were printed, and its own comparison runs
  // too.
  QProcess p;
  p.start(CheckScript(), {xlsx});
  // Two minutes instead of Qt's default of 30 seconds, as an office program can be slow to start.
  EXPECT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
  QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  for (QString& l : lines) l.remove('\r');
  return lines;
}

// Looks for soffice on the PATH. Tests call it just before reading a workbook back, so their other
// checks run on every machine.
bool HaveLibreOffice() { return !QStandardPaths::findExecutable("soffice").isEmpty(); }

// Gives each test a grid with one column of each kind the export has to treat differently: hidden,
// lookup, banded, number, date and text code. Members are destroyed in reverse order, so the grid
// goes before the prompter and the application folder.
class GridExportTest : public ::testing::Test {
 protected:
  TempAppFolder app;
  ScriptedPrompter prompter;
  DataGrid grid;
  QStringList opened;

  void SetUp() override {
    // File names are built from the clock, so it is fixed to make them predictable.
    Dates::SetClockOverride(QDateTime(QDate(2025, 3, 7), QTime(10, 15, 0)));
    // Records the path instead of starting a program. The lambda holds this, so it must be removed
    // before the fixture is gone.
    SetGridExportOpener([this](const QString& path) { opened << path; });
    grid.SetColumns({
        GridColumn("ID").Hidden(),
        GridColumn("GGPCode", "广告位编码", 80).FooterText("合计"),
        GridColumn("GGPName", "广告位名称", 160),
        GridColumn("Unit", "单位", 40).Lookup({"天", "月", "年"}),
        GridColumn("SonPosCount", "子位置|数量", 50),
        GridColumn("Price", "预售价", 70).Format("0.00"),
        GridColumn("JSDate", "建设日期", 80).Format("yyyy-MM-dd"),
        GridColumn("WorkSn", "工单号", 90),
    });
  }
  // Both settings outlive the fixture; left in place, they would give later tests a dangling
  // opener and a stopped clock.
  void TearDown() override {
    SetGridExportOpener({});
    Dates::SetClockOverride({});
  }
  // Fills the table and opens the grid on it. The rows go in out of code order, so a test can tell
  // sorting from insertion order. It returns void because ASSERT_TRUE needs that; a failure there
  // leaves only this helper, not the calling test.
  void LoadBoards() {
    const double built = Dates::FromDate(QDate(2024, 12, 1));
    const QVariantList rows[] = {
        {"BJ0002", "国贸桥东北角大牌", 1, 3, 12000.5, built},
        {"BJ0001", "机场高速五元桥", 7, 1, 800.0, 0.0},  // key 7 is not in the list
        {"SH0001", "南京路步行街灯箱", 0, 2, 0.125, built + 1},
    };
    for (const QVariantList& r : rows)
      app.Exec(
          "insert into TGGP(GGPCode, GGPName, Unit, SonPosCount, Price, JSDate) "
          "values(?,?,?,?,?,?)",
          r);
    // WorkSn is joined as text, '0012' and the ID, so the second row gives "00122" and shows
    // whether leading zeros survive the export.
    ASSERT_TRUE(grid.Open(GridQuery(
        "select ID, GGPCode, GGPName, Unit, SonPosCount, Price, JSDate, '0012' || ID as WorkSn "
        "from TGGP where 1=1 order by ID")));
  }
  // Lists the export files in DB/, which all have names starting with "tmp".
  QStringList TmpFiles() const {
    return QDir(QDir(app.Path()).filePath("DB")).entryList({"tmp*"}, QDir::Files);
  }
};

// The grid has columns from SetUp but no query behind it. That is refused with a message and an
// empty path, unlike a file that was written.
TEST_F(GridExportTest, NeverOpenedListShowsTheMessageAndWritesNothing) {
  EXPECT_EQ(ExportGridToExcel("合同登记与管理", &grid), "");
  EXPECT_EQ(prompter.Texts(), QStringList({"查询过程没有执行，没有数据库可以发送！"}));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(TmpFiles().isEmpty());
}

// The export follows the view, not the query. The filter drops SH0001, sorting puts BJ0001 before
// BJ0002 although it was inserted later, and the moved name column comes first. The hidden ID and
// the footer text 合计 are left out. Lookup key 7 and the date 0.0 become empty cells.
TEST_F(GridExportTest, WorkbookHoldsTitleCaptionsAndTheRowsAsShown) {
  LoadBoards();
  grid.SortBy(grid.ColumnIndex("GGPCode"), Qt::AscendingOrder);
  grid.SetFilterText(grid.ColumnIndex("GGPCode"), "BJ");
  grid.MoveColumn(grid.ColumnIndex("GGPName"), 0);

  const QString path = ExportGridToExcel("管理广告位", &grid);
  // The clock's 2025-03-07 10:15:00 becomes 250307101500.
  EXPECT_EQ(QFileInfo(path).fileName(), "tmp250307101500.xlsx");
  EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(app.Path()).filePath("DB"));
  EXPECT_EQ(opened, QStringList({path}));
  // The user learns where the file went.
  EXPECT_EQ(prompter.Texts(),
            QStringList({"已导出Excel文件：\n" + QDir::toNativeSeparators(path)}));
  // A second export in the same second keeps the first file.
  EXPECT_EQ(QFileInfo(ExportGridToExcel("管理广告位", &grid)).fileName(), "tmp250307101500_1.xlsx");

  // GTEST_SKIP leaves the test at once, so it stands after the checks that need no LibreOffice.
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  // Text cells come quoted, numbers and dates not: the code stays text.
  EXPECT_EQ(CsvLines(path),
            QStringList({
                R"("管理广告位",,,,,,)",
                R"("广告位名称","广告位编码","单位","子位置|数量","预售价","建设日期","工单号")",
                R"("机场高速五元桥","BJ0001",,1,800.00,,"00122")",
                R"("国贸桥东北角大牌","BJ0002","月",3,12000.50,2024-12-01,"00121")",
            }));
}

// With no program for spreadsheets the file is still written and kept, and
// the user is told where it is and that it was not opened.
TEST_F(GridExportTest, AFailedHandOffSaysWhereTheFileIs) {
  LoadBoards();
  // Returning false means that no program took the file.
  SetGridExportHandOff([](const QString&) { return false; });
  const QString path = ExportGridToExcel("管理广告位", &grid);
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(QFileInfo(path).size() > 0);
  // One message covers both facts; the usual success message must not appear as well.
  ASSERT_EQ(prompter.Log().size(), 1);
  EXPECT_TRUE(prompter.LastText().contains(QDir::toNativeSeparators(path)));
  EXPECT_TRUE(prompter.LastText().contains("没有能打开它的程序"));
}

TEST_F(GridExportTest, AFileThatCannotBeWrittenIsReported) {
  LoadBoards();
  // DB/ turned into a plain file: nothing can be created below it.
  QDir root(app.Path());
  // The rows are loaded before this, while DB/ is still in its place.
  ASSERT_TRUE(root.rename("DB", "DB.away"));
  QFile blocker(root.filePath("DB"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(ExportGridToExcel("管理广告位", &grid), "");
  ASSERT_EQ(prompter.Log().size(), 1);
  EXPECT_TRUE(prompter.LastText().startsWith("不能写入Excel文件："))
      << prompter.LastText().toStdString();
  EXPECT_TRUE(opened.isEmpty());
  // A failed export leaves the list as it was.
  EXPECT_EQ(grid.RowCount(), 3);
  // The plain file has to go first, since rename does not replace an existing name.
  ASSERT_TRUE(QFile::remove(root.filePath("DB")));
  ASSERT_TRUE(root.rename("DB.away", "DB"));
}

// A string grid has only text, so the export decides cell by cell what is a number. "12" and
// "3.50" become numbers, the latter read back as 3.5. "0012" stays text for its leading zeros, as
// does "85.5%", and the leading spaces that indent 灯箱 are kept.
TEST_F(GridExportTest, StringGridWithItsHeaderNumbersAndCodes) {
  QTableWidget t(2, 3);
  t.setHorizontalHeaderLabels({"分类", "总块数", "发布率"});
  const char* cells[2][3] = {{"+户外大牌", "12", "0012"}, {"     灯箱", "3.50", "85.5%"}};
  // The table takes ownership of the items, so nothing is deleted here.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      t.setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
  const QString path = ExportStringGridToExcel("按分类统计发布率", &t);
  ASSERT_FALSE(path.isEmpty());
  EXPECT_EQ(opened, QStringList({path}));

  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  EXPECT_EQ(CsvLines(path),
            QStringList({R"("按分类统计发布率",,)", R"("分类","总块数","发布率")",
                         R"("+户外大牌",12,"0012")", R"("     灯箱",3.5,"85.5%")"}));
}

}  // namespace

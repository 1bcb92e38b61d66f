// The billboard import of a 20,000-row .xlsx workbook into a fresh folder:
// reading the workbook (unpacking and parsing its XML), converting the rows
// and writing them through one prepared insert in one transaction. The
// figure that matters is ImportWorkbook (target: under 3 s); ReadWorkbook
// shows the reading's share.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Installer.h"
#include "import/BillboardImport.h"
#include "import/Spreadsheet.h"

namespace {

// Sets how many rows WriteWorkbook produces below the heading row, and is what main reports. Codes
// are padded to five digits, so they keep one width up to 99999 rows.
constexpr int kRows = 20000;
// Borrowed pointer to the QTemporaryDir that main keeps on its stack. It is valid in the
// benchmarks because they run from inside main.
QTemporaryDir* g_dir = nullptr;
QString g_workbook;

// A workbook as an office program saves one: shared strings, numbers, dates.
bool WriteWorkbook(const QString& path) {
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "广告位");
  lxw_format* date = workbook_add_format(book);
  // A spreadsheet date is a plain number with a date format. Without this format the two validity
  // columns would show as bare serial numbers.
  format_set_num_format(date, "yyyy-mm-dd");
  // The position here is the column number used by the cell writes below. ImportWorkbook matches
  // columns by these texts, so a heading and its cells must move together, and the loop bound of
  // 20 must follow the array's length.
  const char* headings[] = {"广告位编码", "类别",           "样式",     "区域",     "方位",
                            "线路",       "详细地址(位置)", "子位置数", "规格尺寸", "宽度",
                            "高度",       "面积",           "刊例价",   "计价单位", "有效期始",
                            "有效期止",   "备注描述",       "纬度",     "经度",     "自定义1"};
  for (int c = 0; c < 20; ++c)
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), headings[c], nullptr);
  const char* areas[] = {"海淀区", "朝阳区", "西城区", "东城区", "丰台区"};
  const char* units[] = {"天", "月", "年"};
  for (int r = 1; r <= kRows; ++r) {
    const auto row = static_cast<lxw_row_t>(r);
    // Row 7 becomes HD00007, so each row has its own code.
    const QByteArray code = QStringLiteral("HD%1").arg(r, 5, 10, QChar('0')).toUtf8();
    const QByteArray address = QStringLiteral("学院路%1号东侧").arg(r).toUtf8();
    worksheet_write_string(sheet, row, 0, code.constData(), nullptr);
    // Multiples of 3 get the second class, the other two thirds the first.
    worksheet_write_string(sheet, row, 1, r % 3 ? "灯箱" : "大牌", nullptr);
    worksheet_write_string(sheet, row, 2, "单面", nullptr);
    worksheet_write_string(sheet, row, 3, areas[r % 5], nullptr);
    worksheet_write_string(sheet, row, 4, "正东", nullptr);
    worksheet_write_string(sheet, row, 5, "学院路", nullptr);
    worksheet_write_string(sheet, row, 6, address.constData(), nullptr);
    worksheet_write_number(sheet, row, 7, 1 + r % 3, nullptr);
    worksheet_write_string(sheet, row, 8, "6x3米", nullptr);
    worksheet_write_number(sheet, row, 9, 6, nullptr);
    worksheet_write_number(sheet, row, 10, 3, nullptr);
    worksheet_write_number(sheet, row, 11, 18, nullptr);
    // The remainder is taken first, then multiplied: row 51 gives 8000 + 1 * 100 = 8100. Prices
    // run from 8000 to 12900 and repeat after 50 rows.
    worksheet_write_number(sheet, row, 12, 8000 + r % 50 * 100, nullptr);
    worksheet_write_string(sheet, row, 13, units[r % 3], nullptr);
    lxw_datetime start = {2025, 1, 1, 0, 0, 0}, end = {2029, 12, 31, 0, 0, 0};
    worksheet_write_datetime(sheet, row, 14, &start, date);
    worksheet_write_datetime(sheet, row, 15, &end, date);
    worksheet_write_string(sheet, row, 16, "临街，夜间照明", nullptr);
    // Each row moves a millionth of a degree, so no two boards share a point; row 20000 lies at
    // 39.92.
    worksheet_write_number(sheet, row, 17, 39.9 + r * 1e-6, nullptr);
    worksheet_write_number(sheet, row, 18, 116.3 + r * 1e-6, nullptr);
    worksheet_write_string(sheet, row, 19, "13800138000", nullptr);
  }
  // libxlsxwriter puts the file together at close, so this result tells whether the workbook was
  // really written.
  return workbook_close(book) == LXW_NO_ERROR;
}

bool Read(SheetData* sheet) {
  QString error;
  // The workbook is opened afresh on each call, so unpacking is part of what both benchmarks time.
  // A failed open short-circuits past ReadSheet, and either failure leaves its text in the same
  // error string.
  auto book = OpenWorkbook(g_workbook, &error);
  if (!book || !book->ReadSheet(0, sheet, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
  }
  return true;
}

void ReadWorkbook(benchmark::State& state) {
  size_t rows = 0;
  for (auto _ : state) {
    SheetData sheet;
    if (!Read(&sheet)) state.SkipWithError("read failed");
    rows = sheet.rows.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
// A fixed count replaces the library's own choice of iterations, which keeps such a slow case
// short.
BENCHMARK(ReadWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

void ImportWorkbook(benchmark::State& state) {
  int written = 0, n = 0;
  for (auto _ : state) {
    // Installing and opening the target database happens with the clock stopped; the timed part is
    // reading, matching and writing.
    state.PauseTiming();
    // The counter lives outside the loop, so the passes go to app1, app2 and app3 and none meets
    // rows imported by the one before.
    const QString dir = g_dir->filePath(QStringLiteral("app%1").arg(++n));
    Installer::Install(dir);
    auto dm = std::make_unique<Database>(dir, AppSettings::Load(dir));
    dm->Open();
    state.ResumeTiming();
    SheetData sheet;
    if (!Read(&sheet)) state.SkipWithError("read failed");
    BillboardImport::Mapping mapping = BillboardImport::EmptyMapping();
    // The mapping starts empty and is filled from the sheet's own headings, so this must come
    // after Read and before Run.
    BillboardImport::MatchByHeading(&mapping, sheet.headings);
    const ImportReport r = BillboardImport::Run(*dm, sheet, mapping, QStringLiteral("0001"));
    if (!r.committed) state.SkipWithError(qPrintable(r.failure));
    written = r.written;
  }
  state.counters["rows"] = written;
}
BENCHMARK(ImportWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Holds the workbook and the installed folders, and removes them when main returns.
  QTemporaryDir dir;
  g_dir = &dir;
  g_workbook = dir.filePath(QStringLiteral("boards.xlsx"));
  // Written once before the benchmarks start, so creating the workbook is in neither figure.
  if (!WriteWorkbook(g_workbook)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(g_workbook));
    return 1;
  }
  std::fprintf(stderr, "%d rows, %lld bytes in %s\n", kRows,
               static_cast<long long>(QFile(g_workbook).size()), qPrintable(g_workbook));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

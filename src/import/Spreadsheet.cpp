/*
 * Opens workbooks and holds the rules for cells, headings and dates that the importers build on.
 * OpenWorkbook picks a reader by the file's content, and SetSheetRows turns raw rows into headings
 * and data rows, which ColumnOf and At then look up. Dates are held as days since 1899-12-30 with
 * the time as a fraction, so SerialToDayNumber and ParseDateText must yield the same scale that
 * DateText prints.
 */
#include "import/Spreadsheet.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "import/XlsWorkbook.h"
#include "import/XlsxWorkbook.h"

namespace {

const QDate kDayZero(1899, 12, 30);

QString NumberText(double v) {
  // Below 1e15 a whole number is printed digit by digit, where the general format could switch to
  // an exponent.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    return QString::number(static_cast<qint64>(v));
  return QString::number(v, 'g', 15);
}

QString DateText(double day) {
  const double whole = std::floor(day);
  // Rounding can reach 86400, a full day. 45000.999999 does: the time wraps to 00:00:00 and the
  // date below moves on to day 45001, printed as 2023-03-16 without a time.
  const int seconds = static_cast<int>(std::lround((day - whole) * 86400.0));
  const QTime time = QTime(0, 0).addSecs(seconds % 86400);
  if (day < 1) return time.toString(QStringLiteral("hh:mm:ss"));
  const QDate date = kDayZero.addDays(static_cast<qint64>(whole) + seconds / 86400);
  if (seconds % 86400 == 0) return date.toString(QStringLiteral("yyyy-MM-dd"));
  return date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace

SheetCell SheetCell::Of(const QString& text) {
  SheetCell c;
  c.kind = Kind::Text;
  c.text = text;
  return c;
}

SheetCell SheetCell::OfNumber(double value) {
  SheetCell c;
  c.kind = Kind::Number;
  c.number = value;
  return c;
}

SheetCell SheetCell::OfDate(double dayNumber) {
  SheetCell c;
  c.kind = Kind::Date;
  c.number = dayNumber;
  return c;
}

// An error cell counts as content, so a row holding just an error is not blank.
bool SheetCell::IsBlank() const {
  return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty());
}

QString SheetCell::Text() const {
  switch (kind) {
    case Kind::Empty:
      return {};
    case Kind::Text:
    case Kind::Error:
      return text;
    case Kind::Number:
      return NumberText(number);
    case Kind::Date:
      return DateText(number);
    case Kind::Boolean:
      return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  }
  return {};
}

int SheetData::ColumnOf(const QString& heading, Qt::CaseSensitivity cs) const {
  // The first match wins when a heading repeats.
  for (int i = 0; i < headings.size(); ++i)
    if (headings[i].compare(heading, cs) == 0) return i;
  return -1;
}

const SheetCell& SheetData::At(size_t row, int column) const {
  static const SheetCell empty;
  // Takes the -1 of ColumnOf as it is, so a missing column, like a row that ends early, reads as
  // an empty cell. The returned reference is valid only while rows is unchanged.
  if (row >= rows.size() || column < 0) return empty;
  const auto& r = rows[row];
  return static_cast<size_t>(column) < r.size() ? r[static_cast<size_t>(column)] : empty;
}

std::unique_ptr<Workbook> OpenWorkbook(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return nullptr;
  }
  if (file.size() > SpreadsheetLimits::kMaxFileBytes) {
    *error = QStringLiteral("文件过大（超过%1 MB）")
                 .arg(SpreadsheetLimits::kMaxFileBytes / (1024 * 1024));
    return nullptr;
  }
  // The first bytes decide, not the extension, so an .xlsx file renamed to .xls still reaches the
  // right reader.
  const QByteArray magic = file.read(8);
  file.close();
  if (magic.startsWith("PK\x03\x04")) return XlsxWorkbook::Open(path, error);
  if (magic == QByteArray::fromHex("d0cf11e0a1b11ae1")) return XlsWorkbook::Open(path, error);
  *error = QStringLiteral("不是Excel工作簿（.xls或.xlsx）");
  return nullptr;
}

void SetSheetRows(std::vector<std::vector<SheetCell>>&& rows, SheetData* sheet) {
  auto blank = [](const std::vector<SheetCell>& r) {
    return std::all_of(r.begin(), r.end(), [](const SheetCell& c) { return c.IsBlank(); });
  };
  // Blank rows are trimmed at both ends only; those between data rows stay, which keeps the row
  // numbers in reports right.
  size_t first = 0;
  while (first < rows.size() && blank(rows[first])) ++first;
  while (rows.size() > first && blank(rows.back())) rows.pop_back();
  sheet->headings.clear();
  sheet->rows.clear();
  if (first >= rows.size()) return;
  size_t width = 0;
  // The widest row sets the width, so data beyond the last heading still gets a column, named F
  // and its number: a blank third heading becomes "F3".
  for (size_t r = first; r < rows.size(); ++r) width = std::max(width, rows[r].size());
  for (size_t c = 0; c < width; ++c) {
    const QString h = c < rows[first].size() ? rows[first][c].Text().trimmed() : QString();
    sheet->headings << (h.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : h);
  }
  // Assumes that rows[0] is the sheet's row 1: after one blank row, first is 1 and the headings
  // are in row 2.
  sheet->headingRow = static_cast<int>(first) + 1;
  sheet->rows.reserve(rows.size() - first - 1);
  for (size_t r = first + 1; r < rows.size(); ++r) {
    // Short rows are padded with empty cells, so every data row is as wide as headings.
    rows[r].resize(width);
    sheet->rows.push_back(std::move(rows[r]));
  }
}

double SerialToDayNumber(double serial, bool date1904) {
  // Day 0 of the 1904 system is 1904-01-01, which is 1462 days after 1899-12-30.
  if (date1904) return serial + 1462;
  // Excel's 1900 system has a 1900-02-29; before it, its serials run one behind.
  if (serial >= 1 && serial < 61) return serial + 1;
  return serial;
}

// Leaves dayNumber untouched when it returns false. "2024年3月5日 12:00" gives 45356.5, and
// "20240305" gives 45356 through the compact pattern.
bool ParseDateText(const QString& text, double* dayNumber) {
  static const QRegularExpression separated(
      QStringLiteral(R"(^\s*(\d{4})\s*[-/.年]\s*(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?)"
                     R"((?:[\sT]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
  static const QRegularExpression compact(QStringLiteral(R"(^\s*(\d{4})(\d{2})(\d{2})\s*$)"));
  QRegularExpressionMatch m = separated.match(text);
  if (!m.hasMatch()) m = compact.match(text);
  if (!m.hasMatch()) return false;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // The patterns check digits only; 2023-02-30 matches but is refused here.
  if (!date.isValid()) return false;
  QTime time(0, 0);
  // The compact pattern has three groups and never a time. Seconds left out are an empty capture,
  // which toInt reads as 0.
  if (m.lastCapturedIndex() >= 5 && !m.captured(4).isEmpty()) {
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!time.isValid()) return false;
  }
  *dayNumber =
      static_cast<double>(kDayZero.daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
  return true;
}

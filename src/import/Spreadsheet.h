#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Workbooks read for the imports: .xls (BIFF, through freexl) and .xlsx
// (Office Open XML). A sheet comes back as the headings of its first row and
// the rows below as typed cells. Files come from outside: every reader stops
// at the limits below rather than trust what a file says about itself.

struct SheetCell {
  enum class Kind : unsigned char { Empty, Text, Number, Date, Boolean, Error };
  Kind kind = Kind::Empty;
  // Number; Boolean 0 or 1; Date the day number since 1899-12-30 (time as
  // the fraction), the program's own date representation.
  double number = 0;
  QString text;  // Text; Error the error code ("#N/A")

  static SheetCell Of(const QString& text);
  static SheetCell OfNumber(double value);
  static SheetCell OfDate(double dayNumber);

  bool IsBlank() const;  // empty, or text of blanks only
  // What the cell shows: whole numbers without decimals or exponent, dates as
  // "yyyy-MM-dd" (with the time when there is one).
  QString Text() const;
};

struct SheetData {
  QString name;
  QStringList headings;                      // first row; a blank heading reads "F" + column number
  std::vector<std::vector<SheetCell>> rows;  // below the headings; each as wide as headings
  bool date1904 = false;                     // the workbook counts day serials from 1904-01-01
  int headingRow = 1;  // the sheet's number of the headings' row; rows follow it

  int ColumnOf(const QString& heading, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
  // The cell, or an empty one beyond the row's end.
  const SheetCell& At(size_t row, int column) const;
};

namespace SpreadsheetLimits {
constexpr qint64 kMaxFileBytes = 100LL * 1024 * 1024;
constexpr int kMaxArchiveEntries = 10000;              // parts of an .xlsx package
constexpr qint64 kMaxPartBytes = 512LL * 1024 * 1024;  // one unpacked .xlsx part
constexpr int kMaxRows = 1000000;
constexpr int kMaxColumns = 16384;
constexpr int kMaxSheets = 1000;
}  // namespace SpreadsheetLimits

class Workbook {
 public:
  virtual ~Workbook() = default;
  virtual QStringList SheetNames() const = 0;
  // Reads one sheet whole. False with the reason in *error.
  virtual bool ReadSheet(int index, SheetData* sheet, QString* error) = 0;
};

// Opens a workbook by its content (an .xlsx package or an .xls compound
// file), whatever its name ends in. Null with the reason in *error.
std::unique_ptr<Workbook> OpenWorkbook(const QString& path, QString* error);

// For the readers: takes the sheet's rows as read (row 1 first) and fills
// sheet: the first row with anything in it gives the headings, blank rows
// after the last filled one go, every row is as wide as the widest.
void SetSheetRows(std::vector<std::vector<SheetCell>>&& rows, SheetData* sheet);

// An Excel day serial as the program's day number: the 1900 system counts the
// nonexistent 1900-02-29, the 1904 system starts 1462 days later.
double SerialToDayNumber(double serial, bool date1904);

// Text read as a date: "2024-05-01", "2024/5/1", "2024.5.1", "2024年5月1日",
// "20240501", each optionally followed by a time. False when it is none.
bool ParseDateText(const QString& text, double* dayNumber);

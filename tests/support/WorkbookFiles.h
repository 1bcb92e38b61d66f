#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Workbooks for the import tests.
namespace WorkbookFiles {

// A workbook saved by LibreOffice from CSV text (UTF-8, comma-separated),
// as a user's spreadsheet program makes it: format "xlsx" or "xls", the sheet
// named sheetName, columnFormats LibreOffice's CSV column types ("1/1/2/2":
// column 2 as text; 1 standard, 2 text, 5 YY/MM/DD). Conversions take seconds,
// so they are kept in a cache folder keyed by their input. Empty when
// LibreOffice is missing or fails (the test then fails on it).
QString FromCsv(const QByteArray& csv, const QString& sheetName, const QString& format,
                const QString& columnFormats = {});

// A minimal .xlsx package written by hand, for what LibreOffice never writes
// (inline strings, the 1904 date system, reading hints): the sheet XML's
// <sheetData> content, the shared strings' <si> items and the styles' parts.
struct Parts {
  QString sheetData;
  QString sharedStrings;  // without <sst>; empty: no shared-string part
  QString numFmts;        // <numFmt> elements
  QString cellXfs;        // <xf> elements
  bool date1904 = false;
  QMap<QString, QByteArray> extra;  // further parts, or replacements by name
};
QString WriteXlsx(const QString& path, const Parts& parts);

}  // namespace WorkbookFiles

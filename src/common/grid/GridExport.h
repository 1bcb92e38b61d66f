#pragma once

#include <QString>
#include <functional>

class DataGrid;
class QTableWidget;
class QWidget;

// Spreadsheet export of lists: an .xlsx file in DB/ ("tmp" + yyMMddHHmmss),
// opened with the desktop's spreadsheet program. The user is told where the
// file is, and that it was not opened when the desktop could not hand it to a
// program. Row 1 holds the title, row 2
// the captions of the visible columns in display order, the rows follow as
// shown (current sort and title filter). Lookup columns give their shown text
// (blank for an unknown key); numbers stay numbers and dates are date cells.

// Returns the written file, or "" when nothing was written: a grid that was
// never opened shows "查询过程没有执行，没有数据库可以发送！", a file that
// cannot be written shows why.
QString ExportGridToExcel(const QString& title, const DataGrid* grid);

// The same for a plain table: row 2 holds the horizontal header's texts when
// the header is shown, then every table row follows, all columns.
QString ExportStringGridToExcel(const QString& title, const QTableWidget* grid);

// Writing only, for callers that choose the path themselves.
bool WriteGridXlsx(const QString& path, const QString& title, const DataGrid* grid,
                   QString* error = nullptr);
bool WriteStringGridXlsx(const QString& path, const QString& title, const QTableWidget* grid,
                         QString* error = nullptr);

// DB/tmpyyMMddHHmmss.xlsx, with "_1", "_2" ... when that file exists.
QString NewExportPath();

// What opens a written file; ShellOpenFile unless replaced (tests). The hand-
// off answers whether a program was started. An empty function restores
// ShellOpenFile; an opener always succeeds.
void SetGridExportHandOff(std::function<bool(const QString& path)> handOff);
void SetGridExportOpener(std::function<void(const QString& path)> opener);

#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "import/ImportReport.h"
#include "import/Spreadsheet.h"

class Database;

// Clients kept elsewhere, taken over from a workbook made after the maker's
// template: the sheet "竞买人" with thirteen fixed headings. Each row becomes
// one formal client with one contact person; a name already stored is
// skipped. All rows are written in one transaction.
namespace ClientImport {

inline constexpr const char* kSheetName = "竞买人";

// The template's headings, in the order they are checked.
const QStringList& Headings();

// The index of the template's sheet among names; -1 when it has none.
int FindSheet(const QStringList& sheetNames);
// "读取数据表 [竞买人] 发生错误，…" with the reason on the next line.
QString SheetError(const QString& reason);
// The first heading the sheet lacks; empty when it has all of them.
QString MissingHeading(const SheetData& sheet);

using Progress = std::function<bool(int done, int total)>;

// Nothing is written when a heading is missing, no row can be imported, the
// user cancels or a write fails (report.failure says why).
ImportReport Run(Database& db, const SheetData& sheet, const Progress& progress = {});

}  // namespace ClientImport

#pragma once

#include "import/ImportReport.h"

class QWidget;

// What the two import windows share: the workbook filters and saving a report
// where the user chooses (never into the application folder).
namespace ImportFiles {

inline constexpr const char* kWorkbookFilter = "Excel 数据文件(*.xls;*.xlsx)|*.xls;*.xlsx";
// The client template is an Excel 97-2003 workbook; newer ones are read too.
inline constexpr const char* kClientWorkbookFilter =
    "Excel 数据文件(*.xls)|*.xls|Excel 2007 数据文件(*.xlsx)|*.xlsx";

// Asks for a file beside the workbook and writes the report there as UTF-8
// text; a failed write is reported.
void SaveReport(QWidget* parent, const ImportReport& report);

}  // namespace ImportFiles

#pragma once

#include <QWidget>

#include "import/ImportReport.h"
#include "import/Spreadsheet.h"

class DataGrid;
class QPlainTextEdit;
class QPushButton;

// The widgets both import windows show.

// The sheet in the grid as the user sees it in the spreadsheet; no column
// starts wider than maxColumnWidth pixels.
void ShowSheet(DataGrid* grid, const SheetData& sheet, int maxColumnWidth);

// The report of the last import, and a button that saves it where the user
// chooses.
class ImportReportPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ImportReportPanel(QWidget* parent = nullptr);
  void SetReport(const ImportReport& report);
  void Clear();

  QPlainTextEdit* reportText;
  QPushButton* cmdSaveReport;

 private:
  ImportReport report_;
};

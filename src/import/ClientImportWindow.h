#pragma once

#include <QDialog>

#include "import/ImportReport.h"
#include "import/Spreadsheet.h"

class DataGrid;
class ImportReportPanel;
class QPushButton;

// "顾客信息导入" (the client list's "从Excel导入"): shows the sheet "竞买人" of a
// workbook made after the maker's template and imports its rows as formal
// clients, with a report of the rows skipped and refused.
class ClientImportWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ClientImportWindow(QWidget* parent = nullptr);

  bool IsCancel = true;  // false once an import was committed

  bool OpenWorkbookFile(const QString& path);  // 选择客户数据表 after the dialog
  void Import();                               // 导入(&L)
  const ImportReport& LastReport() const { return report_; }

  QPushButton *cmdOpen, *cmdImport, *cmdExit;
  DataGrid* sheetGrid;
  ImportReportPanel* reportPanel;

 private:
  void ChooseWorkbook();

  QString path_;
  bool sheetOpen_ = false;
  SheetData sheet_;
  ImportReport report_;
};

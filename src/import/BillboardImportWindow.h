#pragma once

#include <QDialog>
#include <memory>

#include "import/BillboardImport.h"
#include "import/Spreadsheet.h"

class DataGrid;
class ImportReportPanel;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QTableWidget;

// "Excel数据导入工具" (menu "期初媒体Excel导入"): opens a workbook, shows the
// chosen sheet, maps its columns to billboard columns (by heading and by
// hand) and imports every row into a billboard class, with a report of the
// rows refused and the rules applied.
class BillboardImportWindow : public QDialog {
  Q_OBJECT
 public:
  explicit BillboardImportWindow(QWidget* parent = nullptr);
  ~BillboardImportWindow() override;

  bool IsCancel = true;  // false once an import was committed

  // The steps behind the buttons, for the menu and for tests.
  bool OpenWorkbookFile(const QString& path);  // 选择来源Excel数据 after the dialog
  void ChooseSheet(int index);
  void ResetMapping();  // 初始化
  void AutoMatch();     // 自动对应
  void MapCurrentRow(const QString& heading);
  void Import();  // 导入数据

  const BillboardImport::Mapping& Mapping() const { return mapping_; }
  const ImportReport& LastReport() const { return report_; }

  QPushButton *cmdOpen, *cmdReset, *cmdImport, *cmdExit, *cmdMapColumn, *cmdAutoMatch;
  QComboBox* cmbSheet;
  DataGrid* sheetGrid;
  QTableWidget* mappingGrid;
  ImportReportPanel* reportPanel;

 private:
  void BuildButtons();
  void BuildMappingArea();
  void ShowSheetAndMenu();
  void ShowMapping();
  void ChooseWorkbook();

  QString path_;
  std::unique_ptr<Workbook> workbook_;
  SheetData sheet_;
  BillboardImport::Mapping mapping_;
  ImportReport report_;
  QGroupBox* mappingBox_;
  QMenu* columnMenu_;
};

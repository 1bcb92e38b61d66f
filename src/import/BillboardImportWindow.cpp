/*
 * The dialog that takes a workbook from choice to import. OpenWorkbookFile reads the first sheet
 * and matches its headings to the billboard fields; the user may then switch sheets or correct
 * single fields, and Import runs BillboardImport::Run on what is shown. sheet_ and mapping_ hold
 * the current state, and the two grids are redrawn from them after a change. Import is enabled by
 * opening a workbook and disabled again once an import has been committed.
 */
#include "import/BillboardImportWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/BackgroundWork.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "import/ImportFiles.h"
#include "import/ImportWidgets.h"

namespace {

// The columns of the mapping grid, in the same order as its header labels and as the texts that
// ShowMapping puts in each row.
enum MappingColumn { kIndicator, kColumn, kType, kUnique, kRequired, kMapped };

}  // namespace

// The order of the calls matters: BuildMappingArea lays out buttons made by BuildButtons, and
// ShowMapping fills the grid made by BuildMappingArea. The fields are thus listed before any
// workbook is open.
BillboardImportWindow::BillboardImportWindow(QWidget* parent)
    : QDialog(parent), mapping_(BillboardImport::EmptyMapping()) {
  setObjectName(QStringLiteral("frmExcelLoadIn"));
  setWindowTitle(QStringLiteral("Excel数据导入工具"));
  BuildButtons();
  sheetGrid = new DataGrid(this);
  sheetGrid->setObjectName(QStringLiteral("sheetGrid"));
  sheetGrid->SetTitleSort(false);
  reportPanel = new ImportReportPanel(this);
  reportPanel->setMaximumHeight(170);
  BuildMappingArea();

  auto* split = new QSplitter(Qt::Horizontal);
  split->addWidget(sheetGrid);
  split->addWidget(mappingBox_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  auto* top = new QHBoxLayout;
  for (QPushButton* b : {cmdOpen, cmdReset, cmdImport}) top->addWidget(b);
  top->addSpacing(16);
  top->addWidget(new QLabel(QStringLiteral("Excel文件所包含表名称")));
  top->addWidget(cmbSheet, 1);
  top->addStretch();
  top->addWidget(cmdExit);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  layout->addWidget(reportPanel);
  resize(1180, 720);
  ShowMapping();
}

BillboardImportWindow::~BillboardImportWindow() = default;

void BillboardImportWindow::BuildButtons() {
  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise set one off.
    b->setAutoDefault(false);
    return b;
  };
  cmdOpen = button("选择来源Excel数据", "cmdOpen");
  cmdReset = button("初始化", "cmdReset");
  cmdImport = button("导入数据", "cmdImport");
  cmdExit = button("退出(&X)", "cmdExit");
  cmdMapColumn = button("对应设定", "cmdMapColumn");
  cmdAutoMatch = button("自动对应", "cmdAutoMatch");
  cmdImport->setEnabled(false);
  connect(cmdOpen, &QPushButton::clicked, this, &BillboardImportWindow::ChooseWorkbook);
  connect(cmdReset, &QPushButton::clicked, this, &BillboardImportWindow::ResetMapping);
  connect(cmdImport, &QPushButton::clicked, this, &BillboardImportWindow::Import);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdAutoMatch, &QPushButton::clicked, this, &BillboardImportWindow::AutoMatch);

  cmbSheet = new QComboBox(this);
  cmbSheet->setObjectName(QStringLiteral("cmbSheet"));
  cmbSheet->setMinimumWidth(160);
  // activated is sent for a choice by the user only. Filling the box in OpenWorkbookFile therefore
  // doesn't read the first sheet a second time.
  connect(cmbSheet, &QComboBox::activated, this, &BillboardImportWindow::ChooseSheet);
}

void BillboardImportWindow::BuildMappingArea() {
  mappingBox_ = new QGroupBox(QStringLiteral("数据列对应"), this);
  mappingGrid = new QTableWidget(0, 6, mappingBox_);
  mappingGrid->setObjectName(QStringLiteral("mappingGrid"));
  mappingGrid->setHorizontalHeaderLabels(
      {QStringLiteral("指标名称"), QStringLiteral("字段名称"), QStringLiteral("指标类型"),
       QStringLiteral("唯一性关键字段"), QStringLiteral("必填字段"),
       QStringLiteral("对应Excel列")});
  // The flags are kept with the fields but not enforced, so they are not shown.
  mappingGrid->setColumnHidden(kUnique, true);
  mappingGrid->setColumnHidden(kRequired, true);
  mappingGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mappingGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  mappingGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  mappingGrid->verticalHeader()->setDefaultSectionSize(22);
  mappingGrid->horizontalHeader()->setStretchLastSection(true);
  mappingGrid->setColumnWidth(kIndicator, 110);
  mappingGrid->setColumnWidth(kColumn, 100);
  mappingGrid->setColumnWidth(kType, 64);

  // One menu serves both the button and a double click on a row. It stays empty until
  // ShowSheetAndMenu fills it with the headings of the current sheet.
  columnMenu_ = new QMenu(this);
  connect(cmdMapColumn, &QPushButton::clicked, this, [this] {
    columnMenu_->popup(cmdMapColumn->mapToGlobal(QPoint(0, cmdMapColumn->height())));
  });
  connect(mappingGrid, &QTableWidget::cellDoubleClicked, this, [this] {
    if (cmdMapColumn->isEnabled()) columnMenu_->popup(QCursor::pos());
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdMapColumn);
  buttons->addWidget(cmdAutoMatch);
  buttons->addStretch();
  auto* box = new QVBoxLayout(mappingBox_);
  box->addLayout(buttons);
  box->addWidget(mappingGrid);
  mappingBox_->setEnabled(false);
}

void BillboardImportWindow::ChooseWorkbook() {
  const QString path = Prompt().OpenFile(this, QStringLiteral("选择用来导入的数据文件"),
                                         Db() ? Db()->AppDir() : QDir::homePath(),
                                         QString::fromUtf8(ImportFiles::kWorkbookFilter));
  if (!path.isEmpty()) OpenWorkbookFile(path);
}

// Returns false only if the workbook can't be opened. If the workbook opens but its first sheet
// can't be read, the error is shown and the window carries on with an empty sheet, so that another
// one can be chosen.
bool BillboardImportWindow::OpenWorkbookFile(const QString& path) {
  std::unique_ptr<Workbook> book;
  SheetData sheet;
  QString openError, sheetError;
  // The work fills local variables, not members, so a file that fails to open leaves the earlier
  // workbook, sheet and mapping as they were.
  RunInBackground(this, QStringLiteral("正在读取 ") + QFileInfo(path).fileName(),
                  [&](WorkProgress& progress) {
                    progress.Report(-1);
                    book = OpenWorkbook(path, &openError);
                    if (book && !book->SheetNames().isEmpty())
                      book->ReadSheet(0, &sheet, &sheetError);
                    return book != nullptr;
                  });
  if (!book) {
    ShowError(this, QStringLiteral("确认选择的数据文件是正确的数据文件！\n") + openError);
    return false;
  }
  path_ = path;
  workbook_ = std::move(book);
  report_ = ImportReport();
  reportPanel->Clear();
  cmbSheet->clear();
  cmbSheet->addItems(workbook_->SheetNames());
  cmbSheet->setCurrentIndex(0);
  if (!sheetError.isEmpty()) {
    ShowError(this, QStringLiteral("读取数据表发生错误！\n") + sheetError);
    // Drops whatever was read before the error, so that part of a sheet can't be imported as if it
    // were the whole.
    sheet = SheetData();
  }
  sheet_ = std::move(sheet);
  ShowSheetAndMenu();
  mappingBox_->setEnabled(true);
  // Must come before AutoMatch, which leaves unmatched fields as they are: headings of the
  // previous workbook would otherwise remain.
  ResetMapping();
  AutoMatch();
  cmdImport->setEnabled(true);
  ShowInfo(this, QStringLiteral(
                     "请首先在广告位基本信息中建立好广告位分类，导入之前，要指定广告位所属分类！"));
  return true;
}

// Replaces the sheet but keeps the mapping. Headings that the new sheet lacks are treated as
// unmapped by the import, until the user maps them again or runs the automatic match.
void BillboardImportWindow::ChooseSheet(int index) {
  if (!workbook_) return;
  SheetData sheet;
  QString error;
  const bool ok = RunInBackground(this, QStringLiteral("正在读取工作表"), [&](WorkProgress& p) {
    p.Report(-1);
    return workbook_->ReadSheet(index, &sheet, &error);
  });
  if (!ok) {
    ShowError(this, QStringLiteral("读取数据表发生错误！\n") + error);
    sheet = SheetData();
  }
  sheet_ = std::move(sheet);
  ShowSheetAndMenu();
}

void BillboardImportWindow::ShowSheetAndMenu() {
  ShowSheet(sheetGrid, sheet_, 100);
  columnMenu_->clear();
  // The heading is captured by value, because the menu entry outlives the loop and sheet_ may be
  // replaced.
  for (const QString& h : std::as_const(sheet_.headings))
    columnMenu_->addAction(h, this, [this, h] { MapCurrentRow(h); });
  columnMenu_->addSeparator();
  // An empty heading is what marks a field as unmapped.
  columnMenu_->addAction(QStringLiteral("（不导入此项）"), this, [this] { MapCurrentRow({}); });
}

void BillboardImportWindow::ShowMapping() {
  const auto& fields = BillboardImport::Fields();
  // Remembered so that the selection stays on the field just mapped; on the first fill there is no
  // current row and row 0 is chosen.
  const int current = mappingGrid->currentRow();
  mappingGrid->setRowCount(static_cast<int>(fields.size()));
  for (int i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i];
    const QString texts[] = {QString::fromUtf8(f.indicator),
                             QString::fromUtf8(f.column),
                             QString::fromUtf8(f.typeName),
                             f.uniqueKey ? QStringLiteral("Y") : QStringLiteral("N"),
                             f.required ? QStringLiteral("Y") : QStringLiteral("N"),
                             mapping_.value(i)};
    // setItem deletes the item it replaces, so repeated redraws don't pile up items.
    for (int c = 0; c < 6; ++c) mappingGrid->setItem(i, c, new QTableWidgetItem(texts[c]));
  }
  mappingGrid->setCurrentCell(current < 0 ? 0 : current, kIndicator);
}

void BillboardImportWindow::ResetMapping() {
  mapping_ = BillboardImport::EmptyMapping();
  ShowMapping();
}

void BillboardImportWindow::AutoMatch() {
  BillboardImport::MatchByHeading(&mapping_, sheet_.headings);
  ShowMapping();
}

void BillboardImportWindow::MapCurrentRow(const QString& heading) {
  const int row = mappingGrid->currentRow();
  // The grid lists the fields in mapping order, so its row is the mapping index. With no current
  // row it is -1 and nothing changes.
  if (row < 0 || row >= mapping_.size()) return;
  mapping_[row] = heading;
  ShowMapping();
}

// Asks for the class, runs the import under a progress dialog and shows the report whatever the
// outcome.
void BillboardImportWindow::Import() {
  if (!Db()) return;
  // Index 0 is the billboard code. Checking here spares the user the choice of a class; Run checks
  // again and also looks for the heading in the sheet.
  if (mapping_.value(0).isEmpty()) {
    ShowWarning(this, QString::fromUtf8(BillboardImport::kCodeNotMapped));
    return;
  }
  QString classCode;
  if (!Nav().ChooseBillboardClass(this, &classCode, true)) return;

  // The maximum counts all sheet rows, while the callback counts rows written. With 100 rows of
  // which 10 are skipped, the bar ends at 90, hence the explicit close afterwards.
  QProgressDialog progress(QStringLiteral("正在导入广告位……"), QStringLiteral("取消"), 0,
                           static_cast<int>(sheet_.rows.size()), this);
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  report_ = BillboardImport::Run(*Db(), sheet_, mapping_, classCode, [&](int done, int) {
    // For a modal progress dialog setValue also processes events, which lets a click on the cancel
    // button arrive before wasCanceled is asked.
    progress.setValue(done);
    return !progress.wasCanceled();
  });
  progress.close();
  report_.file = path_;
  // Set before the outcome is tested, so refused rows can be seen after a failure too. The import
  // button then stays enabled for another try with a corrected mapping.
  reportPanel->SetReport(report_);
  if (!report_.committed) {
    ShowError(this, report_.failure);
    return;
  }
  IsCancel = false;
  // A second import of the same rows needs the workbook opened again.
  cmdImport->setEnabled(false);
  ShowInfo(this, QStringLiteral("导入数据结束，请在 基本信息-广告位基本信息 查询当前导入的记录！"));
}

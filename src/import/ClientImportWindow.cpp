/*
 * Lets the user pick a workbook, shows its client sheet and runs the import on it.
 * OpenWorkbookFile reads in the background and keeps the result in sheet_, with sheetOpen_ telling
 * whether it may be used. Import checks the headings, hands sheet_ to ClientImport::Run under a
 * progress dialog and passes the resulting report to the panel, whether or not the run succeeded.
 */
#include "import/ClientImportWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/BackgroundWork.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "import/ClientImport.h"
#include "import/ImportFiles.h"
#include "import/ImportWidgets.h"

ClientImportWindow::ClientImportWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmJMRLoadIn"));
  setWindowTitle(QStringLiteral("顾客信息导入"));
  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    // Buttons in a dialog are auto-default otherwise, and Enter could press one of them.
    b->setAutoDefault(false);
    return b;
  };
  cmdOpen = button("选择客户数据表", "cmdOpen");
  cmdImport = button("导入(&L)", "cmdImport");
  cmdExit = button("退出(&X)", "cmdExit");
  connect(cmdOpen, &QPushButton::clicked, this, &ClientImportWindow::ChooseWorkbook);
  connect(cmdImport, &QPushButton::clicked, this, &ClientImportWindow::Import);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

  sheetGrid = new DataGrid(this);
  sheetGrid->setObjectName(QStringLiteral("sheetGrid"));
  sheetGrid->SetTitleSort(false);
  reportPanel = new ImportReportPanel(this);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(sheetGrid);
  split->addWidget(reportPanel);
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(cmdOpen);
  top->addWidget(cmdImport);
  top->addStretch();
  top->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  resize(1000, 640);
}

void ClientImportWindow::ChooseWorkbook() {
  const QString start =
      Db() ? QDir(Db()->AppDir()).filePath(QStringLiteral("BasicExcel")) : QDir::homePath();
  const QString path = Prompt().OpenFile(this, QStringLiteral("选择用来导入的数据文件"), start,
                                         QString::fromUtf8(ImportFiles::kClientWorkbookFilter));
  // An empty path means the choice was cancelled; the sheet already shown stays.
  if (!path.isEmpty()) OpenWorkbookFile(path);
}

bool ClientImportWindow::OpenWorkbookFile(const QString& path) {
  std::unique_ptr<Workbook> book;
  SheetData sheet;
  QString openError, sheetError;
  // The work fills only local variables, held by reference; members and widgets are touched after
  // the call has returned.
  RunInBackground(this, QStringLiteral("正在读取 ") + QFileInfo(path).fileName(),
                  [&](WorkProgress& progress) {
                    progress.Report(-1);
                    book = OpenWorkbook(path, &openError);
                    if (!book) return false;
                    const int index = ClientImport::FindSheet(book->SheetNames());
                    if (index < 0)
                      sheetError = QStringLiteral("工作簿中没有名为“竞买人”的工作表");
                    else
                      book->ReadSheet(index, &sheet, &sheetError);
                    return true;
                  });
  // The earlier sheet is dropped before the outcome is checked, so a failed open can't leave it
  // ready for import. path_ keeps its old value then, but Import stops at the heading check while
  // sheetOpen_ is false.
  sheetOpen_ = false;
  sheet_ = SheetData();
  report_ = ImportReport();
  reportPanel->Clear();
  if (!book) {
    ShowSheet(sheetGrid, sheet_, 80);
    ShowError(this, QStringLiteral("确认选择的数据文件是正确的数据文件！\n") + openError);
    return false;
  }
  if (!sheetError.isEmpty()) {
    ShowSheet(sheetGrid, sheet_, 80);
    ShowError(this, ClientImport::SheetError(sheetError));
    return false;
  }
  path_ = path;
  sheet_ = std::move(sheet);
  sheetOpen_ = true;
  ShowSheet(sheetGrid, sheet_, 80);
  return true;
}

void ClientImportWindow::Import() {
  if (!Db()) return;
  // Without a sheet the first heading is the one missing.
  const QString missing =
      sheetOpen_ ? ClientImport::MissingHeading(sheet_) : ClientImport::Headings().first();
  if (!missing.isEmpty()) {
    ShowWarning(this, QStringLiteral("没有找到关键字段：") + missing + u'\n' + missing);
    return;
  }
  QProgressDialog progress(QStringLiteral("正在导入顾客……"), QStringLiteral("取消"), 0,
                           static_cast<int>(sheet_.rows.size()), this);
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  // setValue on a modal progress dialog also processes events, which is how a click on its cancel
  // button gets noticed; returning false makes Run stop.
  report_ = ClientImport::Run(*Db(), sheet_, [&](int done, int) {
    progress.setValue(done);
    return !progress.wasCanceled();
  });
  progress.close();
  // Run knows the sheet but not the file. Set before SetReport, which copies the report and needs
  // the path later to propose a file name.
  report_.file = path_;
  reportPanel->SetReport(report_);
  if (!report_.committed) {
    ShowError(this, report_.failure);
    return;
  }
  // Not set back by a later run that fails, since the earlier one has already changed the data.
  IsCancel = false;
  ShowInfo(this, QStringLiteral("数据导入完成！"));
}

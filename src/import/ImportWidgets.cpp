/*
 * Fills a grid from a sheet and provides the panel that shows and saves an import report. The
 * panel keeps its own copy of the report, so saving doesn't depend on the window's copy, and its
 * save button is enabled only while a report is shown.
 */
#include "import/ImportWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "import/ImportFiles.h"

void ShowSheet(DataGrid* grid, const SheetData& sheet, int maxColumnWidth) {
  QList<GridColumn> columns;
  QStringList fields;
  const QFontMetrics metrics = grid->fontMetrics();
  for (int c = 0; c < sheet.headings.size(); ++c) {
    // Fields are named by position (C0, C1, ...), because headings are free text and may repeat.
    fields << QStringLiteral("C%1").arg(c);
    const int width = metrics.horizontalAdvance(sheet.headings[c]) + 16;
    // With a maximum of 80, a heading needing 120 pixels starts at 80 and one needing 30 starts at
    // 48. The maximum must not be below 48.
    columns << GridColumn(fields.last(), sheet.headings[c], qBound(48, width, maxColumnWidth));
  }
  GridDataset rows;
  rows.Reset(fields);
  for (const auto& row : sheet.rows) {
    QVariantList values;
    values.reserve(fields.size());
    // A row shorter than the headings is filled up with empty text, so that every row has one
    // value per field.
    for (int c = 0; c < fields.size(); ++c)
      values << (static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)].Text()
                                                     : QString());
    rows.AppendRow(values);
  }
  grid->SetColumns(columns);
  grid->SetDataset(std::move(rows));
}

ImportReportPanel::ImportReportPanel(QWidget* parent) : QWidget(parent) {
  reportText = new QPlainTextEdit(this);
  reportText->setObjectName(QStringLiteral("reportText"));
  reportText->setReadOnly(true);
  reportText->setPlaceholderText(QStringLiteral("导入之后，这里列出每一个未导入的行及原因。"));
  cmdSaveReport = new QPushButton(QStringLiteral("保存报告"), this);
  cmdSaveReport->setObjectName(QStringLiteral("cmdSaveReport"));
  cmdSaveReport->setAutoDefault(false);
  cmdSaveReport->setEnabled(false);
  connect(cmdSaveReport, &QPushButton::clicked, this,
          [this] { ImportFiles::SaveReport(this, report_); });

  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("导入报告"), this));
  head->addStretch();
  head->addWidget(cmdSaveReport);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(head);
  layout->addWidget(reportText);
}

void ImportReportPanel::SetReport(const ImportReport& report) {
  report_ = report;
  reportText->setPlainText(report.Text());
  cmdSaveReport->setEnabled(true);
}

void ImportReportPanel::Clear() {
  // Dropped together with the text, so an old report can't be saved under a new workbook.
  report_ = ImportReport();
  reportText->clear();
  cmdSaveReport->setEnabled(false);
}

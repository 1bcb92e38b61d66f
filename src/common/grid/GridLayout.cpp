/*
 * Writes a grid's column order and widths to a text file, puts them back later, and widens columns
 * to their content where no saved layout applies. Saving and loading share one line format;
 * loading hands the bytes to PlanGridLayout and touches the grid only when that accepts them.
 */
#include "common/grid/GridLayout.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QSaveFile>
#include <QStringEncoder>

#include "common/grid/DataGrid.h"
#include "common/grid/DataGridHeader.h"
#include "datastore/AppFolder.h"
#include "datastore/Database.h"

void SaveGridLayout(const DataGrid* grid, const QString& path) {
  QString text;
  for (int c : grid->DisplayOrder())
    text += grid->Column(c).caption + u':' + QString::number(grid->ColumnWidth(c)) +
            QStringLiteral("\r\n");
  QStringEncoder gbk("GBK");
  const QByteArray bytes = gbk.encode(text);
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return;
  // The bytes go to a temporary file that commit renames over the old one, so a write that fails
  // midway leaves the previous layout in place.
  f.write(bytes);
  f.commit();
}

int FindColumnByCaption(const DataGrid* grid, const QString& caption) {
  for (int c : grid->DisplayOrder())
    if (grid->Column(c).caption == caption) return c;
  return -1;
}

void LoadGridLayout(DataGrid* grid, const QString& path) {
  QFile f(path);
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
  const int n = grid->ColumnCount();
  if (n > kMaxLayoutColumns) return;
  QStringList captions;
  for (int c = 0; c < n; ++c) captions << grid->Column(c).caption;
  GridLayoutPlan plan;
  if (!PlanGridLayout(f.readAll(), captions, grid->DisplayOrder(), &plan)) return;
  // Marked only after the plan is accepted; a rejected file leaves the widths to
  // FitColumnsToContent.
  grid->setProperty(kWidthsSettledProperty, true);
  for (int i = 0; i < n; ++i) {
    // Positions are filled from the left, so each move takes its column from i or further right
    // and the ones already placed stay put.
    grid->MoveColumn(plan.columns[i], i);
    // A width of -1 keeps the current one; a saved 0 becomes 8 pixels.
    if (plan.widths[i] >= 0) grid->SetColumnWidth(plan.columns[i], qMax(plan.widths[i], 8));
  }
}

void FitColumnsToContent(DataGrid* grid) {
  // The first rows stand for the rest: measuring 20,000 rows would take longer
  // than the query.
  constexpr int kSampleRows = 200;
  const QFontMetrics cells = grid->viewport()->fontMetrics();
  const QFontMetrics titles = grid->Header()->fontMetrics();
  const int rows = qMin(grid->RowCount(), kSampleRows);
  for (int c : grid->VisibleColumns()) {
    const GridColumn& col = grid->Column(c);
    if (col.checkBox) continue;
    // The caption's own line of a banded title, with room for the sort marker.
    int wanted = titles.horizontalAdvance(col.caption.section(u'|', -1)) + 22;
    for (int r = 0; r < rows && wanted < kFitColumnLimit; ++r)
      wanted = qMax(wanted, cells.horizontalAdvance(grid->Text(r, c)) + 12);
    wanted = qMin(wanted, kFitColumnLimit);
    if (wanted > grid->ColumnWidth(c)) grid->SetColumnWidth(c, wanted);
  }
}

QString GridLayoutPath(const QString& fileName) {
  return QDir(AppFolder::DbDir(Db() ? Db()->AppDir() : QString())).filePath(fileName);
}

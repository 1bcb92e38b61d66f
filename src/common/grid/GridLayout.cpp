#include "common/grid/GridLayout.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QSaveFile>
#include <QStringDecoder>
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
  QStringDecoder gbk("GBK");
  QString text = gbk.decode(f.readAll());
  if (gbk.hasError()) return;
  text.remove(u'\r');
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // final line break

  const int n = grid->ColumnCount();
  if (n > kMaxLayoutColumns || lines.size() != n) return;

  // The new order first, then the moves, so that a skipped line cannot shift
  // columns already placed.
  const QList<int> before = grid->DisplayOrder();
  QList<int> slots(n, -1);
  QList<int> widths(n, -1);
  QList<bool> placed(n, false);
  for (int i = 0; i < n; ++i) {
    const QString& line = lines[i];
    const int colon = static_cast<int>(line.indexOf(u':'));
    if (colon < 0) continue;
    const QString caption = line.left(colon);
    bool ok = false;
    const int width = line.mid(colon + 1).trimmed().toInt(&ok);
    if (!ok || width < 0) break;
    for (int c : before)
      if (!placed[c] && grid->Column(c).caption == caption) {
        slots[i] = c;
        widths[i] = width;
        placed[c] = true;
        break;
      }
  }
  grid->setProperty(kWidthsSettledProperty, true);
  auto rest = before.begin();
  for (int i = 0; i < n; ++i) {
    if (slots[i] < 0) {
      while (placed[*rest]) ++rest;
      slots[i] = *rest++;
    }
    grid->MoveColumn(slots[i], i);
    if (widths[i] >= 0) grid->SetColumnWidth(slots[i], qMax(widths[i], 8));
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

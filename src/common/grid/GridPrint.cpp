/*
 * Lays a grid out on pages and paints it through QPainter, for a preview as well as for a real
 * printer. PrintGrid picks the orientation and gives the preview a callback; RenderGridPages does
 * the work on whatever printer that callback receives. It first fixes the scale and the first row
 * of each page, then draws titles, rows, footer and page number from those numbers. Coordinates
 * are screen pixels throughout, so column widths can be used as they are.
 */
#include "common/grid/GridPrint.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>

#include "common/grid/DataGrid.h"
#include "common/grid/DataGridHeader.h"
#include "common/reports/PrintPreview.h"

namespace {

constexpr double kScreenDpi = 96.0;  // column widths are screen pixels

const QColor kLine(0x80, 0x80, 0x80);
const QColor kTitleBg(0xEC, 0xEF, 0xF3);

// Work is done in screen pixels; the painter scales them to the printer.
struct PageGeometry {
  double scale = 1;  // printer pixels per screen pixel
  int width = 0;     // usable page size in screen pixels
  int height = 0;
};

PageGeometry Measure(QPrinter* printer, int tableWidth) {
  PageGeometry g;
  const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
  g.scale = printer->resolution() / kScreenDpi;
  // A table too wide for the page lowers the scale for everything, text included. At 1200 dpi the
  // scale starts at 12.5; a page 9600 printer pixels wide then holds 768 screen pixels, so a table
  // of 1000 brings the scale down to 9.6 and the page width to 1000.
  if (tableWidth * g.scale > page.width()) g.scale = double(page.width()) / tableWidth;
  g.width = int(page.width() / g.scale);
  g.height = int(page.height() / g.scale);
  return g;
}

bool HasChinese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // The first range also takes in Chinese punctuation, the last the full-width forms. Surrogates
    // count because the rarer ideographs lie outside the 16-bit range.
    if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
        (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate())
      return true;
  }
  return false;
}

// A family with Chinese and Latin letters alike.
QString ChineseFamily() {
  // Looked up once per run. Without any Chinese font the result is empty, and GridPrintFont then
  // stays with the default family.
  static const QString family = [] {
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const char* preferred : {"Noto Sans CJK SC", "Source Han Sans SC", "Microsoft YaHei",
                                  "WenQuanYi Micro Hei", "SimSun"})
      if (chinese.contains(QLatin1String(preferred))) return QString::fromLatin1(preferred);
    return chinese.value(0);
  }();
  return family;
}

}  // namespace

QFont GridPrintFont(const QString& text, int pixels, bool bold) {
  QFont f;
  if (HasChinese(text) && !ChineseFamily().isEmpty()) f.setFamilies({ChineseFamily()});
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

namespace {

// Draws text in the font its content calls for.
void DrawText(QPainter& p, const QRect& r, int align, const QString& text, int pixels,
              bool bold = false) {
  // The font must be set before the text is shortened, since fontMetrics measures with the
  // painter's current font.
  p.setFont(GridPrintFont(text, pixels, bold));
  p.drawText(r, align, p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

}  // namespace

int RenderGridPages(const DataGrid* grid, const QString& title, QPrinter* printer) {
  const DataGridModel* m = grid->Model();
  const QList<int> columns = grid->VisibleColumns();
  QList<int> left;
  int tableWidth = 0;
  QStringList captions;
  for (int c : columns) {
    left << tableWidth;
    tableWidth += grid->ColumnWidth(c);
    captions << grid->Column(c).caption;
  }
  // The bands are worked out from the visible captions alone, so first and last in their cells
  // index columns and left; they are not column numbers of the grid.
  const TitleBands bands = ComputeTitleBands(captions);

  const PageGeometry g = Measure(printer, qMax(tableWidth, 1));
  // Heights from the Chinese font, the taller of the two.
  const int lineH = QFontMetrics(GridPrintFont(QStringLiteral("中"), 12)).height() + 6;
  const int titleH = QFontMetrics(GridPrintFont(QStringLiteral("中"), 18, true)).height() + 12;
  const int headH = bands.levels * lineH;
  const int pageNoH = lineH;
  const bool footer = m->HasFooters();

  // Rows per page: the first page also carries the title; the footer row must
  // fit after the last row.
  QList<int> pageStarts{0};
  const int rows = grid->RowCount();
  for (int row = 0;;) {
    // While pageStarts has one entry, the page being measured is the first one, which loses titleH
    // to the title.
    const int room = g.height - pageNoH - headH - (pageStarts.size() == 1 ? titleH : 0);
    // At least one row per page, even on a tiny page; with 0 the loop would not advance.
    const int fit = qMax(1, room / lineH);
    const int remaining = rows - row;
    // The footer counts as one more row. With 22 rows left, room for 22 and a footer, 23 do not
    // fit: the step below is 21, and the last page gets one row and the footer.
    if (remaining + (footer ? 1 : 0) <= fit) break;
    // When only the footer would spill over, the last row goes with it.
    row += remaining > fit ? fit : qMax(1, remaining - 1);
    pageStarts << row;
  }
  const int pages = static_cast<int>(pageStarts.size());

  QPainter p;
  // A printer that cannot be started yields 0 pages.
  if (!p.begin(printer)) return 0;
  p.scale(g.scale, g.scale);
  // A narrow table sits in the middle of the page, under the title.
  const int x0 = qMax(0, (g.width - tableWidth) / 2);
  for (int page = 0; page < pages; ++page) {
    // begin has already opened the first page, so only later ones ask for a new sheet.
    if (page > 0) printer->newPage();
    int y = 0;
    if (page == 0) {
      p.setPen(Qt::black);
      DrawText(p, QRect(0, 0, g.width, titleH), Qt::AlignHCenter | Qt::AlignTop, title, 18, true);
      y = titleH;
    }
    // Titles
    for (const TitleCell& cell : bands.cells) {
      // left holds offsets within the table; a band runs from the left edge of its first column to
      // the right edge of its last.
      const int from = x0 + left[cell.first];
      const int to = x0 + left[cell.last] + grid->ColumnWidth(columns[cell.last]);
      const QRect r(from, y + cell.row * lineH, to - from, cell.rowSpan * lineH);
      p.fillRect(r, kTitleBg);
      p.setPen(kLine);
      p.drawRect(r);
      p.setPen(Qt::black);
      DrawText(p, r.adjusted(2, 0, -2, 0), Qt::AlignCenter, cell.text, 12, true);
    }
    y += headH;
    // Rows
    const int first = pageStarts[page];
    // A page ends where the next begins, and the last one ends at the row count. A grid without
    // rows still prints one page with its titles.
    const int last = page + 1 < pages ? pageStarts[page + 1] : rows;
    for (int r = first; r < last; ++r, y += lineH) {
      for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        const GridColumn& col = grid->Column(c);
        const QRect cell(x0 + left[i], y, grid->ColumnWidth(c), lineH);
        p.setPen(kLine);
        p.drawRect(cell);
        QString text;
        if (col.checkBox)
          text = m->data(m->index(r, c), Qt::CheckStateRole).toInt() == Qt::Checked
                     ? QStringLiteral("√")
                     : QString();
        else if (r == first)
          text = m->CellText(r, c);  // repeats show again at the top of a page
        else
          text = m->ShownText(r, c);
        // The frame is drawn before this test, so an empty cell keeps its box.
        if (text.isEmpty()) continue;
        const int align = m->data(m->index(r, c), Qt::TextAlignmentRole).toInt();
        p.setPen(Qt::black);
        DrawText(p, cell.adjusted(3, 0, -3, 0), align, text, 12);
      }
    }
    // Footer after the last row
    if (footer && page == pages - 1) {
      for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        const QRect cell(x0 + left[i], y, grid->ColumnWidth(c), lineH);
        p.fillRect(cell, kTitleBg);
        p.setPen(kLine);
        p.drawRect(cell);
        const QString text = m->FooterText(c);
        if (text.isEmpty()) continue;
        const int align =
            (m->IsNumberColumn(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        p.setPen(Qt::black);
        DrawText(p, cell.adjusted(3, 0, -3, 0), align, text, 12);
      }
    }
    // Page number
    p.setPen(Qt::black);
    DrawText(p, QRect(0, g.height - pageNoH, g.width, pageNoH), Qt::AlignCenter,
             QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(pages), 12);
  }
  p.end();
  return pages;
}

void PrintGrid(const DataGrid* grid, const QString& title, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(title);
  int tableWidth = 0;
  for (int c : grid->VisibleColumns()) tableWidth += grid->ColumnWidth(c);
  // Converts the printable width from millimetres to screen pixels: 190 mm gives about 718, so a
  // table of 800 pixels starts in landscape. Measured before the orientation is changed.
  const double portraitWidth =
      printer.pageLayout().paintRect(QPageLayout::Millimeter).width() / 25.4 * kScreenDpi;
  printer.setPageOrientation(tableWidth > portraitWidth ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
  // The callback refers to this call's parameters and the printer is a local, so both may be used
  // only until PrintGrid returns.
  ShowPrintPreview(&printer, parent,
                   [&](QPrinter* target) { RenderGridPages(grid, title, target); });
}

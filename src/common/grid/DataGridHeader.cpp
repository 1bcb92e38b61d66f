/*
 * Draws a grid's column titles as merged bands and keeps a row of filter edits aligned under them.
 * Captions split at '|' become title cells, computed in display order over the visible columns and
 * cached until InvalidateBands discards them; the size hint, painting and edit placement read that
 * cache. Callers address columns by logical index, while title cells use positions in the visible
 * list, with visible_ and positionOf_ translating between the two. The edits report typed text
 * through FilterEdited; no rows are filtered here.
 */
#include "common/grid/DataGridHeader.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>

#include "common/grid/DataGrid.h"
#include "common/grid/DataGridModel.h"

// Works level by level from the top. A caption's last part becomes a cell of its own reaching down
// to the bottom line; an earlier part merges with its right-hand neighbours while their paths
// agree. Captions A|x, A|y and B give two levels: A at row 0 over columns 0 to 1, B at row 0 with
// rowSpan 2 over column 2, then x and y at row 1. An empty list gives one level and no cells.
TitleBands ComputeTitleBands(const QStringList& captions) {
  TitleBands b;
  QList<QStringList> parts;
  for (const QString& c : captions) {
    parts << c.split(u'|');
    b.levels = qMax(b.levels, static_cast<int>(parts.last().size()));
  }
  const int n = static_cast<int>(parts.size());
  // Same text on the same path above: the columns share the band.
  auto samePath = [&](int i, int j, int level) {
    for (int k = 0; k <= level; ++k)
      if (parts[i][k] != parts[j][k]) return false;
    return true;
  };
  for (int level = 0; level < b.levels; ++level) {
    for (int i = 0; i < n; ++i) {
      const int lastLevel = static_cast<int>(parts[i].size()) - 1;
      if (lastLevel == level) {
        b.cells << TitleCell{level, b.levels - level, i, i, parts[i][level]};
      } else if (lastLevel > level) {
        // The size test comes first because samePath indexes both captions up to this level; it
        // also keeps a caption that ends here out of the band.
        int j = i;
        while (j + 1 < n && parts[j + 1].size() - 1 > level && samePath(i, j + 1, level)) ++j;
        b.cells << TitleCell{level, 1, i, j, parts[i][level]};
        // Continue behind the merged run, or its other columns would start the same band again.
        i = j;
      }
    }
  }
  return b;
}

namespace {
const QColor kTitleBg(0xEC, 0xF0, 0xF5);
const QColor kTitleLine(0xB4, 0xBE, 0xC9);
const QColor kTitleText(0x1F, 0x2D, 0x3D);
const QColor kMarker(0x45, 0x55, 0x66);
}  // namespace

DataGridHeader::DataGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  // The built-in indicator stays off because paintSection draws its own marker.
  setSortIndicatorShown(false);
  setDefaultAlignment(Qt::AlignCenter);
  setMinimumSectionSize(8);
  // Moves and count changes alter which captions are neighbours, so the bands are rebuilt; a
  // resize only shifts the edits. Caption and visibility changes raise neither rebuild signal, so
  // whoever makes them has to call InvalidateBands.
  connect(this, &QHeaderView::sectionMoved, this, [this] { InvalidateBands(); });
  connect(this, &QHeaderView::sectionResized, this, [this] { PlaceFilterEdits(); });
  connect(this, &QHeaderView::sectionCountChanged, this, [this] { InvalidateBands(); });
  connect(this, &QHeaderView::geometriesChanged, this, [this] { PlaceFilterEdits(); });
}

int DataGridHeader::TitleLineHeight() const { return fontMetrics().height() + 8; }
int DataGridHeader::FilterRowHeight() const { return fontMetrics().height() + 8; }

QSize DataGridHeader::sizeHint() const {
  EnsureBands();
  QSize s = QHeaderView::sizeHint();
  s.setHeight(bands_.levels * TitleLineHeight() + (filterRow_ ? FilterRowHeight() : 0));
  return s;
}

// Rebuilds at once so that the old and new level counts can be compared: a different count changes
// the header's height and must be announced. A cache that was already invalid counts as -1, which
// no level count equals.
void DataGridHeader::InvalidateBands() {
  const int before = bandsValid_ ? bands_.levels : -1;
  bandsValid_ = false;
  EnsureBands();
  SyncFilterEdits();
  if (bands_.levels != before) {
    updateGeometry();
    Q_EMIT geometriesChanged();
  }
  viewport()->update();
  PlaceFilterEdits();
}

void DataGridHeader::EnsureBands() const {
  if (bandsValid_) return;
  visible_.clear();
  positionOf_.clear();
  QStringList captions;
  for (int v = 0; v < count(); ++v) {
    const int logical = logicalIndex(v);
    // Hidden sections take no position, so the visible columns on either side of one can still
    // share a band.
    if (isSectionHidden(logical)) continue;
    positionOf_.insert(logical, static_cast<int>(visible_.size()));
    visible_.push_back(logical);
    captions << (model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString());
  }
  bands_ = ComputeTitleBands(captions);
  bandsValid_ = true;
}

const TitleBands& DataGridHeader::Bands() const {
  EnsureBands();
  return bands_;
}

const std::vector<int>& DataGridHeader::VisibleColumns() const {
  EnsureBands();
  return visible_;
}

// Gives viewport coordinates, so a band scrolled partly out has a negative left edge. The cache
// must already be valid, as visible_ is read directly.
QRect DataGridHeader::CellRect(const TitleCell& cell) const {
  const int firstLogical = visible_[cell.first];
  const int lastLogical = visible_[cell.last];
  const int left = sectionViewportPosition(firstLogical);
  const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
  const int h = TitleLineHeight();
  return QRect(left, cell.row * h, right - left, cell.rowSpan * h);
}

// Qt calls this once per section, yet a band may cover several. Each section paints the band's
// full rectangle and text but clips to its own width, so the pieces join into one cell with the
// caption centred over all its columns.
void DataGridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
  EnsureBands();
  const auto at = positionOf_.find(logical);
  if (at == positionOf_.end()) return;
  const int pos = *at;
  painter->save();
  const int titleHeight = bands_.levels * TitleLineHeight();
  painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), titleHeight));
  for (const TitleCell& cell : bands_.cells) {
    if (pos < cell.first || pos > cell.last) continue;
    const QRect r = CellRect(cell);
    painter->fillRect(r, kTitleBg);
    painter->setPen(kTitleLine);
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    const bool leaf = cell.row + cell.rowSpan == bands_.levels && cell.first == cell.last;
    QRect textRect = r.adjusted(3, 0, -3, 0);
    if (leaf && logical == markerColumn_) {
      // The marker sits at the right; the caption keeps clear of it.
      const int s = 4;
      const QPoint c(r.right() - 8, r.center().y());
      QPainterPath arrow;
      if (markerOrder_ == Qt::AscendingOrder) {
        // With s = 4 the flat edge lies 2 pixels above the centre and the tip 3 below it; the
        // other branch mirrors this.
        arrow.moveTo(c.x() - s, c.y() - s / 2);
        arrow.lineTo(c.x() + s, c.y() - s / 2);
        arrow.lineTo(c.x(), c.y() + s / 2 + 1);
      } else {
        arrow.moveTo(c.x() - s, c.y() + s / 2);
        arrow.lineTo(c.x() + s, c.y() + s / 2);
        arrow.lineTo(c.x(), c.y() - s / 2 - 1);
      }
      arrow.closeSubpath();
      painter->setRenderHint(QPainter::Antialiasing, true);
      painter->fillPath(arrow, kMarker);
      painter->setRenderHint(QPainter::Antialiasing, false);
      textRect.setRight(textRect.right() - 12);
    }
    painter->setPen(kTitleText);
    painter->drawText(
        textRect, Qt::AlignCenter,
        painter->fontMetrics().elidedText(cell.text, Qt::ElideRight, textRect.width()));
  }
  painter->restore();
  // Drawn after restore(), because the clip set above ends at the title height and would cut this
  // row off.
  if (filterRow_) {
    // Behind the filter edit: a line under it keeps the row framed.
    const QRect f(rect.left(), titleHeight, rect.width(), FilterRowHeight());
    painter->fillRect(f, Qt::white);
    painter->setPen(kTitleLine);
    painter->drawLine(f.bottomLeft(), f.bottomRight());
    painter->drawLine(f.topRight(), f.bottomRight());
  }
}

void DataGridHeader::SetSortMarker(int logical, Qt::SortOrder order) {
  markerColumn_ = logical;
  markerOrder_ = order;
  viewport()->update();
}

// ---------------------------------------------------------------- filter row

void DataGridHeader::SetFilterRowVisible(bool visible) {
  if (filterRow_ == visible) return;
  filterRow_ = visible;
  SyncFilterEdits();
  updateGeometry();
  Q_EMIT geometriesChanged();
  PlaceFilterEdits();
}

// Null until the filter row has first been switched on, since the edits are created only then.
QLineEdit* DataGridHeader::FilterEdit(int logical) const {
  return logical >= 0 && logical < filterEdits_.size() ? filterEdits_[logical] : nullptr;
}

void DataGridHeader::SyncFilterEdits() {
  if (!filterRow_) {
    // Hidden, not deleted, so the edits still hold their text when the row is shown again.
    for (QLineEdit* e : filterEdits_) e->hide();
    return;
  }
  // Edits are added and removed only at the end, so the list index stays equal to the logical
  // index captured by the textChanged handler.
  while (filterEdits_.size() < count()) {
    const int logical = static_cast<int>(filterEdits_.size());
    auto* e = new QLineEdit(viewport());
    e->setObjectName(QStringLiteral("titleFilter%1").arg(logical));
    e->setFrame(false);
    e->setClearButtonEnabled(false);
    e->setMaxLength(kFilterTextLimit);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: #ffffff; padding: 0 2px; }"));
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this,
            [this, logical](const QString& t) { Q_EMIT FilterEdited(logical, t); });
    filterEdits_ << e;
  }
  while (filterEdits_.size() > count()) delete filterEdits_.takeLast();
}

void DataGridHeader::PlaceFilterEdits() {
  if (!filterRow_) return;
  SyncFilterEdits();
  const int top = Bands().levels * TitleLineHeight();
  // One pixel stays free at the bottom and on each side for the lines paintSection draws: a
  // section at 100, 80 wide, gets an edit at 101, 78 wide.
  const int h = FilterRowHeight() - 1;
  for (int logical = 0; logical < filterEdits_.size(); ++logical) {
    QLineEdit* e = filterEdits_[logical];
    if (isSectionHidden(logical)) {
      e->hide();
      continue;
    }
    e->setGeometry(sectionViewportPosition(logical) + 1, top, sectionSize(logical) - 2, h);
    e->show();
  }
}

void DataGridHeader::resizeEvent(QResizeEvent* e) {
  QHeaderView::resizeEvent(e);
  PlaceFilterEdits();
}

bool DataGridHeader::eventFilter(QObject* watched, QEvent* event) {
  // Suggestions are the column's values, read when the edit is entered.
  if (event->type() == QEvent::FocusIn) {
    auto* e = qobject_cast<QLineEdit*>(watched);
    const int logical = static_cast<int>(filterEdits_.indexOf(e));
    auto* m = qobject_cast<const DataGridModel*>(model());
    if (e && logical >= 0 && m) {
      QCompleter* c = e->completer();
      if (!c) {
        c = new QCompleter(e);
        c->setModel(new QStringListModel(c));
        c->setCaseSensitivity(Qt::CaseInsensitive);
        c->setFilterMode(Qt::MatchContains);
        c->setMaxVisibleItems(12);
        e->setCompleter(c);
      }
      // The completer is set up once, but its list is refreshed on every focus entry. Its
      // case-insensitive contains matching follows the same rule as DataGridModel::Refilter.
      static_cast<QStringListModel*>(c->model())->setStringList(m->DistinctTexts(logical));
    }
  }
  return QHeaderView::eventFilter(watched, event);
}

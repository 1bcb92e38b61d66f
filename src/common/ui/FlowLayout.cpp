/*
 * Wraps a row of widgets over as many lines as the given width needs. Items sit in one list, where
 * forced breaks and stretches are spacer items told apart by type and size policy. Measuring and
 * placing share Arrange: heightForWidth only measures with it, setGeometry places with it, so both
 * wrap by the same rules. The layout owns its items, and each change to the list calls invalidate
 * so that Qt lays out again.
 */
#include "common/ui/FlowLayout.h"

#include <QWidget>

namespace {

// A zero-sized spacer whose type alone marks a forced break; Arrange reacts to it but gives it no
// place on a line.
class LineBreakItem final : public QSpacerItem {
 public:
  LineBreakItem() : QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed) {}
};

bool IsLineBreak(QLayoutItem* item) { return dynamic_cast<LineBreakItem*>(item) != nullptr; }

bool IsStretch(QLayoutItem* item) {
  return item->spacerItem() && !IsLineBreak(item) && (item->expandingDirections() & Qt::Horizontal);
}

}  // namespace

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontalSpacing_(horizontalSpacing), verticalSpacing_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

// Runs until takeAt returns null. Deleting a widget's item leaves the widget itself to its parent.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::AddLineBreak() { addItem(new LineBreakItem); }

void FlowLayout::AddStretch() {
  addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void FlowLayout::InsertWidget(int index, QWidget* widget) {
  // The widget has to become a child of the layout's parent here; addWidget would see to that too,
  // but it can only append.
  addChildWidget(widget);
  if (index < 0 || index > count()) index = count();
  items_.insert(index, new QWidgetItem(widget));
  invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

// Ownership passes to the caller, so a taken item is no longer deleted by the layout.
QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

int FlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

// Any item can end up alone on a line, so the largest single minimum is enough, not the sum.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  // As wide as the longest line between forced breaks.
  int widest = 0;
  int line = 0;
  bool first = true;
  for (QLayoutItem* item : items_) {
    if (IsLineBreak(item)) {
      widest = qMax(widest, line);
      line = 0;
      first = true;
    } else if (!item->isEmpty() && !IsStretch(item)) {
      line += item->sizeHint().width() + (first ? 0 : horizontalSpacing_);
      first = false;
    }
  }
  const QMargins m = contentsMargins();
  const int width = qMax(widest, line) + m.left() + m.right();
  return {width, heightForWidth(width)};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

// Splits the items into lines first, then walks the lines from the top. With an area 100 wide,
// spacing 6 and widgets 40, 40 and 30 wide, the first two need 40 + 6 + 40 = 86; the third would
// need 122 and wraps. If all are 20 high and the vertical spacing is 4, the height is 20 + 4 + 20
// = 44 plus margins.
int FlowLayout::Arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  struct Placed {
    QLayoutItem* item;
    QSize size;
    bool stretch;
  };
  struct Line {
    QList<Placed> items;
    int width = 0;
    int height = 0;
    int stretches = 0;
  };
  QList<Line> lines(1);
  for (QLayoutItem* item : items_) {
    if (IsLineBreak(item)) {
      // A break at the start, or a second one in a row, opens no further line.
      if (!lines.last().items.isEmpty()) lines.append(Line());
      continue;
    }
    // Tested before isEmpty, which is true for a spacer and would drop the stretch.
    const bool stretch = IsStretch(item);
    if (!stretch && item->isEmpty()) continue;  // hidden widgets
    // In an area 100 wide, a hint of 150 becomes 100, or 120 when the item's minimum is 120.
    QSize size = stretch ? QSize(0, 0) : item->sizeHint();
    // An item wider than the whole area gets the area, never less than its minimum.
    if (!stretch)
      size.setWidth(qMin(size.width(), qMax(area.width(), item->minimumSize().width())));
    Line* line = &lines.last();
    const bool spaced = !stretch && line->width > 0;
    const int needed = line->width + (spaced ? horizontalSpacing_ : 0) + size.width();
    if (!stretch && line->width > 0 && needed > area.width()) {
      // A stretch just before the wrap goes along: what follows it stays right.
      QList<Placed> carried;
      while (!line->items.isEmpty() && line->items.last().stretch) {
        carried.prepend(line->items.takeLast());
        --line->stretches;
      }
      lines.append(Line());
      // Appending can move the list's storage, so the pointer is fetched again.
      line = &lines.last();
      line->items = carried;
      line->stretches = static_cast<int>(carried.size());
    }
    line->width += (!stretch && line->width > 0 ? horizontalSpacing_ : 0) + size.width();
    line->height = qMax(line->height, size.height());
    line->stretches += stretch ? 1 : 0;
    line->items.append({item, size, stretch});
  }

  int y = area.top();
  bool firstLine = true;
  for (const Line& line : lines) {
    if (line.height == 0) continue;  // nothing shown on it
    if (!firstLine) y += verticalSpacing_;
    firstLine = false;
    if (apply) {
      const int extra = qMax(0, area.width() - line.width);
      int x = area.left();
      bool firstItem = true;
      for (const Placed& p : line.items) {
        int width = p.size.width();
        if (p.stretch) {
          // Whole pixels only: 50 spare pixels over 3 stretches give 16 each, and 2 stay unused.
          width = line.stretches ? extra / line.stretches : 0;
        } else if (!firstItem) {
          x += horizontalSpacing_;
        }
        if (!p.stretch) firstItem = false;
        p.item->setGeometry(QRect(x, y + (line.height - p.size.height()) / 2, width,
                                  p.stretch ? line.height : p.size.height()));
        x += width;
      }
    }
    y += line.height;
  }
  // y started below the top margin, so the difference already contains it and only the bottom one
  // is added.
  return y - rect.top() + contentsMargins().bottom();
}

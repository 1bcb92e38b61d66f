#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Grids with more columns than this are not restored (the files never held
// more).
constexpr int kMaxLayoutColumns = 61;

// What a column layout file asks of a grid, worked out without the grid:
// files come from older installations and other hands, and this half is
// checked on its own.
struct GridLayoutPlan {
  QList<int> columns;  // the column at each display position
  QList<int> widths;   // its width in pixels; -1 keeps the current one
};

// file: the layout file's bytes (GBK, "caption:width" per line); captions:
// each column's caption, by column; displayOrder: the columns as shown now.
// False when nothing is to be restored: the file is not GBK, its line count
// differs from the column count, or there are more than kMaxLayoutColumns
// columns. See LoadGridLayout for how lines are matched.
bool PlanGridLayout(const QByteArray& file, const QStringList& captions,
                    const QList<int>& displayOrder, GridLayoutPlan* plan);

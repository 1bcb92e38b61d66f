#pragma once

#include <QString>

#include "common/grid/GridLayoutFile.h"

class DataGrid;

// Column layout files: the user's column order and widths kept between runs.
// One line per column in display order, hidden ones included, "caption:width"
// (width in pixels), in the GBK code page the files have always used.

// Writes the layout; failures are ignored (the file keeps its old content).
void SaveGridLayout(const DataGrid* grid, const QString& path);

// Until a saved layout is restored, the first load with rows widens every
// column narrower than its caption or the texts of its first rows, up to
// kFitColumnLimit pixels (an address shows whole, a long note still leaves
// room for the rest); no column gets narrower. DataGrid does it by itself; the
// property marks a grid whose widths are settled.
constexpr int kFitColumnLimit = 300;
constexpr const char* kWidthsSettledProperty = "widthsSettled";
void FitColumnsToContent(DataGrid* grid);

// Restores a layout written by SaveGridLayout; the grid then keeps its widths. Nothing happens when
// the file is missing or unreadable, when its line count differs from the grid's column count, or
// when the grid has more than kMaxLayoutColumns columns. Line i puts the column with that caption
// at display position i with that width; lines without ":" and unknown captions leave their
// position to the remaining columns, and a width that is not a number stops the restore there (the
// lines before it stay applied). Columns with equal captions are matched in
// their display order; no column is ever lost or shown twice.
void LoadGridLayout(DataGrid* grid, const QString& path);

// The first column in display order whose caption is the text; -1 when none.
int FindColumnByCaption(const DataGrid* grid, const QString& caption);

// DB/<fileName> in the application folder of the data module.
QString GridLayoutPath(const QString& fileName);

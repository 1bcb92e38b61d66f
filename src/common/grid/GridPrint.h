#pragma once

#include <QFont>
#include <QString>

class DataGrid;
class QPrinter;
class QWidget;

// Printing of lists: the visible columns and the rows as shown (sort, title
// filter), with the banded titles on every page, the footer row after the last
// row, the window's title on the first page and page numbers. Columns keep
// their screen widths, shrunk together when they do not fit the page width.

// Opens the print preview ("打印预览"), from which the user prints; wide lists
// start in landscape. The "打印" command of the list windows.
void PrintGrid(const DataGrid* grid, const QString& title, QWidget* parent = nullptr);

// The font of a printed cell: the Chinese font for the whole text when it
// holds Chinese (Latin letters beside Chinese from a second font stood out,
// larger and higher), the Latin one for codes and amounts alone (which a PDF
// viewer can then search).
QFont GridPrintFont(const QString& text, int pixels, bool bold = false);

// Draws the pages on a printer (preview, printer or PDF file); returns the
// number of pages.
int RenderGridPages(const DataGrid* grid, const QString& title, QPrinter* printer);

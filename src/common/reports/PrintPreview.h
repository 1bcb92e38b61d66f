#pragma once

#include <functional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// The print preview of lists and printed forms, "打印预览": opens maximised at
// the page's width, so that a page can be read without zooming first; its
// print button leads to the print dialog "打印设置". paint draws the pages on
// the printer it is given; extend may add to the dialog (a button of its own)
// before it is shown.
void ShowPrintPreview(QPrinter* printer, QWidget* parent,
                      const std::function<void(QPrinter*)>& paint,
                      const std::function<void(QPrintPreviewDialog*)>& extend = {});

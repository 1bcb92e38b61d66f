#include "common/reports/PrintPreview.h"

#include <QAction>
#include <QChildEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "common/reports/Report.h"

namespace {

// Qt's preview creates its print dialog itself; this gives it its caption.
class PrintDialogTitle : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded) {
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QPrintDialog*>(watched))
        dialog->setWindowTitle(QString::fromUtf8(Report::kPrintTitle));
    }
    return false;
  }
};

}  // namespace

void ShowPrintPreview(QPrinter* printer, QWidget* parent,
                      const std::function<void(QPrinter*)>& paint,
                      const std::function<void(QPrintPreviewDialog*)>& extend) {
  QPrintPreviewDialog dialog(printer, parent);
  dialog.setWindowTitle(QString::fromUtf8(Report::kPreviewTitle));
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  PrintDialogTitle title;
  dialog.installEventFilter(&title);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&paint](QPrinter* p) { paint(p); });
  // Through the dialog's own button, so that its zoom buttons show the mode.
  if (auto* fitWidth = dialog.findChild<QAction*>(QStringLiteral("fitWidthAction")))
    fitWidth->trigger();
  if (extend) extend(&dialog);
  dialog.exec();
}

#include "common/reports/PrintPreview.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QGraphicsView>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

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

// Fitting the page to a wider window scales about the view's centre, so the
// maximised preview opened with the page's title scrolled out of sight. Until
// the user first touches the dialog, every resize returns to the page's top.
class StartAtTop : public QObject {
 public:
  explicit StartAtTop(QDialog* dialog) : dialog_(dialog) {
    if (auto* view = dialog->findChild<QGraphicsView*>()) {
      view_ = view;
      view->viewport()->installEventFilter(this);
      qApp->installEventFilter(this);
    }
  }
  ~StartAtTop() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!view_ || !dialog_) return false;
    switch (event->type()) {
      case QEvent::Resize:
        if (watched == view_->viewport())
          QTimer::singleShot(0, this, [this] {
            if (view_) view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->minimum());
          });
        break;
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
      case QEvent::Wheel:
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == dialog_) {
          view_->viewport()->removeEventFilter(this);
          qApp->removeEventFilter(this);
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QPointer<QDialog> dialog_;
  QPointer<QGraphicsView> view_;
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
  StartAtTop top(&dialog);
  dialog.exec();
}

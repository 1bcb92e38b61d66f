/*
 * Opens the slide window for a list, for one board, or unshown to produce picture files. The two
 * interactive calls block in exec until the viewer closes the window. The capturing call never
 * runs exec: it steps the window through its pages itself and saves what Render returns.
 */
#include "billboards/BillboardSlideShow.h"

#include <QProgressDialog>

#include "billboards/BillboardSlideShowWindow.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

void ShowBillboardSlides(QWidget* parent, const QList<int>& ids) {
  if (!Db() || ids.isEmpty()) return;
  BillboardSlideShowWindow w(*Db(), ids, BillboardSlideShowWindow::Mode::List, parent);
  w.exec();
}

void ShowOneBillboard(QWidget* parent, int id) {
  if (!Db() || id <= 0) return;
  BillboardSlideShowWindow w(*Db(), {id}, BillboardSlideShowWindow::Mode::Single, parent);
  w.exec();
}

QStringList CaptureBillboardSlides(QWidget* parent, const QList<int>& ids, const QString& folder) {
  QStringList written;
  if (!Db() || ids.isEmpty()) return written;
  BillboardSlideShowWindow w(*Db(), ids, BillboardSlideShowWindow::Mode::Capture, parent);
  QProgressDialog progress(QStringLiteral("正在输出展示图片……"), QStringLiteral("取消"), 0,
                           static_cast<int>(ids.size()) + 1, parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  QStringList failed;
  // The page after the last board is the end page, so three boards give four pictures.
  for (int page = 1; page <= ids.size() + 1; ++page) {
    // For a modal progress dialog setValue also processes events, which lets a press of the cancel
    // button be noticed here.
    progress.setValue(page - 1);
    // Pictures saved before a cancel stay on disk and are returned.
    if (progress.wasCanceled()) break;
    w.ShowPage(page);
    const QString file = BillboardSlides::CaptureFileName(folder, Dates::CurrentDateTime());
    if (w.Render().save(file, "JPG", 80))
      written << file;
    else
      failed << file;
  }
  progress.setValue(progress.maximum());
  if (!failed.isEmpty()) ShowError(parent, QStringLiteral("保存图片失败：") + failed.join(u'\n'));
  return written;
}

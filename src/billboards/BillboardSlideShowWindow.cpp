/*
 * Shows one slide page at a time over the primary screen and turns keys, clicks and the context
 * menu into page changes. ShowPage loads a page into the members and asks for a repaint;
 * NextPictures only exchanges the two pictures. Paint draws from those members and serves the
 * screen, the capture and the print alike, so a layout change reaches all three. Page 0 lies
 * before the first board and Count() + 1 after the last.
 */
#include "billboards/BillboardSlideShowWindow.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "billboards/AttachmentEditor.h"
#include "common/reports/Report.h"
#include "common/ui/Navigator.h"

namespace {

const QColor kBackground(0x1F, 0x2A, 0x38);
const QColor kPanel(0x2B, 0x39, 0x4B);
const QColor kText(0xF2, 0xF4, 0xF7);
const QColor kMuted(0xA9, 0xB6, 0xC6);
const QColor kAccent(0xF5, 0xB9, 0x42);

// Fitted into the box: shrunk to fit, never enlarged, centred.
void DrawFitted(QPainter& p, const QRect& box, const QString& path, const QString& hint) {
  // The panel colour goes down first and stays visible around a smaller picture. An empty path and
  // a file that cannot be decoded both end in a null image and show the hint instead.
  p.fillRect(box, kPanel);
  const QImage image = path.isEmpty() ? QImage() : QImage(path);
  if (image.isNull()) {
    p.setPen(kMuted);
    p.drawText(box.adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, hint);
    return;
  }
  QSize size = image.size();
  // A 3000 x 1000 picture in a 900 x 600 box becomes 900 x 300, while one of 400 x 300 keeps its
  // size.
  if (size.width() > box.width() || size.height() > box.height())
    size.scale(box.size(), Qt::KeepAspectRatio);
  QRect target(QPoint(), size);
  target.moveCenter(box.center());
  p.drawImage(target, image);
}

}  // namespace

// The buttons must exist before the ShowPage call at the end, which enables or disables them; that
// call also gives the first paint a loaded page.
BillboardSlideShowWindow::BillboardSlideShowWindow(Database& db, const QList<int>& ids, Mode mode,
                                                   QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), slides_(db, ids), mode_(mode) {
  setObjectName(QStringLiteral("frmGGPZS"));
  setWindowTitle(QStringLiteral("广告牌动态展示"));
  const QScreen* screen = QGuiApplication::primaryScreen();
  setGeometry(screen ? screen->geometry() : QRect(0, 0, 1280, 800));
  // Render takes the window's size, so on a narrow screen this keeps the captured pictures at 1280
  // x 800.
  if (mode_ == Mode::Capture && width() < 1024) resize(1280, 800);

  cmdCart = new QPushButton(QStringLiteral("加入购物车"), this);
  cmdSchedule = new QPushButton(QStringLiteral("排期状况"), this);
  cmdCart->setObjectName(QStringLiteral("cmdCart"));
  cmdSchedule->setObjectName(QStringLiteral("cmdSchedule"));
  for (QPushButton* b : {cmdCart, cmdSchedule}) {
    // Without focus and auto-default the buttons cannot take Space or Enter, which the window
    // needs for paging and for switching pictures.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setVisible(mode_ != Mode::Capture);
  }
  cmdCart->setEnabled(Nav().Offered(Navigator::Destination::Cart));
  connect(cmdCart, &QPushButton::clicked, this, [this] {
    // The id is read at the click, so the button acts on the page shown then, not on the one shown
    // at construction.
    if (page_.billboardId > 0) Nav().AddToCart(this, {page_.billboardId});
  });
  connect(cmdSchedule, &QPushButton::clicked, this, [this] {
    if (page_.billboardId > 0) Nav().ShowScheduleChart(this, page_.billboardId);
  });
  ShowPage(1);
}

// The number is not clamped here, since the pages before the first and after the last board are
// valid targets; callers that want a board must bound it themselves.
void BillboardSlideShowWindow::ShowPage(int number) {
  pageNumber_ = number;
  page_ = slides_.Page(number);
  // The first two entries are the photo and the location map, either of which may be empty.
  // value() yields an empty string when the list is shorter, as on the end page or after a failed
  // read.
  left_ = page_.pictures.value(0);
  right_ = page_.pictures.value(1);
  // Enter continues behind the two entries just shown.
  pictureIndex_ = 2;
  const bool board = page_.kind == SlidePage::Kind::Board;
  cmdCart->setEnabled(board && Nav().Offered(Navigator::Destination::Cart));
  cmdSchedule->setEnabled(board);
  update();
}

void BillboardSlideShowWindow::Next() {
  // With three boards in list mode, page 3 leads to end page 4 and the next step closes. Single
  // mode closes from the last board directly.
  if (pageNumber_ > slides_.Count() || (mode_ == Mode::Single && pageNumber_ >= slides_.Count())) {
    accept();
    return;
  }
  ShowPage(pageNumber_ + 1);
}

void BillboardSlideShowWindow::Previous() {
  // Going back stops at page 0, which says that the beginning is reached.
  if (pageNumber_ > 0) ShowPage(pageNumber_ - 1);
}

void BillboardSlideShowWindow::NextPictures() {
  const QStringList& all = page_.pictures;
  QStringList present;
  for (const QString& p : all)
    if (!p.isEmpty()) present << p;
  // With no picture at all the hints stay in place, and the wrapping below is never reached with
  // an empty list.
  if (present.isEmpty()) return;
  // The list: photo, location map, every picture; two at a time, wrapping.
  const int n = static_cast<int>(all.size());
  // Searches at most one full round for a non-empty entry and leaves the index behind it. For
  // photo A, map B and stored order C, A, B the list is A, B, C, A, B: the first Enter shows C and
  // A, the second B and A. A single picture fills both sides.
  auto next = [&] {
    for (int tries = 0; tries < n; ++tries) {
      const QString p = all[pictureIndex_ % n];
      pictureIndex_ = (pictureIndex_ + 1) % n;
      if (!p.isEmpty()) return p;
    }
    return QString();
  };
  left_ = next();
  right_ = next();
  update();
}

// Works without the window being shown. The new image has undefined content until Paint fills the
// whole area, and the buttons do not appear in it because they are child widgets.
QImage BillboardSlideShowWindow::Render() {
  QImage image(size(), QImage::Format_RGB32);
  QPainter p(&image);
  Paint(p);
  return image;
}

void BillboardSlideShowWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Paint(p);
}

void BillboardSlideShowWindow::Paint(QPainter& p) {
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.fillRect(rect(), kBackground);
  const int w = width(), h = height();
  // A width of 1920 gives a margin of 32; the minimum of 16 applies below 960.
  const int margin = qMax(16, w / 60);
  QFont title = font();
  title.setPixelSize(qMax(22, h / 22));
  title.setBold(true);
  p.setFont(title);
  p.setPen(kText);
  // 220 pixels at the right are kept out of the title's box for the buttons; a longer address is
  // elided.
  const QRect titleBox(margin, margin / 2, w - 2 * margin - 220, h / 12);
  p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             p.fontMetrics().elidedText(page_.title, Qt::ElideRight, titleBox.width()));
  // The buttons sit at the top right, where the title bar would have them.
  cmdSchedule->move(w - margin - cmdSchedule->sizeHint().width(), margin);
  cmdCart->move(cmdSchedule->x() - 8 - cmdCart->sizeHint().width(), margin);

  // The pages before and after the list consist of their title only. A board that could not be
  // read still passes and shows the picture hints.
  if (page_.kind != SlidePage::Kind::Board) return;
  QFont small = font();
  small.setPixelSize(qMax(14, h / 50));
  p.setFont(small);
  p.setPen(kAccent);
  p.drawText(QRect(margin, titleBox.bottom(), w / 2, h / 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("编码：") + page_.code);

  const int top = titleBox.bottom() + h / 30 + 6;
  // The pictures get 58 percent of the height left under the heading: at 1920 x 1080 top is 147,
  // which makes them 541 high and 912 wide.
  const int pictureHeight = (h - top) * 58 / 100;
  const int half = (w - 3 * margin) / 2;
  DrawFitted(p, QRect(margin, top, half, pictureHeight), left_, page_.leftHint);
  DrawFitted(p, QRect(2 * margin + half, top, half, pictureHeight), right_, page_.rightHint);

  // The description in two halves under the pictures.
  QFont body = font();
  body.setPixelSize(qMax(14, h / 46));
  p.setFont(body);
  const int lineHeight = p.fontMetrics().height() + 6;
  const int textTop = top + pictureHeight + margin;
  const int firstHalf = 6;
  for (int i = 0; i < page_.lines.size(); ++i) {
    const bool right = i >= firstHalf;
    const int x = right ? 2 * margin + half : margin;
    const int row = right ? i - firstHalf : i;
    const int labelWidth = p.fontMetrics().horizontalAdvance(page_.lines[i].first);
    const QRect box(x, textTop + row * lineHeight, half, lineHeight);
    p.setPen(kMuted);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, page_.lines[i].first);
    p.setPen(kText);
    // The last line may wrap and takes the remaining height, less two line heights kept for the
    // footer. The others are elided to one line so that the rows stay aligned.
    const bool last = i == page_.lines.size() - 1;
    const QRect valueBox(x + labelWidth, box.top(), half - labelWidth,
                         last ? h - box.top() - 2 * lineHeight : lineHeight);
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (last) flags |= Qt::TextWordWrap;
    p.drawText(
        valueBox, flags,
        last ? page_.lines[i].second
             : p.fontMetrics().elidedText(page_.lines[i].second, Qt::ElideRight, valueBox.width()));
  }
  p.setFont(small);
  p.setPen(kMuted);
  p.drawText(QRect(margin, h - lineHeight - margin / 2, w - 2 * margin, lineHeight),
             Qt::AlignCenter, page_.footer);
}

void BillboardSlideShowWindow::PrintPage() {
  Report rpt;
  // Nothing is printed when the report cannot be prepared.
  if (PreparePictureReport(rpt, Render(), this)) rpt.Run(this);
}

void BillboardSlideShowWindow::keyPressEvent(QKeyEvent* e) {
  // In capture mode the caller alone decides which page is shown, so input is ignored here and in
  // the mouse handlers.
  if (mode_ == Mode::Capture) return;
  if (e->matches(QKeySequence::Print)) {
    PrintPage();
    return;
  }
  switch (e->key()) {
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      NextPictures();
      return;
    case Qt::Key_F5:
      // Reads the board again instead of merely repainting. The bounds lead back to a board: from
      // end page 4 of three boards it goes to 3, from page 0 to 1. The inner qMax keeps the range
      // valid for an empty list.
      ShowPage(qBound(1, pageNumber_, qMax(1, slides_.Count())));
      return;
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_N:
      Next();
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
      Previous();
      return;
    case Qt::Key_Home:
      ShowPage(1);
      return;
    case Qt::Key_End:
      // Jumps to the last board, not to the end page behind it.
      ShowPage(slides_.Count());
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void BillboardSlideShowWindow::mousePressEvent(QMouseEvent* e) {
  // Other buttons do not page, which leaves the right one to the context menu.
  if (mode_ != Mode::Capture && e->button() == Qt::LeftButton) Next();
}

void BillboardSlideShowWindow::contextMenuEvent(QContextMenuEvent* e) {
  if (mode_ == Mode::Capture) return;
  QMenu menu(this);
  menu.addAction(QStringLiteral("打印"), this, [this] { PrintPage(); });
  menu.exec(e->globalPos());
}

#pragma once

#include <QDialog>
#include <QImage>

#include "billboards/BillboardSlides.h"

class QPushButton;

// The full-screen page of the dynamic display: the address as title, the
// real-scene photo left and the location map right, the description below.
// Keys: Esc closes; Enter shows the next two pictures; F5 redraws; Space,
// Right, Down, Page Down, N or a click go on; Left, Up, Page Up, Backspace
// go back; Home and End jump; Ctrl+P and the context menu's "打印" print the
// page.
class BillboardSlideShowWindow : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Single, List, Capture };
  BillboardSlideShowWindow(Database& db, const QList<int>& ids, Mode mode,
                           QWidget* parent = nullptr);

  void ShowPage(int number);  // reads the page and repaints
  void Next();                // after the end page (single: after the page) closes
  void Previous();
  void NextPictures();  // Enter
  int PageNumber() const { return pageNumber_; }
  const SlidePage& Page() const { return page_; }
  QString LeftPicture() const { return left_; }
  QString RightPicture() const { return right_; }
  // The page as a picture of the window's size.
  QImage Render();
  void PrintPage();  // the page through the picture layout PrintImg.RAV

  QPushButton *cmdCart, *cmdSchedule;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void Paint(QPainter& p);

  BillboardSlides slides_;
  Mode mode_;
  int pageNumber_ = 1;
  SlidePage page_;
  int pictureIndex_ = 0;  // of the next picture Enter shows
  QString left_, right_;
};

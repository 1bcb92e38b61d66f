/*
 * Paints its picture in memory, so the tests that want one need no image file. Each shape is
 * placed by fractions of the requested size; only the dark rim around the board has a fixed width.
 */
#pragma once

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

// A street scene with a lit billboard, for the attachment pictures of the
// window tests and their screenshots.
inline QImage BillboardPicture(const QSize& size = {960, 640}) {
  QImage image(size, QImage::Format_RGB32);
  const int w = size.width(), h = size.height();
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor(96, 150, 214));
  sky.setColorAt(0.7, QColor(198, 222, 240));
  p.fillRect(image.rect(), sky);
  p.fillRect(QRect(0, h * 3 / 4, w, h / 4), QColor(90, 90, 96));  // road
  p.fillRect(QRect(w / 10, h / 3, w / 5, h * 5 / 12), QColor(150, 140, 130));
  p.fillRect(QRect(w * 7 / 10, h / 4, w / 4, h / 2), QColor(170, 160, 150));
  p.fillRect(QRect(w * 46 / 100, h * 45 / 100, w / 60, h * 3 / 10), QColor(60, 60, 60));  // pole
  const QRect board(w * 3 / 10, h / 6, w * 35 / 100, h * 3 / 10);
  p.fillRect(board.adjusted(-6, -6, 6, 6), QColor(40, 40, 40));
  QLinearGradient ad(board.topLeft(), board.bottomRight());
  ad.setColorAt(0, QColor(230, 60, 50));
  ad.setColorAt(1, QColor(250, 170, 40));
  p.fillRect(board, ad);
  p.setPen(Qt::white);
  QFont f = p.font();
  // At the default height of 640 the board is 192 high, which gives 48-pixel letters.
  f.setPixelSize(board.height() / 4);
  f.setBold(true);
  p.setFont(f);
  p.drawText(board, Qt::AlignCenter, QStringLiteral("户外广告"));
  // The painter must let go of the image before it is returned.
  p.end();
  return image;
}

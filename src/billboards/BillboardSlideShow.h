#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// "广告牌动态展示": billboards shown full screen, page by page, for clients.
// Single mode (one board) closes after its page; list mode shows "已到末尾"
// after the last page and closes on the next step.
void ShowBillboardSlides(QWidget* parent, const QList<int>& ids);
void ShowOneBillboard(QWidget* parent, int id);
// Capture mode: every page of the list, and the end page, saved as a JPEG
// picture in folder without user input. Returns the files written; a file
// that cannot be written is reported and the run goes on.
QStringList CaptureBillboardSlides(QWidget* parent, const QList<int>& ids, const QString& folder);

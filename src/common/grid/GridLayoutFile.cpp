/*
 * Turns the bytes of a layout file into a column and a width for each display position. The file
 * is first checked as a whole, then its lines claim columns by caption, and the unclaimed columns
 * fill the free positions in their present order.
 */
#include "common/grid/GridLayoutFile.h"

#include <QStringDecoder>

bool PlanGridLayout(const QByteArray& file, const QStringList& captions,
                    const QList<int>& displayOrder, GridLayoutPlan* plan) {
  QStringDecoder gbk("GBK");
  QString text = gbk.decode(file);
  if (gbk.hasError()) return false;
  text.remove(u'\r');
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // final line break

  const int n = static_cast<int>(captions.size());
  if (n > kMaxLayoutColumns || lines.size() != n || displayOrder.size() != n) return false;

  // The new order first, then the moves, so that a skipped line cannot shift
  // columns already placed.
  QList<int> slots(n, -1);
  QList<int> widths(n, -1);
  QList<bool> placed(n, false);
  for (int i = 0; i < n; ++i) {
    const QString& line = lines[i];
    const int colon = static_cast<int>(line.indexOf(u':'));
    if (colon < 0) continue;
    const QString caption = line.left(colon);
    bool ok = false;
    const int width = line.mid(colon + 1).trimmed().toInt(&ok);
    if (!ok || width < 0) break;
    for (int c : displayOrder)
      if (!placed[c] && captions[c] == caption) {
        slots[i] = c;
        widths[i] = width;
        placed[c] = true;
        break;
      }
  }
  auto rest = displayOrder.begin();
  for (int i = 0; i < n; ++i) {
    // With A, B, C shown in that order and the lines "B:50", "x", "A:70", slots holds 1, -1, 0
    // here; the gap takes C, which gives B, C, A.
    if (slots[i] < 0) {
      while (placed[*rest]) ++rest;
      slots[i] = *rest++;
    }
  }
  plan->columns = slots;
  plan->widths = widths;
  return true;
}

/*
 * Orders two version strings by splitting both at ".", "-", "_" or blanks and letting the first
 * differing part decide.
 */
#include "updater/Version.h"

#include <QRegularExpression>
#include <QStringList>

int CompareVersions(const QString& a, const QString& b) {
  const QString ta = a.trimmed(), tb = b.trimmed();
  if (ta.isEmpty() || tb.isEmpty())
    return ta.isEmpty() == tb.isEmpty() ? 0 : (ta.isEmpty() ? -1 : 1);
  static const QRegularExpression separators(QStringLiteral("[.\\-_ ]"));
  const QStringList pa = ta.split(separators), pb = tb.split(separators);
  for (int i = 0; i < qMax(pa.size(), pb.size()); ++i) {
    const QString x = i < pa.size() ? pa[i] : QStringLiteral("0");
    const QString y = i < pb.size() ? pb[i] : QStringLiteral("0");
    bool nx = false, ny = false;
    const qulonglong vx = x.toULongLong(&nx), vy = y.toULongLong(&ny);
    // "03" and "3" are equal as numbers. If only one part is a number, both compare as text: "2"
    // sorts before "2b".
    if (nx && ny) {
      if (vx != vy) return vx < vy ? -1 : 1;
    } else if (const int c = x.compare(y); c != 0) {
      return c < 0 ? -1 : 1;
    }
  }
  return 0;
}

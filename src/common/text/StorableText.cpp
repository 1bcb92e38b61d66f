#include "common/text/StorableText.h"

namespace {

// Index of the first unpaired surrogate at or after from; -1 when none.
qsizetype NextLoneSurrogate(const QString& text, qsizetype from) {
  const qsizetype n = text.size();
  for (qsizetype i = from; i < n; ++i) {
    const QChar c = text[i];
    if (!c.isSurrogate()) continue;
    if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    return i;
  }
  return -1;
}

}  // namespace

QString StorableText(const QString& text) {
  // SQLite takes a leading U+FEFF of UTF-16 text for a byte order mark and
  // drops it: drop it here too, so that what is stored is what was accepted.
  const bool mark = text.startsWith(QChar(0xFEFF));
  qsizetype i = NextLoneSurrogate(text, 0);
  if (i < 0 && !mark) return text;
  QString out = mark ? text.mid(1) : text;
  i = NextLoneSurrogate(out, 0);
  while (i >= 0) {
    out[i] = QChar::ReplacementCharacter;
    i = NextLoneSurrogate(out, i + 1);
  }
  return out;
}

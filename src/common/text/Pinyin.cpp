#include "common/text/Pinyin.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// GBK comes from Qt's ICU codecs; a Qt built without ICU has no GBK converter.
QByteArray ToGbk(const QString& text) {
  QStringEncoder encoder("GBK");
  Q_ASSERT(encoder.isValid());
  return encoder.encode(text);
}

// The result is mostly ASCII; bytes copied from the text decode back to what they
// were. Stateless, so a lone lead byte at the end decodes to U+FFFD instead of
// vanishing.
QString FromGbk(const QByteArray& bytes) {
  QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
  return decoder.decode(bytes);
}

struct LetterStart {
  int code;
  char letter;
};

// First code of each letter in the pinyin-ordered level 1; Z runs to the end of
// first byte 0xD7.
constexpr LetterStart kLevel1Starts[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};

// 参 is filed under cān but wanted under shēn (人参).
constexpr int kShenCode = 0xB2CE;

// A first byte in which one letter ends and the next begins.
bool IsSplitLead(int lead) {
  for (const LetterStart& start : kLevel1Starts) {
    if (start.code >> 8 == lead && (start.code & 0xFF) != 0xA1) return true;
  }
  return false;
}

char FullInitial(int lead, int trail) {
  const int code = lead * 256 + trail;
  const bool trailInRange = trail >= 0xA1 && trail <= 0xFE;
  if (lead >= 0xB0 && lead <= 0xD7) {
    if (code == kShenCode) return 'S';
    // GBK extension codes in a row wholly inside one letter take that letter.
    if (!trailInRange && IsSplitLead(lead)) return 0;
    char letter = 0;
    for (const LetterStart& start : kLevel1Starts) {
      if (code >= start.code) letter = start.letter;
    }
    return letter;
  }
  if (lead >= 0xD8 && lead <= 0xF7 && trailInRange) {
    return kPinyinLevel2Initials[lead - 0xD8][trail - 0xA1];
  }
  return 0;
}

struct LetterRange {
  int first;
  int last;
  char letter;
};

// Inclusive decimal ranges of this variant. They match the full variant's first
// codes; Y starts at 0xD1B9 (53689) as there: an earlier boundary gave 学, 雪,
// 寻, 训 and the other 44 characters before it a Y.
constexpr LetterRange kL1Ranges[] = {
    {45217, 45252, 'A'}, {45253, 45760, 'B'}, {45761, 46317, 'C'}, {46318, 46825, 'D'},
    {46826, 47009, 'E'}, {47010, 47296, 'F'}, {47297, 47613, 'G'}, {47614, 48118, 'H'},
    {48119, 49061, 'J'}, {49062, 49323, 'K'}, {49324, 49895, 'L'}, {49896, 50370, 'M'},
    {50371, 50613, 'N'}, {50614, 50621, 'O'}, {50622, 50905, 'P'}, {50906, 51386, 'Q'},
    {51387, 51445, 'R'}, {51446, 52217, 'S'}, {52218, 52697, 'T'}, {52698, 52979, 'W'},
    {52980, 53688, 'X'}, {53689, 54480, 'Y'}, {54481, 55289, 'Z'},
};

char L1Initial(int code) {
  for (const LetterRange& range : kL1Ranges) {
    if (code >= range.first && code <= range.last) return range.letter;
  }
  return ' ';
}

}  // namespace

QString PinyinInitials(const QString& text) {
  const QByteArray in = ToGbk(text);
  QByteArray out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    const int lead = static_cast<unsigned char>(in[i]);
    // Lead bytes 0x81..0x9F (GBK extension, mostly traditional forms) start no
    // pair here: their bytes are copied and usually decode back to the character.
    if (lead < 0xA0 || i + 1 == in.size()) {
      out.append(in[i]);
      continue;
    }
    const int trail = static_cast<unsigned char>(in[++i]);
    if (const char letter = FullInitial(lead, trail)) out.append(letter);
  }
  return FromGbk(out);
}

QString PinyinInitialsLevel1(const QString& text) {
  const QByteArray in = ToGbk(text);
  QByteArray out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    const int lead = static_cast<unsigned char>(in[i]);
    if (lead < 0x80) {
      out.append(in[i]);
      continue;
    }
    // A lead byte with nothing after it pairs with 0, which no range holds.
    const int trail = i + 1 < in.size() ? static_cast<unsigned char>(in[++i]) : 0;
    out.append(L1Initial(lead * 256 + trail));
  }
  return FromGbk(out);
}

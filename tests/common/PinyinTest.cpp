#include "common/text/Pinyin.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets failing checks show the texts instead of their bytes.
QT_BEGIN_NAMESPACE
#include "support/QtPrint.h"
QT_END_NAMESPACE

namespace {

struct InitialsCase {
  const char* what;
  QString text;
  QString full;  // PinyinInitials
  QString l1;    // PinyinInitialsLevel1
};

// GBK codes of the characters are noted where the case is about a boundary.
const InitialsCase kCases[] = {
    {"empty text", "", "", ""},
    {"name with letters", "北京ABC", "BJABC", "BJABC"},
    {"ASCII copied", "abc 123-_.@/()", "abc 123-_.@/()", "abc 123-_.@/()"},
    {"full-width punctuation and letters", "北京，ＡＢ", "BJ", "BJ   "},
    // 澳 B0C4 | 芭 B0C5, 怖 B2C0 | 擦 B2C1
    {"level-1 letter boundaries", "澳芭怖擦", "ABBC", "ABBC"},
    {"参 B2CE is S only in the full variant", "人参", "RS", "RC"},
    // 误 CEF3 | 昔 CEF4 ... 选 D1A1, 迅 D1B8 | 压 D1B9: both variants start Y there
    {"X/Y boundary", "误昔选迅压", "WXXXY", "WXXXY"},
    // 48 codes below 压 that once got Y in the level-1 variant ("xy" must find 学院路)
    {"X before the Y boundary", "学雪寻训学院路", "XXXXXYL", "XXXXXYL"},
    // 孕 D4D0 | 匝 D4D1 ... 座 D7F9, the last level-1 character
    {"Z to the end of level 1", "孕匝座", "YZZ", "YZZ"},
    // 亍 D8A1 and 齄 F7FE are the first and last level-2 characters
    {"level 2 by table", "亍齄佟倩", "CZTQ", "    "},
    {"level 2 with reviewed readings", "蹒跚彷徨", "PSPH", "    "},
    // GBK extension codes: 盄 B140 (row wholly B), 癅 B040 (row split A/B),
    // 褕 D188 (row split X/Y), 谸 D840 (level-2 row)
    {"extension code in an unsplit row", "盄", "B", "B"},
    {"extension code in a split row", "癅褕", "", " X"},
    {"extension code in a level-2 row", "谸", "", " "},
    // 丟 8147: below 0xA0 the full variant starts no pair, so both bytes are copied
    {"lead byte below 0xA0", "丟A", "丟A", " A"},
    {"single-byte euro sign", "€", "€", " "},
    // 仭 81A1: 0x81 is copied, then A1 is the lone last byte and is copied too
    {"lone last byte", "A仭", "A仭", "A "},
    {"not encodable in GBK", "A😀B", "A?B", "A?B"},
};

TEST(PinyinInitials, BothVariants) {
  for (const InitialsCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PinyinInitials(c.text), c.full);
    EXPECT_EQ(PinyinInitialsLevel1(c.text), c.l1);
  }
}

}  // namespace

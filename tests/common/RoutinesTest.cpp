/*
 * Checks helpers for amounts in words, number texts, input masks, weekdays, colours, grids, files
 * and waiting, mostly with tables of input and expected result. The amounts in words are tested
 * twice: by fixed examples, and by a round trip in which SampleCents makes amounts, the routine
 * writes them out and CentsOf reads the words back into the same number of cents. The mask tests
 * drive a real QLineEdit, setting the mask first and then a number or typed keys, and look at what
 * the field displays.
 */
#include "common/ui/UiRoutines.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <random>

#include "support/QtPrint.h"
#include "support/ScriptedPrompter.h"

namespace {

// Reads amount words back into cents, so that a test can tell whether the words
// name the amount they were made from; -1 when they cannot be read.
long long CentsOf(QString words) {
  // 欠 in front marks a negative amount; it is cut off here and applied to the sum at the end.
  const bool owed = words.startsWith(u'欠');
  if (owed) words.remove(0, 1);
  if (words.endsWith(u'整')) words.chop(1);
  // Without 元 the whole text is a fraction: 伍角 gives 50. With 元 in front, as in 元零伍分整, the whole
  // part is empty and the result is 5.
  const qsizetype yuanAt = words.indexOf(u'元');
  const QString whole = yuanAt >= 0 ? words.left(yuanAt) : QString();
  const QString fraction = yuanAt >= 0 ? words.mid(yuanAt + 1) : words;
  // The position of a character is its value, so below d > 0 is a digit, 0 is the filler 零 and -1
  // means a unit or something unknown.
  const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

  // num holds a digit waiting for its unit, and section sums up the current group below ten
  // thousand. wanPart and yiPart take over finished groups.
  long long yiPart = 0, wanPart = 0, section = 0, num = 0;
  for (const QChar c : whole) {
    const qsizetype d = digits.indexOf(c);
    if (d > 0) {
      num = d;
    } else if (d == 0) {
      // Fillers add nothing to the amount. The tests check separately that no 零 is doubled or
      // stands in front.
      continue;
    } else if (c == u'拾' || c == u'佰' || c == u'仟') {
      // A unit needs a digit before it. Accepting 拾 alone as ten would hide a dropped digit.
      if (num == 0) return -1;
      section += num * (c == u'拾' ? 10 : c == u'佰' ? 100 : 1000);
      num = 0;
    } else if (c == u'万') {
      // 壹拾万零壹拾 arrives here with section 10, giving 100000; the group after it adds 10, for
      // 100010.
      wanPart += (section + num) * 10000;
      section = num = 0;
    } else if (c == u'亿') {
      // 亿 multiplies all that came before it, 万 included: 壹万亿 is 10000 × 100000000.
      yiPart = (yiPart + wanPart + section + num) * 100000000;
      wanPart = section = num = 0;
    } else {
      return -1;
    }
  }
  // A digit left in num had no unit after it and counts as ones.
  long long cents = (yiPart + wanPart + section + num) * 100;
  for (qsizetype i = 0; i < fraction.size(); ++i) {
    if (fraction[i] == u'零') continue;
    const qsizetype d = digits.indexOf(fraction[i]);
    // A digit must be followed by 角 or 分, so one at the very end is unreadable.
    if (d <= 0 || i + 1 >= fraction.size()) return -1;
    // Steps over the unit as well, so the loop goes on with the next digit.
    const QChar unit = fraction[++i];
    if (unit == u'角')
      cents += d * 10;
    else if (unit == u'分')
      cents += d;
    else
      return -1;
  }
  return owed ? -cents : cents;
}

struct WordsCase {
  // Kept as text, because the routines tested with this table take the amount as a string and must
  // also cope with "", "abc" and "nan".
  const char* amount;
  const char* words;
};

TEST(AmountInCapitals, WritesTheAmountInWords) {
  // The words go by groups of four digits: 1234567890123.45 splits into 12345 亿, 6789 万 and 0123,
  // and the leading zero of the last group becomes 零. Zero, unreadable text and amounts from
  // 10000000000000 up give an empty string, and so does -0.001, which rounds to zero and must not
  // leave a lone 欠.
  const WordsCase cases[] = {
      {"1205.30", "壹仟贰佰零伍元叁角"},
      {"0.50", "伍角"},
      {"0.05", "伍分"},
      {"-35.05", "欠叁拾伍元零伍分"},
      {"0", ""},
      {"0.00", ""},
      {"-0.001", ""},
      {"12", "壹拾贰元"},
      {"12.05", "壹拾贰元零伍分"},
      {"10", "壹拾元"},
      // A zero units digit used to drop 元: 10.50 read 壹拾伍角 (15 jiao).
      {"10.50", "壹拾元伍角"},
      {"10.05", "壹拾元零伍分"},
      {"100", "壹佰元"},
      {"1000.5", "壹仟元伍角"},
      {"1010", "壹仟零壹拾元"},
      {"10005", "壹万零伍元"},
      {"100000", "壹拾万元"},
      {"100010", "壹拾万零壹拾元"},
      {"101000", "壹拾万零壹仟元"},
      {"110000", "壹拾壹万元"},
      {"1000000", "壹佰万元"},
      {"1050000", "壹佰零伍万元"},
      {"10001000", "壹仟万零壹仟元"},
      {"99999999.99", "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
      {"100000000", "壹亿元"},
      {"100000001", "壹亿零壹元"},
      {"100100000", "壹亿零壹拾万元"},
      {"1000010000", "壹拾亿零壹万元"},
      {"1000000000000", "壹万亿元"},
      {"1234567890123.45", "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分"},
      {"10000000000000", ""},  // beyond what the words can carry
      {"", ""},
      {"abc", ""},
      {"nan", ""},
  };
  for (const WordsCase& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(AmountInCapitals(QString::fromUtf8(c.amount)), QString::fromUtf8(c.words));
  }
}

// Amounts with many zeros, where the words go wrong if anywhere.
std::vector<long long> SampleCents(int count, long long below) {
  // The fixed seed gives the same amounts in each run, so a failure can be repeated.
  std::mt19937_64 gen(20250307);
  std::vector<long long> out;
  for (int i = 0; i < count; ++i) {
    long long v = 0;
    for (long long scale = 1; scale < below; scale *= 10) {
      // Of 14 equally likely values, 0 to 9 become the digit 0 and 10 to 13 become 1 to 4. One
      // digit is drawn for each power of ten under the limit, so the sum stays below it and is not
      // negative.
      const int d = static_cast<int>(gen() % 14);
      v += (d < 10 ? 0 : d - 9) * scale;  // mostly zeros
    }
    out.push_back(v);
  }
  return out;
}

TEST(AmountInCapitals, WordsAlwaysNameTheSameAmount) {
  // The limit is in cents and equals 10000000000000 yuan, the first amount the table above expects
  // to come back empty.
  for (long long cents : SampleCents(20000, 1000000000000000LL)) {
    // Built from whole numbers, so no rounding of a double can get in: 12305 cents become
    // "123.05".
    const QString text = QString::number(cents / 100) + u'.' +
                         QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    const QString words = AmountInCapitals(text);
    // The samples are not negative, so the -1 for unreadable words cannot pass as a match.
    ASSERT_EQ(CentsOf(words), cents) << text.toStdString() << " " << words.toStdString();
    ASSERT_FALSE(words.contains(QStringLiteral("零零"))) << words.toStdString();
    ASSERT_FALSE(words.startsWith(u'零')) << words.toStdString();
    // Below one yuan there is no 元 at all, as in 伍角 for 50 cents.
    ASSERT_EQ(words.count(u'元'), cents >= 100 ? 1 : 0) << words.toStdString();
  }
}

TEST(AmountInCapitals, ReceiptTextCarriesExactlyOneYuan) {
  // The words match AmountInCapitals except at zero, where a receipt says 零元 instead of nothing.
  // An amount under one yuan still has no 元.
  const WordsCase cases[] = {
      {"1205.30", "壹仟贰佰零伍元叁角"},
      {"100.00", "壹佰元"},
      {"10.50", "壹拾元伍角"},
      {"0.50", "伍角"},
      {"0.00", "零元"},
  };
  for (const WordsCase& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(ReceiptAmountInWords(QString::fromUtf8(c.amount)), QString::fromUtf8(c.words));
  }
}

struct FixedCase {
  double amount;
  const char* words;
};

TEST(AmountInCapitalsFixed, WritesTheAmountWithZheng) {
  // This form differs from AmountInCapitals: 整 ends it even after 角 or 分, 元 stays when there are
  // no whole yuan, and 零 stands before the fraction, so 12.5 is 壹拾贰元零伍角整. Negative amounts, and
  // those that reach 1000000000 after rounding to cents, give an empty string.
  const FixedCase cases[] = {
      {100, "壹佰元整"},
      {12.5, "壹拾贰元零伍角整"},
      {100000, "壹拾万元整"},
      {1000000, "壹佰万元整"},
      {0.05, "元零伍分整"},
      {0, "元整"},
      {1050000, "壹佰零伍万元整"},
      {10.5, "壹拾元零伍角整"},
      {12.05, "壹拾贰元零伍分整"},
      {12.55, "壹拾贰元零伍角伍分整"},
      {10005, "壹万零伍元整"},
      // Without a digit between 亿 and 万 there is no 万: this read 壹亿万元整.
      {100000000, "壹亿元整"},
      {200005000, "贰亿零伍仟元整"},
      {999999999.99, "玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元零玖角玖分整"},
      {999999999.996, ""},  // rounds to one thousand million
      {-1, ""},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(AmountInCapitalsFixed(c.amount), QString::fromUtf8(c.words));
  }
}

TEST(AmountInCapitalsFixed, WordsAlwaysNameTheSameAmount) {
  // In yuan the limit is 1000000000, where this form stops.
  for (long long cents : SampleCents(20000, 100000000000LL)) {
    // At this size a double is precise enough for the routine to round back to the same cents.
    const QString words = AmountInCapitalsFixed(static_cast<double>(cents) / 100.0);
    ASSERT_EQ(CentsOf(words), cents) << cents << " " << words.toStdString();
    ASSERT_TRUE(words.endsWith(u'整'));
    // One 元 even for zero, where AmountInCapitals writes none.
    ASSERT_EQ(words.count(u'元'), 1) << words.toStdString();
  }
}

TEST(NumberText, NormalizeNumText) {
  // Blanks go wherever they stand, and a point with nothing after it is dropped unless nothing
  // stands before it either: "12." becomes "12", but "." becomes "0.0". Decimals that were typed
  // stay, so "0.00" is not shortened.
  const std::pair<const char*, const char*> cases[] = {
      {"       .  ", "0.0"}, {".", "0.0"},  {".0", "0.0"}, {"  12   .  ", "12"},
      {"12.5 ", "12.5"},     {"", "0"},     {"   ", "0"},  {"0.00", "0.00"},
      {"1 2 3", "123"},      {"12.", "12"}, {"-3.", "-3"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeNumText(in), QString(out)) << in;
}

TEST(NumberText, PadLeftZeros) {
  EXPECT_EQ(PadLeftZeros("12", 4), "0012");
  // Longer text comes back whole; the width is a minimum and nothing is cut.
  EXPECT_EQ(PadLeftZeros("45678", 4), "45678");
  EXPECT_EQ(PadLeftZeros("1234", 4), "1234");
  EXPECT_EQ(PadLeftZeros("", 3), "000");
  EXPECT_EQ(PadLeftZeros("7", 0), "7");
}

TEST(NumberText, IsIntText) {
  // A lone sign passes although it is not yet a number, so a caller that converts the text must
  // still handle that case. Blanks are not trimmed.
  const std::pair<const char*, bool> cases[] = {
      {"", false},   {"0", true},     {"0012", true}, {"+12", true},  {"-12", true},
      {"+", true},   {"-", true},     {"1.5", false}, {"12a", false}, {"+-1", false},
      {" 1", false}, {"１２", false},  // full-width digits are not 0 to 9
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsIntText(text), expected) << text;
}

TEST(NumberText, GetFileExt) {
  // Slash and backslash both end a folder name, so the point in my.dir does not count for noext.
  // The result is what follows the last point of the file name, without the point.
  const std::pair<const char*, const char*> cases[] = {
      {"photo.jpg", "jpg"},
      {"/home/u/DB/FJImage/合同.docx", "docx"},
      {"C:\\客户\\名单.xls", "xls"},
      {"C:\\my.dir\\readme.txt", "txt"},
      {"/data/v1.2/archive.tar.gz", "gz"},
      {"a.b.c.d", "d"},
      {"a.b.c.d.e", "e"},
      {"/tmp/noext", ""},
      {"C:\\my.dir\\noext", ""},
      {"name.", ""},
      {"", ""},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(GetFileExt(path), QString(ext)) << path;
}

TEST(MaskedEdit, TranslatesEditMasks) {
  // The input has up to three parts: mask, a flag that is dropped, and the blank character, which
  // is _ when missing. Optional and required digits swap signs, because 9 is optional in these
  // masks and required in Qt: 9 turns into 0, and 0000 into 9999. An underscore in the mask
  // becomes a space, and a leading ! is dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"9999999.99;1;_", "0000000.00;_"},
      {"99999999.99", "00000000.00;_"},
      {"99.9999", "00.0000;_"},
      {"9", "0;_"},
      {"0000;0;#", "9999;#"},
      {"#999", "#000;_"},
      {"LLll-AAaa-Cc", "AAaa-NNnn-Xx;_"},
      {"!>L<l", ">A<a;_"},
      {"<>c", "!x;_"},
      {"99_99", "00 00;_"},
      {"\\9\\;9;1; ", "\\9\\;0; "},  // escaped 9 and ; stay literal
      {"HD-999", "\\H\\D-000;_"},    // letters Qt reads as instructions are escaped
  };
  for (const auto& [mask, qt] : cases) EXPECT_EQ(QtInputMask(mask), QString(qt)) << mask;
}

// Number masks keep their limits but show the number as it reads, without the
// blanks of the unused places ("14300   .00" was what users saw).
TEST(MaskedEdit, ShowsAndReadsNumbers) {
  // Masks with a point show at least the two decimals of 0.00, even where there is room for four,
  // and 1.239 is rounded to 1.24 on the way. A mask without a point shows whole numbers, and a
  // blank field reads back as 0.
  struct Case {
    const char* mask;
    double value;
    const char* shown;  // displayText
    double read;
  } const cases[] = {
      {"9999999.99;1;_", 0, "0.00", 0},
      {"99999999.99;1; ", 14300, "14300.00", 14300},
      {"9999999.99;1;_", 12.5, "12.50", 12.5},
      {"99999999.99", 12345678.9, "12345678.90", 12345678.9},
      {"9.99", 1, "1.00", 1},
      {"99.9999", 0.85, "0.85", 0.85},
      {"99999", 3, "3", 3},
      {"9", 2, "2", 2},
      {"9.99", 1.239, "1.24", 1.24},  // formatted 0.00 first
      {"#999.99", -5, "-5.00", -5},
      // Values the mask cannot hold leave the field blank, never another number.
      {"999999.99", 1234567, "", 0},
      {"9999999.99", -5, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    QLineEdit edit;
    // The mask comes first, since it decides whether the number fits: 1234567 has one digit too
    // many for 999999.99, and -5 needs a mask with #.
    SetEditMask(&edit, c.mask);
    SetMaskedNumber(&edit, c.value);
    EXPECT_EQ(edit.displayText(), QString(c.shown));
    EXPECT_DOUBLE_EQ(MaskedNumber(edit), c.read);
  }
}

TEST(MaskedEdit, TypingKeepsTheMasksLimits) {
  struct Case {
    const char* mask;
    const char* typed;
    const char* shown;
  } const cases[] = {
      {"999999.99", "12345678", "123456.78"},  // on behind the point, as the mask did
      {"999999.99", "12.3456", "12.34"},
      {"999999.99", "1 2.5", "12.5"},  // blanks are no part of a number
      {"99999", "12.5", "125"},        // no point in a whole-number mask
      {"99999", "-7", "7"},
      {"#999.99", "-7.25", "-7.25"},
      {"9.99", "9a.x9", "9.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " / " + c.typed);
    QLineEdit edit;
    SetEditMask(&edit, c.mask);
    // Sends one key at a time, so the limits are tested on the typing path and not on text set by
    // the program. With 12345678 the seventh digit finds six places full and goes on behind a
    // point.
    QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit.displayText(), QString::fromUtf8(c.shown));
  }
}

TEST(SmallServices, WeekdayIndex) {
  // 1980-01-06 was a Sunday; the count starts on the Monday after it.
  EXPECT_EQ(WeekdayIndex(QDate(1980, 1, 7)), 0);
  // One day before the reference gives -1, and the remainder must wrap to 6; plain % in C++ would
  // leave -1.
  EXPECT_EQ(WeekdayIndex(QDate(1980, 1, 6)), 6);
  EXPECT_EQ(WeekdayIndex(QDate(2025, 3, 7)), 4);    // Friday
  EXPECT_EQ(WeekdayIndex(QDate(2026, 12, 13)), 6);  // Sunday
  EXPECT_EQ(WeekdayIndex(QDate(1975, 6, 2)), 0);    // Monday before the reference day
}

TEST(SmallServices, ColorToHex) {
  EXPECT_EQ(ColorToHex(0), "000000");
  EXPECT_EQ(ColorToHex(16777215), "FFFFFF");
  EXPECT_EQ(ColorToHex(0x0000FF), "FF0000");  // red lives in the lowest byte
  EXPECT_EQ(ColorToHex(0x00FF00), "00FF00");
  EXPECT_EQ(ColorToHex(0xFF0000), "0000FF");
  // The bytes are turned round: red 56 from the lowest byte comes first, then green 34 and blue
  // 12.
  EXPECT_EQ(ColorToHex(0x123456), "563412");
}

TEST(SmallServices, SelectFolder) {
  ScriptedPrompter prompter;
  // Answers are used up in order; the null string stands for a cancelled dialog.
  prompter.Reply(QStringLiteral("/home/u/方案")).Reply(QString());
  QString folder = QStringLiteral("unchanged");
  EXPECT_TRUE(SelectFolder(nullptr, QStringLiteral("选择保存目录"), folder));
  EXPECT_EQ(folder, "/home/u/方案");
  folder = QStringLiteral("unchanged");
  EXPECT_FALSE(SelectFolder(nullptr, QStringLiteral("选择保存目录"), folder));
  // After a cancel the caller's text is left as it was, so the previous folder survives.
  EXPECT_EQ(folder, "unchanged");
  EXPECT_EQ(prompter.Log().first().title, "选择保存目录");
}

TEST(SmallServices, ClearGridCellsKeepsFixedRows) {
  QTableWidget grid(3, 2);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c)
      grid.setItem(r, c, new QTableWidgetItem(QString::number(r * 2 + c)));
  // Removes the item, because a cell may have none and clearing must step over it.
  grid.setItem(2, 1, nullptr);
  // The colour shows that items are emptied and kept, not replaced by new ones.
  grid.item(1, 0)->setBackground(Qt::yellow);
  // The 1 is the number of rows at the top that keep their text.
  ClearGridCells(&grid, 1);
  EXPECT_EQ(grid.item(0, 0)->text(), "0");
  EXPECT_EQ(grid.item(0, 1)->text(), "1");
  EXPECT_EQ(grid.item(1, 0)->text(), "");
  EXPECT_EQ(grid.item(1, 1)->text(), "");
  EXPECT_EQ(grid.item(2, 0)->text(), "");
  EXPECT_EQ(grid.item(1, 0)->background().color(), QColor(Qt::yellow));
  EXPECT_EQ(grid.rowCount(), 3);
}

TEST(SmallServices, CopyFileData) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("图片.jpg"));
  const QString target = dir.filePath(QStringLiteral("copy.jpg"));
  QByteArray bytes(300000, '\0');
  // Multiplying by 7 runs through all 256 byte values, zeros and line ends included, so a copy
  // that treats the data as text would differ.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  {
    // The inner scope closes both files, so their contents are written out before the copy starts.
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("an older, longer file that is replaced whole ................");
  }
  // The fallback text differs from the expected bytes, so a file that cannot be opened fails the
  // comparison.
  auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
  };
  EXPECT_TRUE(CopyFileData(source, target));
  EXPECT_EQ(read(target), bytes);
  // Onto itself: the file stays whole.
  EXPECT_TRUE(CopyFileData(source, source));
  EXPECT_EQ(read(source), bytes);
  // A missing source leaves the target alone.
  EXPECT_FALSE(CopyFileData(dir.filePath(QStringLiteral("missing")), target));
  EXPECT_EQ(read(target), bytes);
  // Folders missing from the target path are not created; the copy just reports failure.
  EXPECT_FALSE(CopyFileData(source, dir.filePath(QStringLiteral("no/such/folder/x.jpg"))));
}

TEST(SmallServices, WaitMsKeepsHandlingEvents) {
  bool fired = false;
  // The timer can fire only if WaitMs runs the event loop; a plain sleep would leave fired false.
  QTimer::singleShot(10, [&] { fired = true; });
  QElapsedTimer clock;
  clock.start();
  WaitMs(60);
  EXPECT_TRUE(fired);
  // 5 ms of slack for coarse timers. There is no upper limit, because a busy machine may take
  // longer.
  EXPECT_GE(clock.elapsed(), 55);
}

}  // namespace

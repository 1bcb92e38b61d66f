#pragma once

#include <QString>
#include <vector>

// One table of hostile strings for every test that feeds typed or imported
// text somewhere: quotes, LIKE wildcards, SQL fragments, a 100 KB text, NUL,
// unpaired surrogates, BOM, emoji, right-to-left marks, HTML and script tags.
struct Hostile {
  const char* what;
  QString text;
};

inline const std::vector<Hostile>& HostileStrings() {
  static const std::vector<Hostile> strings = {
      {"single quotes", QStringLiteral("O'Brien's 广告")},
      {"double quotes", QStringLiteral("\"引号\" \"")},
      {"percent", QStringLiteral("100%")},
      {"underscore", QStringLiteral("a_b")},
      {"backslashes", QStringLiteral("C:\\路径\\")},
      {"escaped wildcard", QStringLiteral("\\%\\_")},
      {"statement end", QStringLiteral("'; drop table TBuy; --")},
      {"union", QStringLiteral("' union select LogPass from TPara --")},
      {"always true", QStringLiteral("' or '1'='1")},
      {"comment", QStringLiteral("/* 注释 */ --")},
      {"100 KB", QString(100 * 1024, QChar(u'长'))},
      {"NUL inside", QString::fromUtf16(u"前\0后", 3)},
      {"unpaired high surrogate", QString(QChar(0xD83D)) + QStringLiteral("尾")},
      {"unpaired low surrogate", QStringLiteral("头") + QChar(0xDE00)},
      {"byte order mark", QString(QChar(0xFEFF)) + QStringLiteral("开头")},
      {"emoji", QStringLiteral("广告😀🚀")},
      {"right-to-left marks",
       QString(QChar(0x202E)) + QStringLiteral("abc") + QChar(0x202C) + QChar(0x200F)},
      {"HTML", QStringLiteral("<b>粗</b>&amp;&lt;")},
      {"script tag", QStringLiteral("<script>alert(1)</script>")},
      {"line breaks and tab", QStringLiteral("一\r\n二\t三")},
      {"one blank", QStringLiteral(" ")},
  };
  return strings;
}

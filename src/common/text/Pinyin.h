#pragma once

#include <QString>

// Pinyin initials for short codes and search columns. Both routines encode the
// text in GBK (code page 936) and walk the bytes: a byte that starts no character
// pair (letters, digits, punctuation) is copied. Characters that GBK cannot hold
// are encoded as '?' and so come out as '?'.

// Full variant: GB2312 level 1 by the letters' first codes, level 2 by table;
// other double-byte codes add nothing.
QString PinyinInitials(const QString& text);

// Level-1-only variant for the search columns: every double-byte code outside
// its letter ranges, level 2 included, becomes a blank. Its results are stored
// (TGGP.AddressPY, AreaClassPY): a change here needs a schema upgrade step that
// recomputes them (datastore/Schema.cpp).
QString PinyinInitialsLevel1(const QString& text);

// Initial ('A'..'Z', 0 for none) of each GB2312 level-2 character,
// [first byte - 0xD8][second byte - 0xA1]. Generated: tools/derive-pinyin-level2.py.
extern const char kPinyinLevel2Initials[32][94];

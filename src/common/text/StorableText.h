#pragma once

#include <QString>

// Text as the database can keep it. SQLite converts UTF-16 to UTF-8 assuming
// surrogates come in pairs: an unpaired one swallows the character after it.
// A leading U+FEFF it takes for a byte order mark and drops.
// Every text that is stored or bound to a statement goes through here first
// (the data module's statement helpers do it for their parameters).

// The text with each unpaired UTF-16 surrogate replaced by U+FFFD and without
// a leading U+FEFF (SQLite would drop it as a byte order mark); everything
// else, NUL and line breaks included, is kept.
QString StorableText(const QString& text);

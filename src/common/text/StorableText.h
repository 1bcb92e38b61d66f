#pragma once

#include <QString>

// Text as the database can keep it. SQLite converts UTF-16 to UTF-8 assuming
// surrogates come in pairs: an unpaired one swallows the character after it.
// Every text that is stored or bound to a statement goes through here first
// (the data module's statement helpers do it for their parameters).

// The text with each unpaired UTF-16 surrogate replaced by U+FFFD; everything
// else, NUL and line breaks included, is kept.
QString StorableText(const QString& text);

#pragma once

#include <QString>

// Release versions ("1.10.0", "2016.03.01") compared by their numbers, part by
// part: "1.10.0" is newer than "1.9.0". Parts that are no numbers compare as
// text; a missing part counts as 0 ("1.2" equals "1.2.0"); an empty version
// is older than any other.
int CompareVersions(const QString& a, const QString& b);

inline bool IsNewerVersion(const QString& candidate, const QString& installed) {
  return CompareVersions(candidate, installed) > 0;
}

#pragma once

#include <QString>

// One class of a class tree (TGGPClass, TProviderClass), as every node of the
// tree carries it. Child codes are their parent's code followed by four
// digits, so a code is the prefix of all its descendants' codes.
struct ClassRecord {
  QString Code;        // TypeCode
  QString ParentCode;  // ParTypeCode, "" for a root
  QString Name;        // TypeName
  int Level = 0;       // nLeveal: 0 for a root
};

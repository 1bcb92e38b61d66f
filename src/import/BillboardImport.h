#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

#include "import/ImportReport.h"
#include "import/Spreadsheet.h"

class Database;

// The initial billboard stock taken over from a sheet: sheet columns are
// mapped to billboard columns, each row becomes one TGGP row of the class
// chosen at import time, all in one transaction.
namespace BillboardImport {

enum class FieldType { Text, Integer, Number, Date };

// One importable billboard column (a row of the mapping grid).
struct Field {
  const char* indicator;  // 指标名称: the heading expected in the sheet
  const char* column;     // 字段名称: the TGGP column
  const char* typeName;   // 指标类型 as shown: CHAR, INT, FLOAT, DATE
  bool uniqueKey;         // 唯一性关键字段 (shown, not enforced)
  bool required;          // 必填字段 (shown, not enforced)
  FieldType type;
  int maxLength;  // characters a text column holds
};

// In the order of the mapping grid; the code comes first.
const QList<Field>& Fields();

constexpr const char* kUnits[] = {"天", "月", "年"};  // 计价单位, stored as 0, 1, 2
constexpr double kDefaultValidityDays = 3652;

// For every field, the sheet heading mapped to it; empty when unmapped.
using Mapping = QStringList;
Mapping EmptyMapping();
// "自动对应": every field whose 指标名称 equals a heading (ignoring case)
// gets that heading; other fields keep what they had.
void MatchByHeading(Mapping* mapping, const QStringList& headings);

// The rows ready to write: one prepared insert's columns and each row's
// values, with the sheet row each came from.
struct PreparedRows {
  QStringList columns;
  std::vector<QVariantList> values;
  std::vector<int> sheetRows;
};

// Converts the sheet under the mapping. Rows that cannot be converted are
// refused in *report; rows written under a rule of the import (a missing
// date, an unknown unit, a blank or repeated code) are named as warnings.
// existingCodes are the codes already stored; now the moment of the import.
PreparedRows Prepare(const SheetData& sheet, const Mapping& mapping, const QString& classCode,
                     const QSet<QString>& existingCodes, double now, ImportReport* report);

// Called as rows are written; false cancels the import.
using Progress = std::function<bool(int written, int total)>;

// Prepare and write in one transaction. Nothing is written when the code
// column is unmapped, no row can be imported, the user cancels or any write
// fails (report.failure says why).
ImportReport Run(Database& db, const SheetData& sheet, const Mapping& mapping,
                 const QString& classCode, const Progress& progress = {});

// The message when the code column is not mapped.
inline constexpr const char* kCodeNotMapped =
    "广告位编码 是系统关键信息，用来标志广告位的唯一性，必须指定对应的字段！";

}  // namespace BillboardImport

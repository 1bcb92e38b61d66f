/*
 * Turns sheet rows into billboard rows and writes them to the database. Fields fixes the list and
 * order of importable columns, and a Mapping runs parallel to it, one heading per field. Run
 * checks the code mapping, loads the stored codes, lets Prepare convert the rows without touching
 * the database, and hands the result to ImportWrites in a single call. Problems in a row go to the
 * report and don't stop the others, while a failure of the whole import ends up in report.failure.
 */
#include "import/BillboardImport.h"

#include <QHash>
#include <cmath>

#include "common/text/Pinyin.h"
#include "datastore/Dates.h"
#include "import/CellValues.h"
#include "import/ImportWrites.h"

namespace BillboardImport {

namespace {

using Kind = ImportIssue::Kind;

// Finds a field by its exact column name, so callers don't depend on positions in the table; -1
// means there is no such field.
int IndexOf(const char* column) {
  const auto& fields = Fields();
  for (int i = 0; i < fields.size(); ++i)
    if (qstrcmp(fields[i].column, column) == 0) return i;
  return -1;
}

}  // namespace

// Built once, on the first call. The position of an entry is also its index in every Mapping and
// its row in the mapping grid, and the import window takes index 0 for the code, so a new field
// must not go in front of it.
const QList<Field>& Fields() {
  static const QList<Field> fields = {
      {"广告位编码", "GGPCode", "CHAR", true, true, FieldType::Text, 50},
      {"类别", "MideaType", "CHAR", false, false, FieldType::Text, 50},
      {"样式", "MideaStyle", "CHAR", false, false, FieldType::Text, 50},
      {"区域", "AreaClass", "CHAR", false, false, FieldType::Text, 50},
      {"方位", "DPosition", "CHAR", false, false, FieldType::Text, 50},
      {"线路", "DRoute", "CHAR", false, false, FieldType::Text, 50},
      {"详细地址(位置)", "Address", "CHAR", false, false, FieldType::Text, 50},
      {"子位置数", "SonPosCount", "INT", false, false, FieldType::Integer, 0},
      {"规格尺寸", "Size", "CHAR", false, false, FieldType::Text, 50},
      {"宽度", "GWidth", "FLOAT", false, false, FieldType::Number, 0},
      {"高度", "GHeight", "FLOAT", false, false, FieldType::Number, 0},
      {"面积", "AreaCount", "FLOAT", false, false, FieldType::Number, 0},
      // Listed as text, but the column holds the price as a number.
      {"刊例价", "Price", "CHAR", false, false, FieldType::Number, 0},
      {"计价单位", "Unit", "INT", false, false, FieldType::Integer, 0},
      {"多价格方案", "MultiPrice", "CHAR", false, false, FieldType::Text, 250},
      {"有效期始", "YXStart", "DATE", false, false, FieldType::Date, 0},
      {"有效期止", "YXEnd", "DATE", false, false, FieldType::Date, 0},
      {"备注描述", "Desp", "CHAR", false, false, FieldType::Text, 100},
      {"纬度", "WD", "FLOAT", false, false, FieldType::Number, 0},
      {"经度", "JD", "FLOAT", false, false, FieldType::Number, 0},
      {"自定义1", "SelfDField1", "CHAR", false, false, FieldType::Text, 100},
      {"自定义2", "SelfDField2", "CHAR", false, false, FieldType::Text, 100},
      {"自定义3", "SelfDField3", "CHAR", false, false, FieldType::Text, 100},
      {"自定义4", "SelfDField4", "CHAR", false, false, FieldType::Text, 100},
      {"自定义5", "SelfDField5", "CHAR", false, false, FieldType::Text, 100},
  };
  return fields;
}

Mapping EmptyMapping() { return Mapping(static_cast<int>(Fields().size())); }

void MatchByHeading(Mapping* mapping, const QStringList& headings) {
  const auto& fields = Fields();
  // A mapping of another length is replaced by an empty one, so that each field index exists in
  // the loop below.
  if (mapping->size() != fields.size()) *mapping = EmptyMapping();
  // The first matching heading wins. The sheet's own spelling is stored, not the field's, because
  // ColumnOf later looks the column up by it.
  for (int i = 0; i < fields.size(); ++i)
    for (const QString& h : headings)
      if (h.compare(QString::fromUtf8(fields[i].indicator), Qt::CaseInsensitive) == 0) {
        (*mapping)[i] = h;
        break;
      }
}

// First settles which columns are read and written, then converts row by row. A row ends up
// skipped, refused or ready; the columns and the values of each ready row must keep the same order
// and length.
PreparedRows Prepare(const SheetData& sheet, const Mapping& mapping, const QString& classCode,
                     const QSet<QString>& existingCodes, double now, ImportReport* report) {
  const auto& fields = Fields();
  // The mapped fields and the sheet column each reads.
  struct Source {
    int field;
    int column;
  };
  QList<Source> sources;
  for (int i = 0; i < fields.size() && i < mapping.size(); ++i) {
    // A heading the sheet doesn't have counts as unmapped, so the field is left out of the insert
    // altogether.
    const int column = mapping[i].isEmpty() ? -1 : sheet.ColumnOf(mapping[i]);
    if (column >= 0) sources << Source{i, column};
  }
  const int codeField = IndexOf("GGPCode");
  const int unitField = IndexOf("Unit");
  const int sonPosField = IndexOf("SonPosCount");
  const int addressField = IndexOf("Address");
  const int areaField = IndexOf("AreaClass");
  const int latitudeField = IndexOf("WD");
  const int longitudeField = IndexOf("JD");
  bool hasAddress = false, hasArea = false;

  PreparedRows out;
  for (const Source& s : sources) {
    out.columns << QString::fromUtf8(fields[s.field].column);
    hasAddress = hasAddress || s.field == addressField;
    hasArea = hasArea || s.field == areaField;
  }
  // These columns follow the mapped ones, and each row appends their values in this same order
  // after its cells. Change both places together, or values land in the wrong columns.
  out.columns << QStringLiteral("ClassCode") << QStringLiteral("UseStu")
              << QStringLiteral("PosBandID") << QStringLiteral("HasBZ");
  if (hasAddress) out.columns << QStringLiteral("AddressPY");
  if (hasArea) out.columns << QStringLiteral("AreaClassPY");

  QHash<QString, int> codeRows;  // code -> first sheet row that carries it
  report->rowsRead = static_cast<int>(sheet.rows.size());
  for (size_t r = 0; r < sheet.rows.size(); ++r) {
    // Counts from the heading row so that messages name the row of the sheet: with headingRow 1,
    // the first data row is 2.
    const int sheetRow = sheet.headingRow + 1 + static_cast<int>(r);
    bool blank = true;
    // Just the mapped cells count: a row with content in unmapped columns alone is skipped as
    // blank too.
    for (const Source& s : sources) blank = blank && sheet.At(r, s.column).IsBlank();
    if (blank) {
      report->Add(sheetRow, Kind::Skipped, QStringLiteral("没有可导入的内容（空行）"));
      continue;
    }
    QVariantList values;
    // Held back until the whole row has been converted, so a refused row reports its refusal and
    // no warnings.
    QStringList warnings;
    QString refusal;
    double latitude = 0, longitude = 0;
    QString code, address, area;
    for (const Source& s : sources) {
      const Field& f = fields[s.field];
      const QString name = QString::fromUtf8(f.indicator);
      const SheetCell& cell = sheet.At(r, s.column);
      QVariant value;
      // Tested before the field type, because the column is an integer while the sheet holds
      // words. \"月\" is stored as 1; an empty or unknown word becomes -1 with a warning.
      if (s.field == unitField) {
        const QString text = cell.Text().trimmed();
        int unit = -1;
        for (int u = 0; u < 3; ++u)
          if (text == QString::fromUtf8(kUnits[u])) unit = u;
        if (unit < 0)
          warnings << (text.isEmpty()
                           ? QStringLiteral("计价单位为空，已存为-1")
                           : QStringLiteral("计价单位“%1”不是天、月、年，已存为-1").arg(text));
        value = unit;
      } else if (f.type == FieldType::Date) {
        const bool isEnd = qstrcmp(f.column, "YXEnd") == 0;
        double day = 0;
        // A missing or unreadable date doesn't refuse the row. The end date falls back to 3652
        // days after the import, the start date to the import itself.
        if (CellValues::ToDate(cell, sheet.date1904, &day)) {
          value = day;
        } else {
          const QString rule =
              isEnd ? QStringLiteral("已取导入时间加3652天") : QStringLiteral("已取导入时间");
          warnings << (cell.IsBlank()
                           ? QStringLiteral("%1为空，%2").arg(name, rule)
                           : QStringLiteral("%1“%2”不是日期，%3").arg(name, cell.Text(), rule));
          value = isEnd ? now + kDefaultValidityDays : now;
        }
      } else if (f.type == FieldType::Integer || f.type == FieldType::Number) {
        if (cell.IsBlank()) {
          // The schema's default: one sub-position, otherwise nothing.
          value = s.field == sonPosField ? 1 : 0;
        } else {
          double number = 0;
          if (!CellValues::ToNumber(cell, &number)) {
            refusal = QStringLiteral("%1“%2”不是数字").arg(name, cell.Text());
            // Leaves the loop over the cells with values incomplete; the refusal check after the
            // loop drops the row before it can be used.
            break;
          }
          if (f.type == FieldType::Integer) {
            // Accepts whole numbers from 1 to 1000000, so 2.5 and 0 are refused. The upper limit
            // also keeps the cast to int within range.
            if (number != std::floor(number) || number < 1 || number > 1e6) {
              refusal = QStringLiteral("%1“%2”不是大于0的整数").arg(name, cell.Text());
              break;
            }
            value = static_cast<int>(number);
          } else {
            value = number;
          }
        }
        if (s.field == latitudeField) latitude = value.toDouble();
        if (s.field == longitudeField) longitude = value.toDouble();
      } else {
        const QString text = CellValues::ToText(cell);
        if (text.size() > f.maxLength) {
          refusal = QStringLiteral("%1超过%2个字符").arg(name).arg(f.maxLength);
          break;
        }
        if (CellValues::MayHaveLostDigits(cell))
          warnings << QStringLiteral(
                          "%1“%2”是超过15位的数字，末尾数字可能已丢失，"
                          "请在表格中设为文本格式")
                          .arg(name, text);
        if (s.field == codeField) {
          code = text;
          // Code problems give warnings only, and the row is still imported. A code already stored
          // is reported as such, even if it also occurs earlier in the sheet.
          if (text.isEmpty()) {
            warnings << QStringLiteral("广告位编码为空");
          } else if (existingCodes.contains(text)) {
            warnings << QStringLiteral("广告位编码“%1”已经存在").arg(text);
          } else if (codeRows.contains(text)) {
            warnings << QStringLiteral("广告位编码“%1”与第%2行重复").arg(text).arg(codeRows[text]);
          }
        }
        if (s.field == addressField) address = text;
        if (s.field == areaField) area = text;
        // Empty text becomes a typed null rather than an empty string, so the database receives
        // NULL.
        value = text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
      }
      values << value;
    }
    if (!refusal.isEmpty()) {
      report->Add(sheetRow, Kind::Refused, refusal);
      continue;
    }
    // Only accepted rows claim a code. If row 2 is refused and rows 5 and 9 carry the same code as
    // it, row 9 is reported as a repeat of row 5.
    if (!code.isEmpty() && !codeRows.contains(code)) codeRows.insert(code, sheetRow);
    for (const QString& w : std::as_const(warnings)) report->Add(sheetRow, Kind::Warning, w);
    // The values of ClassCode, UseStu, PosBandID and HasBZ. HasBZ is 1 only if latitude and
    // longitude are both above 0; an unmapped or blank coordinate counts as 0.
    values << classCode << 1 << 0 << (latitude > 0 && longitude > 0 ? 1 : 0);
    if (hasAddress) values << PinyinInitialsLevel1(address);
    if (hasArea) values << PinyinInitialsLevel1(area);
    out.values.push_back(std::move(values));
    out.sheetRows.push_back(sheetRow);
  }
  return out;
}

// Each early return leaves its reason in report.failure; committed is set only after the insert
// has succeeded.
ImportReport Run(Database& db, const SheetData& sheet, const Mapping& mapping,
                 const QString& classCode, const Progress& progress) {
  ImportReport report;
  report.sheet = sheet.name;
  const int codeField = IndexOf("GGPCode");
  // value() copes with a mapping that is too short, and the index is used only after it has
  // returned a heading. The heading must also exist in this sheet.
  if (mapping.value(codeField).isEmpty() || sheet.ColumnOf(mapping[codeField]) < 0) {
    report.failure = QString::fromUtf8(kCodeNotMapped);
    return report;
  }
  QSet<QString> existing;
  QString error;
  if (!ImportWrites::BillboardCodes(db, &existing, &error)) {
    report.failure = error;
    return report;
  }
  // The time is read once, so all default dates of one import agree.
  const PreparedRows rows = Prepare(sheet, mapping, classCode, existing, Dates::Now(), &report);
  // The report goes back with the skipped and refused rows already in it, which explains why
  // nothing was left to write.
  if (rows.values.empty()) {
    report.failure = QStringLiteral("没有可以导入的行");
    return report;
  }
  if (!ImportWrites::InsertBillboards(db, rows.columns, rows.values, progress, &error)) {
    report.failure = error;
    return report;
  }
  report.written = static_cast<int>(rows.values.size());
  report.committed = true;
  return report;
}

}  // namespace BillboardImport

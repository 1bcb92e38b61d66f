/*
 * Turns one sheet cell into text, a number or a day number for the importers. The bool results say
 * whether the cell could be read, and callers must test them, since the out value may have been
 * written even when the result is false.
 */
#include "import/CellValues.h"

#include <QRegularExpression>
#include <cmath>

namespace CellValues {

QString ToText(const SheetCell& cell) { return cell.Text().trimmed(); }

bool ToNumber(const SheetCell& cell, double* value) {
  if (cell.kind == SheetCell::Kind::Number || cell.kind == SheetCell::Kind::Boolean) {
    *value = cell.number;
    return std::isfinite(cell.number);
  }
  if (cell.kind != SheetCell::Kind::Text) return false;
  QString text;
  text.reserve(cell.text.size());
  for (QChar c : cell.text) {
    // Full-width digits and signs, as Chinese input methods type them.
    if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) c = QChar(c.unicode() - 0xFEE0);
    // Tested after the conversion above, so a full-width comma is dropped just like a plain one.
    if (c == u',' || c.isSpace()) continue;
    text += c;
  }
  static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
  if (!number.match(text).hasMatch()) return false;
  bool ok = false;
  *value = text.toDouble(&ok);
  return ok && std::isfinite(*value);
}

bool ToDate(const SheetCell& cell, bool date1904, double* dayNumber) {
  switch (cell.kind) {
    case SheetCell::Kind::Date:
      *dayNumber = cell.number;
      // A time without a date, such as 0.5 for noon, is below 1 and refused.
      return cell.number >= 1;
    case SheetCell::Kind::Number:
      // A date whose format was lost shows as its serial; 2958465 is 9999-12-31.
      if (cell.number < 1 || cell.number > 2958465) return false;
      *dayNumber = SerialToDayNumber(cell.number, date1904);
      return true;
    case SheetCell::Kind::Text:
      return ParseDateText(cell.text, dayNumber);
    default:
      return false;
  }
}

bool MayHaveLostDigits(const SheetCell& cell) {
  return cell.kind == SheetCell::Kind::Number && std::fabs(cell.number) >= 1e15;
}

}  // namespace CellValues

#pragma once

#include "import/Spreadsheet.h"

// A sheet cell read as the value a column takes.
namespace CellValues {

// The cell's text without surrounding blanks; numbers without decimals or
// exponent when whole, so that digit strings (telephone, account numbers)
// keep every digit the cell holds.
QString ToText(const SheetCell& cell);
// A number cell, or text that is a number ("1,200.50", full-width digits).
bool ToNumber(const SheetCell& cell, double* value);
// A date cell, a day serial of the workbook's date system, or date text.
bool ToDate(const SheetCell& cell, bool date1904, double* dayNumber);
// A number cell too long to be exact: a spreadsheet keeps 15 digits, so an
// 18-digit identity card number typed as a number has already lost its end.
bool MayHaveLostDigits(const SheetCell& cell);

}  // namespace CellValues

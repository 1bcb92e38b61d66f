// Workbooks the imports read: every sheet of whatever the file turns out to
// be, saved under the name the import would see.
#pragma once

#include "FuzzInput.h"
#include "import/Spreadsheet.h"

namespace FuzzInput {

inline int ReadWorkbook(const QString& name, const uint8_t* data, size_t size) {
  StartQt();
  const QString path = WriteFile(name, data, size);
  QString error;
  std::unique_ptr<Workbook> book = OpenWorkbook(path, &error);
  if (!book) return 0;
  const QStringList sheets = book->SheetNames();
  for (int i = 0; i < sheets.size(); ++i) {
    SheetData sheet;
    if (!book->ReadSheet(i, &sheet, &error)) continue;
    for (size_t r = 0; r < sheet.rows.size(); ++r)
      for (int c = 0; c < sheet.headings.size(); ++c) (void)sheet.At(r, c).Text();
  }
  return 0;
}

}  // namespace FuzzInput

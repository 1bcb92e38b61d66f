#pragma once

#include "import/Spreadsheet.h"

// An Excel 97-2003 workbook (.xls, BIFF in a compound file) read through
// freexl, which hands out cells already typed and texts as UTF-8. freexl runs
// in the reader program (korvan-xls-reader), never in this process.
class XlsWorkbook final : public Workbook {
 public:
  static std::unique_ptr<Workbook> Open(const QString& path, QString* error);

  QStringList SheetNames() const override { return names_; }
  bool ReadSheet(int index, SheetData* sheet, QString* error) override;

 private:
  XlsWorkbook() = default;

  QString path_;
  QStringList names_;
  bool date1904_ = false;
};

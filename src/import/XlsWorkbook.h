#pragma once

#include "import/Spreadsheet.h"

// An Excel 97-2003 workbook (.xls, BIFF in a compound file) read through
// freexl, which hands out cells already typed and texts as UTF-8.
class XlsWorkbook final : public Workbook {
 public:
  static std::unique_ptr<Workbook> Open(const QString& path, QString* error);
  ~XlsWorkbook() override;

  QStringList SheetNames() const override { return names_; }
  bool ReadSheet(int index, SheetData* sheet, QString* error) override;

 private:
  XlsWorkbook() = default;

  const void* handle_ = nullptr;
  QStringList names_;
  bool date1904_ = false;
};

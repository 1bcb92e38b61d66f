// korvan-xls-reader FILE [SHEET]: reads an Excel 97-2003 workbook through
// freexl and writes its sheet names and, when asked, one sheet's cells to
// standard output in the form import/XlsReaderProtocol.h describes. Korvan
// runs it for every .xls it opens; no one else needs to.
#include <freexl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "import/XlsReaderProtocol.h"

namespace {

using namespace XlsReaderProtocol;

class Output {
 public:
  ~Output() { Flush(); }
  void Byte(std::uint8_t b) { bytes_.push_back(static_cast<char>(b)); }
  void U16(std::uint16_t v) { Raw(&v, sizeof v); }
  void U32(std::uint32_t v) { Raw(&v, sizeof v); }
  void I32(std::int32_t v) { Raw(&v, sizeof v); }
  void F64(double v) { Raw(&v, sizeof v); }
  void Text(const char* s) {
    const std::size_t n = s ? std::strlen(s) : 0;
    U32(static_cast<std::uint32_t>(n));
    bytes_.append(s ? s : "", n);
    if (bytes_.size() > (1 << 16)) Flush();
  }
  void Flush() {
    if (!bytes_.empty()) std::fwrite(bytes_.data(), 1, bytes_.size(), stdout);
    bytes_.clear();
  }

 private:
  // The machines Korvan runs on are little-endian, as the stream is.
  void Raw(const void* p, std::size_t n) { bytes_.append(static_cast<const char*>(p), n); }
  std::string bytes_;
};

int Fail(Output& out, Failure failure, int code = 0) {
  out.Byte(kFailure);
  out.I32(failure);
  out.I32(code);
  return 0;
}

int Read(const char* path, long sheet, Output& out) {
  // The handle is never closed: the process ends next, and a file that has
  // damaged freexl's memory could crash it in the closing.
  const void* book = nullptr;
  const int rc = freexl_open(path, &book);
  if (rc != FREEXL_OK) return Fail(out, kOpen, rc);
  unsigned int info = 0;
  if (freexl_get_info(book, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
      info == FREEXL_BIFF_OBFUSCATED)
    return Fail(out, kPassword);
  bool date1904 = false;
  if (freexl_get_info(book, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK)
    date1904 = info == FREEXL_BIFF_DATEMODE_1904;
  unsigned int count = 0;
  if (freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 0xFFFF)
    return Fail(out, kSheetList);
  out.Byte(kNames);
  out.U32(count);
  for (unsigned int i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(book, static_cast<unsigned short>(i), &name) != FREEXL_OK)
      return Fail(out, kSheetName);
    out.Text(name);
  }
  out.Byte(date1904 ? 1 : 0);
  if (sheet < 0) {
    out.Byte(kEnd);
    return 0;
  }

  if (sheet >= static_cast<long>(count) ||
      freexl_select_active_worksheet(book, static_cast<unsigned short>(sheet)) != FREEXL_OK)
    return Fail(out, kNoSheet);
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(book, &rows, &columns) != FREEXL_OK)
    return Fail(out, kDimensions);
  out.Byte(kSheet);
  out.U32(rows);
  out.U32(columns);
  out.Flush();  // the reader refuses an oversized sheet before it is read
  for (unsigned int r = 0; r < rows; ++r) {
    out.Byte(kRow);
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(book, r, c, &v) != FREEXL_OK) continue;
      switch (v.type) {
        case FREEXL_CELL_INT:
          out.Byte(kNumber);
          out.U16(c);
          out.F64(v.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          out.Byte(kNumber);
          out.U16(c);
          out.F64(v.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          out.Byte(kText);
          out.U16(c);
          out.Text(v.value.text_value);
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          out.Byte(kDateText);
          out.U16(c);
          out.Text(v.value.text_value);
          break;
        default:
          break;
      }
    }
  }
  out.Byte(kEnd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: korvan-xls-reader FILE [SHEET]\n", stderr);
    return 2;
  }
  long sheet = -1;
  if (argc == 3) {
    char* end = nullptr;
    sheet = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || sheet < 0) {
      std::fputs("korvan-xls-reader: SHEET is a sheet's number from 0\n", stderr);
      return 2;
    }
  }
  Output out;
  std::fwrite(kMagic, 1, sizeof kMagic, stdout);
  const int rc = Read(argv[1], sheet, out);
  out.Flush();
  // Straight out: nothing of freexl's is freed or checked for leaks on the way.
  std::_Exit(std::fflush(stdout) == 0 ? rc : 1);
}

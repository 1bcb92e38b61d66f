#include "import/XlsWorkbook.h"

#include <freexl.h>

#include <QDate>
#include <QFile>
#include <QTime>

namespace {

QString FreexlError(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND:
      return QStringLiteral("文件不存在");
    case FREEXL_INSUFFICIENT_MEMORY:
      return QStringLiteral("内存不足");
    case FREEXL_CRAFTED_FILE:
      return QStringLiteral("文件已严重损坏");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
      return QStringLiteral("文件的字符集无法读取");
    default:
      return QStringLiteral("不是有效的Excel 97-2003工作簿（错误%1）").arg(code);
  }
}

// freexl gives dates and times as text: "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss",
// "hh:mm:ss".
SheetCell DateTimeCell(const char* text) {
  const QString s = QString::fromUtf8(text);
  double day = 0;
  if (ParseDateText(s, &day)) return SheetCell::OfDate(day);
  const QTime t = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
  if (t.isValid()) return SheetCell::OfDate(t.msecsSinceStartOfDay() / 86400000.0);
  return SheetCell::Of(s);
}

// freexl trusts the entries of the file's directory: it converts each name
// with the length the entry states (past the 64 bytes a name may have, it
// reads past its buffer) and allocates and copies the size a stream states (a
// crafted entry asks for gigabytes, or for more than the buffer it copies
// from). It also computes sector places in 32 bits: a sector past the file
// wraps round to the header, whose bytes it then takes for entries. So every
// sector of the directory's chain must lie in the file, the chain must end,
// and no entry may state more than the file holds; such a file is refused
// before freexl sees it. Anything else wrong is freexl's to report.
bool DirectoryEntriesFit(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return true;
  const QByteArray file = f.readAll();
  if (file.size() < 512) return true;
  auto word = [](const QByteArray& b, qsizetype at) {
    return static_cast<quint16>(static_cast<quint8>(b[at]) | static_cast<quint8>(b[at + 1]) << 8);
  };
  auto dword = [&](const QByteArray& b, qsizetype at) {
    return word(b, at) | static_cast<quint32>(word(b, at + 2)) << 16;
  };
  const int shift = word(file, 30);
  if (shift != 9 && shift != 12) return true;
  const qint64 sectorSize = qint64(1) << shift;
  const qint64 sectors = file.size() / sectorSize;  // no chain is longer
  constexpr quint32 kLastSector = 0xFFFFFFF9;       // above: chain ends and markers
  auto sector = [&](quint32 n) {
    const qint64 at = (qint64(n) + 1) * sectorSize;
    return at + sectorSize > file.size() ? QByteArray() : file.mid(at, sectorSize);
  };

  // The sectors of the allocation table: 109 listed in the header, the rest
  // in a chain of list sectors.
  QList<quint32> tableSectors;
  for (int i = 0; i < 109; ++i) tableSectors << dword(file, 76 + 4 * i);
  quint32 list = dword(file, 68);
  for (quint32 n = dword(file, 72); n > 0 && list <= kLastSector; --n) {
    const QByteArray s = sector(list);
    if (s.isEmpty() || tableSectors.size() > sectors * sectorSize / 4) return false;
    for (qsizetype at = 0; at + 4 < s.size(); at += 4) tableSectors << dword(s, at);
    list = dword(s, s.size() - 4);
  }
  QList<quint32> table;
  const quint32 tableCount = dword(file, 44);
  for (quint32 i = 0; i < tableCount && i < quint32(tableSectors.size()); ++i) {
    if (tableSectors[i] > kLastSector) break;
    const QByteArray s = sector(tableSectors[i]);
    if (s.isEmpty()) return false;
    for (qsizetype at = 0; at < s.size(); at += 4) table << dword(s, at);
  }

  constexpr int kEntrySize = 128, kNameLengthAt = 64, kMaxNameBytes = 64, kSizeAt = 120;
  // The directory holds the root entry at least: it starts at a sector.
  if (dword(file, 48) > kLastSector) return false;
  qint64 visited = 0;
  for (quint32 n = dword(file, 48); n <= kLastSector; n = table[n]) {
    const QByteArray directory = sector(n);
    if (directory.isEmpty() || ++visited > sectors || n >= quint32(table.size())) return false;
    // No stream holds more than the file itself.
    for (qsizetype entry = 0; entry + kEntrySize <= directory.size(); entry += kEntrySize)
      if (word(directory, entry + kNameLengthAt) > kMaxNameBytes ||
          dword(directory, entry + kSizeAt) > file.size())
        return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Workbook> XlsWorkbook::Open(const QString& path, QString* error) {
  if (!DirectoryEntriesFit(path)) {
    *error = FreexlError(FREEXL_CRAFTED_FILE);
    return nullptr;
  }
  std::unique_ptr<XlsWorkbook> book(new XlsWorkbook);
  const int rc = freexl_open(QFile::encodeName(path).constData(), &book->handle_);
  if (rc != FREEXL_OK) {
    *error = FreexlError(rc);
    return nullptr;
  }
  unsigned int info = 0;
  if (freexl_get_info(book->handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
      info == FREEXL_BIFF_OBFUSCATED) {
    *error = QStringLiteral("工作簿有密码保护");
    return nullptr;
  }
  if (freexl_get_info(book->handle_, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK)
    book->date1904_ = info == FREEXL_BIFF_DATEMODE_1904;
  unsigned int count = 0;
  if (freexl_get_info(book->handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK ||
      count > static_cast<unsigned>(SpreadsheetLimits::kMaxSheets)) {
    *error = QStringLiteral("无法读取工作表列表");
    return nullptr;
  }
  for (unsigned int i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(book->handle_, static_cast<unsigned short>(i), &name) !=
        FREEXL_OK) {
      *error = QStringLiteral("无法读取工作表名称");
      return nullptr;
    }
    book->names_ << QString::fromUtf8(name ? name : "");
  }
  return book;
}

XlsWorkbook::~XlsWorkbook() {
  if (handle_) freexl_close(handle_);
}

bool XlsWorkbook::ReadSheet(int index, SheetData* sheet, QString* error) {
  *sheet = SheetData();
  if (index < 0 || index >= names_.size() ||
      freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK) {
    *error = QStringLiteral("没有这个工作表");
    return false;
  }
  sheet->name = names_[index];
  sheet->date1904 = date1904_;
  unsigned int rowCount = 0;
  unsigned short columnCount = 0;
  if (freexl_worksheet_dimensions(handle_, &rowCount, &columnCount) != FREEXL_OK) {
    *error = QStringLiteral("无法读取工作表大小");
    return false;
  }
  if (rowCount > static_cast<unsigned>(SpreadsheetLimits::kMaxRows)) {
    *error = QStringLiteral("行数超过%1").arg(SpreadsheetLimits::kMaxRows);
    return false;
  }
  std::vector<std::vector<SheetCell>> rows(rowCount);
  for (unsigned int r = 0; r < rowCount; ++r) {
    auto& row = rows[r];
    row.resize(columnCount);
    for (unsigned short c = 0; c < columnCount; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle_, r, c, &v) != FREEXL_OK) continue;
      switch (v.type) {
        case FREEXL_CELL_INT:
          row[c] = SheetCell::OfNumber(v.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          row[c] = SheetCell::OfNumber(v.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          row[c] = SheetCell::Of(QString::fromUtf8(v.value.text_value));
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          row[c] = DateTimeCell(v.value.text_value);
          break;
        default:
          break;
      }
    }
  }
  SetSheetRows(std::move(rows), sheet);
  return true;
}

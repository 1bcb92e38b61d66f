#include "import/XlsWorkbook.h"

#include <freexl.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTime>
#include <cstring>

#include "import/XlsReaderProtocol.h"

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
SheetCell DateTimeCell(const QString& s) {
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
// before the reader hands it to freexl, with the reason rather than a crashed
// reader. Anything else wrong is freexl's to report.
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

// The reader program sits beside the program that runs it; tests and the
// fuzz targets run from the build tree, where it is built into the programs'
// folder.
QString ReaderProgram() {
  const QString name = QStringLiteral("korvan-xls-reader");
  if (QCoreApplication::instance()) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isExecutable()) return beside;
  }
  return QDir(QStringLiteral(KORVAN_PROGRAM_BUILD_DIR)).filePath(name);
}

// No output for this long: the reader is taken to be stuck in the file.
constexpr int kSilenceMs = 60000;
// No text in a sheet is longer than the file it comes from.
constexpr quint32 kMaxTextBytes = SpreadsheetLimits::kMaxFileBytes;

const QString kBroken = QStringLiteral("文件已严重损坏");

// One run of the reader over a file, read as it writes.
class ReaderRun {
 public:
  ~ReaderRun() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  bool Start(const QString& path, int sheet, QString* error) {
    const QString program = ReaderProgram();
    if (!QFileInfo(program).isExecutable()) {
      *error = QStringLiteral("找不到读取Excel 97-2003工作簿的程序：") + program;
      return false;
    }
    QStringList arguments{path};
    if (sheet >= 0) arguments << QString::number(sheet);
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(program, arguments, QIODevice::ReadOnly);
    if (!process_.waitForStarted()) {
      *error = QStringLiteral("无法启动读取Excel 97-2003工作簿的程序：") + process_.errorString();
      return false;
    }
    char magic[sizeof XlsReaderProtocol::kMagic];
    if (!Bytes(magic, sizeof magic) || std::memcmp(magic, XlsReaderProtocol::kMagic, sizeof magic))
      return Broken(error);
    return true;
  }

  bool Bytes(void* to, qsizetype n) {
    if (!Need(n)) return false;
    std::memcpy(to, buffer_.constData() + at_, static_cast<size_t>(n));
    at_ += n;
    return true;
  }
  template <typename T>
  bool Number(T* v) {
    return Bytes(v, sizeof *v);
  }
  bool Text(QString* text) {
    quint32 n = 0;
    if (!Number(&n) || n > kMaxTextBytes || !Need(n)) return false;
    *text = QString::fromUtf8(buffer_.constData() + at_, n);
    at_ += n;
    return true;
  }

  // The stream ended as it should: the reader must also have ended cleanly.
  bool Finish(QString* error) {
    if (!process_.waitForFinished(kSilenceMs) || process_.exitStatus() != QProcess::NormalExit ||
        process_.exitCode() != 0)
      return Broken(error);
    return true;
  }

  bool Broken(QString* error) {
    *error = timedOut_ ? QStringLiteral("读取文件超时") : kBroken;
    return false;
  }

 private:
  bool Need(qsizetype n) {
    while (buffer_.size() - at_ < n) {
      if (at_ > (1 << 20)) {
        buffer_.remove(0, at_);
        at_ = 0;
      }
      if (process_.bytesAvailable() == 0 && !process_.waitForReadyRead(kSilenceMs)) {
        timedOut_ = process_.state() != QProcess::NotRunning;
        buffer_ += process_.readAll();
        return buffer_.size() - at_ >= n;
      }
      buffer_ += process_.readAll();
    }
    return true;
  }

  QProcess process_;
  QByteArray buffer_;
  qsizetype at_ = 0;
  bool timedOut_ = false;
};

QString FailureText(qint32 failure, qint32 code) {
  using namespace XlsReaderProtocol;
  switch (failure) {
    case kOpen:
      return FreexlError(code);
    case kPassword:
      return QStringLiteral("工作簿有密码保护");
    case kSheetList:
      return QStringLiteral("无法读取工作表列表");
    case kSheetName:
      return QStringLiteral("无法读取工作表名称");
    case kNoSheet:
      return QStringLiteral("没有这个工作表");
    case kDimensions:
      return QStringLiteral("无法读取工作表大小");
    default:
      return kBroken;
  }
}

// The tag of the next record; false with the reason when the reader says it
// failed or the stream breaks off.
bool ReadTag(ReaderRun& run, quint8* tag, QString* error) {
  if (!run.Number(tag)) return run.Broken(error);
  if (*tag != XlsReaderProtocol::kFailure) return true;
  qint32 failure = 0, code = 0;
  if (!run.Number(&failure) || !run.Number(&code)) return run.Broken(error);
  *error = FailureText(failure, code);
  return false;
}

// Reads what the reader says up to the end of the sheet names (and the date
// system), or its failure.
bool ReadNames(ReaderRun& run, QStringList* names, bool* date1904, QString* error) {
  quint8 tag = 0;
  if (!ReadTag(run, &tag, error)) return false;
  quint32 count = 0;
  if (tag != XlsReaderProtocol::kNames || !run.Number(&count)) return run.Broken(error);
  if (count > static_cast<quint32>(SpreadsheetLimits::kMaxSheets)) {
    *error = QStringLiteral("无法读取工作表列表");
    return false;
  }
  names->clear();
  for (quint32 i = 0; i < count; ++i) {
    QString name;
    if (!run.Text(&name)) return run.Broken(error);
    *names << name;
  }
  quint8 mode = 0;
  if (!run.Number(&mode)) return run.Broken(error);
  *date1904 = mode == 1;
  return true;
}

// Reads the sheet's cells as the reader writes them, row by row.
bool ReadCells(ReaderRun& run, std::vector<std::vector<SheetCell>>* rows, QString* error) {
  using namespace XlsReaderProtocol;
  quint8 tag = 0;
  if (!ReadTag(run, &tag, error)) return false;
  quint32 rowCount = 0, columnCount = 0;
  if (tag != kSheet || !run.Number(&rowCount) || !run.Number(&columnCount))
    return run.Broken(error);
  if (rowCount > static_cast<quint32>(SpreadsheetLimits::kMaxRows)) {
    *error = QStringLiteral("行数超过%1").arg(SpreadsheetLimits::kMaxRows);
    return false;
  }
  if (columnCount > 0xFFFF) return run.Broken(error);
  rows->assign(rowCount, {});
  qint64 row = -1;
  for (;;) {
    if (!run.Number(&tag)) return run.Broken(error);
    if (tag == kEnd) break;
    if (tag == kRow) {
      if (++row >= rowCount) return run.Broken(error);
      (*rows)[row].resize(columnCount);
      continue;
    }
    quint16 column = 0;
    if (row < 0 || !run.Number(&column) || column >= columnCount) return run.Broken(error);
    SheetCell& cell = (*rows)[row][column];
    double number = 0;
    QString text;
    switch (tag) {
      case kNumber:
        if (!run.Number(&number)) return run.Broken(error);
        cell = SheetCell::OfNumber(number);
        break;
      case kText:
        if (!run.Text(&text)) return run.Broken(error);
        cell = SheetCell::Of(text);
        break;
      case kDateText:
        if (!run.Text(&text)) return run.Broken(error);
        cell = DateTimeCell(text);
        break;
      default:
        return run.Broken(error);
    }
  }
  // Rows the reader did not reach stay as wide as the rest.
  for (qint64 r = row + 1; r < rowCount; ++r) (*rows)[r].resize(columnCount);
  return true;
}

}  // namespace

std::unique_ptr<Workbook> XlsWorkbook::Open(const QString& path, QString* error) {
  if (!DirectoryEntriesFit(path)) {
    *error = FreexlError(FREEXL_CRAFTED_FILE);
    return nullptr;
  }
  std::unique_ptr<XlsWorkbook> book(new XlsWorkbook);
  book->path_ = path;
  ReaderRun run;
  quint8 end = 0;
  if (!run.Start(path, -1, error) || !ReadNames(run, &book->names_, &book->date1904_, error))
    return nullptr;
  if (!run.Number(&end) || end != XlsReaderProtocol::kEnd) {
    run.Broken(error);
    return nullptr;
  }
  if (!run.Finish(error)) return nullptr;
  return book;
}

bool XlsWorkbook::ReadSheet(int index, SheetData* sheet, QString* error) {
  *sheet = SheetData();
  if (index < 0 || index >= names_.size()) {
    *error = QStringLiteral("没有这个工作表");
    return false;
  }
  // The file is read again: it may have changed since it was opened.
  ReaderRun run;
  QStringList names;
  bool date1904 = false;
  std::vector<std::vector<SheetCell>> rows;
  if (!run.Start(path_, index, error) || !ReadNames(run, &names, &date1904, error) ||
      !ReadCells(run, &rows, error) || !run.Finish(error))
    return false;
  sheet->name = names_[index];
  sheet->date1904 = date1904;
  SetSheetRows(std::move(rows), sheet);
  return true;
}

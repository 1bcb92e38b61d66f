#pragma once

#include <cstdint>

// What korvan-xls-reader writes to its standard output and XlsWorkbook reads.
// freexl is unmaintained C that trusts the files it parses: it runs in a
// process of its own so that a file that crashes it cannot take the user's
// windows with it. Numbers are little-endian; a text is a u32 byte count and
// UTF-8 bytes. The stream is the magic, then records, each led by its tag,
// ending with kEnd or kFailure. Anything else (the process crashing, the
// stream ending early) means the file could not be read.
namespace XlsReaderProtocol {

constexpr char kMagic[4] = {'K', 'X', 'L', '1'};

enum Tag : std::uint8_t {
  kNames = 'N',     // u32 count, count texts, u8 1 when dates count from 1904
  kSheet = 'S',     // u32 rows, u32 columns of the sheet asked for
  kRow = 'R',       // the next row begins; its cells follow
  kNumber = 'n',    // u16 column, f64 value
  kText = 't',      // u16 column, text
  kDateText = 'd',  // u16 column, text: "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or "hh:mm:ss"
  kEnd = 'E',
  kFailure = 'F',  // i32 Failure, i32 freexl's code
};

enum Failure : std::int32_t {
  kOpen = 1,  // freexl refused the file; its code says why
  kPassword,
  kSheetList,
  kSheetName,
  kNoSheet,
  kDimensions,
};

}  // namespace XlsReaderProtocol

// The .xls reader.
#include "FuzzWorkbook.h"

// The extension matters: the file is opened by its path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzInput::ReadWorkbook(QStringLiteral("input.xls"), data, size);
}

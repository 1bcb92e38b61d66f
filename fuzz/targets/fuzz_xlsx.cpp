// The .xlsx reader.
#include "FuzzWorkbook.h"

// Same path as the .xls target, under the other extension.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzInput::ReadWorkbook(QStringLiteral("input.xlsx"), data, size);
}

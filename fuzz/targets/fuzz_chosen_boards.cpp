// DB/SelectGGP.Dat as contract editing reads it.
#include "FuzzInput.h"
#include "billboards/ChosenBoardsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput::StartQt();
  const QString path = FuzzInput::WriteFile(QStringLiteral("SelectGGP.Dat"), data, size);
  std::vector<ChosenBoardLine> lines;
  QString error;
  if (ChosenBoardsFile::Load(path, &lines, &error) && !lines.empty()) {
    // What was read must be writable again.
    if (!ChosenBoardsFile::Save(path, lines, &error)) std::abort();
  }
  return 0;
}

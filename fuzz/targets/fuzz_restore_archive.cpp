// The restore's checks of an archive chosen by the user: its entries, sizes
// and the database inside. Nothing of the current data may change.
#include "FuzzInput.h"
#include "datastore/Backup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput::StartQt();
  const QString appDir = QDir(FuzzInput::Scratch().path()).filePath(QStringLiteral("app"));
  QDir().mkpath(appDir);
  const QString archive = FuzzInput::WriteFile(QStringLiteral("input.GGBK"), data, size);
  const Backup::Result r = Backup::PrepareRestore(appDir, archive);
  if (r.ok) Backup::DiscardStaged(r.staged);
  // Whatever the archive held, nothing lands outside the staging folder, and
  // a refused archive leaves no staging folder behind.
  const auto entries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
  if (QDir(FuzzInput::Scratch().path()).entryList(entries).size() > 2) std::abort();
  if (!QDir(appDir).entryList(entries).isEmpty()) std::abort();
  return 0;
}

#include "common/ui/WindowOpener.h"
#include "import/BillboardImportWindow.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides (the client
// list reaches its import through the navigator).
void RegisterImportCommands() {
  CommandRegistry::Register(QStringLiteral("期初媒体Excel导入"),
                            [](QWidget* w) { OpenModal<BillboardImportWindow>(w); });
}

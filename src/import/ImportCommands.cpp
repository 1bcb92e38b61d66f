#include "common/ui/WindowOpener.h"
#include "import/BillboardImportWindow.h"
#include "import/ClientImportWindow.h"
#include "masterdata/ClientsWindow.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides, and the client
// list's import.
void RegisterImportCommands() {
  CommandRegistry::Register(QStringLiteral("期初媒体Excel导入"),
                            [](QWidget* w) { OpenModal<BillboardImportWindow>(w); });
  SetClientImport([](QWidget* parent) { return OpenModal<ClientImportWindow>(parent); });
}

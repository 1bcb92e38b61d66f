/*
 * Registers three commands under their captions, each with a handler that opens its window modally
 * over the widget it is given.
 */
#include "common/ui/WindowOpener.h"
#include "masterdata/ClientsWindow.h"
#include "masterdata/StaffWindow.h"
#include "masterdata/SuppliersWindow.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterMasterDataCommands() {
  // No setup callback is passed, so OpType keeps its default and the window opens for management.
  CommandRegistry::Register(QStringLiteral("客户信息"),
                            [](QWidget* w) { OpenModal<ClientsWindow>(w); });
  CommandRegistry::Register(QStringLiteral("供应商档案"),
                            [](QWidget* w) { OpenModal<SuppliersWindow>(w); });
  CommandRegistry::Register(QStringLiteral("业务员信息"),
                            [](QWidget* w) { OpenModal<StaffWindow>(w); });
}

#include "production/ProductionItemsWindow.h"
#include "production/ProductionOrdersWindow.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterProductionCommands() {
  CommandRegistry::Register(QStringLiteral("制作开单"), [](QWidget*) { ShowProductionOrders(); });
  CommandRegistry::Register(QStringLiteral("设计制作安排与跟踪"),
                            [](QWidget*) { ShowProductionItems(); });
}

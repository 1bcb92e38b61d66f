/*
 * Pairs the billboard menu texts with functions that open the matching windows; registering opens
 * nothing by itself.
 */
#include "billboards/BillboardStatusWindow.h"
#include "billboards/BillboardsWindow.h"
#include "billboards/CustomColumnsWindow.h"
#include "billboards/RepairsWindow.h"
#include "common/ui/WindowOpener.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterBillboardCommands() {
  // The status window is opened without the widget handed to the command, while the other three
  // commands pass it on to the window they open.
  CommandRegistry::Register(QStringLiteral("广告位状态查询"),
                            [](QWidget*) { OpenChild<BillboardStatusWindow>(); });
  CommandRegistry::Register(QStringLiteral("广告位信息维护"),
                            [](QWidget* w) { ManageBillboards(w); });
  CommandRegistry::Register(QStringLiteral("广告位自定义列设置"),
                            [](QWidget* w) { OpenModal<CustomColumnsWindow>(w); });
  CommandRegistry::Register(QStringLiteral("维护修整情况管理"),
                            [](QWidget* w) { ShowRepairList(w); });
}

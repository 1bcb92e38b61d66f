/*
 * Registers four menu captions with the functions that open the billboard windows and the repair
 * list.
 */
#include "common/WindowOpener.h"
#include "media/uGGPMain.h"
#include "media/uGGPStu.h"
#include "media/uSelfDefDataSet.h"
#include "media/uXZList.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterMediaCommands() {
  // This window opens through OpenChild without the calling widget, while the other three commands
  // pass that widget on to what they open.
  CommandRegistry::Register(QStringLiteral("广告位状态查询"),
                            [](QWidget*) { OpenChild<TfrmGGPStu>(); });
  CommandRegistry::Register(QStringLiteral("广告位信息维护"), [](QWidget* w) { ManageGGP(w); });
  CommandRegistry::Register(QStringLiteral("广告位自定义列设置"),
                            [](QWidget* w) { OpenModal<TfrmSelfDefDataSet>(w); });
  CommandRegistry::Register(QStringLiteral("维护修整情况管理"),
                            [](QWidget* w) { ShowRepairList(w); });
}

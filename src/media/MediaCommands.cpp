#include "common/WindowOpener.h"
#include "media/uSelfDefDataSet.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterMediaCommands() {
  CommandRegistry::Register(QStringLiteral("广告位自定义列设置"),
                            [](QWidget* w) { OpenModal<TfrmSelfDefDataSet>(w); });
}

#include "common/WindowOpener.h"
#include "shell/CommandRegistry.h"
#include "shell/uMain.h"
#include "shell/uOperator.h"
#include "shell/uPara.h"
#include "shell/uPassSet.h"

// The menu commands whose windows this subsystem provides.
void RegisterShellCommands() {
  CommandRegistry::Register(QStringLiteral("设置登陆密码"),
                            [](QWidget* w) { OpenModal<TfrmPassSet>(w); });
  CommandRegistry::Register(QStringLiteral("系统参数设置"), [](QWidget* w) {
    if (!OpenModal<TfrmParaSet>(w)) return;
    if (auto* main = qobject_cast<TfrmOrvoMain*>(w)) main->ReloadSettings();
  });
  CommandRegistry::Register(QStringLiteral("业务员信息"),
                            [](QWidget* w) { OpenModal<TfrmOperator>(w); });
}

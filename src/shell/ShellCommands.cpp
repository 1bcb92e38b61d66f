/*
 * Registers the menu commands for the password and parameters windows, both opened modally.
 */
#include "common/ui/WindowOpener.h"
#include "shell/CommandRegistry.h"
#include "shell/MainWindow.h"
#include "shell/ParametersWindow.h"
#include "shell/PasswordWindow.h"

// The menu commands whose windows this subsystem provides.
void RegisterShellCommands() {
  CommandRegistry::Register(QStringLiteral("设置登陆密码"),
                            [](QWidget* w) { OpenModal<PasswordWindow>(w); });
  CommandRegistry::Register(QStringLiteral("系统参数设置"), [](QWidget* w) {
    if (!OpenModal<ParametersWindow>(w)) return;
    // Reloads only after OpenModal returned true, and only if the command's widget is the main
    // window; otherwise the cast gives null.
    if (auto* main = qobject_cast<MainWindow*>(w)) main->ReloadSettings();
  });
}

#include "common/ui/WindowOpener.h"
#include "reminders/IdleAlarmsWindow.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterRemindersCommands() {
  CommandRegistry::Register(QStringLiteral("空闲报警"),
                            [](QWidget*) { OpenChild<IdleAlarmsWindow>(); });
}

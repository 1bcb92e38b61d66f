/*
 * Ties three command names to the windows they open; each handler ignores the widget it is given
 * and opens its window through OpenChild, so the names work only after RegisterRemindersCommands
 * has run.
 */
#include "common/ui/WindowOpener.h"
#include "reminders/BoardReminderWindow.h"
#include "reminders/IdleAlarmsWindow.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterRemindersCommands() {
  CommandRegistry::Register(QStringLiteral("空闲报警"),
                            [](QWidget*) { OpenChild<IdleAlarmsWindow>(); });
  CommandRegistry::Register(QStringLiteral("上画提醒"),
                            [](QWidget*) { OpenChild<UpPictureRemindersWindow>(); });
  CommandRegistry::Register(QStringLiteral("到期提醒"),
                            [](QWidget*) { OpenChild<ExpiryRemindersWindow>(); });
}

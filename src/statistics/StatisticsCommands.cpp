#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterStatisticsCommands() {}

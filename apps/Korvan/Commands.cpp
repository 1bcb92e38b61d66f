// Which window each menu command opens. Entries not registered here stay
// disabled in the main window.
#include "shell/CommandRegistry.h"

void RegisterCommands() {}

#pragma once

// Registers the menu commands of every subsystem with the CommandRegistry;
// entries nobody registered stay disabled in the main window.
void RegisterProgramCommands();

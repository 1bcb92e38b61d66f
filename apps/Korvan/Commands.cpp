// Every subsystem registers the menu commands whose windows it provides;
// entries nobody registered stay disabled in the main window.
void RegisterShellCommands();
void RegisterMasterdataCommands();
void RegisterMediaCommands();
void RegisterRemindersCommands();
void RegisterSalesCommands();
void RegisterLeasingCommands();
void RegisterProductionCommands();
void RegisterStatisticsCommands();
void RegisterImportCommands();
void RegisterMapCommands();

void RegisterCommands() {
  RegisterShellCommands();
  RegisterMasterdataCommands();
  RegisterMediaCommands();
  RegisterRemindersCommands();
  RegisterSalesCommands();
  RegisterLeasingCommands();
  RegisterProductionCommands();
  RegisterStatisticsCommands();
  RegisterImportCommands();
  RegisterMapCommands();
}

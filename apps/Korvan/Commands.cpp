// Every subsystem registers the menu commands whose windows it provides;
// entries nobody registered stay disabled in the main window.
void RegisterShellCommands();
void RegisterMasterDataCommands();
void RegisterBillboardCommands();
void RegisterRemindersCommands();
void RegisterSalesCommands();
void RegisterLeasingCommands();
void RegisterProductionCommands();
void RegisterStatisticsCommands();
void RegisterImportCommands();
void RegisterMapCommands();

void RegisterCommands() {
  RegisterShellCommands();
  RegisterMasterDataCommands();
  RegisterBillboardCommands();
  RegisterRemindersCommands();
  RegisterSalesCommands();
  RegisterLeasingCommands();
  RegisterProductionCommands();
  RegisterStatisticsCommands();
  RegisterImportCommands();
  RegisterMapCommands();
}

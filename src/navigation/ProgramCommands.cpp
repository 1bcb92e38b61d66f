/*
 * Fans one call out to the registration function of each subsystem. The functions are declared
 * here by hand, so a new subsystem needs both a declaration and a call below, and a declaration
 * that matches no definition fails only at link time.
 */
#include "navigation/ProgramCommands.h"

// Every subsystem registers the menu commands whose windows it provides.
void RegisterShellCommands();
void RegisterMaintenanceCommands();
void RegisterMasterDataCommands();
void RegisterBillboardCommands();
void RegisterRemindersCommands();
void RegisterDailySummaryCommand();
void RegisterSalesCommands();
void RegisterLeasingCommands();
void RegisterProductionCommands();
void RegisterStatisticsCommands();
void RegisterImportCommands();
void RegisterMapCommands();

void RegisterProgramCommands() {
  RegisterShellCommands();
  RegisterMaintenanceCommands();
  RegisterMasterDataCommands();
  RegisterBillboardCommands();
  RegisterRemindersCommands();
  RegisterDailySummaryCommand();
  RegisterSalesCommands();
  RegisterLeasingCommands();
  RegisterProductionCommands();
  RegisterStatisticsCommands();
  RegisterImportCommands();
  RegisterMapCommands();
}

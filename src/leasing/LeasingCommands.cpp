/*
 * Binds three menu command names to functions that open the leasing windows. Registering opens
 * nothing: each lambda runs only when its command is called, and the name is the key it is
 * registered under.
 */
#include "common/ui/WindowOpener.h"
#include "leasing/LeasePaymentHistoryWindow.h"
#include "leasing/LeasePaymentsWindow.h"
#include "leasing/LeasesWindow.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterLeasingCommands() {
  CommandRegistry::Register(QStringLiteral("租赁合同登记"),
                            [](QWidget*) { OpenChild<LeasesWindow>(); });
  CommandRegistry::Register(QStringLiteral("付款提醒与登记"),
                            [](QWidget*) { ShowLeasePayments(false); });
  CommandRegistry::Register(QStringLiteral("租赁付款历程"),
                            [](QWidget*) { OpenChild<LeasePaymentHistoryWindow>(); });
}

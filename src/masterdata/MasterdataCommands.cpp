/*
 * Registers the client and supplier commands under their captions, each with a handler that opens
 * its window modally over the given widget.
 */
#include "common/WindowOpener.h"
#include "masterdata/uCLientList.h"
#include "masterdata/uProvider.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterMasterdataCommands() {
  CommandRegistry::Register(QStringLiteral("客户信息"),
                            [](QWidget* w) { OpenModal<TfrmCLientList>(w); });
  CommandRegistry::Register(QStringLiteral("供应商档案"),
                            [](QWidget* w) { OpenModal<TfrmProvider>(w); });
}

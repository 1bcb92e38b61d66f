/*
 * Fills the command registry with the sales windows, tying each menu caption to a handler that
 * opens one. The captions are lookup keys and must equal those in the main window's menu and
 * toolbar tables character for character. RegisterSalesCommands has to run before the main window
 * is constructed, because that is when entries without a handler are disabled.
 */
#include "common/ui/WindowOpener.h"
#include "sales/CollectionTrackingWindow.h"
#include "sales/ContractCostsWindow.h"
#include "sales/ContractsWindow.h"
#include "sales/DemonstrationBoardsWindow.h"
#include "sales/IntentionLevelsDialog.h"
#include "sales/PictureChangeScheduleWindow.h"
#include "sales/PictureChangesWindow.h"
#include "sales/ProposalWindow.h"
#include "sales/ProspectsWindow.h"
#include "sales/ReceiptHistoryWindow.h"
#include "shell/CommandRegistry.h"

// The menu commands whose windows this subsystem provides.
void RegisterSalesCommands() {
  CommandRegistry::Register(QStringLiteral("合同管理"),
                            [](QWidget*) { OpenChild<ContractsWindow>(); });
  // Goes through a function of its own instead of OpenChild, as the window takes an argument.
  CommandRegistry::Register(QStringLiteral("合同回款跟踪"),
                            [](QWidget*) { ShowCollectionTracking(false); });
  CommandRegistry::Register(QStringLiteral("合同回款历程"),
                            [](QWidget*) { OpenChild<ReceiptHistoryWindow>(); });
  CommandRegistry::Register(QStringLiteral("合同成本登记与核算"),
                            [](QWidget*) { OpenChild<ContractCostsWindow>(); });
  CommandRegistry::Register(QStringLiteral("换画登记提醒"),
                            [](QWidget*) { OpenChild<PictureChangesWindow>(); });
  CommandRegistry::Register(QStringLiteral("换画日程表"),
                            [](QWidget*) { OpenChild<PictureChangeScheduleWindow>(); });
  CommandRegistry::Register(QStringLiteral("潜在顾客跟踪"),
                            [](QWidget*) { OpenChild<ProspectsWindow>(); });
  // The one modal window here, so it is the only handler that uses the main window it is given, as
  // the dialog's parent.
  CommandRegistry::Register(QStringLiteral("意向等级设置"),
                            [](QWidget* parent) { OpenModal<IntentionLevelsDialog>(parent); });
  // The "->" is part of the key.
  CommandRegistry::Register(QStringLiteral("销售提案筛选->展示与输出"),
                            [](QWidget*) { OpenChild<ProposalWindow>(); });
  CommandRegistry::Register(QStringLiteral("为顾客指定演示介绍广告位"),
                            [](QWidget*) { OpenChild<DemonstrationBoardsWindow>(); });
}

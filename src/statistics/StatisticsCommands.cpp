/*
 * Ties the menu command names of the statistics windows to the functions that open them.
 * RegisterStatisticsCommands hands each name to the registry with a lambda, so a window is opened
 * by running its command and not by the code here.
 */
#include "shell/CommandRegistry.h"
#include "statistics/ClientAnalysisWindow.h"
#include "statistics/ContentDistributionWindow.h"
#include "statistics/DayScheduleWindow.h"
#include "statistics/PublishingRateWindow.h"
#include "statistics/RateByClassWindow.h"
#include "statistics/SalesByBillboardWindow.h"
#include "statistics/SalesByPeriodWindow.h"
#include "statistics/SalesBySalespersonWindow.h"

// The menu commands whose windows this subsystem provides.
void RegisterStatisticsCommands() {
  // The QWidget passed to a command is ignored, since the Show functions take no argument.
  CommandRegistry::Register(QStringLiteral("发布率统计-按时间"),
                            [](QWidget*) { ShowPublishingRateByTime(); });
  CommandRegistry::Register(QStringLiteral("发布率统计-按广告位分类"),
                            [](QWidget*) { ShowPublishingRateByClass(); });
  CommandRegistry::Register(QStringLiteral("日程表"), [](QWidget*) { ShowDaySchedule(); });
  CommandRegistry::Register(QStringLiteral("客户分析"), [](QWidget*) { ShowClientAnalysis(); });
  // The key need not be the window's title: this command opens the one titled "按业务员统计营业额".
  CommandRegistry::Register(QStringLiteral("业务员业绩统计"),
                            [](QWidget*) { ShowSalesBySalesperson(); });
  CommandRegistry::Register(QStringLiteral("广告位业绩统计"),
                            [](QWidget*) { ShowSalesByBillboard(); });
  CommandRegistry::Register(QStringLiteral("时间段业绩统计"),
                            [](QWidget*) { ShowSalesByPeriod(); });
  CommandRegistry::Register(QStringLiteral("广告发布内容地区/行业统计"),
                            [](QWidget*) { ShowContentDistribution(); });
}

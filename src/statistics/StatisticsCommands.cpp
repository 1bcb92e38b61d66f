#include "shell/CommandRegistry.h"
#include "statistics/PublishingRateWindow.h"
#include "statistics/RateByClassWindow.h"

// The menu commands whose windows this subsystem provides.
void RegisterStatisticsCommands() {
  CommandRegistry::Register(QStringLiteral("发布率统计-按时间"),
                            [](QWidget*) { ShowPublishingRateByTime(); });
  CommandRegistry::Register(QStringLiteral("发布率统计-按广告位分类"),
                            [](QWidget*) { ShowPublishingRateByClass(); });
}

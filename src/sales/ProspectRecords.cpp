/*
 * Supplies the wording for follow-up states and steps and turns the stored level list into names
 * whose positions serve as keys.
 */
#include "sales/ProspectRecords.h"

#include "common/AppState.h"

namespace FollowUp {

QStringList StateNames() {
  return {QStringLiteral("正在跟踪"), QStringLiteral("已成交"), QStringLiteral("已放弃")};
}

QStringList StepNames() {
  return {QStringLiteral("继续跟踪"), QStringLiteral("已成交"), QStringLiteral("放弃跟踪")};
}

QString StepText(int step) {
  switch (step) {
    case 1:
      return QStringLiteral("已到店");
    case 2:
      return QStringLiteral("放弃跟踪");
    default:
      return QStringLiteral("继续跟踪");
  }
}

}  // namespace FollowUp

namespace IntentionLevels {

QStringList Parse(const QString& stored) {
  QString text = stored;
  text.remove(u'\r');
  // Only trailing blanks go: the lines "A", "", "B", "" give three entries, so B keeps index 2 for
  // the clients stored with it.
  QStringList levels = text.split(u'\n');
  while (!levels.isEmpty() && levels.last().trimmed().isEmpty()) levels.removeLast();
  return levels;
}

QStringList Current() { return Parse(App().para.intentionLevels); }

}  // namespace IntentionLevels

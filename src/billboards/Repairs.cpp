/*
 * Choice lists, cost rounding and the pre-save check for repair records; stored numbers index the
 * lists, so reordering entries relabels existing repairs.
 */
#include "billboards/Repairs.h"

#include <cmath>

namespace Repairs {

const QStringList& WorkTypes() {
  static const QStringList kTypes{QStringLiteral("维护"), QStringLiteral("新建"),
                                  QStringLiteral("大修"), QStringLiteral("翻新重建"),
                                  QStringLiteral("维修"), QStringLiteral("应急维修"),
                                  QStringLiteral("其它")};
  return kTypes;
}

const QStringList& ProgressStates() {
  static const QStringList kStus{QStringLiteral("未开工"), QStringLiteral("施工中"),
                                 QStringLiteral("已完成")};
  return kStus;
}

// 12.5 becomes 13 and -12.5 becomes -13.
qint64 WholeCost(double total) { return std::llround(total); }

Problem Validate(const Record& record) {
  // The billboard comes first, so a record missing both reports only that.
  if (record.board.id <= 0) return {Field::Board, QStringLiteral("请选择休整的广告位！")};
  // Content of spaces alone counts as empty.
  if (record.repairWork.trimmed().isEmpty())
    return {Field::Content, QStringLiteral("请输入休整内容！")};
  return {};
}

}  // namespace Repairs

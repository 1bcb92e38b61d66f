// Grid layout files against a grid of a few columns, some with equal captions;
// the plan must place every column exactly once.
#include "FuzzInput.h"
#include "common/grid/GridLayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file = FuzzInput::Bytes(data, size);
  static const QStringList kCaptions = {QStringLiteral("编号"), QStringLiteral("地址"),
                                        QStringLiteral("金额"), QStringLiteral("地址"),
                                        QStringLiteral("备注")};
  for (int n = 0; n <= kCaptions.size(); ++n) {
    const QStringList captions = kCaptions.mid(0, n);
    QList<int> order;
    for (int c = n - 1; c >= 0; --c) order << c;
    GridLayoutPlan plan;
    if (!PlanGridLayout(file, captions, order, &plan)) continue;
    QList<bool> seen(n, false);
    if (plan.columns.size() != n || plan.widths.size() != n) std::abort();
    for (int c : plan.columns) {
      if (c < 0 || c >= n || seen[c]) std::abort();
      seen[c] = true;
    }
  }
  return 0;
}

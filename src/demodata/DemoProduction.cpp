/*
 * Fills the last 120 days, up to yesterday, with production orders for existing clients. Each
 * order is built in memory, priced item by item, totalled and, if large enough, split into a
 * deposit and a final payment before it is saved. Then its items are moved through the production
 * stages one command at a time, further the older the order is. A failed save or stage throws
 * Failure and ends the generation.
 */
#include "demodata/DemoGenerator.h"
#include "production/ProductionStore.h"

namespace DemoData::internal {

namespace {

// The unit decides how an item is measured: width by height, a length, or a count of sets. The
// price is per that unit.
struct ItemKind {
  const char* type;
  const char* material;
  ItemUnit unit;
  double price;
};

const ItemKind kKinds[] = {
    {"户外喷绘", "520g 灯箱布", ItemUnit::SquareMetre, 18},
    {"门头招牌", "铝塑板+亚克力字", ItemUnit::SquareMetre, 380},
    {"灯箱画面", "3M 灯箱片", ItemUnit::SquareMetre, 65},
    {"写真展板", "KT 板覆膜", ItemUnit::SquareMetre, 45},
    {"围挡画面", "PP 背胶", ItemUnit::SquareMetre, 22},
    {"LED 发光字", "不锈钢边", ItemUnit::Metre, 260},
    {"道旗", "经编布双面", ItemUnit::Set, 35},
    {"易拉宝", "铝合金架+PET", ItemUnit::Set, 85},
    {"车身贴", "3M 车贴", ItemUnit::SquareMetre, 120},
    {"设计费", "平面设计", ItemUnit::Set, 600},
};
const char* const kContents[] = {"新品上市主画面", "开业促销", "品牌形象", "节日活动",
                                 "楼盘开盘",       "招聘信息", "周年庆"};
const char* const kRequirements[] = {"按效果图制作", "高精度输出", "防水防晒", "边缘包边打扣",
                                     "夜间施工"};
const char* const kDelivery[] = {"送货上门", "客户自提", "送到指定广告位"};
const char* const kInstall[] = {"高空安装", "无需安装", "原画面拆除后安装", "夜间安装"};

template <size_t N>
QString PickText(Rng& rng, const char* const (&items)[N]) {
  return QString::fromUtf8(items[rng.Int(0, static_cast<int>(N) - 1)]);
}

}  // namespace

void Generator::ProductionOrders() {
  // Pick needs a non-empty vector, so without clients or salespeople there are no orders at all.
  if (clients_.empty() || allSalespeople_.empty()) return;
  using ProductionStages::Command;
  ProductionStore store(dm_);
  BillNumbers numbers(QStringLiteral("P"));
  // Used for the person of every stage; falls back to the salespeople, already known not to be
  // empty.
  const std::vector<int>& makers = media_.empty() ? allSalespeople_ : media_;
  // The stages in the order an item made in house passes them; one made
  // outside is ordered out instead of processed and post-produced.
  const Command inHouse[] = {Command::DesignAssign,  Command::DesignDone,    Command::VerifyAccept,
                             Command::VerifyDone,    Command::ProcessAssign, Command::ProcessDone,
                             Command::PostAssign,    Command::PostDone,      Command::Receive,
                             Command::InstallAssign, Command::InstallDone};
  const Command outside[] = {Command::DesignAssign,  Command::DesignDone,   Command::VerifyAccept,
                             Command::VerifyDone,    Command::OutsideOrder, Command::Receive,
                             Command::InstallAssign, Command::InstallDone};
  for (int day = today_ - 120; day < today_; ++day) {
    // Qt numbers the days from Monday as 1, so 6 and 7 are the weekend.
    const bool weekend = DateOf(day).dayOfWeek() >= 6;
    const int orders = weekend ? rng_.Int(0, 1) : rng_.Int(0, 3);
    for (int k = 0; k < orders; ++k) {
      ProductionOrderContent c;
      ProductionOrderHeader& h = c.header;
      const Client& client = rng_.Pick(clients_);
      h.billId = numbers.Next(day);
      h.clientId = client.id;
      // A client without a salesperson has an id of 0 here and gets one drawn at random.
      h.handlerId = client.salespersonId > 0 ? client.salespersonId : rng_.Pick(allSalespeople_);
      h.orderedAt = DayTime(day, OfficeTime(rng_));
      h.deliveryAt = day + rng_.Int(5, 15);
      h.deliveryNotes = PickText(rng_, kDelivery);
      h.installNotes = PickText(rng_, kInstall);
      const int items = rng_.Int(1, 4);
      double receivable = 0;
      for (int i = 0; i < items; ++i) {
        const ItemKind& kind = kKinds[rng_.Int(0, static_cast<int>(std::size(kKinds)) - 1)];
        ProductionItem item;
        item.typeName = QString::fromUtf8(kind.type);
        item.material = QString::fromUtf8(kind.material);
        item.content = PickText(rng_, kContents);
        item.requirement = PickText(rng_, kRequirements);
        item.unit = static_cast<int>(kind.unit);
        if (kind.unit == ItemUnit::SquareMetre) {
          // Sizes are drawn in tenths of a metre: 25 and 12 give 2.5 by 1.2 m, a quantity of 3
          // square metres. Width and height are separate statements, which fixes the order of the
          // draws.
          item.width = rng_.Int(10, 120) / 10.0;
          item.height = rng_.Int(8, 60) / 10.0;
          item.quantity = Round2(item.width * item.height);
          item.format = QStringLiteral("%1×%2m").arg(item.width).arg(item.height);
        } else if (kind.unit == ItemUnit::Metre) {
          item.width = rng_.Int(20, 150) / 10.0;
          item.quantity = item.width;
        } else {
          // A set has no size; how many are made goes into pieces, which multiplies the quantity
          // in the amount.
          item.quantity = 1;
        }
        item.pieces = kind.unit == ItemUnit::Set ? rng_.Int(1, 20) : rng_.Int(1, 3);
        item.price = kind.price;
        item.amount = Round2(item.quantity * item.pieces * item.price);
        // Now and then a round figure agreed with the client.
        item.charged = rng_.Chance(0.2) ? std::floor(item.amount / 10) * 10 : item.amount;
        receivable += item.charged;
        c.items.push_back(item);
      }
      h.receivable = Round2(receivable);
      // At most five percent, in whole units: a receivable of 1234.5 gives a discount of 61 and a
      // total of 1173.5.
      h.discount = rng_.Chance(0.15) ? std::floor(receivable * 0.05) : 0;
      h.total = Round2(receivable - h.discount);
      const int age = today_ - day;
      // Only orders more than 30 days old can be settled, and about 60 in 100 of those are.
      if (age > 30 && rng_.Chance(0.6)) h.settlement = ProductionOrderHeader::kSettled;
      // The final payment is the total less the rounded-down deposit, so both add up exactly:
      // 2345.5 splits into 703 and 1642.5. Smaller orders get no schedule.
      if (h.total >= 2000) {
        ScheduleItem deposit;
        deposit.desp = QStringLiteral("定金");
        deposit.date = DayTime(day, 0.5);
        deposit.amount = std::floor(h.total * 0.3);
        ScheduleItem rest;
        rest.desp = QStringLiteral("尾款");
        rest.date = DayTime(day + 20, 0.5);
        rest.amount = Round2(h.total - deposit.amount);
        c.schedule = {deposit, rest};
      }
      // Saved before any stage is applied, because ApplyStage addresses items by id and nothing
      // above sets one.
      const ProductionStore::SaveResult saved = store.Save(&c);
      if (!saved.ok) throw Failure(("production order: " + saved.error).toStdString());
      ++s_.productionOrders;
      s_.instalments += static_cast<int>(c.schedule.size());

      for (size_t i = 0; i < c.items.size(); ++i) {
        ++s_.productionItems;
        const bool madeOutside = !builders_.empty() && rng_.Chance(0.25);
        // Older items have come further: a stage every two days or so.
        const int stages = std::max(0, age / 2 - static_cast<int>(i) + rng_.Int(-1, 1));
        const int count = madeOutside ? static_cast<int>(std::size(outside))
                                      : static_cast<int>(std::size(inHouse));
        for (int s = 0; s < std::min(stages, count); ++s) {
          const Command command = madeOutside ? outside[s] : inHouse[s];
          ProductionStore::StageValues v;
          v.personId = rng_.Pick(makers);
          // An item made outside carries a builder, drawn anew for each stage; 0 stands for no
          // supplier.
          v.supplierId = madeOutside ? rng_.Pick(builders_) : 0;
          // Stages follow one another daily at 18:00, the first two days after the order.
          v.date = DayTime(day + 2 + s, 0.75);
          const ProductionStore::StageResult r =
              store.ApplyStage(command, {c.items[i].id}, false, v);
          if (!r.ok) throw Failure(("production stage: " + r.error).toStdString());
        }
      }
    }
  }
}

}  // namespace DemoData::internal

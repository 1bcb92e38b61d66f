/*
 * Sells the billboard stock over three years by walking the days in order and deciding for each
 * kind how many contracts start. Each contract picks boards with free sub-positions, prices them,
 * splits the total into instalments and is saved through the contract store; costs and receipts
 * follow through the collection store. The contracts are tied together by freeFrom in the shared
 * boards_: a booking moves a sub-position's free day past its end, so the days must be visited in
 * ascending order. Boards and clients have to exist first.
 */
#include "datastore/Parameters.h"
#include "demodata/DemoGenerator.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"

namespace DemoData::internal {

// Contracts start day by day from two years back to a year ahead; each books
// boards of one kind whose sub-positions are free from its start on. Demand
// is sized from the stock so that about two in three sub-positions are sold,
// fewer the further ahead.
void Generator::Contracts() {
  ContractStore contracts(dm_);
  CollectionStore collections(dm_);
  BillNumbers contractNumbers(QStringLiteral("C"));
  // Receipts take their numbers from the day they are entered, read from the
  // clock; the clock is given back however generation ends.
  struct ClockRestore {
    QDateTime pinned = Dates::ClockOverride();
    ~ClockRestore() { Dates::SetClockOverride(pinned); }
  } restore;

  const auto& kinds = Kinds();
  const int first = today_ - 730;
  const int last = today_ + 365;
  // Contracts a day per kind for the wanted share of sub-positions sold.
  std::vector<double> rate(kinds.size(), 0.0);
  // Each contract holds its lines for the average term plus 5 days. With 100 sub-positions in use,
  // terms of 1 and 3 months (60.8 days on average) and 2 lines a contract, this gives 65 / (65.8 *
  // 2), about 0.49 contracts a day. A kind needs at least one term, because the average divides by
  // their number.
  for (size_t k = 0; k < kinds.size(); ++k) {
    double capacity = 0;
    for (const size_t i : boardsByKind_[k])
      if (boards_[i].enabledState == 1) capacity += boards_[i].sonPos;
    double days = 0;
    for (const int m : kinds[k].months) days += m * 30.4;
    for (const int d : kinds[k].days) days += d;
    days /= static_cast<double>(kinds[k].months.size() + kinds[k].days.size());
    const double linesPer = (kinds[k].linesLo + kinds[k].linesHi) / 2.0;
    rate[k] = capacity * 0.65 / ((days + 5) * linesPer);
  }
  // The first free days are spread over 41 days, so that the stock does not all come up for sale
  // on the first one.
  for (Board& b : boards_)
    for (int& f : b.freeFrom) f = first + rng_.Int(0, 40);

  for (int day = first; day <= last; ++day) {
    // Demand is full up to today and then falls in a straight line to 0.3 at 365 days ahead.
    const double ahead = day <= today_ ? 1.0 : 1.0 - 0.7 * (day - today_) / 365.0;
    for (size_t k = 0; k < kinds.size(); ++k) {
      const double want = rate[k] * ahead;
      // The fraction becomes a chance: 1.3 gives one contract, and a second in 30% of the cases,
      // which keeps the average.
      int n = static_cast<int>(want);
      if (rng_.Chance(want - n)) ++n;
      for (int c = 0; c < n; ++c)
        OneContract(static_cast<int>(k), day, contracts, collections, contractNumbers);
    }
  }
  // The pictures of contracts already running are up (上画执行).
  Exec(db_, QStringLiteral("update TContract set SHHintBZ = 1 where BillType = 0 and PubStart < ?"),
       {today_ + 1});
}

// Leaves without a contract when the kind has no boards or no try finds a usable one, so the
// number asked for is an upper limit.
void Generator::OneContract(int kind, int start, ContractStore& contracts,
                            CollectionStore& collections, BillNumbers& contractNumbers) {
  const Kind& k = Kinds()[kind];
  int end;
  // The end is the last day included, hence the minus one: one month from 1 March ends on 31
  // March, and 7 days from day 100 end on day 106.
  if (!k.months.empty()) {
    end = static_cast<int>(Dates::FromDate(DateOf(start).addMonths(rng_.Pick(k.months)))) - 1;
  } else {
    end = start + rng_.Pick(k.days) - 1;
  }
  const int periodDays = end - start + 1;

  // The boards: free sub-positions from the start on, a rare knowing overbooking.
  std::vector<Line> planned;
  const int wanted = rng_.Int(k.linesLo, k.linesHi);
  const auto& pool = boardsByKind_[kind];
  if (pool.empty()) return;
  // Three tries for each line wanted keep the loop finite when the stock is booked out. The
  // contract then simply has fewer lines.
  for (int tries = 0; tries < wanted * 3 && static_cast<int>(planned.size()) < wanted; ++tries) {
    Board& b = boards_[rng_.Pick(pool)];
    if (std::any_of(planned.begin(), planned.end(), [&](const Line& l) { return l.board == &b; }))
      continue;
    // Boards out of use were sold until shortly before they were taken out.
    if (b.enabledState != 1 && end > today_ - 60) continue;
    Line l;
    l.board = &b;
    // An overbooked line neither looks at the free days nor moves them, so the bookings already
    // there stay as they are.
    if (rng_.Chance(0.002)) {
      planned.push_back(l);
      continue;
    }
    std::vector<int*> free;
    for (int& f : b.freeFrom)
      if (f <= start) free.push_back(&f);
    if (free.empty()) continue;
    // Two sub-positions are taken in 15% of the cases where at least two are free, otherwise one.
    l.useSonPos = free.size() >= 2 && rng_.Chance(0.15) ? 2 : 1;
    // The pointers lead into the board itself, so this is the booking. With an end on day 100 the
    // sub-position is free again between day 101 and day 113.
    for (int s = 0; s < l.useSonPos; ++s) *free[s] = end + 1 + rng_.Int(0, 12);
    planned.push_back(l);
  }
  if (planned.empty()) return;

  // Prices, quantities and the line amounts as contract editing computes them.
  const double discounts[] = {1, 1, 0.95, 0.9, 0.9, 0.85, 0.8, 0.75, 0.7};
  double preTotal = 0;
  int makeTotal = 0;
  for (Line& l : planned) {
    const Board& b = *l.board;
    l.souPrice = b.price;
    // Gifts occur only in contracts of four lines or more. Their price and publishing fee are
    // zero, but a making fee may still be charged, so a gift's total need not be zero.
    l.gift = planned.size() > 3 && rng_.Chance(0.04);
    l.price = l.gift ? 0.0 : Round2(b.price * PickOf(rng_, discounts));
    l.priceZK = l.souPrice > 0 ? l.price / l.souPrice : 1;
    // Days are counted as they are. Months are rounded to whole ones with a minimum of 1, so 45
    // days make 2 and 10 days make 1. Years keep two decimals, so 182 days make 0.5.
    l.qty = b.unit == 0   ? periodDays
            : b.unit == 1 ? std::max(1.0, std::floor(periodDays / 30.0 + 0.5))
                          : Round2(periodDays / 365.0);
    l.pubCust = !l.gift && rng_.Chance(0.1) ? rng_.Int(2, 20) * 100.0 : 0.0;
    l.makeCust = rng_.Chance(0.4) ? std::max(200, static_cast<int>(b.area * rng_.Int(12, 25))) : 0;
    l.total = Round2(l.price * l.qty * l.useSonPos + l.pubCust + l.makeCust);
    preTotal += l.total;
    makeTotal += l.makeCust;
  }
  preTotal = Round2(preTotal);
  const double other = rng_.Chance(0.1) ? rng_.Int(5, 50) * 100.0 : 0.0;
  double zk = 0;
  // The discount trims the sum to a round figure: 12345 loses 345 and becomes 12000. For 3450 the
  // remainder of 450 is over 5%, so only the 50 above the last hundred goes, leaving 3400.
  if (rng_.Chance(0.3)) {
    zk = std::fmod(preTotal + other, 1000.0);
    if (zk > (preTotal + other) * 0.05) zk = std::fmod(preTotal + other, 100.0);
    zk = Round2(zk);
  }
  const double total = Round2(preTotal + other - zk);

  // The product of two draws leans towards zero, so clients early in the list get far more
  // contracts than late ones, as regular customers would.
  const Client& client = clients_[static_cast<size_t>(clients_.size() * rng_.Real() * rng_.Real())];
  const int salesperson = rng_.Chance(0.85) ? client.salespersonId : rng_.Pick(salespeople_);
  // Signing comes 3 to 40 days before the start. For contracts further ahead that would lie in the
  // future, so the day is moved to one of the last 25 before today.
  int recDay = start - rng_.Int(3, 40);
  if (recDay > today_ - 1) recDay = today_ - rng_.Int(1, 25);
  const double time = OfficeTime(rng_);
  const QDate rec = DateOf(recDay);
  const QString billId = contractNumbers.Next(recDay);
  const Trade& trade = Trades()[client.trade];
  const bool costed = end < today_ && rng_.Chance(0.4);
  const double cbMake = costed ? Round2(makeTotal * 0.6) : 0;
  const double cbCommission = costed ? Round2(total * 0.03) : 0;
  const double cbTax = costed ? Round2(total * 0.06) : 0;

  // Collections: the plan, and what has come in by today.
  struct Instalment {
    const char* desp;
    double share;
    int day;
  };
  std::vector<Instalment> plan;
  const double planRoll = rng_.Real();
  if (planRoll < 0.5) {
    plan = {{"全款", 1.0, recDay + 7}};
  } else if (planRoll < 0.8) {
    plan = {{"定金", 0.3, recDay + 3}, {"尾款", 0.7, start + 15}};
  } else {
    plan = {
        {"首期款", 0.4, recDay + 3}, {"中期款", 0.3, start + periodDays / 2}, {"尾款", 0.3, end}};
  }
  double left = total;
  std::vector<std::tuple<QString, double, int, bool>> rows;  // desp, amount, day, collected
  for (size_t i = 0; i < plan.size(); ++i) {
    // The last instalment takes what is left, so rounding never makes the plan differ from the
    // total: 1000.01 at 30% gives 300.00 and then 700.01.
    const double amount = i + 1 == plan.size() ? Round2(left) : Round2(total * plan[i].share);
    left -= amount;
    // Only instalments dated before today can have been collected: 95% of those more than 60 days
    // old, 70% of the newer ones.
    const bool due = plan[i].day < today_;
    const bool collected = due && rng_.Chance(today_ - plan[i].day > 60 ? 0.95 : 0.7);
    rows.emplace_back(Chars(plan[i].desp), amount, plan[i].day, collected);
  }

  ContractContent c;
  c.overbookingAccepted = true;  // the plan above keeps the boards' sub-positions itself
  ContractHeader& h = c.header;
  h.billId = billId;
  h.approvalNo =
      rng_.Chance(0.3)
          ? QStringLiteral("浙工商广(%1)第%2号").arg(rec.year()).arg(Pad(rng_.Int(1, 9999), 4))
          : QString();
  h.signedAt = DayTime(recDay, time);
  h.clientId = client.id;
  h.salespersonId = salesperson;
  h.pubStart = DayTime(start, time);
  h.pubEnd = DayTime(end, time);
  h.content = client.brand + Chars(trade.name) + u' ' + Chars(rng_.Pick(trade.campaigns));
  h.region = client.region;
  h.trade = Chars(trade.name);
  h.receivable = preTotal;
  h.otherFees = other;
  h.discount = zk;
  h.total = total;
  h.storedAt = Chars(PickOf(rng_, kStores));
  h.invoice = rng_.Chance(0.7) ? 1 : 0;
  for (const Line& l : planned) {
    const Board& b = *l.board;
    ContractLine line;
    line.billboardId = b.id;
    line.code = b.code;
    line.address = b.address;
    line.name = b.name;
    line.type = b.mediaType;
    line.style = b.style;
    line.areaClass = b.areaClass;
    line.unit = b.unit;
    line.listPrice = l.souPrice;
    line.ratio = l.priceZK;
    line.price = l.price;
    line.quantity = l.qty;
    line.subPositions = l.useSonPos;
    line.publishFee = l.pubCust;
    line.makeFee = l.makeCust;
    line.total = l.total;
    line.gift = l.gift;
    c.lines.push_back(line);
  }
  for (const auto& [desp, amount, day, collected] : rows) {
    ScheduleItem item;
    item.desp = desp;
    item.date = DayTime(day, time);
    item.amount = amount;
    item.collected = collected ? 1 : 0;
    c.schedule.push_back(item);
  }
  // Costs and receipts refer to the contract by h.id and h.billId, so they can only follow once it
  // is saved. h is a reference into c, which is passed here by pointer.
  const ContractStore::SaveResult saved =
      contracts.Save(&c, QString::fromUtf8(Parameters::kDefaultBillTemplate));
  if (!saved.ok) throw Failure(saved.error.toStdString());
  ++s_.contracts;
  s_.lines += static_cast<int>(c.lines.size());
  s_.instalments += static_cast<int>(c.schedule.size());

  if (costed) {
    ContractCosts costs;
    costs.pictures = cbMake;
    costs.commission = cbCommission;
    costs.taxes = cbTax;
    QString error;
    if (!collections.SaveCosts(h.id, costs, &error)) throw Failure(error.toStdString());
  }
  for (const auto& [desp, amount, day, collected] : rows) {
    if (!collected) continue;
    // Payment falls between 3 days early and 10 days late, but no later than yesterday.
    const int paid = std::min(today_ - 1, day + rng_.Int(-3, 10));
    ReceiptRecord r;
    r.contractBillId = h.billId;
    r.receivedAt = DayTime(paid, OfficeTime(rng_));
    r.amount = amount;
    r.workNotes = Chars(PickOf(rng_, kProjectNotes));
    // Must come before SaveReceipt, which takes the number from this clock. The clock stays moved
    // until Contracts ends; the planning is not affected, because it uses today_, fixed at
    // construction.
    Dates::SetClockOverride(Dates::ToDateTime(r.receivedAt));
    const CollectionStore::ReceiptSave result = collections.SaveReceipt(&r);
    if (!result.ok()) throw Failure(("receipt: " + result.error).toStdString());
    ++s_.receipts;
  }
}

}  // namespace DemoData::internal

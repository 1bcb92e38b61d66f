/*
 * Draws up the company's leases with site owners in two steps that share leasePlans_. PlanLeases
 * only fixes board indices, owners and periods, so it can run while boards_ is still empty. Leases
 * turns each plan into a saved lease with lines, a discount and yearly instalments, then pays what
 * has fallen due. It reads price, unit and database id from boards_, so the boards have to exist
 * by then, at the same indices.
 */
#include "demodata/DemoGenerator.h"
#include "leasing/LeaseStore.h"

namespace DemoData::internal {

// Needs a non-empty owners_, since Pick has no valid range for an empty vector. About 35 in 100
// boards are leased, grouped one to eight to a plan.
void Generator::PlanLeases() {
  std::vector<size_t> leased;
  for (int i = 0; i < boardsWanted_; ++i)
    if (rng_.Chance(0.35)) leased.push_back(static_cast<size_t>(i));
  // The inner loop advances i, so each leased board lands in exactly one plan and the last plan
  // may come out smaller than drawn.
  for (size_t i = 0; i < leased.size();) {
    LeasePlan p;
    p.provider = rng_.Pick(owners_);
    p.years = rng_.Int(1, 5);
    p.start = today_ - rng_.Int(30, 365 * 4);
    // The end day is inclusive: a two-year lease from 1 March 2022 ends on 29 February 2024.
    p.end = static_cast<int>(Dates::FromDate(DateOf(p.start).addYears(p.years))) - 1;
    p.recDay = p.start - rng_.Int(5, 30);
    const size_t n = static_cast<size_t>(rng_.Int(1, 8));
    for (size_t k = 0; k < n && i < leased.size(); ++k, ++i) {
      p.boards.push_back(leased[i]);
      // Before the push_back below, the size is the index this plan is about to get.
      leaseOf_[leased[i]] = leasePlans_.size();
    }
    leasePlans_.push_back(std::move(p));
  }
}

void Generator::Leases() {
  LeaseStore store(dm_);
  BillNumbers leaseNumbers(QStringLiteral("L"));
  BillNumbers paymentNumbers(QStringLiteral("P"));
  for (const LeasePlan& p : leasePlans_) {
    const int years = p.years;
    double need = 0;
    std::vector<double> rents;
    for (const size_t i : p.boards) {
      const Board& b = boards_[i];
      // Unit 2 is a yearly price, 1 a monthly one, the rest daily. A monthly 1000 gives 12000 a
      // year, and a drawn share of 0.2 makes the rent 2400, kept to whole hundreds.
      const double yearly = b.unit == 2 ? b.price : b.unit == 1 ? b.price * 12 : b.price * 365;
      rents.push_back(std::round(yearly * rng_.Real(0.15, 0.3) / 100) * 100);
      need += rents.back() * years;
    }
    // One lease in five drops what exceeds a full thousand: 12300 becomes 12000 with a discount of
    // 300.
    const double zk = rng_.Chance(0.2) ? std::fmod(need, 1000.0) : 0.0;
    const double total = need - zk;

    LeaseContent lease;
    LeaseHeader& h = lease.header;
    h.billId = leaseNumbers.Next(p.recDay);
    h.signedAt = DayTime(p.recDay, OfficeTime(rng_));
    h.supplierId = p.provider;
    h.handlerId = rng_.Pick(media_);
    h.start = p.start;
    h.end = p.end;
    h.payable = need;
    h.discount = zk;
    h.total = total;
    for (size_t j = 0; j < p.boards.size(); ++j) {
      const Board& b = boards_[p.boards[j]];
      LeaseLine line;
      line.billboardId = b.id;
      line.code = b.code;
      line.address = b.address;
      line.type = b.mediaType;
      line.style = b.style;
      line.areaClass = b.areaClass;
      line.unit = 2;
      line.price = rents[j];
      line.quantity = years;
      line.total = rents[j] * years;
      lease.lines.push_back(line);
    }
    double left = total;
    for (int y = 0; y < years; ++y) {
      LeaseInstalment item;
      item.desp = QStringLiteral("第%1年租金").arg(y + 1);
      item.date = DayTime(static_cast<int>(Dates::FromDate(DateOf(p.start).addYears(y))), 0.375);
      // The last year takes what is left, so the instalments add up to the total: 10000 over three
      // years is 3333.33, 3333.33 and 3333.34.
      item.amount = y + 1 == years ? Round2(left) : Round2(total / years);
      left -= item.amount;
      lease.schedule.push_back(item);
    }
    const LeaseStore::SaveResult saved = store.Save(&lease);
    if (!saved.ok) throw Failure(("lease: " + saved.error).toStdString());
    ++s_.leases;
    s_.leaseLines += static_cast<int>(lease.lines.size());
    s_.leaseInstalments += static_cast<int>(lease.schedule.size());

    // Rent falling due before today has been paid, each a few days late at
    // most, and confirmed against the earliest open instalment.
    for (const LeaseInstalment& item : lease.schedule) {
      const int due = static_cast<int>(item.date);
      if (due >= today_) continue;
      // Capped at yesterday, so that no payment is dated today or later.
      const int day = std::min(today_ - 1, due + rng_.Int(0, 10));
      LeasePayment payment;
      payment.billId = paymentNumbers.Next(day);
      payment.supplierId = p.provider;
      payment.leaseBillId = h.billId;
      payment.paidAt = DayTime(day, OfficeTime(rng_));
      payment.amount = item.amount;
      const LeaseStore::PaymentResult paid = store.SavePayment(&payment);
      QString error = paid.error;
      // The schedule runs in date order, so the earliest open instalment is the one just paid.
      if (!paid.ok || !store.MarkEarliestInstalmentPaid(h.billId, &error))
        throw Failure(("lease payment: " + error).toStdString());
      ++s_.leasePayments;
    }
  }
}

}  // namespace DemoData::internal

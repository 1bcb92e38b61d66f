#include "demodata/DemoGenerator.h"

namespace DemoData::internal {

void Generator::PlanLeases() {
  std::vector<size_t> leased;
  for (int i = 0; i < boardsWanted_; ++i)
    if (rng_.Chance(0.35)) leased.push_back(static_cast<size_t>(i));
  for (size_t i = 0; i < leased.size();) {
    LeasePlan p;
    p.provider = rng_.Pick(owners_);
    p.years = rng_.Int(1, 5);
    p.start = today_ - rng_.Int(30, 365 * 4);
    p.end = static_cast<int>(Dates::FromDate(DateOf(p.start).addYears(p.years))) - 1;
    p.recDay = p.start - rng_.Int(5, 30);
    const size_t n = static_cast<size_t>(rng_.Int(1, 8));
    for (size_t k = 0; k < n && i < leased.size(); ++k, ++i) {
      p.boards.push_back(leased[i]);
      leaseOf_[leased[i]] = leasePlans_.size();
    }
    leasePlans_.push_back(std::move(p));
  }
}

void Generator::Leases() {
  Inserter leases(db_, "TLoan",
                  {"BillID", "ProvID", "RecDate", "LoanStart", "LoanEnd", "JBRID", "NeedTotal",
                   "OtherCust", "ZKTotal", "Total", "Desp", "FinStu"});
  Inserter lines(db_, "TLoanDetailGGP",
                 {"MainID", "GGPID", "GGPCode", "GGPName", "GGPType", "GGPStyle", "AreaClass",
                  "Unit", "Price", "Qty", "Total"});
  Inserter schedule(db_, "TLoanDetailZF",
                    {"BillID", "MainID", "ZFDesp", "ZFDate", "ZFTotal", "DealStu"});
  Inserter payments(db_, "TLoanFK",
                    {"BillID", "BillType", "ClientID", "MainBillID", "OcrTime", "HKTotal", "Desp",
                     "OcrYear", "OcrMonth", "OcrDay"});
  BillNumbers leaseNumbers(QStringLiteral("L"));
  BillNumbers paymentNumbers(QStringLiteral("P"));
  for (const LeasePlan& p : leasePlans_) {
    const int years = p.years;
    double need = 0;
    std::vector<double> rents;
    for (const size_t i : p.boards) {
      const Board& b = boards_[i];
      const double yearly = b.unit == 2 ? b.price : b.unit == 1 ? b.price * 12 : b.price * 365;
      rents.push_back(std::round(yearly * rng_.Real(0.15, 0.3) / 100) * 100);
      need += rents.back() * years;
    }
    const double zk = rng_.Chance(0.2) ? std::fmod(need, 1000.0) : 0.0;
    const double total = need - zk;
    const QString billId = leaseNumbers.Next(p.recDay);
    std::vector<int> dueDays;
    for (int y = 0; y < years; ++y)
      dueDays.push_back(static_cast<int>(Dates::FromDate(DateOf(p.start).addYears(y))));
    const bool finished = p.end < today_ && std::all_of(dueDays.begin(), dueDays.end(),
                                                        [&](int d) { return d < today_; });
    const int leaseId =
        leases.Add({billId, p.provider, DayTime(p.recDay, OfficeTime(rng_)),
                    static_cast<double>(p.start), static_cast<double>(p.end), rng_.Pick(media_),
                    need, 0.0, zk, total, QStringLiteral(" "), finished ? 1 : 0});
    for (size_t j = 0; j < p.boards.size(); ++j) {
      const Board& b = boards_[p.boards[j]];
      lines.Add({leaseId, b.id, b.code, b.address, b.mediaType, b.style, b.areaClass, 2, rents[j],
                 static_cast<double>(years), rents[j] * years});
    }
    double left = total;
    for (int y = 0; y < years; ++y) {
      const double amount = y + 1 == years ? Round2(left) : Round2(total / years);
      left -= amount;
      const int due = dueDays[static_cast<size_t>(y)];
      const bool paid = due < today_;
      schedule.Add({billId, leaseId, QStringLiteral("第%1年租金").arg(y + 1), DayTime(due, 0.375),
                    amount, paid ? 1 : 0});
      if (!paid) continue;
      const int day = std::min(today_ - 1, due + rng_.Int(0, 10));
      const QDate d = DateOf(day);
      payments.Add({paymentNumbers.Next(day), 1, p.provider, billId, DayTime(day, OfficeTime(rng_)),
                    amount, QStringLiteral(" "), d.toString(QStringLiteral("yyyy")),
                    d.toString(QStringLiteral("MM")), d.toString(QStringLiteral("dd"))});
    }
  }
  s_.leases = leases.Rows();
  s_.leaseLines = lines.Rows();
  s_.leaseInstalments = schedule.Rows();
  s_.leasePayments = payments.Rows();
}

}  // namespace DemoData::internal

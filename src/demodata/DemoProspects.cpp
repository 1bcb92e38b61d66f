#include "demodata/DemoGenerator.h"

namespace DemoData::internal {

// Prospective clients: follow-up notes and reserved boards, some still open,
// some run out, some given up.
void Generator::Prospects() {
  Inserter notes(
      db_, "TPreClientDetail",
      {"MainID", "TrackDate", "TrackerName", "TrackDesp", "TrackResult", "TrackResultDesp"});
  Inserter holds(
      db_, "TPreHoldDetail",
      {"MainID", "GGPID", "GGPCode", "GGPName", "GGPNameNew", "GGPType", "GGPStyle", "AreaClass",
       "Unit", "Price", "Qty", "Total", "PreHoldStart", "PreHoldEnd", "DealStu", "Desp"});
  QSqlQuery period(db_);
  period.prepare(QStringLiteral("update TBuy set PreHoldStart = ?, PreHoldEnd = ? where ID = ?"));
  int forced = 0;
  for (const Client& c : prospects_) {
    const bool givenUp = c.followUpState == 2;
    const int n = rng_.Int(1, 4);
    for (int i = 0; i < n; ++i) {
      const bool lastNote = i + 1 == n;
      const int result = lastNote && givenUp ? 2 : 0;
      const int day = today_ - (n - i) * rng_.Int(3, 20);
      notes.Add({c.id, DayTime(day, OfficeTime(rng_)), PersonName(rng_),
                 Chars(PickOf(rng_, kFollowUps)), result,
                 result == 2 ? QStringLiteral("放弃跟踪") : QStringLiteral("继续跟踪")});
    }
    // The first two reservations end today and yesterday: the edges of "reserved".
    int start = today_ - rng_.Int(0, 60);
    int end = start + rng_.Int(7, 45);
    if (forced < 2 && !givenUp) {
      end = today_ - forced++;
      start = end - 14;
    }
    const int holdsWanted = rng_.Int(1, 4);
    for (int i = 0; i < holdsWanted && !boards_.empty(); ++i) {
      const Board& b = rng_.Pick(boards_);
      holds.Add({c.id, b.id, b.code, b.address, b.name, b.mediaType, b.style, b.areaClass, b.unit,
                 b.price, 1.0, b.price, static_cast<double>(start), static_cast<double>(end),
                 givenUp ? 3 : 0, QString()});
    }
    period.bindValue(0, static_cast<double>(start));
    period.bindValue(1, static_cast<double>(end));
    period.bindValue(2, c.id);
    if (!period.exec()) throw Failure(period.lastError().text().toStdString());
  }
  // Clients who signed after a reservation: their holds are dealt.
  for (size_t i = 0; i < clients_.size() && i < 8; ++i) {
    const Board& b = rng_.Pick(boards_);
    const int start = today_ - rng_.Int(100, 500);
    holds.Add({clients_[i].id, b.id, b.code, b.address, b.name, b.mediaType, b.style, b.areaClass,
               b.unit, b.price, 1.0, b.price, static_cast<double>(start),
               static_cast<double>(start + 30), 1, QString()});
  }
  s_.reservations = holds.Rows();
}

}  // namespace DemoData::internal

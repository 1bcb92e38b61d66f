/*
 * Makes up a dated repair history for the demo boards and saves it through RepairStore. Days and
 * boards are drawn and sorted first; state, payments and finishing dates then follow from each
 * repair's age, so they agree with one another. boards_, engineers_, staffNames_ and builders_
 * must be filled beforehand.
 */
#include "demodata/DemoGenerator.h"

#include "billboards/RepairStore.h"

namespace DemoData::internal {

// Repairs in date order, so that the highest ID is a board's latest one.
void Generator::Repairs() {
  struct Repair {
    int day;
    size_t board;
  };
  std::vector<Repair> repairs;
  const int count = std::max(1, boardsWanted_ / 4);
  for (int i = 0; i < count; ++i)
    repairs.push_back(
        {today_ - rng_.Int(0, 700), static_cast<size_t>(rng_.Int(0, boardsWanted_ - 1))});
  std::stable_sort(repairs.begin(), repairs.end(),
                   [](const Repair& a, const Repair& b) { return a.day < b.day; });
  RepairStore store(dm_);
  QString error;
  BillNumbers works(QStringLiteral("SG"));
  for (const Repair& r : repairs) {
    const Board& b = boards_[r.board];
    const int engineerId = rng_.Pick(engineers_).first;
    // Whoever takes the call registers it: the registrants vary.
    const QString& registrant = rng_.Pick(staffNames_);
    const int cost = rng_.Int(5, 300) * 100;
    const int age = today_ - r.day;
    // Older repairs are further along. At a cost of 10000, state 2 pays 5000 and 5000, state 1
    // pays 3000 and 0, and state 0 pays nothing.
    const int stu = age > 30 ? 2 : age > 7 ? rng_.Int(1, 2) : rng_.Int(0, 1);
    const double paid1 = stu == 2 ? Round2(cost * 0.5) : stu == 1 ? Round2(cost * 0.3) : 0;
    const double paid2 = stu == 2 ? cost - paid1 : 0;
    const int finish = r.day + rng_.Int(1, 20);
    // A recent repair in state 2 can draw a finish day still to come; its finishing and acceptance
    // dates then stay 0.
    const bool done = stu == 2 && finish < today_;
    const int registered = r.day - rng_.Int(0, 5);
    Repairs::Record rec;
    rec.board.id = b.id;
    rec.ocrTime = DayTime(registered, OfficeTime(rng_));
    rec.registeredBy = registrant;
    rec.repairedOn = DayTime(r.day, OfficeTime(rng_));
    rec.repairWork = Chars(PickOf(rng_, kRepairs));
    rec.contractorId = rng_.Pick(builders_);
    rec.executorId = engineerId;
    rec.total = cost;
    rec.fk = {paid1, paid2, 0.0, 0.0};
    rec.finishedOn = done ? static_cast<double>(finish) : 0.0;
    rec.workContractNo = works.Next(r.day);
    rec.contractSignedOn = static_cast<double>(r.day);
    rec.workType = rng_.Int(0, 6);
    rec.progress = stu;
    rec.acceptedOn = done ? static_cast<double>(std::min(finish + rng_.Int(1, 5), today_)) : 0.0;
    if (!store.Save(&rec, &error)) throw Failure(error.toStdString());
    ++s_.repairs;
  }
  // Copies the text of the highest repair ID to its board. Without the outer condition, boards
  // that have no repair would have XZDesp set to null.
  Exec(db_, QStringLiteral("update TGGP set XZDesp = (select XZContent from TXZDetail "
                           "where TXZDetail.GGPID = TGGP.ID order by TXZDetail.ID desc limit 1) "
                           "where ID in (select GGPID from TXZDetail)"));
}

}  // namespace DemoData::internal

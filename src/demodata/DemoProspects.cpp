/*
 * Writes follow-up notes and board reservations for prospective clients, adds a dealt reservation
 * to a few signed ones, and registers picture changes for contracts running today. A client's file
 * is read from the store, extended in memory and saved whole, so clients and boards must already
 * be stored. Picture changes take their contracts from TContract, so contracts have to be written
 * first.
 */
#include "demodata/DemoGenerator.h"
#include "sales/PictureChangeStore.h"
#include "sales/ProspectStore.h"

namespace DemoData::internal {

namespace {

// Copies the board's details as they are now, with the total equal to one price unit. The callers
// pass deal 0 for an open hold, 1 for a dealt one and 3 for one given up.
ReservationRecord Reservation(const Board& b, int deal, int start, int end) {
  ReservationRecord r;
  r.boardId = b.id;
  r.code = b.code;
  r.address = b.address;
  r.name = b.name;
  r.type = b.mediaType;
  r.style = b.style;
  r.areaClass = b.areaClass;
  r.unit = b.unit;
  r.price = b.price;
  r.total = b.price;
  r.deal = deal;
  r.start = start;
  r.end = end;
  return r;
}

const char* const kChanges[] = {"更换春节版画面",   "更换新品上市画面", "更换促销活动画面",
                                "更换品牌形象画面", "更换夏季主题画面", "更换店庆画面"};

}  // namespace

// Prospective clients: follow-up notes and reserved boards, some still open,
// some run out, some given up; each file written as the follow-up window
// writes it.
void Generator::Prospects() {
  ProspectStore store(dm_);
  int forced = 0;
  // Counts the whole list, including holds that were read back, so a caller that starts with
  // existing ones must correct the count.
  auto save = [&](ProspectRecord* client, QList<FollowUpRecord>* notes,
                  QList<ReservationRecord>* holds) {
    QString error;
    if (!store.Save(client, notes, {}, holds, {}, &error)) throw Failure(error.toStdString());
    s_.reservations += static_cast<int>(holds->size());
  };
  for (const Client& c : prospects_) {
    ProspectRecord client;
    QList<FollowUpRecord> notes;
    QList<ReservationRecord> holds;
    if (store.Read(c.id, &client, &notes, &holds) != ReadResult::Found)
      throw Failure("a prospective client cannot be read back");
    const bool givenUp = c.followUpState == 2;
    const int n = rng_.Int(1, 4);
    for (int i = 0; i < n; ++i) {
      FollowUpRecord note;
      // Only the last note of a client who gave up carries step 2.
      note.step = i + 1 == n && givenUp ? 2 : 0;
      note.date = DayTime(today_ - (n - i) * rng_.Int(3, 20), OfficeTime(rng_));
      note.tracker = PersonName(rng_);
      note.note = Chars(PickOf(rng_, kFollowUps));
      notes.append(note);
    }
    // The first two reservations end today and yesterday: the edges of "reserved".
    int start = today_ - rng_.Int(0, 60);
    int end = start + rng_.Int(7, 45);
    // Replaces the dates after they are drawn, so the number of draws stays the same either way.
    // Clients who gave up do not use up one of the two cases.
    if (forced < 2 && !givenUp) {
      end = today_ - forced++;
      start = end - 14;
    }
    client.holdStart = start;
    client.holdEnd = end;
    const int holdsWanted = rng_.Int(1, 4);
    for (int i = 0; i < holdsWanted && !boards_.empty(); ++i) {
      const Board& b = rng_.Pick(boards_);
      bool twice = false;
      for (const ReservationRecord& r : holds) twice = twice || r.boardId == b.id;
      // A board drawn twice is dropped, so a client may hold fewer boards than wanted.
      if (!twice) holds.append(Reservation(b, givenUp ? 3 : 0, start, end));
    }
    save(&client, &notes, &holds);
  }
  // Clients who signed after a reservation: their holds are dealt.
  for (size_t i = 0; i < clients_.size() && i < 8; ++i) {
    ProspectRecord client;
    QList<FollowUpRecord> notes;
    QList<ReservationRecord> holds;
    if (store.Read(clients_[i].id, &client, &notes, &holds) != ReadResult::Found)
      throw Failure("a client cannot be read back");
    const int start = today_ - rng_.Int(100, 500);
    // Keeps the old list for its size: with three holds read back, save adds four and the line
    // below takes three off, leaving the one new hold.
    const QList<ReservationRecord> before = holds;
    holds.append(Reservation(rng_.Pick(boards_), 1, start, start + 30));
    save(&client, &notes, &holds);
    s_.reservations -= static_cast<int>(before.size());
  }
}

// Picture changes agreed within running contracts: some done, some due in
// the coming days, some overdue.
void Generator::PictureChanges() {
  // The fixed order by ID lets the same seed pick the same contracts from the same data.
  QSqlQuery q(db_);
  if (!q.exec(QStringLiteral("select BillID, RecDate from TContract where BillType = 0 and "
                             "PubStart <= %1 and PubEnd >= %1 order by ID")
                  .arg(today_)))
    throw Failure(q.lastError().text().toStdString());
  // The rows are read out in full before the store starts writing.
  std::vector<std::pair<QString, double>> running;
  while (q.next()) running.emplace_back(q.value(0).toString(), q.value(1).toDouble());
  PictureChangeStore store(dm_);
  // An eighth of the running contracts, but at least 12 and no more than there are: 200 give 25,
  // 40 give 12, 5 give 5. With none, the loop and its draw are skipped.
  const size_t wanted = std::min<size_t>(running.size(), std::max<size_t>(12, running.size() / 8));
  for (size_t i = 0; i < wanted; ++i) {
    // Drawn with replacement, so one contract can come up again and collect more changes.
    const auto& [billId, signedAt] = running[rng_.Int(0, static_cast<int>(running.size()) - 1)];
    const int changes = rng_.Int(1, 3);
    for (int k = 0; k < changes; ++k) {
      PictureChange change;
      change.billId = billId;
      const int agreed = today_ + rng_.Int(-20, 40);
      // A change is never registered before its contract was signed.
      change.registered = std::max(signedAt, DayTime(agreed - rng_.Int(5, 30), OfficeTime(rng_)));
      change.agreedDate = DayTime(agreed, OfficeTime(rng_));
      change.content = Chars(PickOf(rng_, kChanges));
      // Agreed four or more days ago counts as done; one to three days ago stays open and is
      // overdue.
      change.done = agreed < today_ - 3 ? 1 : 0;
      QList<PictureChangePhoto> photos;
      QString error;
      if (!store.Save(&change, &photos, {}, &error)) throw Failure(error.toStdString());
    }
  }
}

}  // namespace DemoData::internal

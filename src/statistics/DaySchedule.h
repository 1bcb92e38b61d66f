#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

// The day schedule (日程表): what falls due on each day of a month —
// prospective clients to follow up, collections, lease payments, picture
// changes, pictures to put up and contracts that expire. Each entry keeps
// the ID of its record, which opens the record's editor.
namespace DaySchedule {

// In the order a day lists them.
enum class Kind { FollowUp, Collection, LeasePayment, PictureChange, PutUp, Expiry };
inline constexpr int kKindCount = 6;

QString CountLabel(Kind kind);  // "个顾客", "个收款", ...
QString Prefix(Kind kind);      // "跟踪顾客:", "收款:", ...

struct Entry {
  Kind kind = Kind::FollowUp;
  int recordId = 0;  // TBuy, TContract, TLoan or TChgRec ID by kind
  QDate day;
  QString text;  // prefix + name (+ ":" + content for a picture change)
};

// Days before the event that an entry shows (the reminder look-ahead of
// the parameter row).
struct Lookahead {
  int pictureChange = 10;  // ChgHintDays
  int putUp = 10;          // SHHintDays
  int expiry = 10;         // DQHintDays
};

// The entries of one kind on one day. Up to kListedPerKind are listed one
// by one; more stand behind one line ("需跟踪：253个收款") that opens their
// list: overdue collections and payments alone put hundreds on every past day.
inline constexpr size_t kListedPerKind = 3;
struct DayGroup {
  Kind kind = Kind::FollowUp;
  std::vector<const Entry*> entries;

  bool Listed() const { return entries.size() <= kListedPerKind; }
  QString CountText() const;  // "需跟踪：253个收款"
};

struct Month {
  bool ok = false;
  QString error;
  std::vector<Entry> entries;  // by day, then kind, then record ID

  std::vector<const Entry*> On(const QDate& day) const;
  std::vector<DayGroup> Groups(const QDate& day) const;  // in kind order
};

// The entries of each day of year-month:
// - follow-up: TBuy rows still followed (TrackStu 0) on their TrackDate;
// - collection: a contract (or production order that is not discarded) with
//   an uncollected schedule item shows on its earliest such item's date and,
//   while that date is past, on every day after it up to today;
// - lease payment: the same with a lease's unpaid payment items;
// - picture change: an unhandled change ChgHintDays before its ChgDate;
// - put up: a contract with PubStart today or later, SHHintDays before it;
// - expiry: a contract with PubEnd today or later, DQHintDays before it.
Month LoadMonth(const QSqlDatabase& db, int year, int month, const Lookahead& lookahead,
                const QDate& today);

}  // namespace DaySchedule

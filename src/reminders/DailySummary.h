#pragma once

#include <QDate>
#include <QString>
#include <array>

class Database;
struct Parameters;

// The seven counts of the daily summary note, read in one go.
namespace DailySummary {

enum Topic {
  Collections,     // instalments due soon of unfinished contracts
  FollowUps,       // prospective clients whose follow-up date has come
  IdleBoards,      // billboards no contract touches today
  Expiring,        // billboards whose contract ends soon
  PicturesUp,      // billboards whose contract starts soon, pictures not up
  PictureChanges,  // picture changes due soon
  RentPayments,    // rent instalments due soon of unfinished leases
  kTopicCount
};

struct Counts {
  std::array<int, kTopicCount> n{};
  bool AnyDue() const;
};

// The reminder days of the parameter row: SKHintDays, DQHintDays, SHHintDays,
// ChgHintDays, FKHintDays.
struct Horizons {
  int collections = 10, expiry = 10, picturesUp = 10, pictureChanges = 10, rentPayments = 10;
  static Horizons From(const Parameters& p);
};

// False with the database's text when any count cannot be read: then no note
// is shown at all.
bool Read(Database& db, const QDate& today, const Horizons& days, Counts* counts, QString* error);

// The note's line for a topic with n things due, e.g. "您有 3 个广告位处于空闲状态!".
QString Line(Topic topic, int n);
// Every line of the topics with something due, each ending with a line break.
QString Message(const Counts& counts);

}  // namespace DailySummary

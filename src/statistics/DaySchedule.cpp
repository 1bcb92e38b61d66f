/*
 * Builds a month's schedule by running one select per kind of event and turning the rows into
 * dated entries in memory. LoadMonth binds what Params gives for the kind, spreads overdue
 * collections and payments over several days, and sorts the result. Month::On and Month::Groups
 * depend on that sorting to find a day's entries and to split them by kind.
 */
#include "statistics/DaySchedule.h"

#include <algorithm>

#include "datastore/Dates.h"
#include "datastore/RowReader.h"

namespace DaySchedule {
namespace {

// The placeholders in sql are filled by position from Params, so a change to one needs the same
// change in the other.
struct Source {
  Kind kind;
  const char* sql;  // ID, name, shown date as a day number, further text
};

// Each select takes the first day of the month and the day after its last;
// the dates shown are worked out in memory. Collections and payments give
// the earliest open item, whatever month it lies in: an overdue one shows on
// every day up to today.
const Source kSources[] = {
    {Kind::FollowUp,
     "select ID, Name, TrackDate, '' from TBuy where TrackStu = 0 and TrackDate >= ? and "
     "TrackDate < ?"},
    {Kind::Collection,
     "select c.ID, b.Name, min(s.SKDate), '' from TContractDetailSK s "
     "inner join TContract c on c.ID = s.MainID left join TBuy b on b.ID = c.ClientID "
     "where s.DealStu <> 1 and s.SKDate >= 100 and ifnull(c.WasteStu, 0) <> 1 "
     "and s.SKDate < ? group by c.ID, b.Name"},
    {Kind::LeasePayment,
     "select l.ID, p.ClientName, min(z.ZFDate), '' from TLoanDetailZF z "
     "inner join TLoan l on l.ID = z.MainID left join TProvider p on p.ID = l.ProvID "
     "where z.DealStu <> 1 and z.ZFDate >= 100 and z.ZFDate < ? "
     "group by l.ID, p.ClientName"},
    {Kind::PictureChange,
     "select r.ID, b.Name, r.ChgDate - ?, r.ChgContent from TChgRec r "
     "left join TContract c on c.BillID = r.MainBillID left join TBuy b on b.ID = c.ClientID "
     "where r.DealStu = 0 and r.ChgDate >= ? and r.ChgDate < ?"},
    {Kind::PutUp,
     "select c.ID, b.Name, c.PubStart - ?, '' from TContract c left join TBuy b on "
     "b.ID = c.ClientID where c.PubStart >= ? and c.PubStart >= ? and c.PubStart < ?"},
    {Kind::Expiry,
     "select c.ID, b.Name, c.PubEnd - ?, '' from TContract c left join TBuy b on "
     "b.ID = c.ClientID where c.PubEnd >= ? and c.PubEnd >= ? and c.PubEnd < ?"},
};

// For the look-ahead kinds the first value is subtracted from the event date in the select, and
// the month's bounds move forward by as many days. With 10 days, a picture due on 25 March shows
// on 15 March, and March covers events from 11 March to 10 April.
QVariantList Params(Kind kind, double first, double after, double today,
                    const Lookahead& lookahead) {
  switch (kind) {
    case Kind::FollowUp:
      return {first, after};
    case Kind::Collection:
    case Kind::LeasePayment:
      return {after};
    case Kind::PictureChange:
      return {lookahead.pictureChange, first + lookahead.pictureChange,
              after + lookahead.pictureChange};
    case Kind::PutUp:
      return {lookahead.putUp, today, first + lookahead.putUp, after + lookahead.putUp};
    case Kind::Expiry:
      return {lookahead.expiry, today, first + lookahead.expiry, after + lookahead.expiry};
  }
  return {};
}

bool CarriesOver(Kind kind) { return kind == Kind::Collection || kind == Kind::LeasePayment; }

}  // namespace

// Indexed by the enum's value, so the labels must stay in the order of Kind; the same goes for
// Prefix.
QString CountLabel(Kind kind) {
  static const char* const labels[] = {"个顾客", "个收款", "个付款", "个换画", "个上画", "个到期"};
  return QString::fromUtf8(labels[static_cast<int>(kind)]);
}

QString Prefix(Kind kind) {
  static const char* const prefixes[] = {"跟踪顾客:", "收款:", "付款:", "换画:", "上画:", "到期:"};
  return QString::fromUtf8(prefixes[static_cast<int>(kind)]);
}

// Binary search, valid only while entries is sorted by day. The pointers lead into entries and
// dangle once the Month is changed or destroyed.
std::vector<const Entry*> Month::On(const QDate& day) const {
  std::vector<const Entry*> found;
  const auto first = std::lower_bound(entries.begin(), entries.end(), day,
                                      [](const Entry& e, const QDate& d) { return e.day < d; });
  for (auto it = first; it != entries.end() && it->day == day; ++it) found.push_back(&*it);
  return found;
}

std::vector<DayGroup> Month::Groups(const QDate& day) const {
  std::vector<DayGroup> groups;
  for (const Entry* e : On(day)) {
    // A new group starts where the kind changes, which gives one group per kind only because the
    // entries of a day are sorted by kind.
    if (groups.empty() || groups.back().kind != e->kind) groups.push_back({e->kind, {}});
    groups.back().entries.push_back(e);
  }
  return groups;
}

QString DayGroup::CountText() const {
  return QStringLiteral("需跟踪：%1%2").arg(entries.size()).arg(CountLabel(kind));
}

Month LoadMonth(const QSqlDatabase& db, int year, int month, const Lookahead& lookahead,
                const QDate& today) {
  Month result;
  const QDate firstDay(year, month, 1);
  if (!firstDay.isValid()) {
    result.error = QStringLiteral("invalid month");
    return result;
  }
  const QDate lastDay = firstDay.addMonths(1).addDays(-1);
  const double first = Dates::FromDate(firstDay);
  // An exclusive upper bound: the day number after the month's last day.
  const double after = Dates::FromDate(lastDay) + 1;
  const double todayNumber = Dates::FromDate(today);

  for (const Source& source : kSources) {
    RowReader r(db);
    if (!r.Exec(QString::fromUtf8(source.sql),
                Params(source.kind, first, after, todayNumber, lookahead), &result.error))
      return result;
    while (r.Next()) {
      const QDate shown = Dates::ToDate(r.Double(2));
      // Rows whose date does not convert to a valid day are left out.
      if (!shown.isValid()) continue;
      QString text = Prefix(source.kind) + r.Value(1).toString();
      if (source.kind == Kind::PictureChange) text += QStringLiteral(":") + r.Value(3).toString();
      const int id = static_cast<int>(r.Int(0));
      QDate from = shown;
      QDate to = shown;
      // An item due on 20 March and still open on 5 April fills 20 to 31 March in the March view
      // and 1 to 5 April in the April view, as both ends are cut to the month below.
      if (CarriesOver(source.kind) && shown < today) to = today;
      from = std::max(from, firstDay);
      to = std::min(to, lastDay);
      for (QDate d = from; d <= to; d = d.addDays(1))
        result.entries.push_back(Entry{source.kind, id, d, text});
    }
    // Next() also returns false on a read error, so the end of the rows has to be told from a
    // failure. On failure ok stays false, though entries of earlier selects may already be in the
    // result.
    if (!r.Ok()) {
      result.error = r.Error();
      return result;
    }
  }
  // On needs the order by day and Groups the order by kind within the day.
  std::stable_sort(result.entries.begin(), result.entries.end(),
                   [](const Entry& a, const Entry& b) {
                     if (a.day != b.day) return a.day < b.day;
                     if (a.kind != b.kind) return a.kind < b.kind;
                     return a.recordId < b.recordId;
                   });
  result.ok = true;
  return result;
}

}  // namespace DaySchedule

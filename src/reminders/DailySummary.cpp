/*
 * Counts what is due for each topic with one SQL statement and turns the counts into the text of
 * the note. The Topic value ties the parts together: it is the index into the statements, the line
 * texts and the result array, so a new topic needs its entry at the same position in each, and a
 * case in DaysOf if its statement uses :until. Read fills the counts in that order and stops at
 * the first failure; Message later walks the same order.
 */
#include "reminders/DailySummary.h"

#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Parameters.h"

namespace DailySummary {

namespace {

// Each statement takes D0 (today), and where it has them D0 + 1 and D0 + the
// topic's days, as day numbers without a time of day; each name once.
const char* const kCounts[kTopicCount] = {
    // An instalment already collected is not "未收款"; production orders'
    // instalments are not in the collection tracking this count opens.
    "select count(*) from TContractDetailSK s join TContract c on c.ID = s.MainID "
    "where s.SKDate >= :d0 and s.SKDate < :until and coalesce(s.DealStu, 0) = 0 "
    "and coalesce(c.FinStu, 0) = 0 and c.BillType = 0",
    "select count(*) from TBuy where TrackDate < :d0 + 1 and coalesce(TrackStu, 0) = 0",
    "select count(*) from TGGP g where not exists (select 1 from TContractDetail d "
    "join TContract c on c.ID = d.MainID where d.GGPID = g.ID and c.PubStart <= :tomorrow "
    "and c.PubEnd >= :d0)",
    "select count(distinct d.GGPID) from TContractDetail d join TContract c on c.ID = d.MainID "
    "where c.PubEnd >= :d0 and c.PubEnd < :until",
    "select count(distinct d.GGPID) from TContractDetail d join TContract c on c.ID = d.MainID "
    "where coalesce(c.SHHintBZ, 0) <> 1 and c.PubStart >= :d0 and c.PubStart < :until",
    "select count(*) from TChgRec where coalesce(DealStu, 0) = 0 and ChgDate >= :d0 "
    "and ChgDate < :until",
    "select count(*) from TLoanDetailZF z join TLoan l on l.ID = z.MainID "
    "where coalesce(z.DealStu, 0) <> 1 and z.ZFDate >= :d0 and z.ZFDate < :until "
    "and coalesce(l.FinStu, 0) = 0",
};

// The ends of the note's lines, in the order of Topic; Line puts the number and a space in front.
const char* const kLines[kTopicCount] = {
    "条未收款合同记录需要立即跟踪!", "条顾客记录需要立即跟踪!", "个广告位处于空闲状态!",
    "个广告位合同即将到期!",         "个广告位即将上画!",       "个将换画的合同换画记录!",
    "个将付款的租赁付款合同记录!",
};

// The default covers FollowUps and IdleBoards, whose statements have no :until, so their 0 is
// never bound.
int DaysOf(const Horizons& h, int topic) {
  switch (topic) {
    case Collections:
      return h.collections;
    case Expiring:
      return h.expiry;
    case PicturesUp:
      return h.picturesUp;
    case PictureChanges:
      return h.pictureChanges;
    case RentPayments:
      return h.rentPayments;
    default:
      return 0;
  }
}

}  // namespace

bool Counts::AnyDue() const {
  for (const int v : n)
    if (v > 0) return true;
  return false;
}

Horizons Horizons::From(const Parameters& p) {
  Horizons h;
  h.collections = p.collectionHintDays;
  h.expiry = p.expiryHintDays;
  h.picturesUp = p.upPictureHintDays;
  h.pictureChanges = p.pictureChangeHintDays;
  h.rentPayments = p.rentHintDays;
  return h;
}

// The end of the period is exclusive: with 10 days, a date from today up to today + 9 is counted
// and today + 10 is not. On failure the counts read so far stay in *counts, so the caller must not
// use them after false.
bool Read(Database& db, const QDate& today, const Horizons& days, Counts* counts, QString* error) {
  const double d0 = Dates::FromDate(today);
  for (int t = 0; t < kTopicCount; ++t) {
    const QString sql = QString::fromUtf8(kCounts[t]);
    QSqlQuery q(db.Connection());
    if (!q.prepare(sql)) {
      if (error) *error = q.lastError().text();
      return false;
    }
    q.bindValue(QStringLiteral(":d0"), d0);
    // The statements differ in their placeholders, so each name is bound only where it occurs.
    if (sql.contains(QLatin1String(":tomorrow"))) q.bindValue(QStringLiteral(":tomorrow"), d0 + 1);
    if (sql.contains(QLatin1String(":until")))
      q.bindValue(QStringLiteral(":until"), d0 + DaysOf(days, t));
    // A count gives one row even when nothing matches, so a missing row is treated as a failure
    // and not as 0.
    if (!q.exec() || !q.next()) {
      if (error) *error = q.lastError().text();
      return false;
    }
    counts->n[static_cast<size_t>(t)] = q.value(0).toInt();
  }
  return true;
}

QString Line(Topic topic, int n) {
  return QStringLiteral("您有 ") + QString::number(n) + u' ' + QString::fromUtf8(kLines[topic]);
}

// With 2 for FollowUps, 3 for IdleBoards and 0 elsewhere, the text has two lines in that order;
// with zeros throughout it is empty.
QString Message(const Counts& counts) {
  QString text;
  for (int t = 0; t < kTopicCount; ++t)
    if (const int n = counts.n[static_cast<size_t>(t)]; n > 0)
      text += Line(static_cast<Topic>(t), n) + u'\n';
  return text;
}

}  // namespace DailySummary

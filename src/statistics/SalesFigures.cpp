/*
 * Computes turnover figures and builds the queries for contract lists and content counts. The
 * turnover functions share one filter, built by Counted and joined to a select by Where, so a
 * summary and the contracts behind it use the same conditions. The summaries by owner add up
 * amounts per ID in memory, look up names separately and sort in Fill, while ByPeriod groups by
 * date parts. *rows is reset only after the reads have succeeded, so a failed read leaves its old
 * content.
 */
#include "statistics/SalesFigures.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "datastore/Dates.h"
#include "datastore/RowReader.h"
#include "datastore/SqlDialect.h"

namespace SalesFigures {
namespace {

// The contracts whose turnover counts, as "c" in the statement.
GridQuery Counted(const TurnoverFilter& filter) {
  GridQuery q(QString(), {});
  // A null BillType counts as 0, a sales contract.
  q.Add(filter.withProductionOrders ? QStringLiteral(" ifnull(c.BillType, 0) in (0, 1)")
                                    : QStringLiteral(" ifnull(c.BillType, 0) = 0"));
  // The day after `to` is an exclusive bound, so a RecDate with a time of day on the last day
  // still counts: for 1 to 31 March the range runs up to, but not including, 1 April.
  q.Add(QStringLiteral(" and ifnull(c.WasteStu, 0) <> 1 and c.RecDate >= ? and c.RecDate < ?"),
        {Dates::FromDate(filter.from), Dates::FromDate(filter.to) + 1});
  return q;
}

// The select must name TContract as c and have no where clause of its own; callers can append more
// conditions with " and".
GridQuery Where(const QString& select, const TurnoverFilter& filter) {
  GridQuery q(select + QStringLiteral(" where"));
  const GridQuery counted = Counted(filter);
  q.Add(counted.sql, counted.params);
  return q;
}

// Turnover per key (the first column; the second is the amount), summed in
// one pass: grouping in SQL sorts every counted contract line first, which was
// most of the time of a year's figures.
using Sums = std::unordered_map<qlonglong, double>;
// Rows may repeat a key, and their amounts are added. After a failure *sums may hold only part of
// them, so it must not be used.
bool SumPerKey(const QSqlDatabase& db, const GridQuery& q, Sums* sums, QString* error) {
  RowReader r(db);
  if (!r.Exec(q.sql, q.params, error)) return false;
  while (r.Next()) (*sums)[r.Int(0)] += r.Double(1);
  if (r.Ok()) return true;
  if (error) *error = r.Error();
  return false;
}

// The other columns of each row by its ID (the first column).
bool ReadNames(const QSqlDatabase& db, const QString& sql, QHash<qlonglong, QVariantList>* names,
               QString* error) {
  RowReader r(db);
  if (!r.Exec(sql, {}, error)) return false;
  while (r.Next()) {
    QVariantList values;
    for (int i = 1; i < r.ColumnCount(); ++i) values << r.Value(i);
    names->insert(r.Int(0), values);
  }
  if (r.Ok()) return true;
  if (error) *error = r.Error();
  return false;
}

// One summary row before sorting. order is computed from name when the struct is built, so it must
// stay declared after it; sorting then need not convert a QVariant at each comparison.
struct NamedSum {
  qlonglong id;
  QVariantList name;  // the columns between the ID and the total
  double total;
  QString order = name.value(0).toString();
};

// The rows ordered by their first name column, then by ID.
void Fill(std::vector<NamedSum>* sums, const QStringList& fields, GridDataset* rows) {
  // The rows come out of a hash map in no fixed order, so the ID decides between equal names and
  // makes the order definite.
  std::sort(sums->begin(), sums->end(), [](const NamedSum& a, const NamedSum& b) {
    return a.order != b.order ? a.order < b.order : a.id < b.id;
  });
  rows->Reset(fields);
  for (const NamedSum& s : *sums)
    rows->AppendRow(QVariantList{s.id} + s.name + QVariantList{s.total});
}

}  // namespace

bool BySalesperson(const QSqlDatabase& db, const TurnoverFilter& filter, GridDataset* rows,
                   QString* error) {
  Sums sums;
  if (!SumPerKey(db, Where(QStringLiteral("select c.SalerID, c.Total from TContract c"), filter),
                 &sums, error))
    return false;
  QHash<qlonglong, QVariantList> names;
  if (!ReadNames(db, QStringLiteral("select ID, Name from TEmployee"), &names, error)) return false;
  std::vector<NamedSum> out;
  for (const auto& [id, total] : sums) {
    // A salesperson who is gone keeps the turnover, under an empty name.
    const QVariantList name = names.value(id, {QString()});
    out.push_back({id, name, total});
  }
  Fill(&out, {QStringLiteral("SalerID"), QStringLiteral("SalerName"), QStringLiteral("Total")},
       rows);
  return true;
}

// Adds the totals of contract lines, not of contracts, so a contract with lines of 300 and 200 on
// two boards gives each board its own amount.
bool ByBillboard(const QSqlDatabase& db, const TurnoverFilter& filter, GridDataset* rows,
                 QString* error) {
  // Grouped by the board alone: a code or address changed between contracts
  // still gives one row, named as the board is named now.
  Sums sums;
  if (!SumPerKey(
          db,
          Where(QStringLiteral("select d.GGPID, d.Total from TContract c") + Sql::OrderedJoin() +
                    QStringLiteral("TContractDetail d on d.MainID = c.ID"),
                filter),
          &sums, error))
    return false;
  QHash<qlonglong, QVariantList> names;
  if (!ReadNames(db, QStringLiteral("select ID, GGPCode, Address from TGGP"), &names, error))
    return false;
  std::vector<NamedSum> out;
  for (const auto& [id, total] : sums) {
    QVariantList name = names.value(id);
    // A board found in TGGP has two values here even if they are blank, so an empty list means
    // that it has no row there.
    if (name.isEmpty()) {
      RowReader r(db);
      if (!r.Exec(QStringLiteral("select GGPCode, GGPName from TContractDetail where GGPID = ? "
                                 "order by ID desc limit 1"),
                  {id}, error))
        return false;
      name = r.Next() ? QVariantList{r.Value(0), r.Value(1)} : QVariantList{QString(), QString()};
    }
    out.push_back({id, name, total});
  }
  Fill(&out,
       {QStringLiteral("GGPID"), QStringLiteral("GGPCode"), QStringLiteral("GGPName"),
        QStringLiteral("Total")},
       rows);
  return true;
}

bool ByClient(const QSqlDatabase& db, const TurnoverFilter& filter, GridDataset* rows,
              QString* error) {
  Sums sums;
  if (!SumPerKey(db, Where(QStringLiteral("select c.ClientID, c.Total from TContract c"), filter),
                 &sums, error))
    return false;
  QHash<qlonglong, QVariantList> names;
  if (!ReadNames(db, QStringLiteral("select ID, Name, Address, Tel from TBuy"), &names, error))
    return false;
  std::vector<NamedSum> out;
  for (const auto& [id, total] : sums) {
    // A client without a row in TBuy is left out together with its turnover, unlike a missing
    // salesperson.
    const auto name = names.constFind(id);
    if (name != names.cend()) out.push_back({id, *name, total});
  }
  Fill(&out,
       {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Address"),
        QStringLiteral("Tel"), QStringLiteral("Total")},
       rows);
  return true;
}

// Parameters must be added in the order of their placeholders: both dates first, then the owner.
// The left joins keep contracts whose client or salesperson has no row.
GridQuery Contracts(const TurnoverFilter& filter, Owner owner, int ownerId) {
  GridQuery q =
      Where(QStringLiteral("select c.ID, c.BillID, b.Name as ClientName, e.Name as SalerName, "
                           "c.RecDate, c.PubStart, c.PubEnd, c.PubContent, c.Total, c.PreTotal "
                           "from TContract c left join TBuy b on b.ID = c.ClientID "
                           "left join TEmployee e on e.ID = c.SalerID"),
            filter);
  switch (owner) {
    case Owner::Salesperson:
      q.Add(QStringLiteral(" and c.SalerID = ?"), {ownerId});
      break;
    case Owner::Billboard:
      // A subquery instead of a join lists a contract once even if several of its lines are for
      // the board.
      q.Add(QStringLiteral(" and c.ID in (select MainID from TContractDetail where GGPID = ?)"),
            {ownerId});
      break;
    case Owner::Client:
      q.Add(QStringLiteral(" and c.ClientID = ?"), {ownerId});
      break;
  }
  q.Add(QStringLiteral(" order by c.BillID desc, c.ID desc"));
  return q;
}

bool ByPeriod(const QSqlDatabase& db, const TurnoverFilter& filter, bool byQuarter, bool byMonth,
              GridDataset* rows, QString* error) {
  const GridQuery q = Where(QStringLiteral("select c.RecDate, c.OcrYear, c.OcrQuarter, "
                                           "c.OcrMonth, c.Total from TContract c"),
                            filter);
  RowReader r(db);
  if (!r.Exec(q.sql, q.params, error)) return false;
  std::map<std::tuple<int, int, int>, double> totals;
  while (r.Next()) {
    // Rows written before the columns were kept take them from RecDate.
    const QDate signedOn = Dates::ToDate(r.Double(0));
    // Takes the column if its text is a whole number, else the part from RecDate, or 0 without a
    // valid date.
    auto part = [&](int column, int fromDate) {
      bool ok = false;
      const int value = r.Utf8(column).trimmed().toInt(&ok);
      return ok ? value : (signedOn.isValid() ? fromDate : 0);
    };
    const int year = part(1, signedOn.year());
    // An unticked level is 0 for every row, which merges its parts under one key. For a quarter
    // taken from RecDate, May gives (5 + 2) / 3 = 2.
    const int quarter = byQuarter ? part(2, (signedOn.month() + 2) / 3) : 0;
    const int month = byMonth ? part(3, signedOn.month()) : 0;
    totals[{year, quarter, month}] += r.Double(4);
  }
  if (!r.Ok()) {
    if (error) *error = r.Error();
    return false;
  }
  rows->Reset({QStringLiteral("Year"), QStringLiteral("Quarter"), QStringLiteral("Month"),
               QStringLiteral("Total")});
  // Zero stands for not grouped or unknown and shows as blank; quarter 2 with width 2 becomes
  // "02".
  auto text = [](int value, bool shown, int width) {
    return shown && value > 0 ? QString::number(value).rightJustified(width, QChar('0'))
                              : QString();
  };
  for (const auto& [key, total] : totals) {
    const auto [year, quarter, month] = key;
    rows->AppendRow(
        {text(year, true, 1), text(quarter, byQuarter, 2), text(month, byMonth, 2), total});
  }
  return true;
}

// The period is tested inside the sum and not in a where clause, so a value with no contract in
// the period still gets a row, with ACount 0. BillType and WasteStu play no part here.
GridQuery ContentDistribution(const QDate& from, const QDate& to, ContentBy by) {
  const QString column =
      by == ContentBy::Region ? QStringLiteral("COrdArea") : QStringLiteral("COrdTrade");
  return GridQuery(QStringLiteral("select %1, sum(case when RecDate >= ? and RecDate < ? then 1 "
                                  "else 0 end) as ACount from TContract group by %1 order by %1")
                       .arg(column),
                   {Dates::FromDate(from), Dates::FromDate(to) + 1});
}

}  // namespace SalesFigures

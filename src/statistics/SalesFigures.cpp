#include "statistics/SalesFigures.h"

#include <map>
#include <tuple>

#include "datastore/Dates.h"
#include "datastore/RowReader.h"

namespace SalesFigures {
namespace {

// The contracts whose turnover counts, as "c" in the statement.
GridQuery Counted(const TurnoverFilter& filter) {
  GridQuery q(QString(), {});
  q.Add(filter.withProductionOrders ? QStringLiteral(" ifnull(c.BillType, 0) in (0, 1)")
                                    : QStringLiteral(" ifnull(c.BillType, 0) = 0"));
  q.Add(QStringLiteral(" and ifnull(c.WasteStu, 0) <> 1 and c.RecDate >= ? and c.RecDate < ?"),
        {Dates::FromDate(filter.from), Dates::FromDate(filter.to) + 1});
  return q;
}

GridQuery Where(const QString& select, const TurnoverFilter& filter) {
  GridQuery q(select + QStringLiteral(" where"));
  const GridQuery counted = Counted(filter);
  q.Add(counted.sql, counted.params);
  return q;
}

QString TwoDigits(const QString& text) { return text.trimmed().rightJustified(2, QChar('0')); }

}  // namespace

GridQuery BySalesperson(const TurnoverFilter& filter) {
  GridQuery q = Where(QStringLiteral("select c.SalerID, ifnull(e.Name, '') as SalerName, "
                                     "sum(c.Total) as Total from TContract c left join "
                                     "TEmployee e on e.ID = c.SalerID"),
                      filter);
  q.Add(QStringLiteral(" group by c.SalerID, e.Name order by e.Name"));
  return q;
}

GridQuery ByBillboard(const TurnoverFilter& filter) {
  // Grouped by the board alone: a code or address changed between contracts
  // still gives one row, named as the board is named now.
  GridQuery q =
      Where(QStringLiteral("select d.GGPID, ifnull(g.GGPCode, max(d.GGPCode)) as GGPCode, "
                           "ifnull(g.Address, max(d.GGPName)) as GGPName, sum(d.Total) as Total "
                           "from TContractDetail d inner join TContract c on c.ID = d.MainID "
                           "left join TGGP g on g.ID = d.GGPID"),
            filter);
  q.Add(QStringLiteral(" group by d.GGPID order by GGPCode"));
  return q;
}

GridQuery ByClient(const TurnoverFilter& filter) {
  GridQuery q = Where(QStringLiteral("select b.ID, b.Name, b.Address, b.Tel, sum(c.Total) as "
                                     "Total from TContract c inner join TBuy b on "
                                     "b.ID = c.ClientID"),
                      filter);
  q.Add(QStringLiteral(" group by b.ID, b.Name, b.Address, b.Tel"));
  return q;
}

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
  std::map<std::tuple<QString, QString, QString>, double> totals;
  while (r.Next()) {
    // Rows written before the columns were kept take them from RecDate.
    const QDate signedOn = Dates::ToDate(r.Double(0));
    QString year = r.Value(1).toString().trimmed();
    QString quarter = r.Value(2).toString().trimmed();
    QString month = r.Value(3).toString().trimmed();
    if (year.isEmpty() && signedOn.isValid()) year = QString::number(signedOn.year());
    if (quarter.isEmpty() && signedOn.isValid())
      quarter = QString::number((signedOn.month() + 2) / 3);
    if (month.isEmpty() && signedOn.isValid()) month = QString::number(signedOn.month());
    const auto key = std::make_tuple(year, byQuarter ? TwoDigits(quarter) : QString(),
                                     byMonth ? TwoDigits(month) : QString());
    totals[key] += r.Double(4);
  }
  if (!r.Ok()) {
    if (error) *error = r.Error();
    return false;
  }
  rows->Reset({QStringLiteral("Year"), QStringLiteral("Quarter"), QStringLiteral("Month"),
               QStringLiteral("Total")});
  for (const auto& [key, total] : totals)
    rows->AppendRow({std::get<0>(key), std::get<1>(key), std::get<2>(key), total});
  return true;
}

GridQuery ContentDistribution(const QDate& from, const QDate& to, ContentBy by) {
  const QString column =
      by == ContentBy::Region ? QStringLiteral("COrdArea") : QStringLiteral("COrdTrade");
  return GridQuery(QStringLiteral("select %1, sum(case when RecDate >= ? and RecDate < ? then 1 "
                                  "else 0 end) as ACount from TContract group by %1 order by %1")
                       .arg(column),
                   {Dates::FromDate(from), Dates::FromDate(to) + 1});
}

}  // namespace SalesFigures

// The statistics on the large demonstration company (20,000 billboards, see
// BenchCompany.h), each next to the way of one query per day or per class
// measured on the same data.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <utility>

#include "BenchCompany.h"
#include "common/grid/DataGridData.h"
#include "datastore/Dates.h"
#include "statistics/DaySchedule.h"
#include "statistics/PublishingRates.h"
#include "statistics/SalesFigures.h"

namespace {

// Filled in main before the benchmarks run and reset there afterwards, while the application
// object still lives; the helpers below dereference it without a check.
std::unique_ptr<Database> g_dm;

QSqlDatabase Db() { return g_dm->Connection(); }
QDate Today() { return Dates::CurrentDate(); }

// Reruns a prepared query with new values, which must come in the order of its question marks
// because they are bound by position. A sum over no boards is null in SQL and becomes 0 here, as
// does a result without rows.
double Scalar(QSqlQuery& q, const QVariantList& params) {
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  q.exec();
  return q.next() ? q.value(0).toDouble() : 0;
}

void RateByTime365(benchmark::State& state) {
  double sum = 0;
  for (auto _ : state) {
    // 364 days back plus today makes 365 days, the same span that RateByTimeTwoQueriesPerDay walks
    // day by day.
    const auto r = PublishingRates::RateByTime(Db(), Today().addDays(-364), Today(), {});
    if (!r.ok) state.SkipWithError(qPrintable(r.error));
    // Only the last year's rate is kept, as a figure to check the result by; it takes no part in
    // the timing comparison.
    sum = r.years.empty() ? 0 : r.years.back().boardRate;
  }
  state.counters["last_year_rate"] = sum;
}
BENCHMARK(RateByTime365)->Unit(benchmark::kMillisecond);

// Published boards and area of each day, one query each.
void RateByTimeTwoQueriesPerDay(benchmark::State& state) {
  QSqlQuery boards(Db()), area(Db());
  // A board may appear in several contracts running on the same day, so distinct counts it once.
  boards.prepare(QStringLiteral(
      "select count(distinct d.GGPID) from TContractDetail d inner join TContract c on "
      "c.ID = d.MainID inner join TGGP g on g.ID = d.GGPID where c.PubStart <= ? and "
      "c.PubEnd >= ? and g.ClassCode like ?"));
  // The area is summed over TGGP with the contracts in a subquery. A join would add a board's area
  // once for each contract that covers the day.
  area.prepare(QStringLiteral(
      "select sum(AreaCount) from TGGP where ClassCode like ? and ID in (select d.GGPID from "
      "TContractDetail d inner join TContract c on c.ID = d.MainID where c.PubStart <= ? and "
      "c.PubEnd >= ?)"));
  const QDate first = Today().addDays(-364);
  double total = 0;
  for (auto _ : state) {
    for (int i = 0; i < 365; ++i) {
      const double day = Dates::FromDate(first.addDays(i));
      // Both marks for the dates take the same day, so a contract counts when it starts on or
      // before it and ends on or after it. The lone % lets every class code through. The area
      // query has its class mark first, hence the other order below.
      total += Scalar(boards, {day, day, QStringLiteral("%")});
      total += Scalar(area, {QStringLiteral("%"), day, day});
    }
  }
  benchmark::DoNotOptimize(total);
}
// One iteration already runs 730 queries, two for each of 365 days, so the library is not left to
// choose a repeat count.
BENCHMARK(RateByTimeTwoQueriesPerDay)->Unit(benchmark::kMillisecond)->Iterations(1);

void RateByClassWholeTree(benchmark::State& state) {
  size_t classes = 0;
  for (auto _ : state) {
    const auto r = PublishingRates::RateByClass(Db(), Today().addDays(-90), Today());
    if (!r.ok) state.SkipWithError(qPrintable(r.error));
    classes = r.classes.size();
  }
  state.counters["classes"] = static_cast<double>(classes);
}
BENCHMARK(RateByClassWholeTree)->Unit(benchmark::kMillisecond);

// Booked boards and area, all boards and all area of each class, one query each.
void RateByClassFourQueriesPerClass(benchmark::State& state) {
  QStringList codes;
  QSqlQuery list(Db());
  list.exec(QStringLiteral("select TypeCode from TGGPClass order by TypeCode"));
  while (list.next()) codes << list.value(0).toString();
  // A contract overlaps the period from s up to but not including e when it starts inside, ends
  // inside, or spans it whole. With s = 910 and e = 1001, a contract from 900 to 1005 matches only
  // the third case, and one from 905 to 908 matches none. The outer brackets keep the or parts
  // together behind the class condition.
  const QString overlaps = QStringLiteral(
      "((c.PubStart >= ? and c.PubStart < ?) or (c.PubEnd >= ? and c.PubEnd < ?) or "
      "(c.PubStart < ? and c.PubEnd >= ?))");
  QSqlQuery booked(Db()), bookedArea(Db()), total(Db()), totalArea(Db());
  booked.prepare(QStringLiteral("select count(distinct d.GGPID) from TContractDetail d inner "
                                "join TContract c on c.ID = d.MainID inner join TGGP g on "
                                "g.ID = d.GGPID where g.ClassCode like ? and ") +
                 overlaps);
  bookedArea.prepare(QStringLiteral("select sum(AreaCount) from TGGP where ClassCode like ? and "
                                    "ID in (select d.GGPID from TContractDetail d inner join "
                                    "TContract c on c.ID = d.MainID where ") +
                     overlaps + QStringLiteral(")"));
  total.prepare(QStringLiteral("select count(*) from TGGP where ClassCode like ?"));
  totalArea.prepare(QStringLiteral("select sum(AreaCount) from TGGP where ClassCode like ?"));
  const double s = Dates::FromDate(Today().addDays(-90));
  // The end is exclusive, so one day is added to take in today; with the 90 days before it the
  // period has 91 days.
  const double e = Dates::FromDate(Today()) + 1;
  double sum = 0;
  for (auto _ : state) {
    for (const QString& code : codes) {
      // The prefix pattern also takes in longer codes: 01 counts the boards of 0102 as well.
      const QString like = code + QStringLiteral("%");
      // The three pairs of s and e fill the six marks of the overlap condition in turn.
      sum += Scalar(booked, {like, s, e, s, e, s, e});
      sum += Scalar(bookedArea, {like, s, e, s, e, s, e});
      sum += Scalar(total, {like});
      sum += Scalar(totalArea, {like});
    }
  }
  state.counters["classes"] = static_cast<double>(codes.size());
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(RateByClassFourQueriesPerClass)->Unit(benchmark::kMillisecond)->Iterations(1);

// Sales performance for a year: each window's summary, then the three sales
// windows and the client analysis one after the other.
using Summary = bool (*)(const QSqlDatabase&, const TurnoverFilter&, GridDataset*, QString*);
// Fixes the two extra arguments of ByPeriod so that it fits the Summary pointer type.
bool ByPeriodMonths(const QSqlDatabase& db, const TurnoverFilter& f, GridDataset* rows,
                    QString* error) {
  return SalesFigures::ByPeriod(db, f, true, true, rows, error);
}
// The position in this table is the benchmark argument. A new entry also needs the loop bound in
// SalesPerformanceYear and the upper end of its DenseRange raised.
const std::pair<const char*, Summary> kSummaries[] = {
    {"salesperson", SalesFigures::BySalesperson},
    {"billboard", SalesFigures::ByBillboard},
    {"period", ByPeriodMonths},
    {"client", SalesFigures::ByClient},
};

void SalesPerformanceYear(benchmark::State& state) {
  const TurnoverFilter year{Today().addDays(-365), Today(), false};
  const int only = static_cast<int>(state.range(0));
  int rows = 0;
  for (auto _ : state) {
    // Reset in each iteration, so that the counter shows the rows of one pass and not of all
    // repeats together.
    rows = 0;
    for (int i = 0; i < 4; ++i) {
      if (only >= 0 && i != only) continue;
      GridDataset d;
      QString error;
      if (!kSummaries[i].second(Db(), year, &d, &error)) state.SkipWithError(qPrintable(error));
      rows += d.RowCount();
    }
  }
  state.SetLabel(only >= 0 ? kSummaries[only].first : "all four");
  state.counters["rows"] = rows;
}
// Five runs: -1 times all four summaries in sequence, 0 to 3 time one each.
BENCHMARK(SalesPerformanceYear)->Unit(benchmark::kMillisecond)->DenseRange(-1, 3);

void ContentDistribution(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    // One iteration covers both groupings, so the time and the row count are their totals.
    for (auto by : {SalesFigures::ContentBy::Region, SalesFigures::ContentBy::Trade}) {
      GridDataset d;
      d.Load(Db(), SalesFigures::ContentDistribution(Today().addDays(-365), Today(), by));
      rows += d.RowCount();
    }
  }
  state.counters["rows"] = rows;
}
BENCHMARK(ContentDistribution)->Unit(benchmark::kMillisecond);

void DayScheduleMonth(benchmark::State& state) {
  size_t entries = 0;
  for (auto _ : state) {
    const auto m = DaySchedule::LoadMonth(Db(), Today().year(), Today().month(), {}, Today());
    if (!m.ok) state.SkipWithError(qPrintable(m.error));
    entries = m.entries.size();
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(DayScheduleMonth)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Comes before the database is opened, because Qt loads its SQL drivers as plugins and needs an
  // application object for that.
  QCoreApplication app(argc, argv);
  g_dm = OpenBenchCompany();
  if (!g_dm) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_dm.reset();
  return 0;
}

// Sales proposal filtering on the 20,000-board company (BenchCompany.h):
// every enabled board with its state of the moment, and the same with
// "满足发布日期" over a three-month period (a free sub-position on every day).
// Target: under 300 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchCompany.h"
#include "datastore/Dates.h"
#include "sales/ProposalStore.h"

namespace {

std::unique_ptr<Database> g_dm;

void Filter(benchmark::State& state, bool period) {
  ProposalFilter f;
  f.reserve = 0;
  f.freeThroughPeriod = period;
  f.periodStart = Dates::CurrentDate().addDays(1);
  f.periodEnd = f.periodStart.addMonths(3);
  GridDataset rows;
  for (auto _ : state) {
    QString error;
    if (!ProposalStore(*g_dm).Load(f, &rows, &error)) state.SkipWithError(qPrintable(error));
  }
  state.counters["rows"] = rows.RowCount();
}

void AllBoards(benchmark::State& state) { Filter(state, false); }
void FreeForThreeMonths(benchmark::State& state) { Filter(state, true); }
BENCHMARK(AllBoards)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(FreeForThreeMonths)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  g_dm = OpenBenchCompany();
  if (!g_dm) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_dm.reset();
  return 0;
}

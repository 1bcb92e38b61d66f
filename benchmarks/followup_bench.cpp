// The follow-up lists over the 20,000-board demonstration company (the
// benchmarks' shared company): the up-picture and expiry reminders (each
// board's due contract), the picture-change reminders (each contract's due
// change) and the prospect list (each client's latest note), each one grouped
// query. Target: under 300 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "BenchCompany.h"
#include "common/Memory.h"
#include "common/grid/DataGridData.h"
#include "datastore/Database.h"
#include "reminders/ReminderStore.h"
#include "sales/PictureChangeStore.h"
#include "sales/ProspectStore.h"

namespace {

std::unique_ptr<Database> g_dm;

void RunList(benchmark::State& state, const GridQuery& q) {
  int rows = 0;
  for (auto _ : state) {
    GridDataset ds;
    QString error;
    if (!ds.Load(g_dm->Connection(), q, &error)) state.SkipWithError(qPrintable(error));
    rows = ds.RowCount();
  }
  state.counters["rows"] = rows;
}

// state.range(0): the window of days.
void UpPictureReminders(benchmark::State& state) {
  RunList(state, ReminderStore::UpPictureQuery({}, static_cast<int>(state.range(0))));
}
BENCHMARK(UpPictureReminders)->Arg(10)->Arg(90)->Unit(benchmark::kMillisecond);

void ExpiryReminders(benchmark::State& state) {
  RunList(state, ReminderStore::ExpiryQuery({}, static_cast<int>(state.range(0))));
}
BENCHMARK(ExpiryReminders)->Arg(10)->Arg(90)->Unit(benchmark::kMillisecond);

void UpPictureRemindersFiltered(benchmark::State& state) {
  BillboardFilter filter;
  filter.place = QStringLiteral("区");
  RunList(state, ReminderStore::UpPictureQuery(filter, 30));
}
BENCHMARK(UpPictureRemindersFiltered)->Unit(benchmark::kMillisecond);

// Every sales contract with its due change (the window's first query), and
// only those with one (即将换画).
void PictureChangeReminders(benchmark::State& state) {
  PictureChangeFilter filter;
  filter.dueOnly = state.range(0) != 0;
  RunList(state, PictureChangeStore::ContractListQuery(filter, 10));
}
BENCHMARK(PictureChangeReminders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window's first query (需立即跟踪), and every client of every state.
void ProspectList(benchmark::State& state) {
  ProspectFilter filter;
  filter.dueNow = state.range(0) == 0;
  if (state.range(0) != 0) filter.state = ProspectFilter::kAllStates;
  RunList(state, ProspectStore::ListQuery(filter));
}
BENCHMARK(ProspectList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();  // as the program does
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  g_dm = OpenBenchCompany();
  if (!g_dm) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_dm.reset();
  return 0;
}

// The follow-up lists over the 20,000-board demonstration company (the
// benchmarks' shared company): the up-picture and expiry reminders, each one
// grouped query picking every board's due contract. Target: under 300 ms
// each, with the widest window of days the parameter window allows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "BenchCompany.h"
#include "common/Memory.h"
#include "common/grid/DataGridData.h"
#include "datastore/Database.h"
#include "reminders/ReminderStore.h"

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

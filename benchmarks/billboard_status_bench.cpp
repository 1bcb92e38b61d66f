// The billboard status list and the idle-board alarms on a large company:
// 20,000 billboards and about 400,000 contract lines, generated once by the
// demonstration-data generator into a temporary folder and kept for later
// runs (KORVAN_BENCH_DIR names another folder). The figure that matters is
// StatusAll: "全部" with its counts, newest contracts and repairs (select +
// occupancy + merge); WindowAll adds showing it in the window's grid.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "BenchCompany.h"
#include "billboards/BillboardClasses.h"
#include "billboards/BillboardStatusLogic.h"
#include "billboards/BillboardStatusWindow.h"
#include "billboards/BillboardStore.h"
#include "billboards/Occupancy.h"
#include "common/Memory.h"
#include "common/grid/DataGrid.h"
#include "datastore/Database.h"

namespace {

std::unique_ptr<Database> g_dm;

QSqlDatabase Db() { return g_dm->Connection(); }

bool OpenCompany() {
  g_dm = OpenBenchCompany();
  return g_dm != nullptr;
}

void Status(benchmark::State& state, const BillboardStatus::Filters& filters,
            const QList<int>& custom = {}) {
  int rows = 0;
  for (auto _ : state) {
    GridDataset ds;
    QString error;
    if (!BillboardStore(*g_dm).LoadStatusList({}, filters, custom, &ds, &error))
      state.SkipWithError(qPrintable(error));
    rows = ds.RowCount();
  }
  state.counters["rows"] = rows;
}

// "全部", every state, no custom column in use.
void StatusAll(benchmark::State& state) { Status(state, {}); }
BENCHMARK(StatusAll)->Unit(benchmark::kMillisecond);

// The same with all 24 custom columns in use.
void StatusAllCustom(benchmark::State& state) {
  QList<int> all;
  for (int n = 1; n <= 24; ++n) all << n;
  Status(state, {}, all);
}
BENCHMARK(StatusAllCustom)->Unit(benchmark::kMillisecond);

void StatusStateFilter(benchmark::State& state) {
  BillboardStatus::Filters f;
  f.state = static_cast<int>(state.range(0));
  Status(state, f);
}
BENCHMARK(StatusStateFilter)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A client of any contract: one subselect over the lines.
void StatusClientFilter(benchmark::State& state) {
  BillboardStatus::Filters f;
  f.client = QStringLiteral("杭州");
  Status(state, f);
}
BENCHMARK(StatusClientFilter)->Unit(benchmark::kMillisecond);

void StatusSelectOnly(benchmark::State& state) {
  const GridQuery q = BillboardStore::StatusQuery({}, {}, {});
  for (auto _ : state) {
    GridDataset ds;
    if (!ds.Load(Db(), q)) state.SkipWithError("select failed");
    benchmark::DoNotOptimize(ds.RowCount());
  }
}
BENCHMARK(StatusSelectOnly)->Unit(benchmark::kMillisecond);

void OccupancyOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Occupancy::CurrentStatus(Db()).boards.size());
}
BENCHMARK(OccupancyOnly)->Unit(benchmark::kMillisecond);

// The window on "全部": the query and showing the rows in the grid.
void WindowAll(benchmark::State& state) {
  BillboardStatusWindow w;
  if (!w.ReadyTree()) state.SkipWithError("ReadyTree failed");
  w.classTree->setCurrentItem(w.classTree->AllNode());
  for (auto _ : state) {
    w.ReadyClassData();
    benchmark::DoNotOptimize(w.Grid()->RowCount());
    state.counters["rows"] = w.Grid()->RowCount();
  }
}
BENCHMARK(WindowAll)->Unit(benchmark::kMillisecond);

void IdleAll(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    GridDataset ds;
    QString error;
    if (!BillboardStore(*g_dm).LoadIdleAlarms({}, &ds, &error))
      state.SkipWithError(qPrintable(error));
    rows = ds.RowCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(IdleAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();  // as the program does
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!OpenCompany()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_dm.reset();
  return 0;
}

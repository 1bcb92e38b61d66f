// The billboard management list on a large company: 20,000 billboards and
// about 400,000 contract lines, generated once by the demonstration-data
// generator into a temporary folder and kept for later runs (KORVAN_BENCH_DIR
// names another folder). The figure that matters is OpenAllEnabled: opening
// the window on "全部" with its counts (select + occupancy + merge); the
// others show where that time goes and what the state filters cost (they
// filter the loaded counts in memory, never a query per row).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "BenchCompany.h"
#include "billboards/BillboardClasses.h"
#include "billboards/BillboardListLogic.h"
#include "billboards/BillboardStore.h"
#include "billboards/BillboardsWindow.h"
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

void Load(benchmark::State& state, const BillboardList::ClassScope& scope,
          const BillboardList::Filters& filters) {
  int rows = 0;
  for (auto _ : state) {
    GridDataset ds;
    QString error;
    if (!BillboardStore(*g_dm).LoadManagementList(scope, filters, {}, &ds, &error))
      state.SkipWithError(qPrintable(error));
    rows = ds.RowCount();
  }
  state.counters["rows"] = rows;
}

BillboardList::Filters WithState(int s, int use = BillboardList::UseEnabled) {
  BillboardList::Filters f;
  f.state = s;
  f.enabledState = use;
  return f;
}

// The window's opening list: "全部", enabled billboards, every state.
void OpenAllEnabled(benchmark::State& state) {
  Load(state, BillboardList::ClassScope::All(), WithState(BillboardList::StateAll));
}
BENCHMARK(OpenAllEnabled)->Unit(benchmark::kMillisecond);

// Every billboard whatever its use state.
void OpenAllUseStates(benchmark::State& state) {
  Load(state, BillboardList::ClassScope::All(),
       WithState(BillboardList::StateAll, BillboardList::UseAll));
}
BENCHMARK(OpenAllUseStates)->Unit(benchmark::kMillisecond);

void StateFilter(benchmark::State& state) {
  Load(state, BillboardList::ClassScope::All(), WithState(static_cast<int>(state.range(0))));
}
BENCHMARK(StateFilter)
    ->Arg(BillboardList::StateFree)
    ->Arg(BillboardList::StateBooked)
    ->Arg(BillboardList::StatePublishing)
    ->Unit(benchmark::kMillisecond);

void ReservedOnly(benchmark::State& state) {
  BillboardList::Filters f;
  f.reserve = BillboardList::ReserveOnly;
  Load(state, BillboardList::ClassScope::All(), f);
}
BENCHMARK(ReservedOnly)->Unit(benchmark::kMillisecond);

// Pinyin initials in "地址/名称" (five contains-matches per row).
void AddressPinyin(benchmark::State& state) {
  BillboardList::Filters f;
  f.addressOrName = QStringLiteral("xh");
  Load(state, BillboardList::ClassScope::All(), f);
}
BENCHMARK(AddressPinyin)->Unit(benchmark::kMillisecond);

void OneRootClass(benchmark::State& state) {
  const QString code =
      g_dm->ScalarText(QStringLiteral("select min(TypeCode) from TGGPClass where nLeveal = 0"));
  Load(state, BillboardList::ClassScope::Subtree(code), WithState(BillboardList::StateAll));
}
BENCHMARK(OneRootClass)->Unit(benchmark::kMillisecond);

// The two parts of the opening list.
void PartSelectOnly(benchmark::State& state) {
  const GridQuery q = BillboardStore::ManagementQuery(BillboardScope::All(), WithState(0));
  for (auto _ : state) {
    GridDataset ds;
    if (!ds.Load(Db(), q)) state.SkipWithError("select failed");
    benchmark::DoNotOptimize(ds.RowCount());
  }
}
BENCHMARK(PartSelectOnly)->Unit(benchmark::kMillisecond);

void PartOccupancyOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Occupancy::CurrentStatus(Db()).boards.size());
}
BENCHMARK(PartOccupancyOnly)->Unit(benchmark::kMillisecond);

// The whole window: created, tree and suggestion lists, the first class's
// list, then "全部" with its counts shown in the grid.
void WindowReadyTree(benchmark::State& state) {
  for (auto _ : state) {
    BillboardsWindow w;
    if (!w.ReadyTree()) state.SkipWithError("ReadyTree failed");
    w.classTree->setCurrentItem(w.classTree->AllNode());
    benchmark::DoNotOptimize(w.listGrid->RowCount());
    state.counters["rows"] = w.listGrid->RowCount();
  }
}
BENCHMARK(WindowReadyTree)->Unit(benchmark::kMillisecond);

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

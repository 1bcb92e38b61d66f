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
#include "common/DataGrid.h"
#include "common/Memory.h"
#include "datastore/TDM.h"
#include "media/GGPClass.h"
#include "media/GGPMainLogic.h"
#include "media/Occupancy.h"
#include "media/uGGPMain.h"

namespace {

std::unique_ptr<TDM> g_dm;

QSqlDatabase Db() { return g_dm->ADOLocal(); }

bool OpenCompany() {
  g_dm = OpenBenchCompany();
  return g_dm != nullptr;
}

void Load(benchmark::State& state, const GGPMain::ClassScope& scope,
          const GGPMain::Filters& filters) {
  int rows = 0;
  for (auto _ : state) {
    GridDataset ds;
    QString error;
    if (!GGPMain::LoadList(Db(), scope, filters, {}, &ds, &error))
      state.SkipWithError(qPrintable(error));
    rows = ds.RowCount();
  }
  state.counters["rows"] = rows;
}

GGPMain::Filters WithState(int s, int use = GGPMain::UseEnabled) {
  GGPMain::Filters f;
  f.state = s;
  f.useStu = use;
  return f;
}

// The window's opening list: "全部", enabled billboards, every state.
void OpenAllEnabled(benchmark::State& state) {
  Load(state, GGPMain::ClassScope::All(), WithState(GGPMain::StateAll));
}
BENCHMARK(OpenAllEnabled)->Unit(benchmark::kMillisecond);

// Every billboard whatever its use state.
void OpenAllUseStates(benchmark::State& state) {
  Load(state, GGPMain::ClassScope::All(), WithState(GGPMain::StateAll, GGPMain::UseAll));
}
BENCHMARK(OpenAllUseStates)->Unit(benchmark::kMillisecond);

void StateFilter(benchmark::State& state) {
  Load(state, GGPMain::ClassScope::All(), WithState(static_cast<int>(state.range(0))));
}
BENCHMARK(StateFilter)
    ->Arg(GGPMain::StateFree)
    ->Arg(GGPMain::StateBooked)
    ->Arg(GGPMain::StatePublishing)
    ->Unit(benchmark::kMillisecond);

void ReservedOnly(benchmark::State& state) {
  GGPMain::Filters f;
  f.reserve = GGPMain::ReserveOnly;
  Load(state, GGPMain::ClassScope::All(), f);
}
BENCHMARK(ReservedOnly)->Unit(benchmark::kMillisecond);

// Pinyin initials in "地址/名称" (five contains-matches per row).
void AddressPinyin(benchmark::State& state) {
  GGPMain::Filters f;
  f.addressOrName = QStringLiteral("xh");
  Load(state, GGPMain::ClassScope::All(), f);
}
BENCHMARK(AddressPinyin)->Unit(benchmark::kMillisecond);

void OneRootClass(benchmark::State& state) {
  const QString code =
      g_dm->GetDataBySQL(QStringLiteral("select min(TypeCode) from TGGPClass where nLeveal = 0"));
  Load(state, GGPMain::ClassScope::Subtree(code), WithState(GGPMain::StateAll));
}
BENCHMARK(OneRootClass)->Unit(benchmark::kMillisecond);

// The two parts of the opening list.
void PartSelectOnly(benchmark::State& state) {
  const GridQuery q = GGPMain::ListQuery(GGPMain::ClassScope::All(), WithState(0));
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
    TfrmGGPMain w;
    if (!w.ReadyTree()) state.SkipWithError("ReadyTree failed");
    w.TreeView1->setCurrentItem(w.TreeView1->AllNode());
    benchmark::DoNotOptimize(w.DBGridEh1->RowCount());
    state.counters["rows"] = w.DBGridEh1->RowCount();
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

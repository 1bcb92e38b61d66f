// Backup of the 20,000-board demonstration company (the benchmarks' shared
// company): consistent copies of the databases, the archive, reading it all
// back, the rename. Target: under 2 s plus the copy time of the attachments,
// which this company has few of. Restore measures the check and unpacking
// that come before the swap.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchCompany.h"
#include "datastore/AppFolder.h"
#include "datastore/Backup.h"

namespace {

std::unique_ptr<Database> g_dm;
QTemporaryDir* g_out = nullptr;

qint64 FolderBytes(const QString& folder) {
  qint64 bytes = 0;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    bytes += it.fileInfo().size();
  }
  return bytes;
}

void BackupCompany(benchmark::State& state) {
  Backup::Result r;
  for (auto _ : state) {
    r = Backup::Create(g_dm->AppDir(), g_out->filePath(QStringLiteral("bench.GGBK")), 45723);
    if (!r.ok) state.SkipWithError(qPrintable(r.error));
  }
  state.counters["files"] = r.files;
  state.counters["MB_in"] = static_cast<double>(r.bytes) / 1e6;
  state.counters["MB_archive"] =
      static_cast<double>(QFile(g_out->filePath(QStringLiteral("bench.GGBK"))).size()) / 1e6;
}
BENCHMARK(BackupCompany)->Unit(benchmark::kMillisecond)->Iterations(3);

void CheckAndUnpackForRestore(benchmark::State& state) {
  for (auto _ : state) {
    const Backup::Result r =
        Backup::PrepareRestore(g_dm->AppDir(), g_out->filePath(QStringLiteral("bench.GGBK")));
    if (!r.ok) state.SkipWithError(qPrintable(r.error));
    state.PauseTiming();
    Backup::DiscardStaged(r.staged);
    state.ResumeTiming();
  }
}
BENCHMARK(CheckAndUnpackForRestore)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  g_dm = OpenBenchCompany();
  if (!g_dm) return 1;
  QTemporaryDir out;
  g_out = &out;
  std::fprintf(stderr, "DB folder: %.1f MB\n",
               static_cast<double>(FolderBytes(AppFolder::DbDir(g_dm->AppDir()))) / 1e6);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_dm.reset();
  return 0;
}

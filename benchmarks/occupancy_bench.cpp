// Occupancy on a large company: 20,000 billboards and about 400,000 contract
// lines, generated once by the demonstration-data generator and kept in the
// temporary folder for later runs (KORVAN_BENCH_DIR names another folder).
// Each figure stands next to bare scans of the same tables.
// KORVAN_BENCH_CACHE_MIB=64 gives the connection a page cache of that size
// instead of the engine's default (about 2 MiB), to measure what that is worth.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "BenchCompany.h"
#include "billboards/Occupancy.h"
#include "common/Memory.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace {

std::unique_ptr<Database> g_dm;
int g_busyBoard = 0;  // the board with the most lines, for the one-board figures

QSqlDatabase Db() { return g_dm->Connection(); }

bool OpenCompany() {
  g_dm = OpenBenchCompany();
  if (!g_dm) return false;
  if (qEnvironmentVariableIsSet("KORVAN_BENCH_CACHE_MIB")) {
    const int kib = qEnvironmentVariableIntValue("KORVAN_BENCH_CACHE_MIB") * 1024;
    g_dm->Execute(QStringLiteral("pragma cache_size = -%1").arg(kib));
    std::fprintf(stderr, "page cache %d KiB\n", kib);
  }
  g_busyBoard = g_dm->ScalarText(QStringLiteral("select GGPID from TContractDetail group by "
                                                "GGPID order by count(*) desc limit 1"))
                    .toInt();
  return true;
}

void StatusAllBoards(benchmark::State& state) {
  for (auto _ : state) {
    const auto s = Occupancy::CurrentStatus(Db());
    if (!s.ok) state.SkipWithError(qPrintable(s.error));
    benchmark::DoNotOptimize(s.boards.data());
  }
}
BENCHMARK(StatusAllBoards)->Unit(benchmark::kMillisecond);

void IdleAlarms(benchmark::State& state) {
  size_t idle = 0;
  for (auto _ : state) idle = Occupancy::IdleBoards(Occupancy::CurrentStatus(Db())).size();
  state.counters["idle"] = static_cast<double>(idle);
}
BENCHMARK(IdleAlarms)->Unit(benchmark::kMillisecond);

// The schedule chart: the board's contracts and its 365 days around today.
void OneBoardChart365(benchmark::State& state) {
  const QDate today = Dates::CurrentDate();
  for (auto _ : state) {
    std::vector<Occupancy::Booking> bookings;
    Occupancy::BoardBookings(Db(), g_busyBoard, &bookings);
    Occupancy::DayOptions o;
    o.onlyBoard = g_busyBoard;
    const auto g = Occupancy::DailyOccupancy(Db(), today.addDays(-180), today.addDays(184), o);
    benchmark::DoNotOptimize(g.cells.data());
    state.counters["contracts"] = static_cast<double>(bookings.size());
  }
}
BENCHMARK(OneBoardChart365)->Unit(benchmark::kMillisecond);

void AllBoardsYearByDay(benchmark::State& state) {
  const QDate today = Dates::CurrentDate();
  size_t boards = 0;
  for (auto _ : state) {
    const auto g = Occupancy::DailyOccupancy(Db(), today.addDays(-364), today);
    boards = g.ids.size();
    benchmark::DoNotOptimize(g.cells.data());
  }
  state.counters["boards"] = static_cast<double>(boards);
}
BENCHMARK(AllBoardsYearByDay)->Unit(benchmark::kMillisecond);

void ConflictCheckOneBoard(benchmark::State& state) {
  Occupancy::ConflictQuery q;
  q.billboardId = g_busyBoard;
  q.first = Dates::CurrentDate();
  q.last = q.first.addDays(90);
  for (auto _ : state) benchmark::DoNotOptimize(Occupancy::CheckUse(Db(), q).conflicts.size());
}
BENCHMARK(ConflictCheckOneBoard)->Unit(benchmark::kMillisecond);

// Bare scans for comparison.
void RunScalar(benchmark::State& state, const char* sql) {
  for (auto _ : state) {
    QSqlQuery q(Db());
    if (!q.exec(QString::fromLatin1(sql)) || !q.next()) state.SkipWithError("query failed");
    benchmark::DoNotOptimize(q.value(0).toLongLong());
  }
}

void BareCountLines(benchmark::State& state) {
  RunScalar(state, "select count(*) from TContractDetail");
}
BENCHMARK(BareCountLines)->Unit(benchmark::kMillisecond);

void BareSumLinesJoinContracts(benchmark::State& state) {
  RunScalar(state,
            "select count(*), sum(d.UseSonPos) from TContractDetail d "
            "inner join TContract c on c.ID = d.MainID");
}
BENCHMARK(BareSumLinesJoinContracts)->Unit(benchmark::kMillisecond);

// The rows the all-boards year reads, fetched and dropped: what the sweep adds
// on top of reading.
void BareFetchYearLines(benchmark::State& state) {
  const double to = Dates::Today() + 1;
  for (auto _ : state) {
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "select d.GGPID, c.PubStart, c.PubEnd, d.UseSonPos, c.ID, c.BillID from TContract c "
        "inner join TContractDetail d on d.MainID = c.ID where c.PubStart < ? and c.PubEnd >= ?"));
    q.addBindValue(to);
    q.addBindValue(to - 365);
    q.exec();
    long rows = 0;
    while (q.next()) rows += q.value(3).toInt();
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BareFetchYearLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();  // as the program does
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!OpenCompany()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_dm.reset();
  return 0;
}

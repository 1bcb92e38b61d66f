// The same company on both engines: the embedded file of BenchCompany.h
// (20,000 billboards, about 400,000 contract lines) and its copy on the
// PostgreSQL server KORVAN_BENCH_POSTGRES names
// (postgresql://user@host:port/database; the copy is made once, into the
// schema korvan_bench, by the same routine as korvanctl copy-to-postgres).
// Each figure runs once per engine, "SQLite/..." and "PostgreSQL/...":
//   ManagementList   the billboard management list on "全部", every state
//   StatusQuery      the billboard status list on "全部"
//   PublishingRate   the publishing rate by day for a year
//   ContractSave100  saving a new contract of 100 lines (each save undone)
// Without KORVAN_BENCH_POSTGRES only the SQLite figures are printed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "BenchCompany.h"
#include "billboards/BillboardListLogic.h"
#include "billboards/BillboardStore.h"
#include "common/grid/DataGrid.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/ServerCopy.h"
#include "datastore/ServerDatabase.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"
#include "datastore/Transaction.h"
#include "sales/ContractStore.h"
#include "statistics/PublishingRates.h"

namespace {

struct Engine {
  const char* name;
  Sql::Engine engine;
  std::unique_ptr<Database> dm;
  QTemporaryDir seat;  // the server copy's application folder
};

Engine g_engines[] = {{"SQLite", Sql::Engine::Sqlite, nullptr, {}},
                      {"PostgreSQL", Sql::Engine::Postgres, nullptr, {}}};

// The engine's company, with the dialect switched to it: one program talks to
// one engine at a time.
Database& Use(Engine& e) {
  Sql::SetEngine(e.engine);
  return *e.dm;
}

bool OpenServerCopy(Database& file) {
  const QString url = qEnvironmentVariable("KORVAN_BENCH_POSTGRES");
  if (url.isEmpty()) return false;
  ServerSettings server;
  QString password, error;
  if (!server.SetUrl(url, &password, &error)) {
    std::fprintf(stderr, "KORVAN_BENCH_POSTGRES: %s\n", qPrintable(error));
    return false;
  }
  server.schema = QStringLiteral("korvan_bench");
  Engine& e = g_engines[1];
  if (!AppSettings().Save(e.seat.path()) || !server.Save(e.seat.path(), password)) return false;
  e.dm = std::make_unique<Database>(e.seat.path(), AppSettings::Load(e.seat.path()));
  if (!e.dm->Open()) {
    std::fprintf(stderr, "copying the company to %s ...\n", qPrintable(server.Description()));
    Sql::SetEngine(Sql::Engine::Sqlite);
    const ServerCopy::Result r = ServerCopy::Run(file, server, password);
    if (!r.ok) {
      std::fprintf(stderr, "copy failed: %s\n", qPrintable(r.error));
      return false;
    }
    if (!e.dm->Open()) {
      std::fprintf(stderr, "%s\n", qPrintable(e.dm->OpenErrorText()));
      return false;
    }
  }
  // Fresh statistics for the planner, and the lines that earlier runs'
  // rolled-back saves left behind cleared away: a working server's autovacuum
  // keeps up with an office's saves, not with a benchmark's thousands.
  QSqlQuery(e.dm->Connection()).exec(QStringLiteral("VACUUM ANALYZE"));
  return true;
}

void ManagementList(benchmark::State& state, Engine* e) {
  Database& db = Use(*e);
  BillboardList::Filters filters;
  filters.state = BillboardList::StateAll;
  filters.enabledState = BillboardList::UseEnabled;
  int rows = 0;
  for (auto _ : state) {
    GridDataset ds;
    QString error;
    if (!BillboardStore(db).LoadManagementList(BillboardList::ClassScope::All(), filters, {}, &ds,
                                               &error))
      state.SkipWithError(qPrintable(error));
    rows = ds.RowCount();
  }
  state.counters["rows"] = rows;
}

void StatusQuery(benchmark::State& state, Engine* e) {
  Database& db = Use(*e);
  int rows = 0;
  for (auto _ : state) {
    GridDataset ds;
    QString error;
    if (!BillboardStore(db).LoadStatusList({}, {}, {}, &ds, &error))
      state.SkipWithError(qPrintable(error));
    rows = ds.RowCount();
  }
  state.counters["rows"] = rows;
}

// A new contract of 100 lines on boards spread over the company, saved again
// and again, each save undone before the next.
void ContractSave100(benchmark::State& state, Engine* e) {
  Database& db = Use(*e);
  ContractContent content;
  content.header.clientId = db.ScalarText(QStringLiteral("select min(ID) from TBuy")).toInt();
  content.header.salespersonId =
      db.ScalarText(QStringLiteral("select min(ID) from TEmployee")).toInt();
  content.header.signedAt = Dates::Now();
  content.header.pubStart = Dates::FromDate(Dates::CurrentDate().addDays(400));
  content.header.pubEnd = content.header.pubStart + 30;
  content.header.content = QStringLiteral("基准测试");
  // Boards that no contract books from the new contract's start on.
  QSqlQuery q(db.Connection());
  q.prepare(QStringLiteral("select ID, GGPCode, Address, Price from TGGP where UseStu = 1 and "
                           "ID % 150 = 0 and ID not in (select d.GGPID from TContractDetail d "
                           "join TContract c on c.ID = d.MainID where c.PubEnd >= ?) order by ID") +
            Sql::Limit(100));
  q.addBindValue(content.header.pubStart);
  q.exec();
  while (q.next()) {
    ContractLine l;
    l.billboardId = q.value(0).toInt();
    l.code = q.value(1).toString();
    l.address = q.value(2).toString();
    l.listPrice = l.price = q.value(3).toDouble();
    l.quantity = 1;
    l.total = l.price;
    content.lines.push_back(l);
  }
  q.finish();
  Transaction outer(db);
  // Each save books a month of its own, after the last, and is undone before
  // the next: every save meets the company as it stands, not the lines of the
  // saves before it on the same boards (their number would grow with the
  // iterations the benchmark happens to choose).
  int saves = 0;
  for (auto _ : state) {
    ContractContent copy = content;
    copy.header.pubStart += 31 * saves++;
    copy.header.pubEnd = copy.header.pubStart + 30;
    auto undone = std::make_unique<Transaction>(db);
    const auto r = ContractStore(db).Save(&copy, QStringLiteral("B[YYYY][MM][DD][IIII]"));
    if (!r.ok) state.SkipWithError(r.conflicts.empty() ? qPrintable(r.error) : "booking conflicts");
    state.PauseTiming();
    undone.reset();
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(content.lines.size());
}

void PublishingRate(benchmark::State& state, Engine* e) {
  Database& db = Use(*e);
  const QDate today = Dates::CurrentDate();
  double rate = 0;
  for (auto _ : state) {
    const auto r = PublishingRates::RateByTime(db.Connection(), today.addDays(-364), today, {});
    rate = r.years.empty() ? 0 : r.years.back().boardRate;
  }
  state.counters["rate"] = rate;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  g_engines[0].dm = OpenBenchCompany();
  if (!g_engines[0].dm) return 1;
  const bool server = OpenServerCopy(*g_engines[0].dm);
  if (!server) std::fprintf(stderr, "no PostgreSQL copy: set KORVAN_BENCH_POSTGRES\n");
  for (Engine& e : g_engines) {
    if (!e.dm) continue;
    const std::string n = e.name;
    benchmark::RegisterBenchmark((n + "/ManagementList").c_str(), ManagementList, &e)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/StatusQuery").c_str(), StatusQuery, &e)
        ->Unit(benchmark::kMillisecond);
    // The saves last: each is undone, and the rows undone by the thousand
    // would stay in the server's tables for the reads after them, where an
    // office's autovacuum keeps up with its saves.
    benchmark::RegisterBenchmark((n + "/PublishingRate").c_str(), PublishingRate, &e)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/ContractSave100").c_str(), ContractSave100, &e)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The production order list and the item overview over 20,000 orders (50,000
// items at every stage), generated into a temporary folder at start: the
// store's reads as the windows run them, and the two windows opened as the
// menu opens them, over the default period and over every order.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "common/Memory.h"
#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Installer.h"
#include "datastore/Transaction.h"
#include "production/ProductionItemsWindow.h"
#include "production/ProductionOrdersWindow.h"
#include "production/ProductionStore.h"

namespace {

// Sets the size of the data and also its span in time: at 13 orders a day, 20,000 reach back 1538
// days.
constexpr int kOrders = 20000;
std::unique_ptr<QTemporaryDir> g_dir;
// Comes after g_dir so that it is destroyed first, while the folder still exists.
std::unique_ptr<Database> g_dm;

// The prepared query is reused with new values on each call, so every placeholder must be given
// again in order. The printed text is the statement, not its values.
bool Exec(QSqlQuery& q, const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (q.exec()) return true;
  std::fprintf(stderr, "%s\n", qPrintable(q.lastQuery()));
  return false;
}

bool Generate() {
  QSqlDatabase db = g_dm->Connection();
  // All rows go in under a single commit; an early return leaves the transaction uncommitted and
  // makes Prepare fail.
  Transaction t(*g_dm);
  QSqlQuery client(db), staff(db), provider(db), order(db), item(db);
  client.prepare("insert into TBuy (Name) values (?)");
  staff.prepare("insert into TEmployee (Name, Code, WorkStu) values (?, ?, 1)");
  provider.prepare("insert into TProvider (ClientName, ClientCode) values (?, ?)");
  order.prepare(
      "insert into TContract (BillID, BillType, ClientID, SalerID, RecDate, FinDate, PreTotal, "
      "ZK, Total, FinDesp, SetupDesp, Desp, CheckStu, WasteStu, ContractNo) values "
      "(?, 1, ?, ?, ?, ?, ?, 0, ?, '送货上门', '高空安装', ' ', ?, 0, ?)");
  // Twenty-five placeholders in four groups: four links to the order, five people and provider
  // ids, eleven state flags and five dates. The list v below is filled in exactly this order. The
  // flags stand in order of progress, which is what lets a single stage number fill them.
  item.prepare(
      "insert into TWXDetail (ZZMainID, SBillID, MainID, BillID, ItemTypeName, ItemQuality, "
      "ItemStyle, FinGoods, MakeRequest, Unit, Qty, QtyJ, Price, Total, TrueTotal, SJRID, JGRID, "
      "HQZZRID, SHAZRID, ProvID, SJSLStu, SJStu, GKYZSLStu, GKYZStu, JGSLStu, JGStu, HQZZSLStu, "
      "HQZZStu, SHRKStu, SHAZSLStu, SHAZStu, SJYDDate, JGYDDate, HQZZDate, SHRKDate, SHFinDate) "
      "values (?, ?, ?, ?, '门头', '喷绘布', '3x1', '开业喷绘', '防水', 0, 3, 1, 40, 120, 120, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // Orders point to clients 1 to 2000 and items to providers 1 to 50 by remainder, so these loop
  // bounds and the remainders below belong together.
  for (int i = 1; i <= 2000; ++i)
    if (!Exec(client, {QStringLiteral("顾客%1").arg(i)})) return false;
  for (int i = 1; i <= 30; ++i)
    if (!Exec(staff, {QStringLiteral("员工%1").arg(i), QStringLiteral("YG%1").arg(i)}))
      return false;
  for (int i = 1; i <= 50; ++i)
    if (!Exec(provider, {QStringLiteral("加工厂%1").arg(i), QStringLiteral("JG%1").arg(i)}))
      return false;
  const double today = Dates::Today();
  // Oldest first. The integer division puts 13 neighbouring orders on one day: order 19999 falls
  // on today, and so do the twelve before it.
  for (int i = 0; i < kOrders; ++i) {
    // About 13 orders a day over four years.
    const double day = today - (kOrders - 1 - i) / 13;
    // The 13 orders of a day are consecutive, so their remainders all differ and the suffixes 0001
    // to 0013 do not repeat within the date.
    const QString bill = QStringLiteral("P%1%2")
                             .arg(Dates::ToDate(day).toString("yyyyMMdd"))
                             .arg(i % 13 + 1, 4, 10, QLatin1Char('0'));
    // The record date carries a time of day (0.4 of a day), so date ranges are tested against
    // values past midnight. Every third order is marked as checked.
    if (!Exec(order, {bill, 1 + i % 2000, 1 + i % 30, day + 0.4, day + 7, 300.0, 300.0,
                      i % 3 == 0 ? 1 : 0, QStringLiteral("C%1").arg(i)}))
      return false;
    // The items store this key in both ZZMainID and MainID, so the order row must exist first.
    const int id = order.lastInsertId().toInt();
    // Gives two to four items: order 2 has 2, order 0 has 3, order 5 has 2 + 1 + 1 = 4.
    for (int k = 0; k < 2 + i % 2 + (i % 5 == 0); ++k) {
      // Older items have come further.
      const int stage = std::min(11, static_cast<int>((today - day) / 3) + k);
      // The four staff ids follow k, so with at most four items they stay between 1 and 7, within
      // the 30 generated.
      QVariantList v{id, bill, id, bill, 1 + k, 2 + k, 3 + k, 4 + k, 1 + i % 50};
      // Sets the first stage flags to 1 and the rest to 0, so no later step is done before an
      // earlier one. The second item of an order nine days old has stage 9 / 3 + 1 = 4, hence four
      // ones and seven zeros; from 33 days on all eleven are set.
      for (int s = 0; s < 11; ++s) v << (s < stage ? 1 : 0);
      // Five successive days from the order date, the same for an item at any stage.
      for (int d = 0; d < 5; ++d) v << day + d;
      if (!Exec(item, v)) return false;
    }
  }
  return t.Commit();
}

bool Prepare() {
  g_dir = std::make_unique<QTemporaryDir>();
  // Installation comes first because both the settings and the database are then read from that
  // folder; a failure at any step stops the run before a benchmark starts.
  if (!g_dir->isValid() || !Installer::Install(g_dir->path()).ok) return false;
  g_dm = std::make_unique<Database>(g_dir->path(), AppSettings::Load(g_dir->path()));
  if (!g_dm->Open() || !Generate()) return false;
  std::fprintf(stderr, "%s orders, %s items\n",
               qPrintable(g_dm->ScalarText("select count(*) from TContract")),
               qPrintable(g_dm->ScalarText("select count(*) from TWXDetail")));
  return true;
}

// Takes a finished query, so the timing covers the read and not the building of the query text.
void Load(benchmark::State& state, const GridQuery& query) {
  GridDataset rows;
  for (auto _ : state)
    if (!rows.Load(g_dm->Connection(), query)) state.SkipWithError("read failed");
  state.counters["rows"] = rows.RowCount();
}

void OrderList90Days(benchmark::State& s) {
  const QDate today = Dates::CurrentDate();
  // The first two values are the period; the remaining three filter fields are left empty.
  Load(s, ProductionStore(*g_dm).OrderListQuery({today.addDays(-90), today, {}, {}, {}}));
}
void OrderListAll(benchmark::State& s) {
  const QDate today = Dates::CurrentDate();
  // Ten years reach well past the four generated, so the period takes in every order.
  Load(s, ProductionStore(*g_dm).OrderListQuery({today.addYears(-10), today, {}, {}, {}}));
}
void OverviewAll(benchmark::State& s) { Load(s, ProductionStore(*g_dm).ItemListQuery({})); }
void OverviewNotInstalled(benchmark::State& s) {
  ProductionItemFilter f;
  f.state = ProductionStages::OverviewCondition(1);  // 全部未安装完成
  Load(s, ProductionStore(*g_dm).ItemListQuery(f));
}
BENCHMARK(OrderList90Days)->Unit(benchmark::kMillisecond);
BENCHMARK(OrderListAll)->Unit(benchmark::kMillisecond);
BENCHMARK(OverviewAll)->Unit(benchmark::kMillisecond);
BENCHMARK(OverviewNotInstalled)->Unit(benchmark::kMillisecond);

// The windows as the menu opens them: built, loaded and laid out.
template <typename W>
void OpenWindow(benchmark::State& state, void (*setup)(W&)) {
  int rows = 0;
  for (auto _ : state) {
    W w;
    // Has to come before ReadyData, so that the load sees the period the caller has set.
    setup(w);
    if (!w.ReadyData()) state.SkipWithError("load failed");
    rows = w.Grid()->RowCount();
  }
  state.counters["rows"] = rows;
}
void OpenOrderList(benchmark::State& s) {
  OpenWindow<ProductionOrdersWindow>(s, [](ProductionOrdersWindow&) {});
}
void OpenOrderListAll(benchmark::State& s) {
  OpenWindow<ProductionOrdersWindow>(s, [](ProductionOrdersWindow& w) {
    // Only the start of the period is moved; the end keeps the window's own default.
    w.period.from->setDate(Dates::CurrentDate().addYears(-10));
  });
}
void OpenOverview(benchmark::State& s) {
  OpenWindow<ProductionItemsWindow>(s, [](ProductionItemsWindow&) {});
}
void OpenOverviewAll(benchmark::State& s) {
  // Unticked quietly: the tick's own reload would make this two loads.
  OpenWindow<ProductionItemsWindow>(s, [](ProductionItemsWindow& w) {
    // Signals are blocked until the lambda returns, which is before OpenWindow calls ReadyData, so
    // that call does the one load being measured.
    const QSignalBlocker quiet(w.period.check);
    w.period.check->setChecked(false);
  });
}
// The open overview (last 30 days) when the user unticks the period.
void UntickOverviewPeriod(benchmark::State& state) {
  // One window serves all passes, and its construction and first load lie before the loop: the
  // figure is the reload alone, unlike in OpenWindow.
  ProductionItemsWindow w;
  if (!w.ReadyData()) state.SkipWithError("load failed");
  for (auto _ : state) {
    // The tick's own signal starts the reload that is timed. A check box signals only on a change,
    // so it must be ticked when a pass begins.
    w.period.check->setChecked(false);
    state.PauseTiming();
    {
      // Ticks the box again without a reload. The inner block ends the blocking here; otherwise
      // the next pass would untick in silence and measure nothing.
      const QSignalBlocker quiet(w.period.check);
      w.period.check->setChecked(true);
    }
    // With the signal held back, the period's list has to be loaded by hand, so that each pass
    // starts from the same state.
    w.ReadyData();
    state.ResumeTiming();
  }
  // The loop leaves the box ticked, so it is unticked once more, untimed, to make the row counter
  // describe the full list.
  w.period.check->setChecked(false);
  state.counters["rows"] = w.Grid()->RowCount();
}
BENCHMARK(OpenOrderList)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenOrderListAll)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenOverview)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenOverviewAll)->Unit(benchmark::kMillisecond);
BENCHMARK(UntickOverviewPeriod)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();  // as the program does
  // Read by Qt when the QApplication is constructed, so it has to be set first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Needs the application object above; the data is generated once and shared by all the
  // benchmarks.
  if (!Prepare()) {
    std::fprintf(stderr, "cannot prepare the orders\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Releases the database before the application object is destroyed and before g_dir removes the
  // folder at exit.
  g_dm.reset();
  return 0;
}

// The contract lists on a company of 80,000 sales contracts (2,000 clients,
// 40 salespeople, three instalments each, receipts on most): the contract
// list "全部", collection tracking "全部" with received sums, the open amount,
// the newest work state and the next instalment, and the cost list, each
// loaded as the window loads it, next to a bare read of the same contract
// columns without joins.
//
// The company is generated once into the temporary folder and kept
// (KORVAN_COLLECTIONS_BENCH_DIR names another folder).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

#include "common/Memory.h"
#include "common/grid/DataGridData.h"
#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Installer.h"
#include "datastore/Transaction.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"

namespace {

// This count is part of the default folder name, so changing it leads to a new company. The client
// and staff counts are not, so after changing those an already filled folder keeps its old rows
// until it is removed.
constexpr int kContracts = 80000;
constexpr int kClients = 2000;
constexpr int kStaff = 40;
// Shared by every benchmark below. OpenCompany fills it before the benchmarks run, and main resets
// it while the QApplication still exists.
std::unique_ptr<Database> g_dm;

// Binds by position, so the values must follow the order of the question marks. Each statement is
// prepared once and run again with new values.
bool Exec(QSqlQuery& q, const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (q.exec()) return true;
  std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
  return false;
}

bool Generate(Database& db) {
  Transaction t(db);
  QSqlQuery client(db.Connection()), staff(db.Connection()), contract(db.Connection()),
      receipt(db.Connection()), instalment(db.Connection());
  client.prepare("insert into TBuy (Name, ClientType, UserType) values (?, 1, 0)");
  staff.prepare("insert into TEmployee (Name, Code, WorkStu) values (?, ?, 1)");
  // The contract ID is given explicitly as the loop number, so the instalments can use it as
  // MainID without asking for the last inserted key.
  contract.prepare(
      "insert into TContract (ID, BillID, BillType, RecDate, ClientID, SalerID, PubStart, "
      "PubEnd, PubContent, Total, FinStu, TrueContractNo) values (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?)");
  receipt.prepare(
      "insert into TContractHK (BillID, MainBillID, BillType, ClientID, OcrTime, HKTotal, "
      "ProjectStu) values (?, ?, 1, ?, ?, ?, ?)");
  instalment.prepare(
      "insert into TContractDetailSK (MainID, BillID, SKDate, SKTotal, SKDesp, DealStu) values "
      "(?, ?, ?, ?, ?, ?)");
  QList<int> clients, salespeople;
  for (int i = 1; i <= kClients; ++i) {
    if (!Exec(client, {QStringLiteral("客户%1广告有限公司").arg(i)})) return false;
    clients << client.lastInsertId().toInt();
  }
  for (int i = 1; i <= kStaff; ++i) {
    if (!Exec(staff, {QStringLiteral("业务员%1").arg(i), QStringLiteral("B%1").arg(i)}))
      return false;
    salespeople << staff.lastInsertId().toInt();
  }
  const double start = Dates::FromDate(QDate(2019, 1, 1));
  int receiptNo = 0;
  for (int i = 1; i <= kContracts; ++i) {
    // Dates count in days, so 0.09 puts about eleven contracts on each day and spreads all 80,000
    // over 7,200 days, from January 2019 into September 2038.
    const double signedAt = start + i * 0.09;
    // The four-digit suffix wraps every 10,000 contracts, which is 900 days, so a number cannot
    // repeat within one date. Contract 1 gets C201901010001.
    const QString bill = QStringLiteral("C%1%2")
                             .arg(Dates::ToDate(signedAt).toString("yyyyMMdd"))
                             .arg(i % 10000, 4, 10, QChar('0'));
    const double total = 1000 + (i % 97) * 100;
    const int paidParts = i % 4;  // 0 .. 3 of three instalments received
    // 4 and 40 both divide 2,000, so the 40 contracts of one client share the same salesperson and
    // the same number of paid instalments.
    const int clientId = clients[i % kClients];
    if (!Exec(contract, {i, bill, signedAt, clientId, salespeople[i % kStaff], signedAt + 10,
                         signedAt + 100, QStringLiteral("发布内容%1").arg(i), total,
                         paidParts == 3 ? 1 : 0, QStringLiteral("工商%1").arg(i)}))
      return false;
    // Instalments fall due 0, 30 and 60 days after signing. Contract 2 has two paid parts:
    // instalments 1 and 2 are marked as dealt with and get a receipt each, the third stays open.
    // Over all contracts this makes 240,000 instalments and 120,000 receipts.
    for (int k = 0; k < 3; ++k) {
      const double share = total / 3;
      if (!Exec(instalment, {i, bill, signedAt + 30 * k, share, QStringLiteral("第%1期").arg(k + 1),
                             k < paidParts ? 1 : 0}))
        return false;
      // The first condition short-circuits, so receiptNo advances only when a receipt is written
      // and the numbers have no gaps.
      if (k < paidParts &&
          !Exec(receipt,
                {QStringLiteral("I%1").arg(++receiptNo, 12, 10, QChar('0')), bill, 1 + i % kClients,
                 signedAt + 30 * k, share, QStringLiteral("第%1期已收").arg(k + 1)}))
        return false;
    }
  }
  return t.Commit();
}

bool OpenCompany() {
  const QString dir =
      qEnvironmentVariableIsSet("KORVAN_COLLECTIONS_BENCH_DIR")
          ? qEnvironmentVariable("KORVAN_COLLECTIONS_BENCH_DIR")
          : QDir::temp().filePath(QStringLiteral("korvan-bench-contracts-%1").arg(kContracts));
  if (!Installer::Install(dir).ok) return false;
  g_dm = std::make_unique<Database>(dir, AppSettings::Load(dir));
  if (!g_dm->Open()) return false;
  // Only an empty contract table triggers generation. A filled folder is used as it is, even after
  // Generate has changed.
  if (g_dm->ScalarText(QStringLiteral("select count(*) from TContract")).toInt() == 0) {
    std::fprintf(stderr, "generating %d contracts in %s ...\n", kContracts, qPrintable(dir));
    if (!Generate(*g_dm)) return false;
  }
  std::fprintf(
      stderr, "%s contracts, %s receipts, %s instalments in %s\n",
      qPrintable(g_dm->ScalarText(QStringLiteral("select count(*) from TContract"))),
      qPrintable(g_dm->ScalarText(QStringLiteral("select count(*) from TContractHK"))),
      qPrintable(g_dm->ScalarText(QStringLiteral("select count(*) from TContractDetailSK"))),
      qPrintable(dir));
  return true;
}

// The query is built by the caller and stays outside the timing. The dataset is created inside the
// loop, so building and freeing the rows counts.
void Load(benchmark::State& state, const GridQuery& query) {
  int rows = 0;
  for (auto _ : state) {
    GridDataset ds;
    QString error;
    if (!ds.Load(g_dm->Connection(), query, &error)) state.SkipWithError(qPrintable(error));
    rows = ds.RowCount();
  }
  state.counters["rows"] = rows;
}

void BareScanContracts(benchmark::State& state) {
  Load(state, GridQuery(QStringLiteral(
                  "select ID, BillID, TrueContractNo, RecDate, ClientID, SalerID, PubStart, "
                  "PubEnd, PubContent, PubContentFJName, Total, FinStu, CheckStu from TContract "
                  "where BillType = 0")));
}
BENCHMARK(BareScanContracts)->Unit(benchmark::kMillisecond);

void ContractListAll(benchmark::State& state) { Load(state, ContractStore(*g_dm).ListQuery({})); }
BENCHMARK(ContractListAll)->Unit(benchmark::kMillisecond);

// Unlike Load, this makes the store and calls LoadTracking in each iteration, so any work there to
// build the query is timed too.
void Track(benchmark::State& state, const TrackingFilter& f) {
  int rows = 0;
  for (auto _ : state) {
    GridDataset ds;
    QString error;
    if (!CollectionStore(*g_dm).LoadTracking(f, &ds, &error))
      state.SkipWithError(qPrintable(error));
    rows = ds.RowCount();
  }
  state.counters["rows"] = rows;
}

void TrackingAll(benchmark::State& state) {
  TrackingFilter f;
  f.finished = -1;
  Track(state, f);
}
BENCHMARK(TrackingAll)->Unit(benchmark::kMillisecond);

void TrackingDueNow(benchmark::State& state) {
  TrackingFilter f;
  // A fixed date keeps the result independent of the day of the run. Roughly 10,100 generated
  // contracts are signed by then.
  f.dueBy = QDate(2021, 6, 30);
  Track(state, f);
}
BENCHMARK(TrackingDueNow)->Unit(benchmark::kMillisecond);

void CostListAll(benchmark::State& state) { Load(state, CollectionStore(*g_dm).CostListQuery({})); }
BENCHMARK(CostListAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();  // as the program does
  // Must be set before QApplication is constructed, which picks the platform plugin; offscreen
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Parsing the flags first lets a help request exit before any company is generated.
  benchmark::Initialize(&argc, argv);
  if (!OpenCompany()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_dm.reset();
  return 0;
}

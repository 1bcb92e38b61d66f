// The lease list and the payment reminders over 5,000 leases (10,000 leased
// billboards, 20,000 instalments, about 10,000 payments), generated into a
// temporary folder at start: the store's reads as the windows run them, and
// the two windows opened as the menu opens them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "common/AppState.h"
#include "common/Memory.h"
#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Installer.h"
#include "datastore/Transaction.h"
#include "leasing/LeasePaymentsWindow.h"
#include "leasing/LeaseStore.h"
#include "leasing/LeasesWindow.h"

namespace {

// Each lease gets two billboard lines and four instalments, so 5000 leases make 10,000 lines and
// 20,000 instalments.
constexpr int kLeases = 5000;
// Declared before the database so that it is destroyed after it: the folder must outlive the open
// connection.
std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<Database> g_dm;

// Binds by position, so the list must follow the order of the question marks in the prepared text.
// A failure prints the statement and returns false, which ends Generate before its commit.
bool Exec(QSqlQuery& q, const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (q.exec()) return true;
  std::fprintf(stderr, "%s\n", qPrintable(q.lastQuery()));
  return false;
}

bool Generate() {
  QSqlDatabase db = g_dm->Connection();
  // One transaction spans all the inserts, which spares a commit for each of the many thousand
  // rows.
  Transaction t(*g_dm);
  QSqlQuery provider(db), staff(db), lease(db), line(db), item(db), payment(db);
  provider.prepare("insert into TProvider (ClientName, ClientCode) values (?, ?)");
  staff.prepare("insert into TEmployee (Name, Code, WorkStu) values (?, ?, 1)");
  // Nine placeholders. The total is bound twice, as NeedTotal and Total, which agree because
  // OtherCust and ZKTotal are zero.
  lease.prepare(
      "insert into TLoan (BillID, ProvID, RecDate, LoanStart, LoanEnd, JBRID, NeedTotal, "
      "OtherCust, ZKTotal, Total, Desp, FinStu) values (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ' ', ?)");
  line.prepare(
      "insert into TLoanDetailGGP (MainID, GGPID, GGPCode, GGPName, GGPType, GGPStyle, AreaClass, "
      "Unit, Price, Qty, Total) values (?, ?, ?, '文一路', '大牌', '单面', '西湖区', 2, ?, 1, ?)");
  item.prepare(
      "insert into TLoanDetailZF (BillID, MainID, ZFDesp, ZFDate, ZFTotal, DealStu) values "
      "(?, ?, '第一期', ?, ?, ?)");
  payment.prepare(
      "insert into TLoanFK (BillID, BillType, ClientID, MainBillID, OcrTime, HKTotal, Desp, "
      "OcrYear, OcrMonth, OcrDay) values (?, 1, ?, ?, ?, ?, ' ', '2026', '01', '01')");
  // Leases refer to these owners as 1 to 200, and to the staff below as 1 to 20, by counting
  // instead of asking for the inserted ids. Changing a loop bound means changing the matching
  // remainder in the lease insert.
  for (int i = 1; i <= 200; ++i)
    if (!Exec(provider, {QStringLiteral("业主%1").arg(i), QStringLiteral("YZ%1").arg(i)}))
      return false;
  for (int i = 1; i <= 20; ++i)
    if (!Exec(staff, {QStringLiteral("经办%1").arg(i), QStringLiteral("JB%1").arg(i)}))
      return false;
  const double today = Dates::Today();
  int paymentNo = 0;
  for (int i = 0; i < kLeases; ++i) {
    // Starts are spread from 1400 days ago to 99 days ahead: lease 0 begins at today - 1400, lease
    // 214 at today + 98, and lease 215 wraps to today - 1395. The list so holds finished, running
    // and future leases.
    const double start = today - 1400 + (i * 7) % 1500;
    // The date part can repeat, but the four-digit lease index cannot below 10,000 leases, so bill
    // numbers stay unique. Lease 42 ends in 0042.
    const QString bill = QStringLiteral("L%1%2")
                             .arg(Dates::ToDate(start - 10).toString("yyyyMMdd"))
                             .arg(i % 10000, 4, 10, QLatin1Char('0'));
    // Totals run from 4000 to 12000 in steps of 500, so halves and quarters are exact: 4500 gives
    // instalments of 1125.
    const double total = 4000 + (i % 17) * 500;
    // Leases whose instalments all lie behind them are paid and finished.
    const int paidItems = std::clamp(static_cast<int>((today - start) / 91) + 1, 0, 4);
    // A lease that began 100 days ago has 100 / 91 + 1 = 2 paid instalments and stays open; from
    // 273 days on all four are paid and FinStu becomes 1.
    if (!Exec(lease, {bill, 1 + i % 200, start - 10, start, start + 364, 1 + i % 20, total, total,
                      paidItems == 4 ? 1 : 0}))
      return false;
    // The lines and instalments below need this key, so the lease has to be inserted first.
    const int id = lease.lastInsertId().toInt();
    // Lease i takes boards 2i + 1 and 2i + 2, so with 5000 leases no board is let twice. Each line
    // carries half the total.
    for (int k = 0; k < 2; ++k)
      if (!Exec(line, {id, 1 + (2 * i + k) % 20000, QStringLiteral("B%1").arg(2 * i + k), total / 2,
                       total / 2}))
        return false;
    // Instalments fall due 0, 91, 182 and 273 days after the start, inside the 364-day term.
    for (int k = 0; k < 4; ++k) {
      const bool paid = k < paidItems;
      if (!Exec(item, {bill, id, start + 91 * k, total / 4, paid ? 1 : 0})) return false;
      // The payment number is raised only for paid instalments, because the test before it
      // short-circuits, so the numbers have no gaps. A payment is dated two days after the due
      // date and names the lease by its bill number.
      if (paid && !Exec(payment, {QStringLiteral("P%1").arg(++paymentNo, 12, 10, QLatin1Char('0')),
                                  1 + i % 200, bill, start + 91 * k + 2, total / 4}))
        return false;
    }
  }
  return t.Commit();
}

bool Prepare() {
  g_dir = std::make_unique<QTemporaryDir>();
  // The folder must be installed before its settings are loaded and the database opened, and
  // Generate needs the open connection.
  if (!g_dir->isValid() || !Installer::Install(g_dir->path()).ok) return false;
  g_dm = std::make_unique<Database>(g_dir->path(), AppSettings::Load(g_dir->path()));
  if (!g_dm->Open() || !Generate()) return false;
  // The same 30 days that Reminders puts into its own filter, set here in the shared application
  // state.
  App().para.rentHintDays = 30;
  // Counted from the tables, so the line reports what was stored, not what was intended.
  std::fprintf(stderr, "%s leases, %s lines, %s instalments, %s payments\n",
               qPrintable(g_dm->ScalarText("select count(*) from TLoan")),
               qPrintable(g_dm->ScalarText("select count(*) from TLoanDetailGGP")),
               qPrintable(g_dm->ScalarText("select count(*) from TLoanDetailZF")),
               qPrintable(g_dm->ScalarText("select count(*) from TLoanFK")));
  return true;
}

void Rows(benchmark::State& state, const GridDataset& rows) {
  state.counters["rows"] = rows.RowCount();
}

void LeaseListAll(benchmark::State& state) {
  GridDataset rows;
  for (auto _ : state) {
    // The query is built inside the loop, so its construction is timed together with the read.
    if (!rows.Load(g_dm->Connection(), LeaseStore(*g_dm).ListQuery({})))
      state.SkipWithError("read failed");
  }
  Rows(state, rows);
}
BENCHMARK(LeaseListAll)->Unit(benchmark::kMillisecond);

// Shared body of the three reminder figures. The filter is filled before the loop and stays
// outside the timing; the row counter comes from the last pass.
void Reminders(benchmark::State& state, LeaseStore::State which, bool dueSoon) {
  LeaseStore::ReminderFilter f;
  f.state = which;
  f.dueSoon = dueSoon;
  f.today = Dates::CurrentDate();
  f.hintDays = 30;
  GridDataset rows;
  for (auto _ : state) {
    QString error;
    if (!LeaseStore(*g_dm).LoadReminders(f, &rows, &error)) state.SkipWithError(qPrintable(error));
  }
  Rows(state, rows);
}
void RemindersInProgress(benchmark::State& s) {
  Reminders(s, LeaseStore::State::InProgress, false);
}
void RemindersAll(benchmark::State& s) { Reminders(s, LeaseStore::State::All, false); }
void RemindersDueSoon(benchmark::State& s) { Reminders(s, LeaseStore::State::All, true); }
BENCHMARK(RemindersInProgress)->Unit(benchmark::kMillisecond);
BENCHMARK(RemindersAll)->Unit(benchmark::kMillisecond);
BENCHMARK(RemindersDueSoon)->Unit(benchmark::kMillisecond);

// The windows as the menu opens them: built, loaded and laid out.
template <typename W>
void OpenWindow(benchmark::State& state, void (*setup)(W&)) {
  int rows = 0;
  for (auto _ : state) {
    W w;
    // Runs between construction and loading, so a caller can change the window's controls before
    // its data is read. The window is also destroyed within each pass.
    setup(w);
    if (!w.ReadyData()) state.SkipWithError("load failed");
    rows = w.Grid()->RowCount();
  }
  state.counters["rows"] = rows;
}
void OpenLeaseList(benchmark::State& s) {
  // Nothing to set up. Naming the window type explicitly lets the lambda convert to the function
  // pointer; the type could not be deduced from a lambda.
  OpenWindow<LeasesWindow>(s, [](LeasesWindow&) {});
}
void OpenPaymentReminders(benchmark::State& s) {
  OpenWindow<LeasePaymentsWindow>(s, [](LeasePaymentsWindow&) {});
}
BENCHMARK(OpenLeaseList)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPaymentReminders)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();  // as the program does
  // Must precede the QApplication, which picks its platform plugin when constructed; offscreen
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!Prepare()) {
    std::fprintf(stderr, "cannot prepare the leases\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Closes the database while the application object still exists; the temporary folder goes
  // later, with the other globals.
  g_dm.reset();
  return 0;
}

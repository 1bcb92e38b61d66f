// Contract editing on the large company (20,000 billboards, about 400,000
// contract lines; see BenchCompany.h): the booking-conflict check of a whole
// contract as saving runs it, adding a class of 2,000 billboards with its
// check and totals, opening a contract of 100 lines in the editor and saving
// it again. Each figure stands next to a bare read of the same rows.
//
// The class and the 100-line contract are made inside a transaction that is
// rolled back at the end, so the shared company stays as generated.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "BenchCompany.h"
#include "billboards/Occupancy.h"
#include "common/Memory.h"
#include "common/ui/Prompter.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RecordStamp.h"
#include "datastore/RowReader.h"
#include "sales/ContractEditor.h"
#include "sales/ContractEditorLogic.h"
#include "sales/ContractStore.h"

namespace {

std::unique_ptr<Database> g_dm;
std::vector<int> g_contractBoards;  // the 100 boards of the measured contract
int g_contract = 0;                 // a stored contract with those 100 lines
const QString kBenchClass = QStringLiteral("BENCH");
constexpr int kClassBoards = 2000;

QSqlDatabase Conn() { return g_dm->Connection(); }

// Answers every question with Yes, as a user saving over conflicts would.
class YesPrompter final : public Prompter {
 public:
  void Message(QWidget*, const QString&, Icon, const QString&) override {}
  bool Confirm(QWidget*, const QString&, const QString&) override { return true; }
  Answer Ask(QWidget*, const QString&, const QString&) override { return Answer::Yes; }
  std::optional<QString> InputText(QWidget*, const QString&, const QString&,
                                   const QString&) override {
    return std::nullopt;
  }
  QString Password(QWidget*, const QString&, const QString&) override { return {}; }
  QString OpenFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QStringList OpenFiles(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&,
                   const QString&) override {
    return {};
  }
  QString Folder(QWidget*, const QString&) override { return {}; }
  std::optional<QColor> Color(QWidget*, const QColor&) override { return std::nullopt; }
  std::optional<double> Number(QWidget*, const QString&, const QString&, double) override {
    return std::nullopt;
  }
  std::optional<QDate> Date(QWidget*, const QDate&) override { return std::nullopt; }
};

QDate First() { return Dates::CurrentDate(); }
QDate Last() { return Dates::CurrentDate().addDays(90); }

bool Prepare() {
  g_dm = OpenBenchCompany();
  if (!g_dm) return false;
  if (!Conn().transaction()) return false;
  // 100 enabled boards spread over the company, and 2,000 more in a class of their own.
  QSqlQuery q(Conn());
  q.exec(QStringLiteral("select ID from TGGP where UseStu = 1 order by ID"));
  std::vector<int> enabled;
  while (q.next()) enabled.push_back(q.value(0).toInt());
  if (enabled.size() < 100 + kClassBoards) return false;
  const size_t step = enabled.size() / 100;
  for (size_t i = 0; i < 100; ++i) g_contractBoards.push_back(enabled[i * step]);
  const size_t spread = enabled.size() / kClassBoards;
  for (int i = 0; i < kClassBoards; ++i)
    g_dm->Execute(QStringLiteral("update TGGP set ClassCode = ? where ID = ?"),
                  {kBenchClass, enabled[i * spread + spread / 2]});
  const int inClass =
      g_dm->ScalarText(QStringLiteral("select count(*) from TGGP where ClassCode = ?"),
                       {kBenchClass})
          .toInt();
  std::fprintf(stderr, "%d boards in the benchmark class\n", inClass);

  g_dm->Execute(QStringLiteral("insert into TContract (BillID, BillType, ClientID, SalerID, "
                               "PubStart, PubEnd, RecDate) select 'BENCH100', 0, "
                               "min(ID), (select min(ID) from TEmployee), ?, ?, ? from TBuy"),
                {Dates::FromDate(First()), Dates::FromDate(Last()), Dates::Now()});
  g_contract =
      g_dm->ScalarText(QStringLiteral("select ID from TContract where BillID = 'BENCH100'"))
          .toInt();
  for (const int board : g_contractBoards)
    g_dm->Execute(QStringLiteral("insert into TContractDetail (MainID, GGPID, GGPCode, GGPName, "
                                 "Unit, SouPrice, PriceZK, Price, Qty, UseSonPos, Total) select ?, "
                                 "ID, GGPCode, Address, Unit, Price, 1, Price, 3, 1, Price * 3 "
                                 "from TGGP where ID = ?"),
                  {g_contract, board});
  return g_contract > 0;
}

std::vector<Occupancy::BoardDemand> ContractDemands() {
  std::vector<Occupancy::BoardDemand> d;
  for (const int board : g_contractBoards) d.push_back({board, 1});
  return d;
}

QString IdList(const std::vector<int>& ids) {
  QStringList s;
  for (const int id : ids) s << QString::number(id);
  return s.join(u',');
}

// ---------------------------------------------------------------- the save-time check

void SaveConflictCheck100Lines(benchmark::State& state) {
  const auto demands = ContractDemands();
  size_t conflicts = 0;
  for (auto _ : state) {
    const auto r = Occupancy::CheckUseAll(Conn(), First(), Last(), g_contract, demands);
    if (!r.ok) state.SkipWithError(qPrintable(r.error));
    conflicts = 0;
    for (const auto& b : r.boards) conflicts += b.HasConflict() ? 1 : 0;
  }
  state.counters["conflicting"] = static_cast<double>(conflicts);
}
BENCHMARK(SaveConflictCheck100Lines)->Unit(benchmark::kMillisecond);

// The same rows read bare: the lines of the 100 boards in the period.
void BareScan100BoardsLines(benchmark::State& state) {
  const QString sql =
      QStringLiteral(
          "select d.GGPID, c.PubStart, c.PubEnd, d.UseSonPos, c.ID, c.BillID from "
          "TContract c join TContractDetail d on d.MainID = c.ID where d.GGPID in (%1) "
          "and +c.PubStart < ? and +c.PubEnd >= ? and c.ID <> ?")
          .arg(IdList(g_contractBoards));
  int rows = 0;
  for (auto _ : state) {
    RowReader r(Conn());
    r.Exec(sql, {Dates::FromDate(Last()) + 1, Dates::FromDate(First()), g_contract});
    rows = 0;
    while (r.Next()) ++rows;
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BareScan100BoardsLines)->Unit(benchmark::kMillisecond);

// The per-board check a hundred times, as each line was checked before.
void PerBoardCheck100Lines(benchmark::State& state) {
  for (auto _ : state)
    for (const int board : g_contractBoards)
      benchmark::DoNotOptimize(
          Occupancy::CheckUse(Conn(), {board, First(), Last(), g_contract, 1}));
}
BENCHMARK(PerBoardCheck100Lines)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- a class of 2,000 boards

void AddClassOf2000Boards(benchmark::State& state) {
  size_t lines = 0;
  for (auto _ : state) {
    ContractEditorLogic logic(*g_dm);
    logic.Open(nullptr, {});
    logic.SetStart({QDateTime(First(), QTime(0, 0)), true});
    logic.SetEnd({QDateTime(Last(), QTime(0, 0)), true});
    if (!logic.AddClassBoards(nullptr, kBenchClass)) state.SkipWithError("nothing added");
    lines = logic.Lines().size();
    benchmark::DoNotOptimize(logic.Header().total);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(AddClassOf2000Boards)->Unit(benchmark::kMillisecond);

// The same rows read bare: the class's boards and their lines in the period.
void BareScanClassBoardsAndLines(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    RowReader boards(Conn());
    boards.Exec(QStringLiteral("select ID, GGPCode, Address, GGPName, MideaType, MideaStyle, "
                               "AreaClass, Size, DPosition, DRoute, Unit, Price, SonPosCount "
                               "from TGGP where ClassCode = ? order by GGPCode"),
                {kBenchClass});
    while (boards.Next()) ++rows;
    RowReader lines(Conn());
    lines.Exec(QStringLiteral("select d.GGPID, c.PubStart, c.PubEnd, d.UseSonPos, c.ID, c.BillID "
                              "from TGGP g join TContractDetail d on d.GGPID = g.ID join "
                              "TContract c on c.ID = d.MainID where g.ClassCode = ? and "
                              "+c.PubStart < ? and +c.PubEnd >= ?"),
               {kBenchClass, Dates::FromDate(Last()) + 1, Dates::FromDate(First())});
    while (lines.Next()) ++rows;
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BareScanClassBoardsAndLines)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- opening in the editor

void OpenContractOf100Lines(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    ContractEditor w;
    w.request.id = g_contract;
    if (!w.ReadyData()) state.SkipWithError("not opened");
    rows = w.Logic().Lines().size();
  }
  state.counters["lines"] = rows;
}
BENCHMARK(OpenContractOf100Lines)->Unit(benchmark::kMillisecond);

// The same rows read bare: the header, its lines with their billboards, the
// schedule and the attachments.
void BareScanContractOf100Lines(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (const char* sql :
         {"select c.*, e.Name, b.Name from TContract c left join TEmployee e on e.ID = c.SalerID "
          "left join TBuy b on b.ID = c.ClientID where c.ID = ?",
          "select d.*, g.Size, g.DPosition, g.DRoute from TContractDetail d left join TGGP g on "
          "g.ID = d.GGPID where d.MainID = ?",
          "select * from TContractDetailSK where MainID = ?",
          "select * from TContractFJ where MainID = ?"}) {
      QSqlQuery q(Conn());
      q.prepare(QString::fromLatin1(sql));
      q.addBindValue(g_contract);
      q.exec();
      while (q.next()) ++rows;
    }
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BareScanContractOf100Lines)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- saving

// Saving the 100-line contract again after a change of its remarks, as the
// editor's save runs it: the check that no other seat changed it, the booking
// conflicts checked again, the writes and the new stamp. Each save is a
// savepoint of the benchmark's transaction.
void SaveContractOf100Lines(benchmark::State& state) {
  ContractContent c;
  ContractStore store(*g_dm);
  if (store.Read(g_contract, &c.header) != ReadResult::Found ||
      !store.ReadLines(g_contract, &c.lines) || !store.ReadSchedule(g_contract, &c.schedule) ||
      !store.ReadAttachments(g_contract, &c.attachments)) {
    state.SkipWithError("not read");
    return;
  }
  // The user's answers to the conflict question, given once.
  ContractStore::SaveResult r = store.Save(&c, QStringLiteral("C[YYYY][MM][DD][IIII]"));
  for (const auto& conflict : r.conflicts)
    for (const auto& b : conflict.result.conflicts)
      c.acceptedConflicts.insert({conflict.billboardId, b.contractId});
  for (auto _ : state) {
    c.header.remarks = QString::number(state.iterations());
    r = store.Save(&c, QStringLiteral("C[YYYY][MM][DD][IIII]"));
    if (!r.ok) state.SkipWithError(qPrintable(r.error));
  }
  state.counters["accepted"] = static_cast<double>(c.acceptedConflicts.size());
}
BENCHMARK(SaveContractOf100Lines)->Unit(benchmark::kMillisecond);

// One stamp of the contract's rows (header, 100 lines, schedule,
// attachments): a save takes two, opening one.
void StampContractOf100Lines(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(RecordStamp::Take(*g_dm, ContractStore::StampRows(), g_contract));
}
BENCHMARK(StampContractOf100Lines)->Unit(benchmark::kMillisecond);

// What opening spends on the three suggestion lists of the header.
void EditorSuggestionLists(benchmark::State& state) {
  for (auto _ : state) {
    ContractStore store(*g_dm);
    benchmark::DoNotOptimize(store.Suggestions(ContractStore::Suggestion::StoragePlace));
    benchmark::DoNotOptimize(store.Suggestions(ContractStore::Suggestion::Region));
    benchmark::DoNotOptimize(store.Suggestions(ContractStore::Suggestion::Trade));
  }
}
BENCHMARK(EditorSuggestionLists)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();  // as the program does
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  YesPrompter yes;
  SetPrompter(&yes);
  benchmark::Initialize(&argc, argv);
  if (!Prepare()) {
    std::fprintf(stderr, "cannot prepare the benchmark data\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Conn().rollback();
  SetPrompter(nullptr);
  g_dm.reset();
  return 0;
}

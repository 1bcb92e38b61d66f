// Two seats, each on a connection of its own in a thread of its own, saving
// the same client and booking the last sub-position of the same board day
// after day, as fast as they can.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

#include "billboards/Occupancy.h"
#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RecordStamp.h"
#include "masterdata/ClientStore.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"
#include "support/TempAppFolder.h"

namespace {

constexpr int kDays = 40;  // each a day both seats try to book the board on

QDate FirstDay() { return QDate(2027, 1, 1); }

struct SeatTally {
  int clientSaves = 0, clientReported = 0;
  int bookings = 0, bookingsReported = 0;
  int receipts = 0;
  QStringList failures;  // anything neither saved nor reported as the system reports it
  QStringList mixes;     // contacts found not matching their client
};

class Seat {
 public:
  Seat(const QString& appDir, QString tag, int clientId, int boardId, std::latch* start)
      : appDir_(appDir),
        tag_(std::move(tag)),
        clientId_(clientId),
        boardId_(boardId),
        start_(start) {}

  void Run() {
    {
      // A data module's constructor names the program's current one.
      static std::mutex opening;
      std::lock_guard<std::mutex> lock(opening);
      db_ = std::make_unique<Database>(appDir_, AppSettings::Load(appDir_));
    }
    const bool opened = db_->Open();
    if (!opened) tally.failures << db_->OpenErrorText();
    start_->arrive_and_wait();  // both seats go at once
    if (!opened) return;
    // Each day: the board is looked up and found free, the client is edited
    // meanwhile, then the booking is saved; both seats walk the same days.
    for (int day = 0; day < kDays; ++day) {
      const bool free = IsFree(day);
      SaveClient(day);
      if (free) Book(day);
    }
    db_.reset();  // in the thread that opened it
  }

  SeatTally tally;

 private:
  // Reads the client, replaces its contacts by two of this seat's and counts
  // one more save in Desp ("count tag"): the count tells at the end whether a
  // save was built on a state another one had already replaced.
  void SaveClient(int round) {
    ClientStore store(*db_);
    ClientRecord client;
    QList<ContactRecord> contacts;
    if (store.Read(clientId_, &client, &contacts) != ReadResult::Found) {
      tally.failures << QStringLiteral("client unreadable");
      return;
    }
    CheckNoMix();
    const int count = client.Desp.section(u' ', 0, 0).toInt();
    client.Desp = QStringLiteral("%1 %2%3").arg(count + 1).arg(tag_).arg(round);
    QList<int> removed;
    for (const ContactRecord& c : contacts) removed << c.ID;
    QList<ContactRecord> mine;
    for (int i = 1; i <= 2; ++i) {
      ContactRecord c;
      c.Name = QStringLiteral("%1-%2").arg(tag_).arg(i);
      c.Duty = client.Desp;
      mine << c;
    }
    QString error;
    if (store.Save(&client, &mine, removed, &error)) {
      ++tally.clientSaves;
    } else if (error == QString::fromUtf8(kRecordChanged) ||
               error.contains(QString::fromUtf8(kDatabaseLocked))) {
      ++tally.clientReported;
    } else {
      tally.failures << QStringLiteral("client: ") + error;
    }
  }

  // One statement, so one consistent view on every engine.
  void CheckNoMix() {
    QSqlQuery q(db_->Connection());
    if (!RunQuery(q,
                  QStringLiteral("select count(*), sum(case when l.Duty = b.Desp then 0 else 1 "
                                 "end) from TBuyLinker l join TBuy b on b.ID = l.MainID "
                                 "where b.ID = ?"),
                  {clientId_}) ||
        !q.next())
      return;
    const int contacts = q.value(0).toInt();
    if (contacts != 2 || q.value(1).toInt() != 0)
      tally.mixes << QStringLiteral("%1 contacts, %2 not of their client's save")
                         .arg(contacts)
                         .arg(q.value(1).toInt());
  }

  // The editor's conflict check: false when the other seat booked the day.
  bool IsFree(int day) {
    const QDate date = FirstDay().addDays(day);
    const Occupancy::ConflictReport seen =
        Occupancy::CheckUseAll(db_->Connection(), date, date, 0, {{boardId_, 1}});
    if (!seen.ok || !seen.boards[0].ok) {
      tally.failures << QStringLiteral("check: ") + seen.error;
      return false;
    }
    return !seen.boards[0].HasConflict();
  }

  // A contract books the board's one sub-position on a day found free; the
  // save checks again and refuses when the other seat came first.
  void Book(int day) {
    const QDate date = FirstDay().addDays(day);
    ContractContent c;
    c.header.clientId = clientId_;
    c.header.signedAt = Dates::Now();
    c.header.pubStart = Dates::FromDate(date);
    c.header.pubEnd = Dates::FromDate(date);
    c.header.total = 100;
    ContractLine line;
    line.billboardId = boardId_;
    line.code = QStringLiteral("R1");
    line.quantity = 1;
    line.price = line.total = 100;
    c.lines.push_back(line);
    const ContractStore::SaveResult saved =
        ContractStore(*db_).Save(&c, QStringLiteral("C[YYYY][MM][DD][IIII]"));
    if (saved.ok) {
      ++tally.bookings;
      AddReceipt(c.header.billId);
    } else if (!saved.conflicts.empty() ||
               saved.error.contains(QString::fromUtf8(kDatabaseLocked))) {
      ++tally.bookingsReported;
    } else {
      tally.failures << QStringLiteral("booking: ") + saved.error;
    }
  }

  void AddReceipt(const QString& contractBillId) {
    ReceiptRecord r;
    r.contractBillId = contractBillId;
    r.receivedAt = Dates::Now();
    r.amount = 10;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const CollectionStore::ReceiptSave saved = CollectionStore(*db_).SaveReceipt(&r);
      if (saved.ok()) {
        ++tally.receipts;
        return;
      }
      if (!saved.error.contains(QString::fromUtf8(kDatabaseLocked))) {
        tally.failures << QStringLiteral("receipt: ") + saved.error;
        return;
      }
    }
  }

  QString appDir_;
  QString tag_;
  int clientId_, boardId_;
  std::latch* start_;
  std::unique_ptr<Database> db_;
};

TEST(RaceTest, TwoSeatsLoseNothingAndNeverDoubleBook) {
  Dates::SetClockOverride(QDateTime(QDate(2026, 12, 14), QTime(15, 0)));
  TempAppFolder f;
  const int client = static_cast<int>(
      f.Insert("insert into TBuy (Name, ClientType, UserType, Desp) values ('甲公司', 1, 0, '0')"));
  for (const char* name : {"张三", "李四"})
    f.Exec("insert into TBuyLinker (MainID, Name, Duty) values (?, ?, '0')", {client, name});
  const int board = static_cast<int>(
      f.Insert("insert into TGGP (GGPCode, Address, SonPosCount, UseStu) values ('R1', "
               "'人民路', 1, 1)"));

  std::latch start(2);
  Seat a(f.Path(), "A", client, board, &start), b(f.Path(), "B", client, board, &start);
  std::thread ta([&] { a.Run(); }), tb([&] { b.Run(); });
  ta.join();
  tb.join();
  Dates::SetClockOverride({});

  for (const Seat* s : {&a, &b}) {
    EXPECT_TRUE(s->tally.failures.isEmpty()) << s->tally.failures.join(u'\n').toStdString();
    EXPECT_TRUE(s->tally.mixes.isEmpty()) << s->tally.mixes.join(u'\n').toStdString();
  }
  // Every save that landed was built on the state before it.
  const int clientSaves = a.tally.clientSaves + b.tally.clientSaves;
  EXPECT_EQ(f.Value("select Desp from TBuy where ID = ?", {client}).section(u' ', 0, 0).toInt(),
            clientSaves);
  EXPECT_EQ(a.tally.clientSaves + a.tally.clientReported, kDays);
  EXPECT_EQ(b.tally.clientSaves + b.tally.clientReported, kDays);
  EXPECT_EQ(f.Value("select count(*) from TBuyLinker where MainID = ?", {client}), "2");
  EXPECT_EQ(f.Value("select count(*) from TBuyLinker where MainID = ? and Duty <> (select Desp "
                    "from TBuy where ID = ?)",
                    {client, client}),
            "0");

  // Each day booked once: what landed is stored, nothing twice.
  const int bookings = a.tally.bookings + b.tally.bookings;
  EXPECT_EQ(f.Value("select count(*) from TContract"), QString::number(bookings));
  EXPECT_EQ(f.Value("select count(*) from (select PubStart from TContract group by PubStart "
                    "having count(*) > 1) twice"),
            "0");
  EXPECT_EQ(bookings, kDays);
  EXPECT_EQ(f.Value("select count(distinct BillID) from TContract"), QString::number(bookings));
  const int receipts = a.tally.receipts + b.tally.receipts;
  EXPECT_EQ(f.Value("select count(distinct BillID) from TContractHK"), QString::number(receipts));
  EXPECT_EQ(f.Value("select count(*) from TContractHK"), QString::number(receipts));
  // Both seats got their turns.
  EXPECT_GT(a.tally.clientSaves, 0);
  EXPECT_GT(b.tally.clientSaves, 0);
  std::printf("client saves %d (reported %d), bookings %d (reported %d), receipts %d\n",
              clientSaves, a.tally.clientReported + b.tally.clientReported, bookings,
              a.tally.bookingsReported + b.tally.bookingsReported, receipts);
}

}  // namespace

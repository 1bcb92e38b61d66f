// The daily summary note: what each of its seven counts takes in, and when
// the note shows at all.
#include <QLabel>
#include <QPushButton>

#include "billboards/BillboardStatusFixture.h"
#include "reminders/DailySummary.h"
#include "reminders/DailySummaryNote.h"
#include "shell/CommandRegistry.h"

namespace {

using namespace DailySummary;

class DailySummaryTest : public BillboardStatusFixture {
 protected:
  Counts Read() {
    Counts c;
    QString error;
    EXPECT_TRUE(DailySummary::Read(f.Dm(), Today(), Horizons(), &c, &error)) << error.toStdString();
    return c;
  }
  // A board kept busy by a long contract, so it counts in no topic.
  int BusyBoard(const QString& code) {
    const int b = Board(code);
    const int c = Book(b, Day(-100), Day(100));
    f.Exec("update TContract set SHHintBZ = 1 where ID = ?", {c});
    return b;
  }
  void Instalment(int contract, double date, int collected) {
    f.Exec("insert into TContractDetailSK (MainID, SKDate, SKTotal, DealStu) values (?, ?, 100, ?)",
           {contract, date, collected});
  }
};

TEST_F(DailySummaryTest, NothingDueShowsNoNote) {
  BusyBoard("B1");
  const Counts c = Read();
  EXPECT_FALSE(c.AnyDue());
  EXPECT_EQ(Message(c), "");
  EXPECT_FALSE(ShowDailySummary(nullptr));
}

TEST_F(DailySummaryTest, OneIdleBoardIsTheOnlyLine) {
  BusyBoard("B1");
  Board("IDLE", {{"UseStu", 0}});  // disabled boards count too
  const Counts c = Read();
  EXPECT_EQ(c.n[IdleBoards], 1);
  EXPECT_EQ(Message(c), "您有 1 个广告位处于空闲状态!\n");
}

TEST_F(DailySummaryTest, ContractEndingLaterTodayIsExpiringNotIdle) {
  const int b = Board("B1");
  const int c = Book(b, Day(-30), Day(0, 18));
  f.Exec("update TContract set SHHintBZ = 1 where ID = ?", {c});
  const Counts n = Read();
  EXPECT_EQ(n.n[IdleBoards], 0);
  EXPECT_EQ(n.n[Expiring], 1);
}

TEST_F(DailySummaryTest, EachTopicCountsOnlyWhatIsStillOpenWithinItsDays) {
  const int b = BusyBoard("B1");
  // Collections: due in the window, uncollected, contract not finished.
  const int open = Book(b, Day(-100), Day(100));
  Instalment(open, Day(0, 9), 0);
  Instalment(open, Day(9, 9), 0);
  Instalment(open, Day(10), 0);  // beyond the ten days
  Instalment(open, Day(1), 1);   // already collected
  Instalment(open, Day(-1), 0);  // overdue before today
  const int finished = Book(b, Day(-100), Day(100));
  f.Exec("update TContract set FinStu = 1, SHHintBZ = 1 where ID in (?, ?)", {open, finished});
  f.Exec("update TContract set FinStu = 0 where ID = ?", {open});
  Instalment(finished, Day(2), 0);
  const int order = Book(b, Day(-100), Day(100));
  f.Exec("update TContract set BillType = 1, SHHintBZ = 1 where ID = ?", {order});
  Instalment(order, Day(2), 0);  // a production order's
  // Pictures going up: one board whose contract starts in three days, one
  // whose pictures are already up.
  const int soon = Board("SOON");
  Book(soon, Day(3), Day(60));
  const int up = Board("UP");
  f.Exec("update TContract set SHHintBZ = 1 where ID = ?", {Book(up, Day(3), Day(60))});
  // Prospects: follow-up date come, not given up.
  f.Exec(
      "insert into TBuy (Name, TrackDate, TrackStu) values ('甲', ?, 0), ('乙', ?, 2), "
      "('丙', ?, 0)",
      {Day(0, 16), Day(-3), Day(1)});
  // Picture changes.
  f.Exec(
      "insert into TChgRec (MainBillID, ChgDate, DealStu) values ('C1', ?, 0), ('C1', ?, 1), "
      "('C1', ?, 0)",
      {Day(5), Day(5), Day(20)});
  // Rent: an unpaid instalment of an open lease counts; paid ones and those of
  // a finished lease do not.
  const int lease =
      static_cast<int>(f.Insert("insert into TLoan (BillID, FinStu) values ('L1', 0)"));
  const int done =
      static_cast<int>(f.Insert("insert into TLoan (BillID, FinStu) values ('L2', 1)"));
  f.Exec(
      "insert into TLoanDetailZF (MainID, ZFDate, DealStu) values (?, ?, 0), (?, ?, 1), "
      "(?, ?, 0)",
      {lease, Day(4), lease, Day(4), done, Day(4)});

  const Counts c = Read();
  EXPECT_EQ(c.n[Collections], 2);
  EXPECT_EQ(c.n[FollowUps], 1);
  EXPECT_EQ(c.n[IdleBoards], 2);  // SOON and UP are free until their contracts start
  EXPECT_EQ(c.n[PicturesUp], 1);
  EXPECT_EQ(c.n[PictureChanges], 1);
  EXPECT_EQ(c.n[RentPayments], 1);
  EXPECT_EQ(
      Message(c),
      "您有 2 条未收款合同记录需要立即跟踪!\n您有 1 条顾客记录需要立即跟踪!\n"
      "您有 2 个广告位处于空闲状态!\n您有 1 个广告位即将上画!\n您有 1 个将换画的合同换画记录!\n"
      "您有 1 个将付款的租赁付款合同记录!\n");
}

TEST_F(DailySummaryTest, AnUnreadableCountSuppressesTheNote) {
  Board("IDLE");
  f.DropTable("TChgRec");
  Counts c;
  QString error;
  EXPECT_FALSE(DailySummary::Read(f.Dm(), Today(), Horizons(), &c, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ShowDailySummary(nullptr));
}

TEST_F(DailySummaryTest, ButtonsOpenTheirWindowOnlyWhenDueAndBuilt) {
  QStringList opened;
  CommandRegistry::Register("空闲报警", [&](QWidget*) { opened << "空闲报警"; });
  CommandRegistry::Register("到期提醒", [&](QWidget*) { opened << "到期提醒"; });
  Counts c;
  c.n[IdleBoards] = 3;
  c.n[Collections] = 1;  // due, but its window is not registered here
  DailySummaryNote note;
  note.Show(c);
  EXPECT_TRUE(note.buttons[IdleBoards]->isEnabled());
  EXPECT_FALSE(note.buttons[Collections]->isEnabled());
  EXPECT_FALSE(note.buttons[Expiring]->isEnabled());  // built, nothing due
  EXPECT_FALSE(note.cmdSchedule->isEnabled());
  EXPECT_EQ(note.lblMessage->text(),
            "您有 1 条未收款合同记录需要立即跟踪!\n您有 3 个广告位处于空闲状态!");
  note.buttons[IdleBoards]->click();
  EXPECT_EQ(opened, QStringList{"空闲报警"});
  CommandRegistry::Clear();
}

}  // namespace

/*
 * Checks leases stored through LeaseStore against the tables themselves: a lease is built by the
 * fixture, saved, paid or deleted, and the rows are then read back with plain SQL. Header, lines,
 * schedule and payments must change together or not at all, so several tests make a trigger refuse
 * one table and count what is left in the others. The finished state is followed through payments,
 * since it decides whether a lease can be deleted. The second fixture saves leases the same way
 * but looks at them through LoadReminders, where state, number, supplier and due window select the
 * rows.
 */
#include "leasing/LeaseStore.h"

#include "LeaseFixture.h"

namespace {

class LeaseStoreTest : public LeaseFixture {};

TEST_F(LeaseStoreTest, SavesHeaderLinesAndScheduleTogether) {
  const int a = Board("A1"), b = Board("A2");
  // Each schedule pair is an amount and a day offset from today, so 600 falls due in 10 days and
  // 400 in 40.
  LeaseContent c = SavedLease(1000, {a, b}, {{600, 10}, {400, 40}});
  ASSERT_GT(c.header.id, 0);
  // Rows joins the columns of a row with slashes. The brackets around Desp make its content
  // visible: an empty remark is stored as one blank, not as an empty text or null.
  EXPECT_EQ(
      f.Rows("select BillID, ProvID, JBRID, Total, FinStu, '[' || Desp || ']' from TLoan"),
      QStringList({QStringLiteral("L202612140001/%1/%2/1000/0/[ ]").arg(owner_).arg(handler_)}));
  EXPECT_EQ(Value("select count(*) from TLoanDetailGGP where MainID = ?", {c.header.id}), "2");
  EXPECT_EQ(f.Rows("select BillID, DealStu from TLoanDetailZF where MainID = ?", {c.header.id}),
            QStringList({"L202612140001/0", "L202612140001/0"}));
  for (const LeaseLine& l : c.lines) EXPECT_GT(l.id, 0);
  for (const LeaseInstalment& s : c.schedule) EXPECT_GT(s.id, 0);
}

TEST_F(LeaseStoreTest, AFailingScheduleRowLeavesNothingWritten) {
  // The refusal hits the schedule table alone, so a header or line row found afterwards would mean
  // that Save had kept part of its work.
  f.Refuse("NoSchedule", "before insert", "TLoanDetailZF", "refused");
  LeaseContent c = Lease(1000, {Board("A1")}, {{1000, 10}});
  const LeaseStore::SaveResult r = store.Save(&c);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("refused")) << r.error.toStdString();
  EXPECT_EQ(Count("TLoan"), 0);
  EXPECT_EQ(Count("TLoanDetailGGP"), 0);
  // The content is as it was: saving again after the cause is gone works.
  EXPECT_EQ(c.header.id, -1);
  // Unsaved ids differ by type: -1 for the header, 0 for a line. Had Save left new ids in the
  // content after the failure, the retry would take rows that do not exist for stored ones.
  EXPECT_EQ(c.lines[0].id, 0);
  f.Allow("NoSchedule", "TLoanDetailZF");
  EXPECT_TRUE(store.Save(&c).ok);
  EXPECT_EQ(Count("TLoanDetailZF"), 1);
}

TEST_F(LeaseStoreTest, EditingKeepsPaidInstalmentsAndRemovesWhatWasRemoved) {
  LeaseContent c = SavedLease(1000, {Board("A1"), Board("A2")}, {{600, 10}, {400, 40}});
  // Marks the first instalment paid directly in the table, as if it had happened while the lease
  // was open in an editor.
  f.Exec("update TLoanDetailZF set DealStu = 1 where ID = ?", {c.schedule[0].id});
  // The editor's copy still says unpaid; changing the item must not un-pay it.
  c.schedule[0].amount = 650;
  c.schedule[0].changed = true;
  // The id has to be noted before the item leaves the vector, because the list of removed ids is
  // what tells Save which stored row to delete.
  c.removedSchedule << c.schedule[1].id;
  c.schedule.pop_back();
  c.removedLines << c.lines[1].id;
  c.lines.pop_back();
  c.lines[0].price = 900;
  c.lines[0].changed = true;
  ASSERT_TRUE(store.Save(&c).ok);
  // One row shows both halves: 600 has become 650, while DealStu is still the 1 set in the table,
  // not the 0 held in the content.
  EXPECT_EQ(f.Rows("select ZFTotal, DealStu from TLoanDetailZF"), QStringList({"650/1"}));
  EXPECT_EQ(Count("TLoanDetailZF"), 1);
  EXPECT_EQ(f.Rows("select Price from TLoanDetailGGP"), QStringList({"900"}));
}

TEST_F(LeaseStoreTest, ANewLeaseWhoseNumberWasTakenGetsTheNextOne) {
  SavedLease(500);
  LeaseContent second = Lease(700);  // proposes the same L202612140001
  const LeaseStore::SaveResult r = store.Save(&second);
  ASSERT_TRUE(r.ok);
  // The flag tells the caller that the number differs from the proposed one; the content itself
  // already carries the new number.
  EXPECT_TRUE(r.renumbered);
  EXPECT_EQ(second.header.billId, "L202612140002");
  // A stored lease keeps its number whatever it shares.
  const LeaseStore::SaveResult again = store.Save(&second);
  EXPECT_FALSE(again.renumbered);
}

TEST_F(LeaseStoreTest, DeleteRemovesLinesScheduleAndPaymentsOrNothing) {
  const LeaseContent kept = SavedLease(300, {Board("K1")}, {{300, 5}});
  LeaseContent c = Lease(1000, {Board("A1")}, {{1000, 10}});
  // The first lease already holds L202612140001, so this one gets a number of its own and Save has
  // no reason to change it.
  c.header.billId = QStringLiteral("L202612140002");
  ASSERT_TRUE(store.Save(&c).ok);
  // 400 of 1000 leaves the lease unfinished, so it can still be deleted, and puts a payment row in
  // TLoanFK that has to go with it.
  ASSERT_TRUE(Pay(c.header.billId, 400).ok);

  EXPECT_EQ(store.Delete(c.header.id), LeaseStore::DeleteOutcome::Deleted);
  EXPECT_EQ(Value("select count(*) from TLoan where ID = ?", {c.header.id}), "0");
  EXPECT_EQ(Value("select count(*) from TLoanDetailGGP where MainID = ?", {c.header.id}), "0");
  EXPECT_EQ(Value("select count(*) from TLoanDetailZF where MainID = ?", {c.header.id}), "0");
  EXPECT_EQ(Value("select count(*) from TLoanFK where MainBillID = ?", {c.header.billId}), "0");
  // The other lease is untouched.
  EXPECT_EQ(Value("select count(*) from TLoanDetailGGP where MainID = ?", {kept.header.id}), "1");
  EXPECT_EQ(Value("select count(*) from TLoanDetailZF where MainID = ?", {kept.header.id}), "1");

  // A lease that is no longer there is reported as Gone, apart from a delete that failed.
  EXPECT_EQ(store.Delete(c.header.id), LeaseStore::DeleteOutcome::Gone);

  // 300 of 300 settles the lease, and a finished lease is refused for deletion. The count of 1 is
  // this lease, still in place.
  ASSERT_TRUE(Pay(kept.header.billId, 300).ok);
  EXPECT_EQ(store.Delete(kept.header.id), LeaseStore::DeleteOutcome::Finished);
  EXPECT_EQ(Count("TLoan"), 1);

  // A failure halfway leaves every row in place.
  LeaseContent third = Lease(200, {Board("T1")}, {{200, 5}});
  third.header.billId = QStringLiteral("L202612140003");
  ASSERT_TRUE(store.Save(&third).ok);
  // The trigger guards the header table. Lines and schedule must still be there afterwards,
  // whatever the delete had removed before it reached TLoan.
  f.Refuse("KeepLease", "before delete", "TLoan", "kept");
  EXPECT_EQ(store.Delete(third.header.id), LeaseStore::DeleteOutcome::Failed);
  EXPECT_EQ(Value("select count(*) from TLoanDetailGGP where MainID = ?", {third.header.id}), "1");
  EXPECT_EQ(Value("select count(*) from TLoanDetailZF where MainID = ?", {third.header.id}), "1");
}

// The finished state follows the payments against the total in cents, through
// every add, change and delete.
TEST_F(LeaseStoreTest, FinishedStateFollowsThePaymentsInCents) {
  const LeaseContent c = SavedLease(1000);
  const QString bill = c.header.billId;
  const int lease = c.header.id;

  ASSERT_TRUE(Pay(bill, 400).ok);
  // Kept for later: the third argument of Pay names an existing payment to change, and
  // DeletePayment takes the same id.
  const int first = lastPayment_.id;
  EXPECT_EQ(Finished(lease), 0);

  // 400 changed to 600 settles the 600 then owed, but not the lease: only 600
  // of 1000 is paid.
  ASSERT_TRUE(Pay(bill, 600, first).ok);
  EXPECT_EQ(Finished(lease), 0);
  // Back to 400, so that the next payment of 600 brings the sum to exactly 1000.
  ASSERT_TRUE(Pay(bill, 400, first).ok);

  ASSERT_TRUE(Pay(bill, 600).ok);
  const int second = lastPayment_.id;
  EXPECT_EQ(Finished(lease), 1);

  // Without the 400 only 600 is paid and the lease is open again. A new 400 closes it, and
  // removing the 600 then leaves 400 paid.
  ASSERT_TRUE(store.DeletePayment(first));
  EXPECT_EQ(Finished(lease), 0);
  ASSERT_TRUE(Pay(bill, 400).ok);
  EXPECT_EQ(Finished(lease), 1);
  ASSERT_TRUE(store.DeletePayment(second));
  EXPECT_EQ(Finished(lease), 0);

  // Amounts that only add up in cents.
  const LeaseContent odd = SavedLease(0.3);
  // As doubles, 0.1 + 0.2 is slightly more than 0.3, and 0.3 - 0.1 slightly less than 0.2, so a
  // plain comparison could refuse the second payment. In cents it is 10 + 20 = 30.
  ASSERT_TRUE(Pay(odd.header.billId, 0.1).ok);
  ASSERT_TRUE(Pay(odd.header.billId, 0.2).ok);
  EXPECT_EQ(Finished(odd.header.id), 1);
}

TEST_F(LeaseStoreTest, APaymentMayNotExceedWhatIsOwed) {
  const LeaseContent c = SavedLease(1000);
  // One cent too much is enough for a refusal. The result carries the amount still owed as limit,
  // and no payment row is written.
  const LeaseStore::PaymentResult over = Pay(c.header.billId, 1000.01);
  EXPECT_FALSE(over.ok);
  EXPECT_TRUE(over.overLimit);
  EXPECT_DOUBLE_EQ(over.limit, 1000);
  EXPECT_EQ(Count("TLoanFK"), 0);

  ASSERT_TRUE(Pay(c.header.billId, 1000).ok);
  EXPECT_EQ(Finished(c.header.id), 1);
  // A change of a payment counts what the others paid, not itself: the one
  // payment of a settled lease can still be corrected downwards.
  ASSERT_TRUE(Pay(c.header.billId, 900, lastPayment_.id).ok);
  EXPECT_EQ(Finished(c.header.id), 0);
  // 900 is paid by now, so 100 is owed and 100.01 is again one cent over.
  EXPECT_TRUE(Pay(c.header.billId, 100.01).overLimit);
}

TEST_F(LeaseStoreTest, PaymentRowCarriesItsLeaseSupplierAndDateParts) {
  const LeaseContent c = SavedLease(1000);
  LeasePayment p;
  p.leaseBillId = c.header.billId;
  p.supplierId = owner_;
  p.paidAt = Dates::FromDateTime(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
  p.amount = 100;
  ASSERT_TRUE(store.SavePayment(&p).ok);  // no number proposed: one is made
  // The number carries the day 20261214 although the payment is dated 5 March 2026, so it does not
  // come from paidAt.
  EXPECT_EQ(p.billId, "P202612140001");
  // Year, month and day are stored as separate texts with leading zeros: 2026, 03 and 05 join to
  // 20260305.
  EXPECT_EQ(Value("select BillType || '/' || ClientID || '/' || MainBillID || '/' || OcrYear || "
                  "OcrMonth || OcrDay || '/[' || Desp || ']' from TLoanFK"),
            QStringLiteral("1/%1/%2/20260305/[ ]").arg(owner_).arg(c.header.billId));
  LeasePayment read;
  ASSERT_EQ(store.ReadPayment(p.id, &read), ReadResult::Found);
  // Only the supplier's id was set on the payment; the name is filled in by reading.
  EXPECT_EQ(read.supplierName, "城东物业");
}

TEST_F(LeaseStoreTest, ConfirmingMarksTheEarliestUnpaidInstalment) {
  // Entered out of date order: the 40-day item first.
  const LeaseContent c = SavedLease(1000, {}, {{400, 40}, {300, -5}, {300, 10}});
  // Settles the item of five days ago, which leaves those at 10 and 40 days unpaid.
  f.Exec("update TLoanDetailZF set DealStu = 1 where ZFDate < ?", {Day(0)});
  ASSERT_TRUE(store.MarkEarliestInstalmentPaid(c.header.billId));
  EXPECT_EQ(f.Rows("select ZFTotal, DealStu from TLoanDetailZF order by ZFDate"),
            QStringList({"300/1", "300/1", "400/0"}));
  // This call settles the 40-day item. The one after it finds nothing unpaid and says so by
  // returning false.
  ASSERT_TRUE(store.MarkEarliestInstalmentPaid(c.header.billId));
  EXPECT_FALSE(store.MarkEarliestInstalmentPaid(c.header.billId));
}

class LeaseRemindersTest : public LeaseFixture {
 protected:
  // The filter is taken by value, so setting today leaves the caller's copy alone. Today comes
  // from the fixture, which keeps the due window independent of the real date.
  GridDataset Load(LeaseStore::ReminderFilter filter) {
    filter.today = Today();
    GridDataset rows;
    QString error;
    EXPECT_TRUE(store.LoadReminders(filter, &rows, &error)) << error.toStdString();
    return rows;
  }
  static QString Cell(const GridDataset& rows, int row, const char* field) {
    return rows.At(row, rows.FieldIndex(QString::fromLatin1(field))).toString();
  }
};

TEST_F(LeaseRemindersTest, PaidOwedAndNextInstalment) {
  const LeaseContent c = SavedLease(1000, {}, {{300, -3}, {300, 20}, {400, 5}});
  // Marks the item at 20 days paid. Those at -3 and 5 days stay unpaid, and of these the one at 5
  // days is the next to come.
  f.Exec("update TLoanDetailZF set DealStu = 1 where ZFDate > ?", {Day(10)});
  ASSERT_TRUE(Pay(c.header.billId, 333.33).ok);
  const GridDataset rows = Load({});
  ASSERT_EQ(rows.RowCount(), 1);
  EXPECT_EQ(Cell(rows, 0, "HasRcv"), "333.33");
  EXPECT_EQ(Cell(rows, 0, "NeedPay"), "666.67");
  EXPECT_EQ(Cell(rows, 0, "ProvName"), "城东物业");
  EXPECT_EQ(Cell(rows, 0, "JBRName"), "赵敏");
  // The past one does not count as coming, the paid one not at all.
  EXPECT_EQ(Cell(rows, 0, "ZFTotal"), "400");
  EXPECT_DOUBLE_EQ(rows.At(0, rows.FieldIndex("ZFDate")).toDouble(), Day(5, 9));

  // Now the 5-day item is paid too. What remains unpaid lies three days back, so there is no next
  // instalment and the date is empty.
  f.Exec("update TLoanDetailZF set DealStu = 1 where ZFDate > ?", {Day(0)});
  const GridDataset none = Load({});
  EXPECT_TRUE(Cell(none, 0, "ZFDate").isEmpty());
}

TEST_F(LeaseRemindersTest, DueSoonTakesWholeDaysFromTodayToTheLookAhead) {
  // With seven days of look-ahead the window runs from today at 0:00 up to, but not including,
  // 0:00 of day 8. Day 7 at 18:00 is therefore inside, while yesterday at 23:00 is outside
  // although just an hour before it opens.
  struct Case {
    int day;
    int hour;
    bool due;
  } const cases[] = {
      {0, 0, true}, {-1, 23, false}, {7, 0, true}, {7, 18, true}, {8, 0, false},
  };
  for (const Case& k : cases) {
    // Each case starts without leases, since a row left by the one before would spoil the count.
    f.Exec("delete from TLoanDetailZF");
    f.Exec("delete from TLoan");
    LeaseContent c = Lease(1000);
    ASSERT_TRUE(store.Save(&c).ok);
    f.Exec(
        "insert into TLoanDetailZF (BillID, MainID, ZFDate, ZFTotal, DealStu) values (?, ?, "
        "?, 100, 0)",
        {c.header.billId, c.header.id, Day(k.day, k.hour)});
    LeaseStore::ReminderFilter filter;
    filter.dueSoon = true;
    filter.hintDays = 7;
    EXPECT_EQ(Load(filter).RowCount(), k.due ? 1 : 0) << "day " << k.day << " hour " << k.hour;
    // DueWithin has to agree with the query on every case; until is the first moment outside the
    // window.
    const LeaseStore::DueWindow w = LeaseStore::DueWithin(Today(), 7);
    const double d = Day(k.day, k.hour);
    EXPECT_EQ(d >= Dates::FromDate(w.from) && d < Dates::FromDate(w.until), k.due);
  }
}

TEST_F(LeaseRemindersTest, FiltersByStateNumberAndSupplier) {
  const LeaseContent open = SavedLease(1000);
  LeaseContent done = Lease(500);
  done.header.billId = QStringLiteral("L202612140002");
  ASSERT_TRUE(store.Save(&done).ok);
  ASSERT_TRUE(Pay(done.header.billId, 500).ok);

  LeaseStore::ReminderFilter f1;
  // A filter left at its defaults lists the open lease and leaves out the finished one.
  EXPECT_EQ(Load(f1).RowCount(), 1);
  f1.state = LeaseStore::State::Finished;
  EXPECT_EQ(Cell(Load(f1), 0, "BillID"), "L202612140002");
  f1.state = LeaseStore::State::All;
  const GridDataset all = Load(f1);
  ASSERT_EQ(all.RowCount(), 2);
  EXPECT_EQ(Cell(all, 0, "BillID"), "L202612140002");  // newest number first
  // Part of a number is enough: 0001 occurs in L202612140001 but not in L202612140002.
  f1.billId = QStringLiteral("0001");
  EXPECT_EQ(Load(f1).RowCount(), 1);
  f1.billId.clear();
  // Two characters from the middle of 城东物业, so the name is matched anywhere, not just from its
  // start.
  f1.supplier = QStringLiteral("东物");
  EXPECT_EQ(Load(f1).RowCount(), 2);
  // The percent sign is searched for as a character. Taken as an SQL wildcard it would match both
  // leases.
  f1.supplier = QStringLiteral("%");
  EXPECT_EQ(Load(f1).RowCount(), 0);
  Q_UNUSED(open);
}

}  // namespace

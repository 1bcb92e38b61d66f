/*
 * Operates the payment dialog, the payment history, the reminder window and the lease list
 * directly, without showing them. Leases and payments come from LeaseFixture; a window is filled
 * by ReadyData, told what to do through its public fields and methods, and must run its query
 * again to see rows stored behind its back. Answers to questions are queued with prompter.Reply
 * before the action that asks, and refusals are recognised by the prompter's last text. The grids
 * and the tables are then compared.
 */
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

#include "LeaseFixture.h"
#include "common/AppState.h"
#include "common/ui/UiRoutines.h"
#include "leasing/LeasePaymentEditor.h"
#include "leasing/LeasePaymentHistoryWindow.h"
#include "leasing/LeasePaymentsWindow.h"
#include "leasing/LeasesWindow.h"

namespace {

class LeasePaymentWindowsTest : public LeaseFixture {
 protected:
  // The payment dialog for a new payment of amount on the lease; Save's outcome.
  bool PayInDialog(const QString& leaseBillId, double amount, bool markInstalment) {
    LeasePaymentEditor d;
    d.DefaultBillID = leaseBillId;
    EXPECT_TRUE(d.ReadyData());
    SetMaskedNumber(d.editAmount, amount);
    // Queued before SaveData, which asks whether to mark an instalment as paid. A false answer
    // makes SaveData return false although the payment is stored.
    prompter.Reply(markInstalment);
    return d.SaveData();
  }
};

TEST_F(LeasePaymentWindowsTest, PaymentDialogChecksSavesAndMarksTheInstalment) {
  const LeaseContent c = SavedLease(1000, {}, {{400, 20}, {600, 10}});
  {
    LeasePaymentEditor d;
    // Naming the lease before ReadyData is what lets the dialog fill in the supplier and limit the
    // amount to what is owed.
    d.DefaultBillID = c.header.billId;
    ASSERT_TRUE(d.ReadyData());
    EXPECT_EQ(d.editSupplier->text(), "城东物业");
    EXPECT_EQ(d.editBillId->text(), "P202612140001");
    EXPECT_FALSE(d.SaveData());
    EXPECT_EQ(prompter.LastText(), "请输入付款仅额！");
    // One cent above the 1000 owed, the smallest amount that has to be refused.
    SetMaskedNumber(d.editAmount, 1000.01);
    EXPECT_FALSE(d.SaveData());
    EXPECT_EQ(prompter.LastText(), "您输入的付款金额大于应付挂帐金额:1000.00！");
    EXPECT_EQ(Count("TLoanFK"), 0);
    // No to the question: saved, the dialog stays; a second save updates the
    // same payment.
    SetMaskedNumber(d.editAmount, 300);
    prompter.Reply(false);
    EXPECT_FALSE(d.SaveData());
    // False from SaveData only means that the dialog stays open; IsCancel tells that the payment
    // was nevertheless not abandoned.
    EXPECT_FALSE(d.IsCancel);
    SetMaskedNumber(d.editAmount, 600);
    prompter.Reply(true);
    EXPECT_TRUE(d.SaveData());
  }
  // One row with 600: the second save replaced the 300 instead of adding to it.
  EXPECT_EQ(f.Rows("select HKTotal from TLoanFK"), QStringList({"600"}));
  // The nearest instalment by date, not the first entered.
  EXPECT_EQ(f.Rows("select ZFTotal, DealStu from TLoanDetailZF order by ZFDate"),
            QStringList({"600/1", "400/0"}));
  EXPECT_EQ(Finished(c.header.id), 0);
  // The remaining 400 brings the payments to 600 + 400 = 1000, and only then is the lease marked
  // finished.
  EXPECT_TRUE(PayInDialog(c.header.billId, 400, true));
  EXPECT_EQ(Finished(c.header.id), 1);
}

TEST_F(LeasePaymentWindowsTest, HistoryViewsAPaymentWithoutAnyWayToChangeIt) {
  const LeaseContent c = SavedLease(1000);
  ASSERT_TRUE(Pay(c.header.billId, 400).ok);
  LeasePaymentEditor d;
  d.SelID = lastPayment_.id;
  // Has to be set before ReadyData, which loads the payment and locks the fields accordingly.
  d.ViewOnly = true;
  ASSERT_TRUE(d.ReadyData());
  EXPECT_TRUE(d.cmdEnsure->isHidden());
  EXPECT_TRUE(d.editAmount->isReadOnly());
  EXPECT_TRUE(d.editRemarks->isReadOnly());
  EXPECT_TRUE(d.dtPaid->isReadOnly());
  // Hiding the button is not enough; the save itself must refuse too, and the stored amount stays
  // at 400.
  EXPECT_FALSE(d.SaveData());
  EXPECT_EQ(Value("select HKTotal from TLoanFK"), "400");

  LeasePaymentHistoryWindow w;
  ASSERT_TRUE(w.ReadyData());
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  EXPECT_EQ(w.Grid()->Value(0, "ProvName").toString(), "城东物业");
  // A supplier name that matches nothing empties the list, which shows that the query uses the
  // field.
  w.editSupplier->setText("没有");
  w.Panel()->RunQuery();
  EXPECT_EQ(w.Grid()->RowCount(), 0);
}

TEST_F(LeasePaymentWindowsTest, ReminderWindowShowsOwedAndDeletesPaymentsAndLeases) {
  // The instalment is due in 3 days, within the 7 days of notice, so the lease is still listed
  // once SetDueNow narrows the view.
  App().para.rentHintDays = 7;
  const LeaseContent c = SavedLease(1000, {Board("A1")}, {{400, 3}});
  ASSERT_TRUE(Pay(c.header.billId, 400).ok);
  LeasePaymentsWindow w;
  ASSERT_TRUE(w.ReadyData());
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  // What is owed is the total less the payments: 1000 - 400 = 600.
  EXPECT_EQ(w.Grid()->Value(0, "NeedPay").toDouble(), 600);
  EXPECT_EQ(w.paymentsGrid->RowCount(), 1);
  EXPECT_EQ(w.paymentsBox->title(), "合同 [L202612140001 ]的付款记录！");
  w.SetDueNow(true);
  EXPECT_EQ(w.Grid()->RowCount(), 1);

  prompter.Reply(true);
  w.DeletePayment();
  EXPECT_EQ(Count("TLoanFK"), 0);
  EXPECT_EQ(w.Grid()->Value(0, "HasRcv").toDouble(), 0);

  // A lease shown finished is refused before any question.
  ASSERT_TRUE(Pay(c.header.billId, 1000).ok);
  // Paying the full 1000 finished the lease, so the state filter has to be switched before the
  // list shows it for deletion.
  w.cmbState->setCurrentIndex(2);
  w.Panel()->RunQuery();
  w.DeleteLease();
  EXPECT_EQ(prompter.LastText(), "已经完成的合同不能删除！");
  EXPECT_EQ(Count("TLoan"), 1);
  // An open one goes with everything it holds.
  f.Exec("delete from TLoanFK");
  // Deleting the payments by SQL does not touch the finished mark, so it is reset by hand to make
  // the lease open again.
  f.Exec("update TLoan set FinStu = 0");
  w.Panel()->RunQuery();
  prompter.Reply(true);
  w.DeleteLease();
  // Counts cannot be negative, so a sum of zero means that each table is empty.
  EXPECT_EQ(Count("TLoan") + Count("TLoanDetailGGP") + Count("TLoanDetailZF"), 0);
}

TEST_F(LeasePaymentWindowsTest, LeaseListCopyNeedsARowAndDeleteAsks) {
  LeasesWindow w;
  ASSERT_TRUE(w.ReadyData());
  // No lease exists yet, so there is no row to copy and the window has to say so.
  w.Copy();
  EXPECT_EQ(prompter.LastText(), "没有选择可以复制的记录！");
  const LeaseContent c = SavedLease(1000, {Board("A1")}, {{400, 3}});
  ASSERT_TRUE(Pay(c.header.billId, 100).ok);
  // The lease was saved after the window had loaded its list, so it appears only after a new
  // query.
  w.Panel()->RunQuery();
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  prompter.Reply(false);
  w.Delete();
  EXPECT_EQ(Count("TLoan"), 1);
  prompter.Reply(true);
  w.Delete();
  // After a yes the payment goes too, along with the lease, its lines and its instalments.
  EXPECT_EQ(Count("TLoan") + Count("TLoanDetailGGP") + Count("TLoanDetailZF") + Count("TLoanFK"),
            0);
  EXPECT_EQ(w.Grid()->RowCount(), 0);
}

}  // namespace

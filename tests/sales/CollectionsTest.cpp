/*
 * Takes receipts for a contract through the store and the receipt dialog, and checks when the
 * contract counts as finished. Every test starts from contract C1 of 10000.00 with 6000.00
 * received, so 4000.00 is open. Saving or deleting a receipt writes TContractHK and then sets the
 * contract's FinStu from the sum of its receipts; saving the contract itself does the same. The
 * collection agreement is separate: it plans instalments in TContractDetailSK and keeps changes in
 * memory until it is saved.
 */
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSqlRecord>

#include "ContractFixture.h"
#include "common/reports/Report.h"
#include "common/ui/UiRoutines.h"
#include "datastore/RowWriter.h"
#include "sales/CollectionAgreement.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"
#include "sales/ReceiptEditor.h"

namespace {

using Outcome = CollectionStore::ReceiptSave::Outcome;

// A contract of 10000.00 (C1) with a receipt of 6000.00.
class CollectionsTest : public ContractFixture {
 protected:
  // The base class has to run first, as it supplies the client and the salesperson used here. The
  // contract must exist before the receipt, which goes through the store and is checked against
  // the contract's total.
  void SetUp() override {
    ContractFixture::SetUp();
    contract_ = static_cast<int>(
        f.Insert("insert into TContract (BillID, BillType, ClientID, SalerID, Total, FinStu, "
                 "PubContent) values ('C1', 0, ?, ?, 10000, 0, '春季新品')",
                 {client_, salesperson_}));
    first_ = Receive(6000);
  }
  // The store fills in the new ID through the pointer, and that ID is what later edits and
  // deletions need.
  int Receive(double amount, const QString& contract = "C1") {
    ReceiptRecord r;
    r.contractBillId = contract;
    r.amount = amount;
    r.receivedAt = Day(0, 10);
    const auto saved = store().SaveReceipt(&r);
    EXPECT_EQ(saved.outcome, Outcome::Saved) << saved.error.toStdString();
    return r.id;
  }
  // A new store for each call, so nothing remembered from an earlier save can influence the next
  // one.
  CollectionStore store() { return CollectionStore(f.Dm()); }
  int Finished() { return Value("select FinStu from TContract where ID = ?", {contract_}).toInt(); }

  int contract_ = 0;
  int first_ = 0;
};

TEST_F(CollectionsTest, FinishedFollowsTheReceiptsInCents) {
  struct Case {
    const char* name;
    double amount;
    Outcome outcome;
    int finished;
  };
  // The limit is 10000.00 - 6000.00 = 4000.00. Reaching it exactly finishes the contract, 3999.99
  // leaves it open, and 4000.01 is refused.
  const Case cases[] = {
      {"pays the rest", 4000.00, Outcome::Saved, 1},
      {"one cent short", 3999.99, Outcome::Saved, 0},
      {"one cent over", 4000.01, Outcome::OverLimit, 0},
  };
  for (const Case& c : cases) {
    f.Exec("delete from TContractHK where ID <> ?", {first_});
    // The receipts above are deleted by plain SQL, past the store, so the flag from the case
    // before has to be reset by hand.
    f.Exec("update TContract set FinStu = 0");
    ReceiptRecord r;
    r.contractBillId = "C1";
    r.amount = c.amount;
    r.receivedAt = Day(0);
    const auto saved = store().SaveReceipt(&r);
    EXPECT_EQ(saved.outcome, c.outcome) << c.name;
    EXPECT_EQ(Finished(), c.finished) << c.name;
    if (c.outcome == Outcome::OverLimit) {
      EXPECT_DOUBLE_EQ(saved.limit, 4000.00) << c.name;
      // Only the first receipt is left: a refused one must not leave a row behind.
      EXPECT_EQ(Count("TContractHK"), 1) << c.name;
    }
  }
}

TEST_F(CollectionsTest, EditedDeletedReceiptsAndAChangedTotalReopenOrFinish) {
  const int rest = Receive(4000);
  ASSERT_EQ(Finished(), 1);

  // Saved unchanged: nothing is written, although the limit is already used up.
  ReceiptRecord same;
  ASSERT_EQ(store().ReadReceipt(first_, &same), ReadResult::Found);
  // The same remark goes into the row and into the record, so the two agree only if the store
  // compares with the row as it is now.
  f.Exec("update TContractHK set Desp = 'marker' where ID = ?", {first_});
  same.remarks = "marker";
  EXPECT_EQ(store().SaveReceipt(&same).outcome, Outcome::Unchanged);

  ReceiptRecord edited = same;
  // 5000 + 4000 = 9000 is short of the total, so the finished contract is reopened.
  edited.amount = 5000;
  ASSERT_EQ(store().SaveReceipt(&edited).outcome, Outcome::Saved);
  EXPECT_EQ(Finished(), 0);
  // The receipt's own stored amount is left out of the limit: 10000 - 4000 allows 6000. Counting
  // the stored 5000 as well would refuse this save.
  edited.amount = 6000;
  ASSERT_EQ(store().SaveReceipt(&edited).outcome, Outcome::Saved);
  EXPECT_EQ(Finished(), 1);

  ASSERT_TRUE(store().DeleteReceipt(rest));
  EXPECT_EQ(Finished(), 0);

  // The contract's total drops to what came in: saving it finishes it.
  ContractContent content;
  ASSERT_EQ(ContractStore(f.Dm()).Read(contract_, &content.header), ReadResult::Found);
  content.header.total = 6000;
  ASSERT_TRUE(ContractStore(f.Dm()).Save(&content, "C[YYYY][MM][DD][IIII]").ok);
  EXPECT_EQ(Finished(), 1);
}

TEST_F(CollectionsTest, CentsDecideNotTheSumOfFloats) {
  f.Exec("update TContract set Total = 0.3 where ID = ?", {contract_});
  // The 6000.00 from the set-up would already exceed a total of 0.30.
  f.Exec("delete from TContractHK");
  Receive(0.1);
  EXPECT_EQ(Finished(), 0);
  Receive(0.2);  // 0.1 + 0.2 is not 0.3 as doubles
  EXPECT_EQ(Finished(), 1);
}

TEST_F(CollectionsTest, TwoOpenDialogsGetConsecutiveNumbersWhenSaved) {
  // Numbering starts from an empty table, so the first number saved ends in 0001.
  f.Exec("delete from TContractHK");
  // The database's date counts, not the workstation's.
  Dates::SetClockOverride(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 30)));
  ReceiptEditor a, b;
  // Both dialogs are loaded before either is saved. A number drawn on opening would be the same in
  // both.
  for (ReceiptEditor* w : {&a, &b}) {
    w->DefaultBillID = "C1";
    // Saving calls this hook, so an empty one keeps a real agreement dialog from opening.
    w->openAgreement = [](QWidget*, int) {};
    ASSERT_TRUE(w->ReadyData());
    EXPECT_EQ(w->editNumber->text(), "");  // made when saved
    SetMaskedNumber(w->editAmount, 100);
  }
  ASSERT_TRUE(a.SaveData());
  ASSERT_TRUE(b.SaveData());
  EXPECT_EQ(a.Receipt().number, "I202612140001");
  EXPECT_EQ(b.Receipt().number, "I202612140002");
  EXPECT_EQ(b.editNumber->text(), "I202612140002");
}

TEST_F(CollectionsTest, AReceiptFromTheHistoryKeepsItsContract) {
  ReceiptEditor w;
  w.SelID = first_;  // opened without a contract number
  int agreementOf = 0;
  w.openAgreement = [&](QWidget*, int id) { agreementOf = id; };
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.editClient->text(), "杭州绿源食品有限公司");
  // Raises this receipt from 6000 to the full total, which is allowed because it is the contract's
  // only one.
  SetMaskedNumber(w.editAmount, 10000);
  ASSERT_TRUE(w.SaveData());
  EXPECT_EQ(Value("select MainBillID from TContractHK where ID = ?", {first_}), "C1");
  EXPECT_EQ(Finished(), 1);
  EXPECT_EQ(agreementOf, contract_);

  ReceiptEditor over;
  over.SelID = first_;
  ASSERT_TRUE(over.ReadyData());
  SetMaskedNumber(over.editAmount, 10000.01);
  EXPECT_FALSE(over.SaveData());
  EXPECT_EQ(prompter.LastText(), "您输入的回款金额大于应收挂帐金额:10000.00！");
  // Zero is refused with a message of its own, separate from the one about the limit.
  SetMaskedNumber(over.editAmount, 0);
  EXPECT_FALSE(over.SaveData());
  EXPECT_EQ(prompter.LastText(), "请输入回款仅额！");
}

TEST_F(CollectionsTest, PrintedReceiptCarriesItsAmountLineOnce) {
  // Nothing has been saved in this dialog, so there is no receipt to print and the report is
  // refused.
  ReceiptEditor unsaved;
  ASSERT_TRUE(unsaved.ReadyData());
  Report none;
  EXPECT_FALSE(unsaved.PrepareReport(&none));
  EXPECT_EQ(prompter.LastText(), "打印之前，请首先保存当前单据！");

  ReceiptEditor w;
  w.SelID = first_;
  ASSERT_TRUE(w.ReadyData());
  Report report;
  ASSERT_TRUE(w.PrepareReport(&report));
  const QString html = report.Html();
  EXPECT_TRUE(html.contains(ReceiptAmountInWords("6000.00")));
  // This would appear if the currency unit were written once by the amount in words and once more
  // by the form.
  EXPECT_FALSE(html.contains("元元"));
  EXPECT_TRUE(html.contains("春季新品"));
  EXPECT_TRUE(html.contains("王建国"));
  EXPECT_TRUE(html.contains("杭州绿源食品有限公司"));
  const QString pdf = f.Path() + "/receipt.pdf";
  EXPECT_TRUE(report.SavePdf(pdf));
}

TEST_F(CollectionsTest, AgreementWritesOnlyOnSaveAndRefusesAContractDeletedMeanwhile) {
  f.Exec(
      "insert into TContractDetailSK (MainID, BillID, SKDate, SKTotal, SKDesp, DealStu) "
      "values (?, 'C1', ?, 4000, '尾款', 0)",
      {contract_, Day(5)});
  CollectionAgreement a(f.Dm());
  ASSERT_TRUE(a.Open(nullptr, contract_));
  prompter.Reply(true);
  // Confirming locks the instalment against changes at once, while its row in the database still
  // reads 0.
  ASSERT_TRUE(a.Confirm(nullptr, 0));
  EXPECT_FALSE(a.CanChange(0));
  EXPECT_EQ(Value("select DealStu from TContractDetailSK").toInt(), 0);  // not saved yet

  // 6000 are left to agree; the dialog is shown them.
  double shownRemaining = 0;
  // Replaces the input dialog. What is left to agree is the total less the planned instalments,
  // 10000 - 4000 = 6000; going by the receipts it would be 4000.
  a.editItem = [&](QWidget*, QString& desp, QDateTime& date, double& amount, double remaining) {
    shownRemaining = remaining;
    desp = "首期款";
    date = Now();
    amount = 6000;
    return true;
  };
  ASSERT_TRUE(a.Add(nullptr));
  EXPECT_DOUBLE_EQ(shownRemaining, 6000);
  // 4000 + 6000 now cover the total, so a further instalment is turned down.
  EXPECT_FALSE(a.Add(nullptr));
  EXPECT_EQ(prompter.LastText(), "各个收款约定的合计已经大于等于实收费用，请仔细检验！");

  ASSERT_TRUE(a.Save(nullptr));
  // Two rows mean that the existing instalment was kept without being doubled and that the new one
  // carries the contract's number.
  EXPECT_EQ(Value("select count(*) from TContractDetailSK where MainID = ? and BillID = 'C1'",
                  {contract_}),
            "2");
  EXPECT_EQ(Value("select DealStu from TContractDetailSK where SKDesp = '尾款'").toInt(), 1);

  // The agreement is still open when its contract disappears, so saving has to notice that and
  // fail.
  f.Exec("delete from TContract");
  EXPECT_FALSE(a.Save(nullptr));
  EXPECT_EQ(prompter.LastText(), QString::fromUtf8(kRecordGone));
}

}  // namespace

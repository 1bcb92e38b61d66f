/*
 * Drives LeaseEditorLogic, the lease editor without its window, through the steps a user takes:
 * open, choose supplier and handler, set dates, add lines and instalments, save. The pickers and
 * dialogs are replaced by callbacks, on nav for choosing records and on logic for editing a line
 * or an instalment, and each must be set before the call that asks for it. LeaseFixture supplies
 * the company, the pinned clock and the scripted prompter whose last text shows why a step was
 * refused. Results are read from the header, the lines and the schedule, or from the database
 * after a save.
 */
#include "leasing/LeaseEditorLogic.h"

#include "LeaseFixture.h"
#include "sales/LineAmounts.h"

namespace {

class LeaseEditorLogicTest : public LeaseFixture {
 protected:
  // A new lease over days from..to of the fixture's owner and handler.
  void NewLease(int from, int to) {
    // The id -1 opens a new lease. Opening again on the same object starts afresh, which the
    // pricing test relies on when it counts two lines in every pass.
    ASSERT_TRUE(logic.Open(nullptr, -1));
    nav.chooseSupplier = [this](int* id, QString* name) {
      *id = owner_;
      *name = QStringLiteral("城东物业");
      return true;
    };
    nav.chooseStaff = [this](int* id, QString* name) {
      *id = handler_;
      *name = QStringLiteral("赵敏");
      return true;
    };
    ASSERT_TRUE(logic.ChooseSupplier(nullptr));
    ASSERT_TRUE(logic.ChooseHandler(nullptr));
    // Both end days count, so NewLease(0, 29) is a lease of 30 days.
    logic.SetStart({QDateTime(Today().addDays(from), QTime(0, 0)), true});
    logic.SetEnd({QDateTime(Today().addDays(to), QTime(0, 0)), true});
  }
  // The line dialog as a user choosing the board and keeping the preset.
  void AnswerLine(int board, int unit, double costPrice) {
    // Replaces the whole line as LineForBoard presets it for the days the logic passes in. The
    // code becomes B plus the board's id, not the code the board was inserted with, so messages
    // quote that form.
    logic.editLine = [=](QWidget*, LeaseLine* line, int days) {
      *line = LeaseEditorLogic::LineForBoard(board, QStringLiteral("B%1").arg(board), "文一路",
                                             "大牌", "单面", "西湖区", unit, costPrice, days);
      return true;
    };
  }
  void AnswerItem(double amount, double* remainingShown = nullptr) {
    // The pointer is captured by value and written on each call, so the variable it points to must
    // live as long as this answer stays set.
    logic.editScheduleItem = [=](QWidget*, QString& desp, QDateTime& date, double& value,
                                 double remaining) {
      if (remainingShown) *remainingShown = remaining;
      desp = QStringLiteral("首期款");
      date = QDateTime(Today().addDays(10), QTime(9, 0));
      value = amount;
      return true;
    };
  }

  // Built from the base fixture's database, which is complete before this member is constructed.
  // The owner and handler exist only after SetUp, so nothing here may need them earlier.
  LeaseEditorLogic logic{f.Dm()};
};

// Single add and batch add price a line alike: the cost price, and the
// quantity of the lease days per unit to two decimals (never whole units).
TEST_F(LeaseEditorLogicTest, SingleAndBatchAddPriceLinesAlike) {
  // Units are 0 for day, 1 for month and 2 for year. 45 days by the month are 45 / 30 = 1.5, and
  // 30 days by the year are 30 / 365, rounded to 0.08. One day by the year is expected as 0.01
  // although 1 / 365 is nearer to zero, so a line never becomes free through rounding.
  struct Case {
    int days;
    int unit;
    double quantity;
  } const cases[] = {
      {30, 0, 30}, {30, 1, 1.0}, {30, 2, 0.08}, {45, 1, 1.5}, {75, 1, 2.5}, {1, 2, 0.01},
  };
  for (const Case& k : cases) {
    // Clears the boards of the previous pass, since each pass inserts S1 and S2 again.
    f.Exec("delete from TGGP");
    NewLease(0, k.days - 1);
    const int single = Board("S1", k.unit, 500);
    const int batch = Board("S2", k.unit, 500);
    AnswerLine(single, k.unit, 500);
    ASSERT_TRUE(logic.AddLine(nullptr));
    nav.chooseBillboards = [batch](QList<int>* ids) {
      *ids = {batch};
      return true;
    };
    ASSERT_TRUE(logic.BatchAdd(nullptr));
    ASSERT_EQ(logic.Lines().size(), 2u);
    for (const LeaseLine& l : logic.Lines()) {
      EXPECT_DOUBLE_EQ(l.price, 500) << k.days << " days, unit " << k.unit;
      EXPECT_DOUBLE_EQ(l.quantity, k.quantity) << k.days << " days, unit " << k.unit;
      // With 30 days by the year this is 500 * 0.08 = 40.00.
      EXPECT_DOUBLE_EQ(l.total, LineAmounts::Cents(500 * k.quantity));
    }
  }
}

TEST_F(LeaseEditorLogicTest, ABillboardIsLeasedOnceAndTotalsFollowTheLines) {
  NewLease(0, 29);
  const int a = Board("A1", 1, 500), b = Board("A2", 1, 300);
  AnswerLine(a, 1, 500);
  ASSERT_TRUE(logic.AddLine(nullptr));
  // The same answer is still set, so the dialog would offer board a again; the line count below
  // shows that it was not added twice.
  EXPECT_FALSE(logic.AddLine(nullptr));
  EXPECT_TRUE(prompter.LastText().startsWith("您选择的广告位：[B" + QString::number(a)));
  // Batch add skips it too, and adds the rest.
  nav.chooseBillboards = [=](QList<int>* ids) {
    *ids = {a, b};
    return true;
  };
  ASSERT_TRUE(logic.BatchAdd(nullptr));
  EXPECT_EQ(logic.Lines().size(), 2u);
  // Editing a line and keeping its own billboard is allowed.
  logic.editLine = [](QWidget*, LeaseLine* line, int) {
    line->price = 600;
    line->total = 600;
    return true;
  };
  ASSERT_TRUE(logic.ModifyLine(nullptr, 0));
  logic.Header().otherFees = 50;
  logic.Header().discount = 20.5;
  logic.Recalculate();
  EXPECT_DOUBLE_EQ(logic.Header().payable, 900);
  EXPECT_DOUBLE_EQ(logic.Header().total, 929.5);
  prompter.Reply(1000.0);
  // The quantity 1000 typed at the prompt goes to both lines: 600 * 1000 + 300 * 1000 = 900000.
  // The totals follow without a call to Recalculate.
  ASSERT_TRUE(logic.BatchModify(nullptr, LeaseEditorLogic::BatchField::Quantity, {0, 1}));
  EXPECT_DOUBLE_EQ(logic.Header().payable, 900000);
}

TEST_F(LeaseEditorLogicTest, ScheduleRemainingAndItsLimit) {
  NewLease(0, 29);
  // Other fees alone make the lease worth 1000, so no billboard is needed for the schedule.
  logic.Header().otherFees = 1000;
  logic.Recalculate();
  AnswerItem(600);
  ASSERT_TRUE(logic.AddScheduleItem(nullptr));
  double remaining = -1;
  AnswerItem(400, &remaining);
  ASSERT_TRUE(logic.AddScheduleItem(nullptr));
  // The dialog is told what is left before its own amount: 1000 - 600 = 400. Taking all of it
  // leaves nothing, so the third item is refused.
  EXPECT_DOUBLE_EQ(remaining, 400);
  EXPECT_FALSE(logic.AddScheduleItem(nullptr));
  EXPECT_EQ(prompter.LastText(), "各个支付约定的合计已经大于等于实付费用，请仔细检验！");
}

TEST_F(LeaseEditorLogicTest, ValidationInTheOrderTheUserMeetsIt) {
  ASSERT_TRUE(logic.Open(nullptr, -1));
  // Each step supplies just what the last message asked for, so the next message shows which check
  // follows.
  EXPECT_EQ(logic.Validate().message, "请选择供应商名称！");
  logic.Header().supplierId = owner_;
  EXPECT_EQ(logic.Validate().message, "请选择经办人名称！");
  logic.Header().handlerId = handler_;
  // Compared as dates, ticked or not.
  logic.SetStart({QDateTime(Today().addDays(5), QTime(0, 0)), false});
  logic.SetEnd({QDateTime(Today(), QTime(23, 0)), true});
  EXPECT_EQ(logic.Validate().message, "结束时间必须在发布时间之后！");
  // The end lies five days before the start here, yet the count does not drop below one.
  EXPECT_EQ(logic.LeaseDays(), 1);
  // Start and end now fall on the same day, which is accepted as a lease of one day; the next
  // check speaks instead.
  logic.SetStart({QDateTime(Today(), QTime(9, 0)), true});
  EXPECT_EQ(logic.Validate().message, "您需要选择至少一个广告位！");
  EXPECT_FALSE(logic.Save(nullptr));
  EXPECT_EQ(Count("TLoan"), 0);
}

TEST_F(LeaseEditorLogicTest, SavedLeaseOpensAsSavedAndCopiesAsNew) {
  NewLease(0, 29);
  AnswerLine(Board("A1", 1, 500), 1, 500);
  ASSERT_TRUE(logic.AddLine(nullptr));
  AnswerItem(500);
  ASSERT_TRUE(logic.AddScheduleItem(nullptr));
  ASSERT_TRUE(logic.Save(nullptr));
  const LeaseHeader saved = logic.Header();
  // The number is L, the pinned date 20261214 and a running count for the day.
  EXPECT_EQ(saved.billId, "L202612140001");
  // Marks the instalment paid behind the editor's back, so the copy has a paid mark that it must
  // drop.
  f.Exec("update TLoanDetailZF set DealStu = 1");

  LeaseEditorLogic copy(f.Dm());
  // Passing a bill number with the id -1 opens a new lease filled from that one. It gets the next
  // number, its line has id 0 until saved, and the instalment keeps its date but counts as unpaid.
  ASSERT_TRUE(copy.Open(nullptr, -1, saved.billId));
  EXPECT_EQ(copy.Header().billId, "L202612140002");
  EXPECT_EQ(copy.Header().supplierName, "城东物业");
  ASSERT_EQ(copy.Lines().size(), 1u);
  EXPECT_EQ(copy.Lines()[0].id, 0);
  ASSERT_EQ(copy.Schedule().size(), 1u);
  EXPECT_FALSE(copy.Schedule()[0].IsPaid());
  EXPECT_DOUBLE_EQ(copy.Schedule()[0].date, Day(10, 9));
  ASSERT_TRUE(copy.Save(nullptr));
  EXPECT_EQ(Value("select count(*) from TLoanDetailZF where MainID = ? and DealStu = 0",
                  {copy.Header().id}),
            "1");

  LeaseEditorLogic again(f.Dm());
  // Opening by id gives the stored lease itself, with its number and its paid mark, unlike the
  // copy above.
  ASSERT_TRUE(again.Open(nullptr, saved.id));
  EXPECT_EQ(again.Header().billId, saved.billId);
  EXPECT_DOUBLE_EQ(again.Header().total, 500);
  EXPECT_TRUE(again.Schedule()[0].IsPaid());
  EXPECT_TRUE(again.Header().remarks.isEmpty());
}

}  // namespace

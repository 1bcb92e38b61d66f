/*
 * Checks the arithmetic that ties price, ratio, quantity, sub-positions, fees and amount together
 * in the contract line dialog. Forward works from price to amount, AmountChanged works back from
 * amount to price, and RatioChanged and PriceChanged keep those two in step against the list
 * price. The tests type into a box and then call the matching handler themselves. SetEntry comes
 * before ReadyData, which asks for a billboard when the entry has none and reads the billboard's
 * current values.
 */
#include "sales/ContractLineDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ContractFixture.h"

namespace {

class ContractLineDialogTest : public ContractFixture {
 protected:
  // Types text into a box as the user would, replacing what it held.
  static void Type(QLineEdit* box, const QString& text) {
    // Selecting everything first makes the typed keys replace the old text instead of being added
    // to it.
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // A new line on this billboard, chosen when the dialog opens.
  void ChooseOnOpen(ContractLineDialog& w, int board, const QString& code, int defaultDays) {
    // Installed before ReadyData, because that call opens the chooser for an entry without a
    // billboard.
    nav.chooseOneBillboard = [board, code](int* id, QString* c, QString* address) {
      *id = board;
      *c = code;
      *address = "人民路" + code;
      return true;
    };
    w.SetEntry(LineEntry{}, defaultDays);
    ASSERT_TRUE(w.ReadyData());
  }
};

TEST_F(ContractLineDialogTest, ANewLineTakesTheBillboardAndThePeriod) {
  struct Case {
    int unit;
    // The same 45 days in each unit: 45 for unit 0, 45 / 30 = 1.50 for unit 1, and about 0.12 for
    // unit 2, which measures by the year.
    const char* quantity;
  } const cases[] = {{0, "45.00"}, {1, "1.50"}, {2, "0.12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    const QString code = QStringLiteral("U%1").arg(c.unit);
    const int board = Board(code, {{"Unit", c.unit}, {"Price", 500.0}, {"SonPosCount", 3}});
    ContractLineDialog w;
    ChooseOnOpen(w, board, code, 45);
    EXPECT_EQ(w.editAddress->text(), "人民路" + code);
    EXPECT_EQ(w.editType->text(), "灯箱");
    EXPECT_EQ(w.editListPrice->text(), "500.00");
    EXPECT_EQ(w.editPrice->text(), "500.00");
    EXPECT_EQ(w.editRatio->text(), "1.00");
    EXPECT_EQ(w.cmbUnit->currentIndex(), c.unit);
    EXPECT_EQ(w.editQuantity->text(), c.quantity);
    EXPECT_EQ(w.cmbSubPositions->count(), 3);  // as many as the billboard offers
    const double quantity = QString(c.quantity).toDouble();
    // The amount follows the rounded quantity on screen: for unit 2 it is 500 × 0.12 = 60.00, less
    // than the unrounded share would give.
    EXPECT_EQ(w.editTotal->text(), QString::number(500 * quantity, 'f', 2));
  }
}

TEST_F(ContractLineDialogTest, ForwardRatioAndPrice) {
  const int board = Board("A1", {{"Price", 500.0}, {"SonPosCount", 3}});
  ContractLineDialog w;
  ChooseOnOpen(w, board, "A1", 0);
  Type(w.editQuantity, "2");
  w.Forward();
  EXPECT_EQ(w.editGross->text(), "1000.00");
  // Two sub-positions double the gross and raise the amount by as much.
  w.cmbSubPositions->setCurrentIndex(1);
  Type(w.editPublishFee, "100");
  w.Forward();
  // 500 × 2 × 2 = 2000 gross; the fee of 100 goes on the amount alone.
  EXPECT_EQ(w.editGross->text(), "2000.00");
  EXPECT_EQ(w.editTotal->text(), "2100.00");

  Type(w.editRatio, "0.8");
  w.RatioChanged();
  EXPECT_EQ(w.editPrice->text(), "400.00");
  Type(w.editPrice, "450");
  w.PriceChanged();
  EXPECT_EQ(w.editRatio->text(), "0.90");

  // A ratio passed through keeps the price it came from: 333, not 330.
  Type(w.editPrice, "333");
  w.PriceChanged();
  EXPECT_EQ(w.editRatio->text(), "0.67");
  w.RatioChanged();
  EXPECT_EQ(w.editPrice->text(), "333");
  // The box shows 0.67, but the dialog keeps 333 / 500 = 0.666. Working from the rounded text
  // would move the price to 335.
  EXPECT_DOUBLE_EQ(w.Ratio(), 0.666);
}

TEST_F(ContractLineDialogTest, BackComputationCountsTheSubPositions) {
  const int board = Board("A1", {{"Price", 500.0}, {"SonPosCount", 3}});
  ContractLineDialog w;
  ChooseOnOpen(w, board, "A1", 0);
  Type(w.editQuantity, "2");
  Type(w.editPublishFee, "100");
  w.cmbSubPositions->setCurrentIndex(1);
  w.Forward();
  Type(w.editTotal, "2100");
  w.AmountChanged();
  // The fee comes off before dividing: (2100 - 100) / (2 × 2) = 500. With 1100 below it is 1000 /
  // 4 = 250.
  EXPECT_EQ(w.editPrice->text(), "500.00");
  EXPECT_EQ(w.editRatio->text(), "1.0000");
  Type(w.editTotal, "1100");
  w.AmountChanged();
  EXPECT_EQ(w.editPrice->text(), "250.00");
  EXPECT_TRUE(prompter.Log().isEmpty());

  // Nothing to divide by: said so, and the price stays.
  Type(w.editQuantity, "0");
  w.Forward();
  Type(w.editTotal, "900");
  w.AmountChanged();
  EXPECT_EQ(w.editPrice->text(), "250.00");
  EXPECT_EQ(prompter.LastText(), "数量或占用子位置为0，无法由实付金额计算单价！");
}

TEST_F(ContractLineDialogTest, ProductionFeeIsWholeYuan) {
  const int board = Board("A1", {{"Price", 100.0}});
  ContractLineDialog w;
  ChooseOnOpen(w, board, "A1", 0);
  Type(w.editMakeFee, "12.5");
  w.MakeFeeChanged();
  // Half a yuan rounds up, and the amount takes the rounded fee: 100 + 13 = 113.
  EXPECT_EQ(w.editMakeFee->text(), "13.00");
  EXPECT_EQ(w.editTotal->text(), "113.00");
  EXPECT_DOUBLE_EQ(w.Entry().makeFee, 13);
}

TEST_F(ContractLineDialogTest, AnExistingLineIsMeasuredAgainstItsBillboardNow) {
  const int board = Board("A1", {{"Price", 800.0}, {"SonPosCount", 2}});
  LineEntry e = Entry(board, "A1", 400, 1, 3);  // three sub-positions of two
  ContractLineDialog w;
  w.SetEntry(e, 1);
  ASSERT_TRUE(w.ReadyData());
  EXPECT_TRUE(nav.calls.isEmpty());  // no chooser for an existing line
  EXPECT_EQ(w.editListPrice->text(), "800.00");
  EXPECT_EQ(w.editRatio->text(), "0.50");
  EXPECT_EQ(w.cmbSubPositions->count(), 2);
  // The stored three sub-positions are cut to the two the billboard has now, so the amount becomes
  // 400 × 1 × 2 = 800 instead of the stored 1200.
  EXPECT_EQ(w.Entry().subPositions, 2);
  EXPECT_EQ(w.editTotal->text(), "800.00");
}

TEST_F(ContractLineDialogTest, SavingNeedsABillboard) {
  nav.chooseOneBillboard = [](int*, QString*, QString*) { return false; };
  ContractLineDialog w;
  // A declined chooser does not stop the dialog from opening; the missing billboard is caught on
  // saving.
  w.SetEntry(LineEntry{}, 30);
  ASSERT_TRUE(w.ReadyData());
  EXPECT_TRUE(w.editCode->text().isEmpty());
  w.show();
  QTest::mouseClick(w.cmdEnsure, Qt::LeftButton);
  EXPECT_EQ(prompter.LastText(), "请选择广告位！");
  EXPECT_TRUE(w.IsCancel);
  EXPECT_TRUE(w.isVisible());
}

}  // namespace

/*
 * Drives the contract editor window through its own widgets and checks what it shows, what it
 * stores and when it refuses. The scripted navigator stands in for the client and staff choosers,
 * and the logic's line callback stands in for the line dialog, so those answers must be installed
 * before a button is clicked. A request is filled in before ReadyData, which loads the contract
 * and sets up the mode: new, stored or view-only. The last test goes through ProgramNavigator
 * instead, where the window runs modally and has to be closed from a timer.
 */
#include "sales/ContractEditor.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ContractFixture.h"
#include "common/grid/DataGrid.h"
#include "navigation/ProgramNavigator.h"
#include "sales/PeriodBox.h"

namespace {

class ContractEditorTest : public ContractFixture {
 protected:
  // A stored contract of the fixture's client with one line per board.
  int StoredContract(int lines) {
    ContractEditorLogic logic(f.Dm());
    NewContract(logic);
    for (int i = 0; i < lines; ++i) {
      const QString code = QStringLiteral("L%1").arg(i + 1, 3, 10, QLatin1Char('0'));
      // Prices rise by one per line so that a sum shows whether every line was counted: 20 lines
      // give 20 × 1000 + (0 + 1 + ... + 19) = 20190.
      EXPECT_TRUE(AddLine(logic, Entry(Board(code), code, 1000 + i, 1)));
    }
    EXPECT_TRUE(logic.Save(nullptr));
    return logic.Header().id;
  }
};

TEST_F(ContractEditorTest, ANewContractIsChosenFilledAndSaved) {
  const int board = Board("A1");
  nav.chooseClient = [this](int* id, QString* name) {
    *id = client_;
    *name = "杭州绿源食品有限公司";
    return true;
  };
  nav.chooseStaff = [this](int* id, QString* name) {
    *id = salesperson_;
    *name = "王建国";
    return true;
  };
  ContractEditor w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "新增广告发布合同信息");
  // The template under the pinned clock gives C, 2026, 12, 14 and then the counter, which is 0001
  // because no contract is stored yet.
  EXPECT_EQ(w.editBillId->text(), "C202612140001");
  EXPECT_EQ(w.cmbInvoice->currentText(), "不开票");
  EXPECT_TRUE(w.dtStart->IsTicked());
  EXPECT_EQ(w.dtEnd->Value(), Now().addDays(30));

  w.cmdChooseClient->click();
  w.cmdChooseSalesperson->click();
  EXPECT_EQ(w.editClient->text(), "杭州绿源食品有限公司");
  EXPECT_EQ(w.editContact->text(), "李红");
  EXPECT_EQ(w.editPhone->text(), "0571-88000001 13900000001");
  EXPECT_EQ(w.editSalesperson->text(), "王建国");

  AnswerLine(w.Logic(), [&](LineEntry* e) { *e = Entry(board, "A1", 1000, 2); });
  w.cmdAddLine->click();
  EXPECT_EQ(w.linesGrid->RowCount(), 1);
  EXPECT_EQ(w.editReceivable->text(), "2000.00");
  w.editOtherFees->setText("300");
  w.editDiscount->setText("100");
  // Setting the text is enough to recompute: 2000 receivable + 300 other fees - 100 discount =
  // 2200.
  EXPECT_EQ(w.editTotal->text(), "2200.00");
  EXPECT_EQ(w.editDiscountTotal->text(), "100.00");

  w.show();
  QTest::mouseClick(w.cmdEnsure, Qt::LeftButton);
  EXPECT_FALSE(w.IsCancel);
  EXPECT_EQ(f.Rows("select Total, OtherCust, ZK from TContract"), QStringList({"2200/300/100"}));
}

// With no client chosen the save stops before writing, and the window stays open with IsCancel
// still true so that the user can go on.
TEST_F(ContractEditorTest, SavingPointsAtWhatIsMissing) {
  ContractEditor w;
  ASSERT_TRUE(w.ReadyData());
  w.show();
  QTest::mouseClick(w.cmdEnsure, Qt::LeftButton);
  EXPECT_EQ(prompter.LastText(), "请选择客户名称！");
  EXPECT_TRUE(w.IsCancel);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Count("TContract"), 0);
}

TEST_F(ContractEditorTest, AStoredContractShowsItsLinesAndTotals) {
  const int id = StoredContract(20);
  ContractEditor w;
  w.request.id = id;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "修改广告发布合同信息");
  EXPECT_EQ(w.linesGrid->RowCount(), 20);
  const int address = w.linesGrid->ColumnIndex("GGPName");
  EXPECT_EQ(w.linesGrid->FooterText(address), "20块");
  EXPECT_EQ(w.linesGrid->FooterText(w.linesGrid->ColumnIndex("Total")), "20190.00");
  EXPECT_EQ(w.editReceivable->text(), "20190.00");
  EXPECT_EQ(w.editClient->text(), "杭州绿源食品有限公司");

  // "批量赠送" on the highlighted lines: drawn in red, amounts unchanged.
  w.linesGrid->SelectIds({3, 5});
  // The ids are line positions counted from 0, so id 3 is grid row 3, and row 4 between the two
  // selected lines must stay unmarked.
  EXPECT_EQ(w.SelectedLines(), QList<int>({3, 5}));
  for (QAction* a : w.batchMenu->actions())
    if (a->text() == "批量赠送") a->trigger();
  const int gift = w.linesGrid->ColumnIndex("IsZS");
  EXPECT_EQ(w.linesGrid->Text(3, gift), "赠送");
  EXPECT_EQ(w.linesGrid->Text(4, gift), "");
  const QModelIndex cell = w.linesGrid->Model()->index(3, address);
  EXPECT_EQ(w.linesGrid->Model()->data(cell, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(w.editReceivable->text(), "20190.00");
}

TEST_F(ContractEditorTest, ViewingCanPrintAndCloseButNotChange) {
  const int id = StoredContract(2);
  ContractEditor w;
  w.request.id = id;
  w.request.viewOnly = true;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_TRUE(w.cmdEnsure->isHidden());
  EXPECT_FALSE(w.cmdAddLine->isEnabled());
  EXPECT_FALSE(w.cmdBatchMenu->isEnabled());
  EXPECT_TRUE(w.cmdPrint->isEnabled());
  EXPECT_TRUE(w.editContent->isReadOnly());
  // Calling the save directly fails too, so view-only does not depend on the hidden button.
  EXPECT_FALSE(w.SaveData());
}

TEST_F(ContractEditorTest, TheNavigatorOpensContracts) {
  ProgramNavigator program;
  EXPECT_TRUE(program.Offered(Navigator::Destination::Contracts));
  const int never = Board("N1");
  program.ShowLatestContract(nullptr, never);
  EXPECT_EQ(prompter.LastText(), "该广告牌还没有合同信息！");

  const int id = StoredContract(1);
  const int board = Value("select GGPID from TContractDetail where MainID = ?", {id}).toInt();
  bool shown = false;
  // The timer is set before the call because ShowLatestContract blocks while the editor is open.
  // The lambda runs inside that modal loop and must cancel the window, or the test would never
  // return.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<ContractEditor*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves just the lambda, so shown stays false and the check after the call
    // reports it.
    ASSERT_NE(w, nullptr);
    shown = true;
    EXPECT_EQ(w->editBillId->text(), "C202612140001");
    EXPECT_FALSE(w->cmdEnsure->isHidden());
    w->cmdCancel->click();
  });
  program.ShowLatestContract(nullptr, board);
  EXPECT_TRUE(shown);

  shown = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<ContractEditor*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    shown = true;
    EXPECT_TRUE(w->cmdEnsure->isHidden());
    w->cmdCancel->click();
  });
  program.ViewContract(nullptr, id);
  EXPECT_TRUE(shown);
}

}  // namespace

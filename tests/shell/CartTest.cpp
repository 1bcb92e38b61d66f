#include <gtest/gtest.h>

#include <QTableWidget>

#include "common/AppState.h"
#include "shell/ShoppingCart.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

namespace {

class CartTest : public ::testing::Test {
 protected:
  static ShoppingCart::Board Board(int id) {
    return {id, QStringLiteral("HZ%1").arg(id), QStringLiteral("人民路%1号").arg(id)};
  }
  QStringList Codes() const {
    QStringList codes;
    // A cell without an item reads as an empty string, so the blank row gives one "" rather than
    // an empty list.
    for (int r = 0; r < panel.grid->rowCount(); ++r)
      codes << (panel.grid->item(r, 1) ? panel.grid->item(r, 1)->text() : QString());
    return codes;
  }

  ScriptedPrompter prompter;
  ScriptedNavigator nav;
  CartPanel panel;
};

TEST_F(CartTest, RowsFollowAddingDeletingAndClearing) {
  EXPECT_EQ(Codes(), QStringList({""}));  // an empty cart shows one empty row
  panel.AddBoard(Board(1));
  EXPECT_EQ(Codes(), QStringList({"HZ1"}));
  panel.AddBoard(Board(2));
  panel.AddBoard(Board(1));
  EXPECT_EQ(prompter.Texts(), QStringList({"选定广告位已在购物车！"}));
  EXPECT_EQ(Codes(), QStringList({"HZ1", "HZ2"}));

  panel.grid->setCurrentCell(0, 1);
  panel.DeleteRow();
  EXPECT_EQ(Codes(), QStringList({"HZ2"}));
  panel.grid->setCurrentCell(0, 1);
  panel.DeleteRow();
  EXPECT_EQ(Codes(), QStringList({""}));
  panel.grid->setCurrentCell(0, 1);
  panel.DeleteRow();  // the empty row stays
  EXPECT_EQ(Codes(), QStringList({""}));

  panel.AddBoard(Board(3));
  panel.ClearCart();
  EXPECT_EQ(Codes(), QStringList({""}));
}

TEST_F(CartTest, HandsItsBoardsInOrderAndEmptiesOnlyAfterASave) {
  panel.AddToContract();
  EXPECT_EQ(prompter.LastText(), "请先在地图上点选广告位并添加到购物车后，再发布合同！");
  EXPECT_TRUE(nav.calls.isEmpty());

  // The ids are deliberately out of order: sorting them anywhere on the way would break the checks
  // below.
  for (int id : {7, 3, 5}) panel.AddBoard(Board(id));
  QList<int> handed;
  bool save = false;
  // Captures save by reference, so setting it to true later changes what the same callback
  // answers.
  nav.newContractWithBoards = [&](const QList<int>& ids) {
    handed = ids;
    return save;
  };
  panel.AddToContract();  // cancelled
  EXPECT_EQ(handed, QList<int>({7, 3, 5}));
  EXPECT_EQ(App().cartSelection, QList<int>({7, 3, 5}));
  EXPECT_EQ(Codes(), QStringList({"HZ7", "HZ3", "HZ5"}));
  save = true;
  panel.AddToContract();
  EXPECT_EQ(Codes(), QStringList({""}));
}

}  // namespace

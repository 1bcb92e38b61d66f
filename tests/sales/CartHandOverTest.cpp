#include "ContractFixture.h"

namespace {

using CartHandOverTest = ContractFixture;

// The cart hands over IDs; a billboard deleted since it was added is named
// by the code the cart showed, and a cart of deleted ones opens nothing.
TEST_F(CartHandOverTest, BoardsDeletedMeanwhileAreNamed) {
  const int kept = Board("A1");
  const int gone = Board("A2");
  f.Exec("delete from TGGP where ID = ?", {gone});
  ContractEditorLogic::OpenRequest r;
  r.fromCart = true;
  r.cartBoards = {gone, kept};
  r.cartNames = {{gone, "A2"}, {kept, "A1"}};
  ContractEditorLogic logic(f.Dm());
  ASSERT_TRUE(logic.Open(nullptr, r));
  EXPECT_TRUE(prompter.Showed("以下广告位已经被删除，不能加入合同：\nA2"));
  ASSERT_EQ(logic.Lines().size(), 1u);
  EXPECT_EQ(logic.Lines()[0].billboardId, kept);

  prompter.Clear();
  r.cartBoards = {gone};
  ContractEditorLogic nothingLeft(f.Dm());
  EXPECT_FALSE(nothingLeft.Open(nullptr, r));
  EXPECT_EQ(prompter.Texts(), QStringList({"以下广告位已经被删除，不能加入合同：\nA2"}));
}

}  // namespace

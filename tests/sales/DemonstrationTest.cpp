/*
 * Checks the register of clients with demonstration billboards, first through the store alone and
 * then through the two windows that work on the same tables. Store tests look at return values and
 * count rows in the database to see duplicates refused and removals cascade. Window tests script
 * the answers to choosers and questions beforehand, click the buttons, and read the grids back.
 * Rows written through a separate store object show up in the chooser, so the database is the
 * state they share.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>

#include "billboards/BillboardStatusFixture.h"
#include "common/grid/DataGrid.h"
#include "sales/DemonstrationBoardsWindow.h"
#include "sales/DemonstrationStore.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

class DemonstrationTest : public BillboardStatusFixture {
 protected:
  QString Count(const QString& table) { return f.Value("select count(*) from " + table); }
};

TEST_F(DemonstrationTest, EachClientAndEachOfItsBoardsOnce) {
  DemonstrationStore store(f.Dm());
  using Outcome = DemonstrationStore::AddOutcome;
  const int a = Board("A"), b = Board("B");
  EXPECT_EQ(store.AddClient(7, "甲"), Outcome::Added);
  // The client id decides a duplicate, and the second call reports it without failing.
  EXPECT_EQ(store.AddClient(7, "甲"), Outcome::AlreadyListed);
  EXPECT_EQ(store.AddClient(8, "乙"), Outcome::Added);
  EXPECT_EQ(store.AddBoard(7, b), Outcome::Added);
  EXPECT_EQ(store.AddBoard(7, a), Outcome::Added);
  EXPECT_EQ(store.AddBoard(7, a), Outcome::AlreadyListed);
  EXPECT_EQ(store.AddBoard(8, a), Outcome::Added);  // another client may have it too
  QList<int> ids;
  ASSERT_TRUE(store.BoardIds(7, &ids));
  // Board b was added before a, so the expected {a, b} shows that the ids don't come back in the
  // order of adding.
  EXPECT_EQ(ids, QList<int>({a, b}));

  // Removing a client takes its boards along, and only its own.
  ASSERT_TRUE(store.RemoveClient(7));
  // The counts cover the whole table: the one row left in each belongs to client 8.
  EXPECT_EQ(Count("NeedGLClient"), "1");
  EXPECT_EQ(Count("NeedGLClientGGP"), "1");
  ASSERT_TRUE(store.RemoveClient(9));  // nobody: nothing to do
}

TEST_F(DemonstrationTest, RemovingAClientIsAllOrNothing) {
  DemonstrationStore store(f.Dm());
  store.AddClient(7, "甲");
  store.AddBoard(7, Board("A"));
  // The client's row cannot go: its boards must stay too.
  f.Refuse("keep", "before delete", "NeedGLClient", "kept");
  QString error;
  EXPECT_FALSE(store.RemoveClient(7, &error));
  EXPECT_FALSE(error.isEmpty());
  // The count must still be 1 whichever row the store deletes first, so a partial removal has to
  // be rolled back.
  EXPECT_EQ(Count("NeedGLClientGGP"), "1");
}

TEST_F(DemonstrationTest, WindowMaintainsClientsAndBoards) {
  ScriptedPrompter prompter;
  ScriptedNavigator nav;
  const int client = Client("甲公司");
  const int board = Board("A");
  // Stands in for the client dialog: returning true means something was chosen, and the same
  // client comes back on each click.
  nav.chooseClient = [&](int* id, QString* name) {
    *id = client;
    *name = "甲公司";
    return true;
  };
  nav.chooseOneBillboard = [&](int* id, QString*, QString*) {
    *id = board;
    return true;
  };
  DemonstrationBoardsWindow w;
  ASSERT_TRUE(w.ReadyData());
  // With no client listed, the click has to end in the message instead of adding a board.
  w.cmdAddBoard->click();
  EXPECT_TRUE(prompter.Showed("请首先增加或选定演示的顾客对象！"));

  w.cmdAddClient->click();
  ASSERT_EQ(w.clientGrid->RowCount(), 1);
  EXPECT_EQ(w.boardGroup->title(), "顾客[甲公司]的演示广告位");
  w.cmdAddClient->click();
  EXPECT_TRUE(prompter.Showed("选定客户记录已经存在！"));

  w.cmdAddBoard->click();
  // The chooser returns the same board again, so the grid must stay at one row.
  w.cmdAddBoard->click();
  ASSERT_EQ(w.boardGrid->RowCount(), 1);
  EXPECT_EQ(w.boardGrid->CurrentValue("GGPCode").toString(), "A");

  // A deleted billboard stays listed with empty fields.
  f.Exec("delete from TGGP where ID = ?", {board});
  // The billboard was deleted directly in the database, so the window has to read its data again
  // to notice.
  w.ReadyData();
  ASSERT_EQ(w.boardGrid->RowCount(), 1);
  EXPECT_TRUE(w.boardGrid->CurrentValue("GGPCode").toString().isEmpty());

  // The answer must be queued before the click, because the question is asked while the click is
  // handled.
  prompter.Reply(true);
  w.cmdRemoveBoard->click();
  EXPECT_EQ(w.boardGrid->RowCount(), 0);
  prompter.Reply(true);
  w.cmdRemoveClient->click();
  EXPECT_EQ(prompter.Log().last().text, "您确认删除选定客户[甲公司]的演示广告位定义吗？");
  EXPECT_EQ(w.clientGrid->RowCount(), 0);
}

TEST_F(DemonstrationTest, ChooserReturnsTheChosenClient) {
  ScriptedPrompter prompter;
  DemonstrationStore(f.Dm()).AddClient(7, "乙");
  DemonstrationStore(f.Dm()).AddClient(5, "甲");
  DemonstrationClientChooser w;
  ASSERT_TRUE(w.ReadyData());
  ASSERT_EQ(w.clientGrid->RowCount(), 2);
  w.clientGrid->SetCurrentRow(0);
  w.cmdSelect->click();
  EXPECT_FALSE(w.IsCancel);
  EXPECT_EQ(w.ClientID, 7);  // by name: 乙 (U+4E59) before 甲 (U+7532)
  EXPECT_EQ(w.ClientName, "乙");

  // With no client listed, choosing does nothing.
  DemonstrationStore(f.Dm()).RemoveClient(5);
  DemonstrationStore(f.Dm()).RemoveClient(7);
  DemonstrationClientChooser empty;
  ASSERT_TRUE(empty.ReadyData());
  empty.cmdSelect->click();
  EXPECT_TRUE(empty.IsCancel);
}

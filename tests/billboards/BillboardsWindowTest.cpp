/*
 * Drives BillboardsWindow the way a user would and checks the grid, the database and the messages
 * afterwards. SetUp connects the scripted navigator to members of the fixture: a test sets
 * chosenClass, editSaves and the like, queues the answers for the prompter, calls the window's
 * method, and then looks at what was asked and stored. Answers have to be queued before the call,
 * because the dialogs are answered while it runs. Most windows are opened directly by Open; the
 * entry functions that run the window modally are played from a timer instead.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "billboards/BillboardClasses.h"
#include "billboards/BillboardStore.h"
#include "billboards/BillboardsFixture.h"
#include "billboards/BillboardsWindow.h"
#include "billboards/ChosenBoardsFile.h"
#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "common/grid/GridLayout.h"
#include "demodata/DemoData.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

namespace {

using namespace BillboardList;

// What the navigator was asked to open.
struct Asked {
  // Starts as 0, so an id of -1 proves that the editor was asked for a new billboard and not that
  // it was never called.
  QString editClass;
  int editId = 0, editCopy = 0;
};

class BillboardsWindowTest : public BillboardsFixture {
 protected:
  void SetUp() override {
    // Runs first because it pins the clock that the window and the day offsets rely on.
    BillboardsFixture::SetUp();
    nav.editBillboard = [this](int id, const QString& cls, int copy) {
      asked.editClass = cls;
      asked.editId = id;
      asked.editCopy = copy;
      // Plays an editor that saved: the window takes the row to move to from this shared state.
      // With editSaves at 0 the editor counts as cancelled and the state is left alone.
      if (editSaves) App().lastSavedBillboardId = editSaves;
      return editSaves != 0;
    };
    nav.chooseBillboardClass = [this](QString* code, bool leafOnly) {
      // Billboards may be put only in a class without children, so the window has to ask the
      // chooser for leaves.
      EXPECT_TRUE(leafOnly);
      *code = chosenClass;
      return !chosenClass.isEmpty();
    };
    nav.chooseStaff = [this](int* id, QString*) {
      *id = chosenSalesperson;
      return chosenSalesperson != 0;
    };
    nav.chooseArea = [this] { return chosenArea; };
    nav.chooseOneBillboard = [this](int* id, QString*, QString*) {
      *id = chosenBoard;
      return chosenBoard != 0;
    };
    Class("0001", "杭州", 0);
    // Makes 0001 a parent, which matters because Board puts billboards there by default. The
    // leaves are 00010001 and 0002.
    Class("00010001", "西湖", 1);
    Class("0002", "上海", 0);
  }

  // A window in a mode whose dialogs answer from the test.
  std::unique_ptr<BillboardsWindow> Open(Mode mode = Mode::Maintenance) {
    auto w = std::make_unique<BillboardsWindow>();
    // The mode is set before the tree is made ready, as that step already loads the list. Rows a
    // test wants to see at once must be inserted before Open.
    w->SetMode(mode);
    EXPECT_TRUE(w->ReadyTree());
    return w;
  }

  void SelectClass(BillboardsWindow& w, const QString& code) {
    // An empty code stands for the node of all classes, which FindClass is not asked for.
    w.classTree->setCurrentItem(code.isEmpty() ? w.classTree->AllNode()
                                               : w.classTree->FindClass(code));
  }
  QStringList ListedCodes(const BillboardsWindow& w) {
    QStringList codes;
    for (int r = 0; r < w.listGrid->RowCount(); ++r)
      codes << w.listGrid->Value(r, "GGPCode").toString();
    return codes;
  }
  // Highlights the rows of these codes, the first one current.
  void Highlight(BillboardsWindow& w, const QStringList& codes) {
    QModelIndex current;
    auto* sel = w.listGrid->selectionModel();
    sel->clearSelection();
    for (int r = 0; r < w.listGrid->RowCount(); ++r) {
      if (!codes.contains(w.listGrid->Value(r, "GGPCode").toString())) continue;
      // The column serves just to build an index; the Rows flag below widens the selection to the
      // whole row.
      const QModelIndex i = w.listGrid->Model()->index(r, 4);
      sel->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
      // The first match in list order becomes current, whatever the order of the codes passed in.
      // Batch dialogs take their starting value from this row.
      if (!current.isValid()) current = i;
    }
    // NoUpdate moves the current row without touching the selection, which would otherwise lose
    // the rows just highlighted.
    sel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  }

  ScriptedPrompter prompter;
  ScriptedNavigator nav;
  Asked asked;
  int editSaves = 0;
  QString chosenClass;
  int chosenSalesperson = 0;
  QString chosenArea;
  int chosenBoard = 0;
};

TEST_F(BillboardsWindowTest, ModesShowTheirControls) {
  struct Case {
    Mode mode;
    bool maintenance, select, ticks, collected;
    // Expected starting choice of the state box. The single choice starts at free billboards, the
    // other modes at all.
    int state;
  } const cases[] = {
      {Mode::Maintenance, true, false, false, false, StateAll},
      {Mode::TickedMulti, false, true, true, false, StateAll},
      {Mode::ListMulti, false, true, true, true, StateAll},
      {Mode::Single, false, true, false, false, StateFree},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto w = Open(c.mode);
    for (QWidget* b : std::initializer_list<QWidget*>{w->cmdAdd, w->cmdEdit, w->cmdDelete,
                                                      w->cmdBatch, w->pnlClassCommands})
      EXPECT_EQ(b->isVisibleTo(w.get()), c.maintenance) << b->objectName().toStdString();
    EXPECT_EQ(w->cmdSelect->isVisibleTo(w.get()), c.select);
    EXPECT_EQ(w->chkMulti->isVisibleTo(w.get()), c.ticks);
    EXPECT_EQ(w->IsMulti, c.ticks);
    EXPECT_EQ(w->grpSelected->isVisibleTo(w.get()), c.collected);
    // An action keeps its own visible flag, so it can be asked directly even though the window is
    // not shown.
    EXPECT_EQ(w->actAddSelection->isVisible(), c.collected);
    EXPECT_EQ(w->cmbState->currentIndex(), c.state);
    EXPECT_FALSE(w->cmdSalesperson->isVisibleTo(w.get()));
    EXPECT_EQ(w->windowTitle(), "管理广告位");
  }
}

TEST_F(BillboardsWindowTest, FirstClassIsShownAndAddNeedsALeaf) {
  Board("P1", {{"ClassCode", "0001"}});
  Board("C1", {{"ClassCode", "00010001"}});
  Board("S1", {{"ClassCode", "0002"}});
  auto w = Open();
  EXPECT_EQ(w->classTree->SelectedClass()->Code, "0001");
  EXPECT_EQ(ListedCodes(*w).size(), 2);  // the class and its subtree
  EXPECT_FALSE(w->cmdAdd->isEnabled());  // 0001 has a child class
  SelectClass(*w, "00010001");
  EXPECT_EQ(ListedCodes(*w), QStringList{"C1"});
  EXPECT_TRUE(w->cmdAdd->isEnabled());
  SelectClass(*w, "");
  EXPECT_EQ(ListedCodes(*w).size(), 3);
  EXPECT_FALSE(w->cmdAdd->isEnabled());

  // Adding opens the editor for a new billboard of the class, then moves to it.
  SelectClass(*w, "00010001");
  // The scripted editor writes nothing, so the row it claims to have saved is inserted beforehand.
  // Add must reload the list to find it.
  const int added = Board("NEW", {{"ClassCode", "00010001"}});
  editSaves = added;
  w->Add();
  EXPECT_EQ(asked.editClass, "00010001");
  EXPECT_EQ(asked.editId, -1);
  EXPECT_EQ(w->listGrid->CurrentId(), added);
}

TEST_F(BillboardsWindowTest, EmptyClassTableLoadsNothingUntilAllIsChosen) {
  f.Exec("delete from TGGPClass");
  Board("X");
  auto w = Open();
  // Without a class there is no node to start from, so the grid has no data at all, which is not
  // the same as an open list with zero rows.
  EXPECT_FALSE(w->listGrid->IsOpen());
  SelectClass(*w, "");
  EXPECT_EQ(ListedCodes(*w), QStringList{"X"});
}

TEST_F(BillboardsWindowTest, FilterBoxesReloadOnEnterAndChoice) {
  Board("HZ1", {{"AreaClass", "西湖区"}});
  Board("HZ2", {{"AreaClass", "上城区"}});
  const int busy = Board("HZ3");
  // The contract runs from yesterday to tomorrow and so covers the pinned now, which puts the
  // board in the publishing state.
  Book(busy, Day(-1), Day(1));
  auto w = Open();
  EXPECT_EQ(w->cmbAddress->findText("上城区") >= 0, true);  // suggestions
  w->EditCode->setText("HZ2");
  QTest::keyClick(w->EditCode, Qt::Key_Return);
  EXPECT_EQ(ListedCodes(*w), QStringList{"HZ2"});
  w->EditCode->clear();
  w->cmbAddress->setEditText("xhq");  // pinyin initials of 西湖区
  QTest::keyClick(w->cmbAddress->lineEdit(), Qt::Key_Return);
  // HZ1 and HZ3 match, the latter through the fixture's default area; HZ2 lies in 上城区.
  EXPECT_EQ(ListedCodes(*w).size(), 2);
  w->cmbAddress->setEditText("");
  w->cmbState->setCurrentIndex(StatePublishing);
  // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so the
  // test sends it to trigger the reload.
  Q_EMIT w->cmbState->activated(StatePublishing);
  EXPECT_EQ(ListedCodes(*w), QStringList{"HZ3"});
  EXPECT_EQ(w->listGrid->Value(0, "FBCount").toInt(), 1);
  EXPECT_EQ(w->listGrid->FooterText(w->listGrid->ColumnIndex("FBCount")), "1");
}

TEST_F(BillboardsWindowTest, CustomColumnSettingsAreApplied) {
  // Stored before the window opens, since the columns are set up from these settings on opening.
  f.Exec(
      "update TSelfDataField set ShowField3 = 1, FieldName3 = '业主', FieldWidth3 = '80', "
      "ShowField5 = 0, FieldName5 = '不用'");
  Board("A", {{"SelfDField3", "张三"}});
  auto w = Open();
  const int col3 = w->listGrid->ColumnIndex("SelfDField3");
  const int col5 = w->listGrid->ColumnIndex("SelfDField5");
  EXPECT_TRUE(w->listGrid->Column(col3).visible);
  EXPECT_EQ(w->listGrid->Column(col3).caption, "业主");
  EXPECT_EQ(w->listGrid->ColumnWidth(col3), 80);
  EXPECT_EQ(w->listGrid->Text(0, col3), "张三");
  EXPECT_FALSE(w->listGrid->Column(col5).visible);
  ASSERT_EQ(w->actBatchCustom.size(), 24);
  // The actions are kept from index 0 while the columns count from 1, so column 3 belongs to index
  // 2. An entry is offered only for a column that is shown.
  for (int n = 1; n <= 24; ++n) EXPECT_EQ(w->actBatchCustom[n - 1]->isVisible(), n == 3) << n;
  EXPECT_EQ(w->actBatchCustom[2]->text(), "批量修改自定义列3");  // the caption stays
}

TEST_F(BillboardsWindowTest, SettingsAndLayoutAreRememberedOnClosing) {
  Board("A");
  {
    auto w = Open();
    w->cmbState->setCurrentIndex(StateBooked);
    w->cmbEnabledState->setCurrentIndex(UseAll);
    w->cmbArea->setEditText("西湖");
    w->listGrid->SetRowHeight(31);
    w->listGrid->MoveColumn(w->listGrid->ColumnIndex("Address"), 2);
    // Closing is what saves the settings and the layout. The block then destroys this window, so
    // the next one can know them only from what was stored.
    w->reject();
  }
  EXPECT_TRUE(QFile::exists(GridLayoutPath("GGPMain.Txt")));
  auto w = Open();
  EXPECT_EQ(w->cmbState->currentIndex(), StateBooked);
  EXPECT_EQ(w->cmbEnabledState->currentIndex(), UseAll);
  EXPECT_EQ(w->cmbArea->currentText(), "西湖");
  EXPECT_EQ(w->listGrid->RowHeight(), 31);
  // DisplayOrder lists column indexes in the order shown. Moving a column changes its place there,
  // while ColumnIndex still finds it by field name.
  EXPECT_EQ(w->listGrid->DisplayOrder().indexOf(w->listGrid->ColumnIndex("Address")), 2);
  // The single choice starts at "空闲" whatever was remembered.
  EXPECT_EQ(Open(Mode::Single)->cmbState->currentIndex(), StateFree);
}

TEST_F(BillboardsWindowTest, DeleteGuardsAndPrompts) {
  const int used = Board("USED");
  Book(used, Day(-90), Day(-60));
  const int free = Board("FREE");
  auto w = Open();

  w->listGrid->LocateId(free);
  prompter.Reply(false);
  w->Delete();
  EXPECT_EQ(prompter.LastText(), "您确认删除选定广告牌信息[FREE]吗？");
  EXPECT_EQ(ListedCodes(*w).size(), 2);

  w->listGrid->LocateId(used);
  // Even with a yes waiting, the billboard must survive: its use in a contract decides, not the
  // answer.
  prompter.Reply(true);
  w->Delete();
  EXPECT_EQ(prompter.LastText(),
            "选定广告牌资料已经在合同中使用，不能删除，但可以修改启用状态！\n"
            "修改为禁用状态后，将不能再选择使用！");
  EXPECT_EQ(ListedCodes(*w).size(), 2);

  w->listGrid->LocateId(free);
  prompter.Reply(true);
  w->Delete();
  EXPECT_EQ(ListedCodes(*w), QStringList{"USED"});

  // Makes the check for contracts fail. The window must report the error and keep the row instead
  // of taking the unreadable table for "not used".
  f.Exec("alter table TContractDetail rename to Gone");
  prompter.Reply(true);
  w->Delete();
  EXPECT_EQ(prompter.LastText(), "删除广告牌资料发生错误!");
  EXPECT_EQ(f.Value("select count(*) from TGGP"), "1");
  // Put back before the Reload below, so that the empty list there comes from the filter and not
  // from a read error.
  f.Exec("alter table Gone rename to TContractDetail");

  // The remaining board is enabled, so this filter leaves the list empty. Setting the index alone
  // does not reload, hence the explicit call.
  w->cmbEnabledState->setCurrentIndex(UseDisabled);
  w->Reload();
  prompter.Clear();
  w->Delete();
  w->Edit();
  w->CopyAdd();
  EXPECT_EQ(prompter.Texts(),
            (QStringList{"没有可删除的信息！", "没有资料可查看/修改！", "没有资料可复制！"}));
}

TEST_F(BillboardsWindowTest, AReadErrorIsShownAndTheListKept) {
  Board("A");
  Board("B");
  auto w = Open();
  SelectClass(*w, "");
  ASSERT_EQ(ListedCodes(*w).size(), 2);
  // The list shows the salesperson's name from this table, so its query now fails while the
  // billboards themselves are intact.
  f.Exec("alter table TEmployee rename to Gone");
  prompter.Clear();
  w->Reload();
  ASSERT_EQ(prompter.Log().size(), 1);
  EXPECT_TRUE(prompter.LastText().startsWith("读取数据发生错误！\n"))
      << prompter.LastText().toStdString();
  EXPECT_TRUE(prompter.LastText().contains("TEmployee")) << "the cause is named";
  // The old rows stay on show: a failed read must not look like an empty class.
  EXPECT_EQ(ListedCodes(*w).size(), 2);
}

TEST_F(BillboardsWindowTest, BatchChangesAskFirstThenWriteTheHighlightedRows) {
  Board("A", {{"Price", 100.0}, {"Unit", 1}});
  Board("B", {{"Price", 200.0}});
  Board("C", {{"Price", 300.0}});
  auto w = Open();
  // A is left out as the control row. B comes first in the list and becomes the current row, whose
  // price of 200 the number dialog has to offer.
  Highlight(*w, {"B", "C"});

  // "No" to the warning stops before any dialog.
  prompter.Clear();
  prompter.Reply(false);
  w->RunBatch("批量修改价格");
  EXPECT_EQ(prompter.LastText(), BatchWarning());
  // A single entry in the log proves that no number box followed the refused warning.
  EXPECT_EQ(prompter.Log().size(), 1);

  // Two answers are used up in order: the first for the warning, the second for the number box.
  prompter.Reply(true).Reply(555.5);
  w->RunBatch("批量修改价格");
  EXPECT_EQ(prompter.Log().last().kind, "number");
  EXPECT_EQ(prompter.LastText(), "请输入新的销售价格");
  EXPECT_EQ(prompter.numberMask, "999999.99");
  EXPECT_EQ(prompter.numberInitial, 200.0);  // the current row's price
  EXPECT_EQ(f.Rows("select Price from TGGP order by GGPCode"),
            QStringList({"100", "555.5", "555.5"}));
  EXPECT_EQ(w->listGrid->Value(w->listGrid->CurrentRow(), "Price").toDouble(), 555.5);

  // The scripted box hands over 7 without complaint, so the refusal has to come from the code that
  // writes the batch.
  prompter.Reply(true).Reply(7.0);  // no such unit
  w->RunBatch("批量修改单位");
  EXPECT_EQ(prompter.numberMask, "9");
  EXPECT_EQ(f.Value("select count(*) from TGGP where Unit = 7"), "0");

  // Text boxes: prompt and title; the custom columns use their caption.
  prompter.Reply(true).Reply("北门");
  w->RunBatch("批量修改方位");
  // The prompt serves as both title and text of the box.
  EXPECT_EQ(prompter.Log().last().title, "请输入新的方位信息");
  EXPECT_EQ(prompter.Log().last().text, "请输入新的方位信息");
  EXPECT_EQ(f.Value("select count(*) from TGGP where DPosition = '北门'"), "2");
  prompter.Reply(true).Reply("甲");
  w->RunBatch("批量修改自定义列2");
  EXPECT_EQ(prompter.Log().last().title, "批量修改自定义列2");
  EXPECT_EQ(prompter.Log().last().text, "批量修改自定义列2");
  // The warning is accepted but the text box is cancelled, so the column must stay null and not
  // become an empty text.
  prompter.Reply(true).Cancel();
  w->RunBatch("批量修改备注");
  EXPECT_EQ(f.Value("select count(*) from TGGP where Desp is not null"), "0");

  // The date dialog starts at today when the row has no construction date.
  const QDate typedDate(2018, 8, 8);
  prompter.Reply(true).Reply(typedDate);
  w->RunBatch("批量修改建设时间");
  // Neither highlighted row has a JSDate, so there is no stored date to start from.
  EXPECT_EQ(prompter.dateInitial, Today());
  EXPECT_EQ(f.Value("select count(*) from TGGP where JSDate = ?", {Dates::FromDate(typedDate)}),
            "2");

  prompter.Reply(true);
  // Two levels are enough; the city is the second part of the text.
  chosenArea = "浙江省\\杭州市";
  w->RunBatch("批量指定所属区县");
  EXPECT_EQ(f.Value("select count(*) from TGGP where City = '杭州市'"), "2");

  prompter.Reply(true);
  w->RunBatch("批量删除");
  // Deleting has a warning of its own, and no further dialog comes after it.
  EXPECT_EQ(prompter.LastText(), BatchDeleteWarning());
  EXPECT_EQ(ListedCodes(*w), QStringList{"A"});
}

TEST_F(BillboardsWindowTest, ReclassifySalespersonBindingAndCodeRepair) {
  const int a = Board("A", {{"Address", "甲地"}}), b = Board("B"), c = Board("C");
  const int salesperson =
      static_cast<int>(f.Insert("insert into TEmployee (Name) values ('李四')"));
  auto w = Open();
  Highlight(*w, {"A", "B"});
  chosenClass = "0002";
  w->ChangeClass();
  EXPECT_EQ(Field(a, "ClassCode"), "0002");
  EXPECT_EQ(Field(b, "ClassCode"), "0002");
  EXPECT_EQ(Field(c, "ClassCode"), "0001");
  // The list still shows 0001 and is reloaded after the change, so the two moved boards drop out
  // of it.
  EXPECT_EQ(ListedCodes(*w), QStringList{"C"});  // they left the class shown

  SelectClass(*w, "");
  Highlight(*w, {"B", "C"});
  chosenSalesperson = salesperson;
  w->AssignSalesperson();
  // Read from the grid, not the table, so this also proves that the list was reloaded and the id
  // turned into a name.
  EXPECT_EQ(w->listGrid->Value(w->listGrid->CurrentRow(), "SalerName").toString(), "李四");
  EXPECT_EQ(Field(a, "SalerID"), "0");

  w->listGrid->LocateId(c);
  chosenBoard = a;
  w->BindPosition();
  // The reload after binding must come back to the same row, or the unbinding below would hit
  // another billboard.
  EXPECT_EQ(w->listGrid->CurrentId(), c);
  // The column shows the address of the billboard bound to, here that of A, not its code.
  EXPECT_EQ(w->listGrid->CurrentValue("PosBandName").toString(), "甲地");
  w->UnbindPosition();
  EXPECT_EQ(Field(c, "PosBandID"), "0");

  // Code repair works on the listed rows, so this filter limits it to B. The highlighted rows do
  // not decide here.
  w->EditCode->setText("B");
  w->Reload();
  w->show();
  w->activateWindow();
  // The key belongs to a shortcut, and Qt delivers those only in the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTest::keyClick(w->listGrid, Qt::Key_F9, Qt::ControlModifier);
  EXPECT_EQ(Field(b, "GGPCode"), "B" + QString::number(b));
  EXPECT_EQ(Field(a, "GGPCode"), "A");  // not in the list
}

TEST_F(BillboardsWindowTest, EditAndCopyAddOpenTheEditorForTheRow) {
  const int a = Board("A", {{"ClassCode", "00010001"}});
  auto w = Open();
  SelectClass(*w, "00010001");
  editSaves = a;
  w->Edit();
  EXPECT_EQ(asked.editId, a);
  EXPECT_EQ(asked.editCopy, 0);
  // The copy carries the same code as its source, so the two can be told apart only by ID, as the
  // last check does.
  const int copy = Board("A", {{"ClassCode", "00010001"}});
  editSaves = copy;
  w->CopyAdd();
  EXPECT_EQ(asked.editClass, "00010001");
  EXPECT_EQ(asked.editId, -1);
  // A copy is opened as a new billboard, id -1, with the source passed separately. A plain edit
  // passes 0 for it.
  EXPECT_EQ(asked.editCopy, a);
  EXPECT_EQ(w->listGrid->CurrentId(), copy);
}

TEST_F(BillboardsWindowTest, ScheduleAndRepairsOfTheRow) {
  const int a = Board("A7", {{"ClassCode", "00010001"}});
  auto w = Open();
  SelectClass(*w, "00010001");
  w->listGrid->LocateId(a);
  // Drops whatever was recorded so far, so the comparison at the end covers just these clicks.
  nav.calls.clear();
  w->cmdSchedule->click();
  w->cmdRepair->click();
  SelectClass(*w, "0002");  // an empty list: every repair, no schedule
  ASSERT_EQ(w->listGrid->RowCount(), 0);
  w->cmdSchedule->click();
  w->cmdRepair->click();
  // Four clicks give three calls, because the schedule needs a row while the repairs window can
  // open without a code.
  EXPECT_EQ(nav.calls, QStringList({QStringLiteral("ShowScheduleChart(%1)").arg(a),
                                    "ShowRepairs(A7)", "ShowRepairs()"}));
}

TEST_F(BillboardsWindowTest, ListMultiSelectCollectsEditsAndHandsOver) {
  const int a = Board("A", {{"Price", 1000.0}, {"GGPName", "甲牌"}, {"Address", "甲路"}});
  const int b = Board("B", {{"Price", 0.0}});
  const int c = Board("C");
  f.Exec("update TGGP set SelectStu = 0");
  auto w = Open(Mode::ListMulti);

  w->listGrid->LocateId(a);
  w->RowDoubleClicked();
  ASSERT_EQ(w->collectedGrid->RowCount(), 1);
  EXPECT_EQ(w->collectedGrid->Value(0, "GGPNameNew").toString(), "甲牌");
  // The names mislead here: in the collected grid GGPName holds the address, and GGPNameNew holds
  // the billboard's name.
  EXPECT_EQ(w->collectedGrid->Value(0, "GGPName").toString(), "甲路");
  w->RowDoubleClicked();
  EXPECT_EQ(prompter.LastText(), "选定广告位已经添加！");
  EXPECT_EQ(w->collectedGrid->RowCount(), 1);

  Highlight(*w, {"A", "B", "C"});
  w->AddHighlightedToSelection();  // A is skipped silently
  // A was collected before, so the three highlighted rows add two lines. The single add reports
  // the duplicate, the group add does not.
  EXPECT_EQ(w->collectedGrid->RowCount(), 3);
  EXPECT_EQ(w->collectedGrid->FooterText(w->collectedGrid->ColumnIndex("AreaClass")), "3块");

  // Typing a unit price sets the discount; typing a discount the price.
  auto* m = w->collectedGrid->Model();
  // Set as text through the edit role, as a cell editor does. 800 / 1000 gives the discount 0.8.
  ASSERT_TRUE(m->setData(m->index(0, w->collectedGrid->ColumnIndex("Price")), "800", Qt::EditRole));
  EXPECT_DOUBLE_EQ(w->collectedGrid->Value(0, "PriceZK").toDouble(), 0.8);
  ASSERT_TRUE(
      m->setData(m->index(0, w->collectedGrid->ColumnIndex("PriceZK")), "0.5", Qt::EditRole));
  // Calculated from the list price, 0.5 * 1000 = 500, and not from the 800 typed before, so
  // repeated discounts do not pile up.
  EXPECT_DOUBLE_EQ(w->collectedGrid->Value(0, "Price").toDouble(), 500);
  ASSERT_TRUE(
      m->setData(m->index(0, w->collectedGrid->ColumnIndex("UseSonPos")), "2", Qt::EditRole));
  // Zero sub-positions are refused and the cell keeps its 1. The footer then adds 2 + 1 + 1 = 4.
  EXPECT_FALSE(
      m->setData(m->index(1, w->collectedGrid->ColumnIndex("UseSonPos")), "0", Qt::EditRole));
  EXPECT_EQ(w->collectedGrid->Value(1, "UseSonPos").toInt(), 1);
  EXPECT_EQ(w->collectedGrid->FooterText(w->collectedGrid->ColumnIndex("UseSonPos")), "4");

  // "删除选中" takes the highlighted line out of the list.
  w->collectedGrid->SetCurrentRow(2);
  w->RemoveFromSelection();
  EXPECT_EQ(w->collectedGrid->RowCount(), 2);

  // "选中(&S)" saves the list and marks the highlighted billboards.
  Highlight(*w, {"C"});
  w->Choose();
  EXPECT_FALSE(w->IsCancel);
  EXPECT_EQ(w->SelID, c);
  EXPECT_EQ(w->SelCode, "C");
  std::vector<ChosenBoardLine> lines;
  ASSERT_TRUE(ChosenBoardsFile::Load(ChosenBoardsFile::PathIn(f.Path()), &lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].billboardId, a);
  EXPECT_DOUBLE_EQ(lines[0].price, 500);
  EXPECT_DOUBLE_EQ(lines[0].discount, 0.5);
  EXPECT_EQ(lines[0].subPositions, 2);
  EXPECT_EQ(lines[1].billboardId, b);
  EXPECT_EQ(lines, w->SelectedLines());
  EXPECT_EQ(BillboardStore(f.Dm()).MarkedBoards(), QList<int>{c});
}

TEST_F(BillboardsWindowTest, TickedMultiSelectWritesTicksAndMarksOnChoosing) {
  const int a = Board("A"), b = Board("B"), c = Board("C");
  auto w = Open(Mode::TickedMulti);
  const int tick = w->listGrid->ColumnIndex("SelectStu");
  // The tick column appears only once the multi-select box is checked, even in this mode.
  EXPECT_FALSE(w->listGrid->Column(tick).visible);
  w->chkMulti->setChecked(true);
  EXPECT_TRUE(w->listGrid->Column(tick).visible);
  auto* m = w->listGrid->Model();
  const int rowC = ListedCodes(*w).indexOf("C");
  ASSERT_TRUE(m->setData(m->index(rowC, tick), Qt::Checked, Qt::CheckStateRole));
  // The tick is written at once, before anything is chosen, so ticks survive a reload of the list.
  EXPECT_EQ(Field(c, "SelectStu"), "1");
  Highlight(*w, {"A"});
  w->Choose();
  EXPECT_FALSE(w->IsCancel);
  // Choosing adds the highlighted A to the ticked C and does not replace it. B was neither ticked
  // nor highlighted.
  EXPECT_EQ(BillboardStore(f.Dm()).MarkedBoards(), (QList<int>{a, c}));
  EXPECT_EQ(Field(b, "SelectStu"), "0");
  // Starts with one line, so the empty result proves that Load read the file and replaced the
  // content.
  std::vector<ChosenBoardLine> lines{ChosenBoardLine{}};
  ASSERT_TRUE(ChosenBoardsFile::Load(ChosenBoardsFile::PathIn(f.Path()), &lines));
  EXPECT_TRUE(lines.empty());  // the ticked mode hands over an empty list
}

TEST_F(BillboardsWindowTest, ChoosingNeedsARow) {
  auto w = Open(Mode::Single);
  w->Choose();
  EXPECT_EQ(prompter.LastText(), "请选择至少一面广告牌！");
  // Choose returns without accepting, so IsCancel keeps its starting value and a caller will not
  // use an empty choice.
  EXPECT_TRUE(w->IsCancel);
}

// The entries run the window modally; the test plays the user from a timer.
TEST_F(BillboardsWindowTest, EntriesResetTheFlagsAndReturnTheChoice) {
  const int a = Board("A"), b = Board("B");
  const int busy = Board("BUSY");
  Book(busy, Day(-1), Day(1));
  // The three boards all start flagged, as if an earlier selection had been left behind. The
  // multi-select entries have to clear this before the user sees the list.
  f.Exec("update TGGP set SelectStu = 1");

  auto play = [&](std::function<void(BillboardsWindow&)> user) {
    // The timer fires inside the modal window's own event loop, so play must be called before the
    // entry that blocks. The user function is captured by copy because play has returned by then.
    QTimer::singleShot(0, [this, user] {
      auto* w = qobject_cast<BillboardsWindow*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      // Only the reset flags survive the opening.
      EXPECT_EQ(f.Value("select count(*) from TGGP where SelectStu <> 0"),
                w->Mode() == Mode::Single ? "3" : "0");
      user(*w);
    });
  };

  QList<int> ids;
  play([&](BillboardsWindow& w) {
    Highlight(w, {"B"});
    w.Choose();
  });
  ASSERT_TRUE(ChooseTickedBillboards(nullptr, &ids));
  // The result comes from the flags in the table. If the old ones had not been reset, all three
  // boards would be returned.
  EXPECT_EQ(ids, QList<int>{b});

  std::vector<ChosenBoardLine> lines;
  play([&](BillboardsWindow& w) {
    w.listGrid->LocateId(a);
    // Only the collected line is returned, so the row has to be added before choosing;
    // highlighting it is not enough in this mode.
    w.AddCurrentToSelection();
    w.Choose();
  });
  ASSERT_TRUE(ChooseBillboardLines(nullptr, &lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].billboardId, a);

  // Flags the three rows again after the entries above changed them, so it can be seen that the
  // single choice leaves the flags alone.
  f.Exec("update TGGP set SelectStu = 1");
  int id = 0;
  QString code;
  play([&](BillboardsWindow& w) {
    EXPECT_FALSE(ListedCodes(w).contains("BUSY"));  // starts at "空闲"
    w.listGrid->LocateId(a);
    w.Choose();
  });
  ASSERT_TRUE(ChooseOneBillboard(nullptr, &id, &code));
  EXPECT_EQ(id, a);
  EXPECT_EQ(code, "A");

  // Closing without a choice makes the entry return false, and the caller must not rely on the id
  // then.
  play([](BillboardsWindow& w) { w.reject(); });
  EXPECT_FALSE(ChooseOneBillboard(nullptr, &id));
}

// Pictures of the two main modes on a generated company, for looking at.
TEST_F(BillboardsWindowTest, Pictures) {
  // The generator brings its own classes, so those inserted by SetUp are removed first.
  f.Exec("delete from TGGPClass");
  DemoData::Options o;
  o.boards = 120;
  o.today = Today();
  ASSERT_TRUE(DemoData::Generate(f.Dm(), o).ok);
  f.Exec("update TSelfDataField set ShowField1 = 1, FieldName1 = '业主', FieldWidth1 = '70'");
  for (Mode mode : {Mode::Maintenance, Mode::ListMulti}) {
    auto w = Open(mode);
    w->resize(1500, 860);
    w->show();
    if (mode == Mode::ListMulti) {
      w->chkMulti->setChecked(true);
      // Collects a few rows so that the lower list is not empty in the picture; the demo data must
      // fill at least eight rows of the first class.
      for (int r : {0, 2, 3, 7}) {
        w->listGrid->SetCurrentRow(r);
        w->AddCurrentToSelection();
      }
    }
    // Gives the event loop time for layout and painting before the window is captured.
    QTest::qWait(50);
    const QString name = mode == Mode::Maintenance ? "bmain-grab-main.png" : "bmain-grab-multi.png";
    // Checks just that the picture could be saved. The files go to the system's temporary folder
    // and replace those of the previous run.
    EXPECT_TRUE(w->grab().save(QDir::temp().filePath(name)));
  }
}

}  // namespace

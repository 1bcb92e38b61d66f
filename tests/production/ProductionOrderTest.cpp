/*
 * Tests production orders from the store, through the amount arithmetic and the editing logic, up
 * to the list window and the choice of editor for a contract. Orders and sales contracts share the
 * table TContract and differ in BillType, 1 for an order and 0 for a sale, so some tests add a
 * sale as a counterexample. Logic tests open the logic with -1 for a new order or with a stored
 * id, replace the dialogs by assigning callbacks such as editItem, and read refusals from the
 * prompter. Replies have to be queued before the command that asks.
 */
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ProductionFixture.h"
#include "common/text/BillNumbers.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "navigation/ProgramNavigator.h"
#include "production/ProductionItemDialog.h"
#include "production/ProductionOrderEditor.h"
#include "production/ProductionOrderLogic.h"
#include "production/ProductionOrdersWindow.h"

using ProductionOrderTest = ProductionFixture;

// ---------------------------------------------------------------- saving

TEST_F(ProductionOrderTest, SaveWritesOrderItemsAndScheduleUnderTheOrdersId) {
  // The builder knows no discount, so the header is brought in line by hand: 360 and 140 make 500,
  // less 50 is 450, the sum that TotalDX must spell out in Chinese capitals.
  ProductionOrderContent c = Order({360, 140});
  c.header.discount = 50;
  c.header.receivable = 500;
  c.header.total = 450;
  ScheduleItem s;
  s.desp = QStringLiteral("定金");
  s.date = Day(1, 9);
  s.amount = 200;
  c.schedule.push_back(s);
  ASSERT_TRUE(store.Save(&c).ok);

  const int id = c.header.id;
  ASSERT_GT(id, 0);
  EXPECT_EQ(f.Value("select BillType from TContract where ID = ?", {id}), "1");
  EXPECT_EQ(f.Value("select TotalDX from TContract where ID = ?", {id}),
            QStringLiteral("肆佰伍拾元整"));
  // Every item points at the order by its ID and number, also MainID: a new
  // order's items never keep -1.
  EXPECT_EQ(Count("select count(*) from TWXDetail where ZZMainID = ? and MainID = ? and "
                  "SBillID = 'P202612140001' and BillID = 'P202612140001'",
                  {id, id}),
            2);
  EXPECT_EQ(Count("select count(*) from TContractDetailSK where MainID = ? and "
                  "BillID = 'P202612140001' and DealStu = 0",
                  {id}),
            1);
  // Save hands the new ids back into the content, for items and schedule alike, so a later save of
  // the same object can recognise its rows as stored.
  for (const ProductionItem& i : c.items) EXPECT_GT(i.id, 0);
  EXPECT_GT(c.schedule[0].id, 0);
}

TEST_F(ProductionOrderTest, FailedSaveWritesNothingAndKeepsTheEdit) {
  // Refuses only items of this one type. The good item before it would be accepted, so the empty
  // tables below show that a failure on a later item leaves nothing of the order behind.
  f.Refuse("refuse_item", "before insert", "TWXDetail", "refused", "new.ItemTypeName = '坏'");
  ProductionOrderContent c = Order({100});
  c.items.push_back(Item(QStringLiteral("坏"), 20));
  const ProductionStore::SaveResult r = store.Save(&c);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("refused")) << r.error.toStdString();
  EXPECT_EQ(Count("select count(*) from TContract"), 0);
  EXPECT_EQ(Count("select count(*) from TWXDetail"), 0);
  // The content must still look new after the failure, with -1 for the order and 0 for its items.
  // Ids of rows that were rolled back would make the next attempt update rows that do not exist.
  EXPECT_EQ(c.header.id, -1);
  EXPECT_EQ(c.items[0].id, 0);

  // The same for a stored order: its row and items stay as they were.
  ProductionOrderContent stored = SavedOrder({100});
  stored.header.remarks = QStringLiteral("改过");
  stored.items.push_back(Item(QStringLiteral("坏"), 20));
  EXPECT_FALSE(store.Save(&stored).ok);
  EXPECT_EQ(f.Value("select Desp from TContract where ID = ?", {stored.header.id}), "");
  EXPECT_EQ(Count("select count(*) from TWXDetail"), 1);
}

TEST_F(ProductionOrderTest, EditRemovesChangesAndAddsItems) {
  ProductionOrderContent c = SavedOrder({100, 200});
  // The id has to be noted before the erase, which moves the second item to index 0. The charge
  // changed below is therefore the former 200, and 250 comes back first when the items are read.
  c.removedItems << c.items[0].id;
  c.items.erase(c.items.begin());
  c.items[0].charged = 250;
  c.items[0].changed = true;
  c.items.push_back(Item(QStringLiteral("灯箱"), 80));
  ASSERT_TRUE(store.Save(&c).ok);
  std::vector<ProductionItem> read;
  ASSERT_TRUE(store.ReadItems(c.header.id, &read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].charged, 250);
  EXPECT_EQ(read[1].typeName, QStringLiteral("灯箱"));
  // Another order's item is never removed through this one.
  ProductionOrderContent other = SavedOrder({10}, QStringLiteral("P202612140009"));
  c.removedItems << other.items[0].id;
  ASSERT_TRUE(store.Save(&c).ok);
  EXPECT_EQ(Count("select count(*) from TWXDetail where ID = ?", {other.items[0].id}), 1);
}

// A number is P, the pinned date and a four-digit counter. Proposing one does not reserve it: the
// proposal moves from 0001 to 0002 only once an order is saved.
TEST_F(ProductionOrderTest, NumbersFollowTheDayAndATakenNumberMovesOn) {
  EXPECT_EQ(NewProductionOrderBillID(), QStringLiteral("P202612140001"));
  SavedOrder({10});
  EXPECT_EQ(NewProductionOrderBillID(), QStringLiteral("P202612140002"));
  // Two editors proposed the same number: the second save takes the next.
  ProductionOrderContent late = Order({20});
  // The builder gave this order the default number 0001, which is already stored. The save still
  // succeeds, reports the change through renumbered and writes the number it used into the
  // content.
  const ProductionStore::SaveResult r = store.Save(&late);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.renumbered);
  EXPECT_EQ(late.header.billId, QStringLiteral("P202612140002"));
}

// ---------------------------------------------------------------- amounts

TEST(ItemAmounts, FollowTheUnitAndKeepATypedCharge) {
  // The unit decides what the quantity is made of. Square metres take width times height: 2.5 by
  // 1.2 is 3.00, times 3 pieces at 40 is 360. Metres take the width alone and ignore the height of
  // 9: 12.5 times 2 times 8 is 200. Sets keep the entered quantity and ignore both sides: 4 times
  // 2 times 15.5 is 124. In the rounding case 1.333 squared is 1.776889, which becomes 1.78 before
  // the price of 100 gives 178.
  struct Case {
    ItemUnit unit;
    double width, height, quantity, pieces, price, charged;
    // A typed charge survives the computation while the amount is still renewed: 360 and 350 stay
    // side by side.
    bool typed;
    double wantQuantity, wantAmount, wantCharged;
  };
  const Case cases[] = {
      {ItemUnit::SquareMetre, 2.5, 1.2, 0, 3, 40, 0, false, 3.00, 360, 360},
      {ItemUnit::SquareMetre, 2.5, 1.2, 0, 3, 40, 350, true, 3.00, 360, 350},
      {ItemUnit::Metre, 12.5, 9, 0, 2, 8, 0, false, 12.5, 200, 200},
      {ItemUnit::Set, 3, 3, 4, 2, 15.5, 0, false, 4, 124, 124},
      // Areas are rounded to the cent as shown before they are priced.
      {ItemUnit::SquareMetre, 1.333, 1.333, 0, 1, 100, 0, false, 1.78, 178, 178},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.unit));
    ProductionItem i;
    i.unit = static_cast<int>(c.unit);
    i.width = c.width;
    i.height = c.height;
    i.quantity = c.quantity;
    i.pieces = c.pieces;
    i.price = c.price;
    i.charged = c.charged;
    ComputeItemAmounts(&i, c.typed);
    EXPECT_DOUBLE_EQ(i.quantity, c.wantQuantity);
    EXPECT_DOUBLE_EQ(i.amount, c.wantAmount);
    EXPECT_DOUBLE_EQ(i.charged, c.wantCharged);
  }
}

TEST_F(ProductionOrderTest, ItemDialogKeepsATypedChargeUntilAskedToCompute) {
  ProductionItemDialog d;
  ProductionItem i;
  i.unit = static_cast<int>(ItemUnit::SquareMetre);
  i.pieces = 3;
  d.SetItem(i);
  d.editWidth->setText("2.5");
  d.editHeight->setText("1.2");
  d.editPrice->setText("40");  // computes at once
  EXPECT_EQ(d.editAmount->text(), "360.00");
  EXPECT_EQ(d.editCharged->text(), "360.00");
  d.editCharged->clear();
  // Entered as key presses because QLineEdit emits textEdited for those but not for setText or
  // clear. This is how the charge becomes one typed by the user.
  QTest::keyClicks(d.editCharged, "350");
  // Four pieces raise the amount to 3.00 times 4 times 40, which is 480; the typed 350 must not
  // follow.
  d.editPieces->setText("4");
  d.Compute();
  EXPECT_EQ(d.editAmount->text(), "480.00");
  EXPECT_EQ(d.editCharged->text(), "350.00");
  // The button is the explicit way back: it replaces the typed charge with the computed amount.
  d.cmdChargeAmount->click();
  EXPECT_EQ(d.editCharged->text(), "480.00");

  // A stored item whose charge differs from its amount was typed.
  ProductionItem stored = i;
  stored.width = 2.5;
  stored.height = 1.2;
  stored.price = 40;
  stored.quantity = 3;
  stored.amount = 360;
  // No flag marks this item as typed. The difference between 300 and 360 is the only sign, and
  // SetItem has to draw the conclusion from it before Compute runs.
  stored.charged = 300;
  d.SetItem(stored);
  d.Compute();
  EXPECT_EQ(d.editCharged->text(), "300.00");
}

TEST_F(ProductionOrderTest, ItemDialogRefusesMissingTypeMaterialOrQuantity) {
  struct Case {
    const char* type;
    const char* material;
    const char* width;
    const char* message;
  };
  const Case cases[] = {
      {"", "喷绘布", "2", "请选择或输入项目类型！"},
      {"门头", "", "2", "请选择或输入成品材质！"},
      {"门头", "喷绘布", "0", "请输入数量！"},
  };
  for (const Case& c : cases) {
    ProductionItemDialog d;
    ProductionItem i;
    // With metres the quantity comes from the width, so a width of 0 is enough to produce the
    // missing quantity. Each case lacks exactly one entry, so the messages do not depend on the
    // order of the checks.
    i.unit = static_cast<int>(ItemUnit::Metre);
    d.SetItem(i);
    d.cmbType->setCurrentText(c.type);
    d.cmbMaterial->setCurrentText(c.material);
    d.editWidth->setText(c.width);
    d.cmdEnsure->click();
    EXPECT_EQ(prompter.LastText(), QString::fromUtf8(c.message));
    // Still true because the dialog was not accepted; a caller would treat the refused entry as
    // cancelled.
    EXPECT_TRUE(d.IsCancel);
  }
}

TEST_F(ProductionOrderTest, OrderAmountsAreTheChargesLessTheDiscount) {
  ProductionOrderLogic logic(f.Dm());
  ASSERT_TRUE(logic.Open(nullptr, -1));
  const double charges[] = {360, 140};
  int next = 0;
  // Stands in for the item dialog. Returning true accepts the item, and each call hands out the
  // next charge, so exactly two items can be added.
  logic.editItem = [&](QWidget*, ProductionItem* i) {
    *i = Item(QStringLiteral("门头"), charges[next++]);
    return true;
  };
  ASSERT_TRUE(logic.AddItem(nullptr));
  ASSERT_TRUE(logic.AddItem(nullptr));
  logic.SetDiscount(50);
  EXPECT_DOUBLE_EQ(logic.Header().receivable, 500);
  EXPECT_DOUBLE_EQ(logic.Header().total, 450);
  logic.Header().clientId = client_;
  ASSERT_TRUE(logic.Save(nullptr));
  EXPECT_EQ(f.Value("select TotalDX from TContract"), QStringLiteral("肆佰伍拾元整"));
  // Rows joins the columns with slashes: 500 before the discount, 50 off and 450 to pay.
  EXPECT_EQ(f.Rows("select PreTotal, ZK, Total from TContract"), QStringList({"500/50/450"}));
}

TEST_F(ProductionOrderTest, StoredAmountsShowUntilTheFirstChange) {
  ProductionOrderContent c = SavedOrder({100});
  // Makes the stored figures disagree with the item, whose charge is 100. Opening must show the 90
  // as stored rather than recompute it.
  f.Exec("update TContract set PreTotal = 90, Total = 90");  // older figures
  ProductionOrderLogic logic(f.Dm());
  ASSERT_TRUE(logic.Open(nullptr, c.header.id));
  EXPECT_DOUBLE_EQ(logic.Header().total, 90);
  logic.SetDiscount(10);
  EXPECT_DOUBLE_EQ(logic.Header().total, 90);
  // The discount triggers the recomputation: 100 from the items, less 10, is 90 again. As the
  // total looks the same before and after, this line is the one that shows the new sum was taken.
  EXPECT_DOUBLE_EQ(logic.Header().receivable, 100);
}

// ---------------------------------------------------------------- commands

TEST_F(ProductionOrderTest, ItemsInProductionCannotBeDeleted) {
  ProductionOrderContent c = SavedOrder({100, 200, 300});
  // Either of the two flags alone is enough to block deletion, so each is set on a different item
  // and the third item keeps neither.
  f.Exec("update TWXDetail set SJSLStu = 1 where ID = ?", {c.items[0].id});
  f.Exec("update TWXDetail set SHAZStu = 1 where ID = ?", {c.items[1].id});
  ProductionOrderLogic logic(f.Dm());
  ASSERT_TRUE(logic.Open(nullptr, c.header.id));
  for (const int index : {0, 1}) {
    EXPECT_FALSE(logic.DeleteItem(nullptr, index));
    EXPECT_EQ(prompter.LastText(), QStringLiteral("选定项目已经进入后续生产流程，不能删除！"));
  }
  prompter.Reply(true);
  EXPECT_TRUE(logic.DeleteItem(nullptr, 2));
  EXPECT_EQ(prompter.LastText(), QStringLiteral("您确认删除选定的设计加工明细吗？"));
  // The refused items stay in the sum: 100 and 200 remain after the item of 300 is gone.
  EXPECT_DOUBLE_EQ(logic.Header().receivable, 300);
}

// The checks run in a fixed order, client first and then items, so filling in the client exposes
// the second message.
TEST_F(ProductionOrderTest, SaveRefusesAnOrderWithoutClientOrItems) {
  ProductionOrderLogic logic(f.Dm());
  ASSERT_TRUE(logic.Open(nullptr, -1));
  EXPECT_FALSE(logic.Save(nullptr));
  EXPECT_EQ(prompter.LastText(), QStringLiteral("请选择客户名称！"));
  logic.Header().clientId = client_;
  EXPECT_FALSE(logic.Save(nullptr));
  EXPECT_EQ(prompter.LastText(), QStringLiteral("您需要录入至少一条设计制作记录！"));
  EXPECT_EQ(Count("select count(*) from TContract"), 0);
}

TEST_F(ProductionOrderTest, SettlingAsksOnceAboutEveryItemNotInstalled) {
  ProductionOrderContent c = Order({});
  c.items = {Item(QStringLiteral("门头"), 100), Item(QStringLiteral("灯箱"), 50),
             Item(QStringLiteral("展板"), 20, 1)};
  ASSERT_TRUE(store.Save(&c).ok);
  f.Exec("update TWXDetail set SHAZStu = 1 where ItemTypeName = '展板'");
  ProductionOrderLogic logic(f.Dm());
  ASSERT_TRUE(logic.Open(nullptr, c.header.id, ProductionOrderLogic::Mode::Settle));
  // Declining must abandon the whole save, which CheckStu still being 0 confirms; the same logic
  // object can then be saved again with the other answer.
  prompter.Reply(false);
  EXPECT_FALSE(logic.Save(nullptr));
  // Both open items are named in a single question and the installed 展板 is left out.
  const QString asked =
      QStringLiteral("项目:门头 未完成送货安装！项目:灯箱 未完成送货安装！\r是否继续结算？");
  EXPECT_EQ(prompter.LastText(), asked);
  EXPECT_EQ(f.Value("select CheckStu from TContract"), "0");
  prompter.Reply(true);
  EXPECT_TRUE(logic.Save(nullptr));
  EXPECT_EQ(f.Rows("select CheckStu, GZStu from TContract"), QStringList({"1/1"}));
  // A settled order opens without its save button.
  ProductionOrderEditor editor;
  editor.SelID = c.header.id;
  ASSERT_TRUE(editor.ReadyData());
  // isHidden is used because the editor is never shown: isVisible would be false for the button in
  // that state, whether or not it had been hidden.
  EXPECT_TRUE(editor.cmdEnsure->isHidden());
}

TEST_F(ProductionOrderTest, ScheduleOffersOnlyWhatIsLeftOfTheTotal) {
  ProductionOrderLogic logic(f.Dm());
  ASSERT_TRUE(logic.Open(nullptr, SavedOrder({300}).header.id));
  double offered = -1;
  // Stands in for the schedule dialog. It records the remaining amount it is offered and fills the
  // results through its reference parameters.
  logic.editScheduleItem = [&](QWidget*, QString& desp, QDateTime&, double& amount,
                               double remaining) {
    offered = remaining;
    desp = QStringLiteral("全款");
    amount = 300;
    return true;
  };
  ASSERT_TRUE(logic.AddScheduleItem(nullptr));
  EXPECT_DOUBLE_EQ(offered, 300);
  // The first instalment took all 300, so nothing is left to agree on and the second is refused.
  EXPECT_FALSE(logic.AddScheduleItem(nullptr));
  EXPECT_EQ(prompter.LastText(),
            QStringLiteral("各个收款约定的合计已经大于等于实收费用，请仔细检验！"));
  ASSERT_TRUE(logic.Save(nullptr));
  EXPECT_EQ(f.Rows("select SKDesp, SKTotal from TContractDetailSK"), QStringList({"全款/300"}));
}

// A collected instalment was settled by its receipt: the order editor keeps
// its hands off it, as the sales contract editor does.
TEST_F(ProductionOrderTest, ACollectedInstalmentIsNeitherChangedNorDeleted) {
  ProductionOrderContent c = Order({300});
  ScheduleItem s;
  s.desp = QStringLiteral("定金");
  s.date = Day(1, 9);
  s.amount = 100;
  s.collected = 1;
  c.schedule.push_back(s);
  ASSERT_TRUE(store.Save(&c).ok);
  ProductionOrderLogic logic(f.Dm());
  ASSERT_TRUE(logic.Open(nullptr, c.header.id));
  // Stays false only if the refusal comes before the dialog; a user should not fill in a form
  // whose result is then rejected.
  bool asked = false;
  logic.editScheduleItem = [&](QWidget*, QString&, QDateTime&, double&, double) {
    asked = true;
    return true;
  };
  EXPECT_FALSE(logic.ModifyScheduleItem(nullptr, 0));
  EXPECT_EQ(prompter.LastText(), QStringLiteral("该收款约定已经回款，不能修改！"));
  EXPECT_FALSE(logic.DeleteScheduleItem(nullptr, 0));
  EXPECT_EQ(prompter.LastText(), QStringLiteral("该收款约定已经回款，不能删除！"));
  EXPECT_FALSE(asked);
  ASSERT_EQ(logic.Schedule().size(), 1u);
}

TEST_F(ProductionOrderTest, ChoosingTheContractTakesItsClientAndSalesperson) {
  const int seller = static_cast<int>(
      f.Insert("insert into TEmployee (Name, Code, WorkStu) values ('钱多', 'QD', 1)"));
  // The contract row holds ids only. The names expected below must therefore be looked up from the
  // client and employee tables, and both differ from the fixture's own client and handler.
  f.Exec(
      "insert into TContract (BillID, BillType, ClientID, SalerID) values "
      "('C202612010001', 0, ?, ?)",
      {otherClient_, seller});
  // Takes the place of the contract list; returning true means that a contract was chosen.
  nav.chooseContract = [](QString* billId) {
    *billId = QStringLiteral("C202612010001");
    return true;
  };
  ProductionOrderLogic logic(f.Dm());
  ASSERT_TRUE(logic.Open(nullptr, -1));
  ASSERT_TRUE(logic.ChooseContract(nullptr));
  EXPECT_EQ(logic.Header().contractNo, QStringLiteral("C202612010001"));
  EXPECT_EQ(logic.Header().clientId, otherClient_);
  EXPECT_EQ(logic.Header().clientName, QStringLiteral("禾丰食品"));
  EXPECT_EQ(logic.Header().handlerName, QStringLiteral("钱多"));
}

// ---------------------------------------------------------------- the list

TEST_F(ProductionOrderTest, ListFiltersOrdersOnly) {
  SavedOrder({10}, QStringLiteral("P202612140001"));
  ProductionOrderContent linked = Order({20}, QStringLiteral("P202612140002"));
  linked.header.contractNo = QStringLiteral("C202612010007");
  linked.header.clientId = otherClient_;
  ASSERT_TRUE(store.Save(&linked).ok);
  ProductionOrderContent old = Order({30}, QStringLiteral("P202608010001"));
  // Lies 120 days back, on 2026-08-16, outside the 90-day range. Its number says August 1, but the
  // range goes by this date.
  old.header.orderedAt = Day(-120);
  ASSERT_TRUE(store.Save(&old).ok);
  // A sale dated today would pass the date range, so only its BillType can keep it out of the
  // results.
  f.Exec("insert into TContract (BillID, BillType, RecDate) values ('P-sales', 0, ?)", {Day(0)});

  struct Case {
    ProductionOrderFilter filter;
    QStringList want;
  };
  const QDate from = Today().addDays(-90);
  // The filter fields are given by position: first day, last day, order number, client and
  // contract number. The texts match in part, so 0007 finds C202612010007, and a percent sign is
  // no wildcard. Results are compared in sequence, with the latest order first.
  const Case cases[] = {
      {{from, Today(), {}, {}, {}}, {"P202612140002", "P202612140001"}},
      {{from, Today(), "0002", {}, {}}, {"P202612140002"}},
      {{from, Today(), {}, "禾丰", {}}, {"P202612140002"}},
      {{from, Today(), {}, {}, "0007"}, {"P202612140002"}},
      {{from, Today(), {}, "%", {}}, {}},
      {{Today().addDays(-200), Today(), {}, {}, {}},
       {"P202612140002", "P202612140001", "P202608010001"}},
  };
  for (const Case& c : cases) {
    GridDataset rows;
    ASSERT_TRUE(rows.Load(f.Db(), store.OrderListQuery(c.filter)));
    QStringList got;
    for (int r = 0; r < rows.RowCount(); ++r)
      got << rows.At(r, rows.FieldIndex("BillID")).toString();
    EXPECT_EQ(got, c.want) << c.filter.billId.toStdString() << c.filter.client.toStdString();
  }
}

TEST_F(ProductionOrderTest, ListDiscardsAndRestoresButNeverASettledOrder) {
  ProductionOrderContent open = SavedOrder({10}, QStringLiteral("P202612140001"));
  ProductionOrderContent settled = Order({20}, QStringLiteral("P202612140002"));
  settled.header.settlement = ProductionOrderHeader::kSettled;
  ASSERT_TRUE(store.Save(&settled).ok);
  ProductionOrdersWindow w;
  ASSERT_TRUE(w.ReadyData());
  // The buttons follow the current row, so each order has to be located before their state means
  // anything.
  ASSERT_TRUE(w.Grid()->LocateId(settled.header.id));
  EXPECT_FALSE(w.cmdDiscard->isEnabled());
  EXPECT_FALSE(w.cmdSettle->isEnabled());
  ASSERT_TRUE(w.Grid()->LocateId(open.header.id));
  ASSERT_TRUE(w.cmdDiscard->isEnabled());
  prompter.Reply(true);
  w.Discard();
  EXPECT_EQ(prompter.LastText(), QStringLiteral("您确认废弃选定制作单吗？"));
  EXPECT_EQ(f.Value("select WasteStu from TContract where ID = ?", {open.header.id}), "1");
  ASSERT_TRUE(w.Grid()->LocateId(open.header.id));  // still listed
  prompter.Reply(true);
  // The same command restores an order that is already discarded; the wording of the question
  // shows which of the two it is about to do.
  w.Discard();
  EXPECT_EQ(prompter.LastText(), QStringLiteral("您确认还原选定制作单吗？"));
  EXPECT_EQ(f.Value("select WasteStu from TContract where ID = ?", {open.header.id}), "0");
}

// ---------------------------------------------------------------- routing

TEST_F(ProductionOrderTest, ContractRecordsOpenInTheEditorOfTheirKind) {
  const int order = SavedOrder({10}).header.id;
  const int sale = static_cast<int>(
      f.Insert("insert into TContract (BillID, BillType, ClientID, RecDate) values ('C1', 0, ?, ?)",
               {client_, Day(0)}));
  using Kind = ProgramNavigator::ContractEditorKind;
  EXPECT_EQ(ProgramNavigator::EditorFor(order), Kind::ProductionOrder);
  EXPECT_EQ(ProgramNavigator::EditorFor(sale), Kind::SalesContract);
  // An id without a record falls back to the sales contract editor.
  EXPECT_EQ(ProgramNavigator::EditorFor(99999), Kind::SalesContract);

  // Through the program's navigator, editing and viewing a production order
  // both show the order editor.
  ProgramNavigator program;
  QStringList opened;
  // The timer fires once the modal window runs its event loop, and it fires only once, so this
  // must be called again before each opening.
  const auto closeNextModal = [&opened] {
    QTimer::singleShot(0, [&opened] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        opened << w->objectName();
        w->close();
      }
    });
  };
  closeNextModal();
  // The window is closed without saving, and the caller must be told that nothing was changed.
  EXPECT_FALSE(program.EditContract(nullptr, order));
  closeNextModal();
  program.ViewContract(nullptr, order);
  EXPECT_EQ(opened, QStringList({"frmSCEdit", "frmSCEdit"}));
}

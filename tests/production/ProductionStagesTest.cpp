/*
 * Drives production items through their stages and checks the result mostly by reading the flag
 * columns of TWXDetail back from the test database. A typical test saves an order with Items, puts
 * its items into a stage with SetFlags, runs a command or an undo, and compares Flag or Flags.
 * Some tests call the store directly; those on StageCommands queue answers in prompter and replace
 * dialogs with callbacks, both of which must be in place before Run. The last tests check how the
 * picker, the delivery note and the overview window present the same items.
 */
#include <QFile>
#include <QSqlQuery>

#include "ProductionFixture.h"
#include "common/reports/Report.h"
#include "datastore/Database.h"
#include "production/ClientFilterField.h"
#include "production/DeliveryNote.h"
#include "production/ItemPickerDialog.h"
#include "production/ProductionItemsWindow.h"
#include "production/StageCommands.h"

using namespace ProductionStages;

// Items of one saved order whose stage flags are set by SQL.
class ProductionStagesTest : public ProductionFixture {
 protected:
  // Saves a new order on each call, so a loop that calls it per case starts with untouched items.
  // The ids come back in the order of the saved content, which lets tests address items by
  // position.
  QList<int> Items(int count) {
    ProductionOrderContent c = SavedOrder(QList<double>(count, 10));
    QList<int> ids;
    for (const ProductionItem& i : c.items) ids << i.id;
    order_ = c.header.id;
    return ids;
  }
  // The assignments are pasted in as SQL text, so one call can set several columns. Columns not
  // named keep their value, which matters when a test calls this twice for the same item.
  void SetFlags(int id, const QString& assignments) {
    f.Exec(QStringLiteral("update TWXDetail set %1 where ID = ?").arg(assignments), {id});
  }
  // A column name cannot be a bound parameter, so it goes into the statement text while the id is
  // bound. The value comes back as text, hence comparisons with "0" and "1".
  QString Flag(int id, const char* column) {
    return f.Value(QStringLiteral("select %1 from TWXDetail where ID = ?").arg(column), {id});
  }
  // Every stage flag of the item, in table order, as one string of digits.
  QString Flags(int id) {
    // The expected strings in the tests depend on this column order. For example, "000110000100"
    // has its ones at the fourth, fifth and tenth places: GKYZStu, WJGSLStu and SHRKStu.
    return f
        .Rows(
            "select SJSLStu, SJStu, GKYZSLStu, GKYZStu, WJGSLStu, JGSLStu, JGStu, HQZZSLStu, "
            "HQZZStu, SHRKStu, SHAZSLStu, SHAZStu from TWXDetail where ID = ?",
            {id})
        .join(QString())
        .remove(u'/');
  }
  int order_ = 0;
};

TEST_F(ProductionStagesTest, CommandsSkipWhatTheirRuleLeaves) {
  struct Case {
    Command command;
    const char* setup;  // flags of the second of three items
    // Decides both which ids are passed and which rule ApplyStage applies: the same flag can hold
    // an item back in a selection and yet not when it is the current item.
    bool bySelection;
    QList<int> wantChanged;  // positions among the three items
  };
  const Case cases[] = {
      // Three highlighted: only those not yet accepted are assigned.
      {Command::DesignAssign, "SJSLStu = 1", true, {0, 2}},
      // None highlighted: the current item alone, nothing when accepted.
      {Command::DesignAssign, "SJSLStu = 1", false, {}},
      {Command::VerifyAccept, "SJStu = 1", true, {1}},
      {Command::ProcessDone, "WJGSLStu = 1", true, {0, 2}},
      {Command::PostDone, "WJGSLStu = 1", true, {0, 2}},
      {Command::ProcessAssign, "WJGSLStu = 1", true, {0, 2}},
      // The current item alone is not held back by outside processing.
      {Command::ProcessDone, "WJGSLStu = 1", false, {1}},
      {Command::Receive, "SHRKStu = 1", true, {0, 1, 2}},
      {Command::InstallAssign, "SHAZSLStu = 1", true, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Caption(c.command).toStdString() + (c.bySelection ? " selection" : " current"));
    const QList<int> ids = Items(3);
    SetFlags(ids[1], QString::fromLatin1(c.setup));
    const QList<int> targets = c.bySelection ? ids : QList<int>{ids[1]};
    const ProductionStore::StageResult r =
        store.ApplyStage(c.command, targets, c.bySelection, {handler_, Day(3), supplier_});
    // A command that finds nothing to change still succeeds: the second case expects ok together
    // with an empty list of changed items.
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QList<int> want;
    // Ids differ in every round, so the positions are translated here. With {0, 2} the wanted list
    // is the first and third id, and the comparison also checks their order.
    for (const int position : c.wantChanged) want << ids[position];
    EXPECT_EQ(r.changed, want);
  }
}

// One item is carried through all steps, so each expected string builds on the one before and the
// steps cannot be reordered. The fifth digit, WJGSLStu, stays 0 because this path has no outside
// processing.
TEST_F(ProductionStagesTest, ItemsMoveForwardThroughEveryStage) {
  const int id = Items(1).first();
  const QList<std::pair<Command, const char*>> steps = {
      {Command::DesignAssign, "100000000000"},  {Command::DesignDone, "110000000000"},
      {Command::VerifyAccept, "111000000000"},  {Command::VerifyDone, "111100000000"},
      {Command::ProcessAssign, "111101000000"}, {Command::ProcessDone, "111101100000"},
      {Command::PostAssign, "111101110000"},    {Command::PostDone, "111101111000"},
      {Command::Receive, "111101111100"},       {Command::InstallOut, "111101111110"},
      {Command::InstallDone, "111101111111"},
  };
  for (const auto& [command, want] : steps) {
    ASSERT_TRUE(store.ApplyStage(command, {id}, false, {handler_, Day(2), 0}).ok);
    // Comparing the whole row also catches a command that sets or clears a flag besides its own.
    // PostAssign, for instance, may turn 111101100000 only into 111101110000.
    EXPECT_EQ(Flags(id), want) << Caption(command).toStdString();
  }
  // Assignments keep their person and agreed date; completions date
  // themselves only when no date was agreed.
  EXPECT_EQ(Flag(id, "SJRID"), QString::number(handler_));
  EXPECT_EQ(Flag(id, "SJYDDate").toDouble(), Day(2));
  EXPECT_GT(Flag(id, "SHRKDate").toDouble(), 100);
}

TEST_F(ProductionStagesTest, UndoClearsOneFlagButNeverUnderALaterStage) {
  struct Case {
    UndoField field;
    const char* setup;
    const char* blockedBy;  // "" when the undo goes ahead
    // For a blocked undo this is the setup written as digits, which shows that nothing was
    // changed. For one that goes ahead, only the undone flag is missing from it.
    const char* flagsAfter;
  };
  const Case cases[] = {
      {UndoField::DesignAccepted, "SJSLStu = 1", "", "000000000000"},
      {UndoField::DesignAccepted, "SJSLStu = 1, SJStu = 1", "设计完成", "110000000000"},
      {UndoField::DesignDone, "SJSLStu = 1, SJStu = 1, GKYZSLStu = 1", "顾客验证", "111000000000"},
      {UndoField::Verified, "GKYZStu = 1, WJGSLStu = 1", "外加工", "000110000000"},
      {UndoField::OutsideOrdered, "GKYZStu = 1, WJGSLStu = 1, SHRKStu = 1", "收货入库",
       "000110000100"},
      {UndoField::Processed, "JGSLStu = 1, JGStu = 1, HQZZSLStu = 1", "后期制作受理",
       "000001110000"},
      {UndoField::InstallAccepted, "SHAZSLStu = 1", "", "000000000000"},
      {UndoField::InstallAccepted, "SHAZSLStu = 1, SHAZStu = 1", "安装完成", "000000000011"},
      // Installation may be arranged before the goods are received.
      {UndoField::Received, "SHRKStu = 1, SHAZSLStu = 1", "", "000000000010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UndoCaption(c.field).toStdString() + " / " + c.setup);
    const int id = Items(1).first();
    SetFlags(id, QString::fromLatin1(c.setup));
    QStringList blocking;
    const ProductionStore::UndoOutcome outcome = store.Undo(c.field, id, &blocking);
    if (QString::fromUtf8(c.blockedBy).isEmpty()) {
      EXPECT_EQ(outcome, ProductionStore::UndoOutcome::Done);
    } else {
      EXPECT_EQ(outcome, ProductionStore::UndoOutcome::Blocked);
      // The list must hold exactly one name, that of the later stage which stands in the way.
      EXPECT_EQ(blocking, QStringList{QString::fromUtf8(c.blockedBy)});
    }
    EXPECT_EQ(Flags(id), c.flagsAfter);
  }
}

TEST_F(ProductionStagesTest, UndoingOutsideProcessingForgetsTheSupplier) {
  const int id = Items(1).first();
  SetFlags(id, QStringLiteral("GKYZStu = 1, WJGSLStu = 1, ProvID = %1").arg(supplier_));
  StageCommands commands(f.Dm());
  ASSERT_TRUE(commands.Undo(nullptr, UndoField::OutsideOrdered, id));
  EXPECT_EQ(Flag(id, "WJGSLStu"), "0");
  // The supplier belongs to the outside order, so clearing the flag alone would leave the item
  // tied to a supplier with no work ordered there.
  EXPECT_EQ(Flag(id, "ProvID"), "0");
  SetFlags(id, QStringLiteral("SJSLStu = 1, SJStu = 1"));
  EXPECT_FALSE(commands.Undo(nullptr, UndoField::DesignAccepted, id));
  // The refusal names the stage that has to be undone first, here the completed design.
  EXPECT_EQ(prompter.LastText(), QStringLiteral("选定项目已经设计完成，请先撤消后续环节！"));
}

// Works on flags in memory alone, so no order is saved. The results are sets, and the order in
// which commands are listed does not matter.
TEST_F(ProductionStagesTest, ButtonsFollowTheCurrentItemsFlags) {
  ItemFlags outside;
  outside.outsideOrdered = 1;
  EXPECT_EQ(Disabled(outside),
            QSet<Command>({Command::VerifyDone, Command::ProcessAssign, Command::ProcessDone,
                           Command::PostAssign, Command::PostDone}));
  ItemFlags done;
  // The three flags are set together, so the expected set is their combined effect and does not
  // tell which flag disables which command.
  done.designAccepted = done.received = done.installed = 1;
  EXPECT_EQ(Disabled(done),
            QSet<Command>({Command::DesignAssign, Command::OutsideOrder, Command::PostDone,
                           Command::Receive, Command::InstallOut, Command::InstallDone}));
  // An item with no flags disables nothing, even commands whose earlier stage is missing. That
  // check comes when the command runs, as with DesignDone on an item not yet accepted.
  EXPECT_TRUE(Disabled(ItemFlags{}).isEmpty());
}

TEST_F(ProductionStagesTest, CommandsOverManyItemsBindTheirIds) {
  const QList<int> ids = Items(3);
  QList<int> many = ids;
  for (int i = 0; i < 1200; ++i) many << 100000 + i;  // more than one statement's worth
  // The list holds 1203 ids, of which this test saved only three. Ids without an item cause no
  // error and must not appear among the changed ones.
  const ProductionStore::StageResult r = store.ApplyStage(Command::Receive, many, true, {});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.changed, ids);
}

TEST_F(ProductionStagesTest, FailedCommandChangesNoItemAndSaysSo) {
  const QList<int> ids = Items(3);
  // Only the third item's update is refused, so the first two could be written before the failure.
  // They must be taken back with it.
  f.Refuse("refuse_last", "before update of SHRKStu", "TWXDetail", "refused",
           QStringLiteral("new.ID = %1").arg(ids[2]));
  StageCommands commands(f.Dm());
  prompter.Reply(true);
  // The braces hold the current item's id, then the highlighted ids. An empty second list means
  // that the current item stands alone.
  EXPECT_FALSE(commands.Run(nullptr, Command::Receive, {ids[0], ids}));
  EXPECT_TRUE(prompter.LastText().startsWith(QStringLiteral("存储数据发生错误！")));
  for (const int id : ids) EXPECT_EQ(Flag(id, "SHRKStu"), "0");
}

TEST_F(ProductionStagesTest, DesignDoneStoresThePictureForEveryItem) {
  const QList<int> ids = Items(3);
  for (const int id : ids) SetFlags(id, QStringLiteral("SJSLStu = 1"));
  SetFlags(ids[2], QStringLiteral("SJStu = 1"));  // done before: its picture stays
  const QString picture = f.Path() + QStringLiteral("/design.jpg");
  {
    // The inner block destroys the QFile before the command runs, which closes it and flushes its
    // buffer. Without that, the picture could be copied while still empty.
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg bytes");
  }
  StageCommands commands(f.Dm());
  // The queued answer is a path here, not a yes or no: it answers the question for the picture
  // file.
  prompter.Reply(picture);
  ASSERT_TRUE(commands.Run(nullptr, Command::DesignDone, {ids[0], ids}));
  for (const int id : {ids[0], ids[1]}) {
    // One chosen picture is stored once per changed item, under a path made from the application
    // folder and the item's id.
    QFile stored(ProductionStore::DesignPicturePath(f.Path(), id));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << id;
    EXPECT_EQ(stored.readAll(), "jpeg bytes");
    EXPECT_EQ(Flag(id, "SJStu"), "1");
  }
  EXPECT_FALSE(QFile::exists(ProductionStore::DesignPicturePath(f.Path(), ids[2])));
  // Not accepted for design: refused before any file is asked for.
  const int fresh = Items(1).first();
  EXPECT_FALSE(commands.Run(nullptr, Command::DesignDone, {fresh, {}}));
  EXPECT_EQ(prompter.LastText(), QStringLiteral("项目尚未设计受理！"));
  // The only queued answer was used by the first run, and none was queued for the refused one.
  EXPECT_EQ(prompter.PendingAnswers(), 0u);
}

TEST_F(ProductionStagesTest, OutsideProcessingGoesThroughThePicker) {
  const QList<int> ids = Items(3);
  for (const int id : ids) SetFlags(id, QStringLiteral("GKYZStu = 1"));
  SetFlags(ids[1], QStringLiteral("WJGSLStu = 1"));
  StageCommands commands(f.Dm());
  // Stands in for the dialog: it hands back the supplier and date through the pointers, and true
  // means the user confirmed.
  commands.outsideProcessing = [this](QWidget*, int* supplier, double* date) {
    *supplier = supplier_;
    *date = Day(5, 17);
    return true;
  };
  QList<int> offered;
  commands.pick = [&](QWidget*, int stage, const QList<int>& preselected, int) {
    EXPECT_EQ(stage, PickerStage(QStringLiteral("顾客验证完成")));
    offered = preselected;
    return QList<int>{ids[2]};
  };
  prompter.Reply(true);
  ASSERT_TRUE(commands.Run(nullptr, Command::OutsideOrder, {ids[0], ids}));
  // The second item is already ordered outside, so it is dropped from the selection before the
  // picker opens.
  EXPECT_EQ(offered, QList<int>({ids[0], ids[2]}));
  // The remembered list is what was offered, not the single item that was then picked.
  EXPECT_EQ(commands.LastList(), offered);
  EXPECT_EQ(Flag(ids[0], "WJGSLStu"), "0");
  EXPECT_EQ(Flag(ids[2], "WJGSLStu"), "1");
  EXPECT_EQ(Flag(ids[2], "ProvID"), QString::number(supplier_));
  // The date was given with an hour, Day(5, 17), but is stored as the plain day.
  EXPECT_EQ(Flag(ids[2], "WJGFinDate").toDouble(), Day(5));

  // Everything ordered already: nothing to offer.
  prompter.Reply(true);
  // The third item was ordered by the run above, so both ids in this selection are now filtered
  // out.
  EXPECT_FALSE(commands.Run(nullptr, Command::OutsideOrder, {ids[1], {ids[1], ids[2]}}));
  EXPECT_EQ(prompter.LastText(), QStringLiteral("没有可外加工项目！"));
}

TEST_F(ProductionStagesTest, DeliveryPrintsWhatWasPickedThenMarksIt) {
  const QList<int> ids = Items(3);
  for (const int id : ids) SetFlags(id, QStringLiteral("SHRKStu = 1"));
  StageCommands commands(f.Dm());
  QList<int> printed;
  int printedFor = 0;
  commands.printDeliveryNote = [&](QWidget*, int clientId, const QList<int>& items) {
    printedFor = clientId;
    printed = items;
  };
  // Cancelling the picker changes nothing and prints nothing.
  commands.pick = [](QWidget*, int, const QList<int>&, int) { return QList<int>(); };
  prompter.Reply(true);
  EXPECT_FALSE(commands.Run(nullptr, Command::InstallOut, {ids[0], ids}));
  EXPECT_TRUE(printed.isEmpty());
  // The mark follows the picker's answer, so an empty answer must leave all three items as they
  // were.
  for (const int id : ids) EXPECT_EQ(Flag(id, "SHAZSLStu"), "0");

  int fixedClient = 0;
  commands.pick = [&](QWidget*, int stage, const QList<int>& preselected, int clientId) {
    EXPECT_EQ(stage, PickerStage(QStringLiteral("收货入库")));
    fixedClient = clientId;
    // Leaves the third item unpicked, to show that printing and marking follow the picker's answer
    // and not the selection.
    return preselected.mid(0, 2);
  };
  prompter.Reply(true);
  ASSERT_TRUE(commands.Run(nullptr, Command::InstallOut, {ids[0], ids}));
  // The picker is held to the client of the order, and the note is printed for that same client.
  EXPECT_EQ(fixedClient, client_);
  EXPECT_EQ(printedFor, client_);
  EXPECT_EQ(printed, ids.mid(0, 2));
  // Joins three one-character texts, so "110" means the first two items are out and the third is
  // not.
  EXPECT_EQ(Flag(ids[0], "SHAZSLStu") + Flag(ids[1], "SHAZSLStu") + Flag(ids[2], "SHAZSLStu"),
            "110");

  // The reprint offers the items out for delivery.
  QList<int> offered;
  commands.pick = [&](QWidget*, int, const QList<int>& preselected, int) {
    offered = preselected;
    return preselected;
  };
  // All three items are selected again, but only the two marked by the delivery above are offered.
  ASSERT_TRUE(commands.ReprintDeliveryNote(nullptr, {ids[0], ids}));
  EXPECT_EQ(offered, ids.mid(0, 2));
  EXPECT_FALSE(commands.ReprintDeliveryNote(nullptr, {ids[2], {}}));
  EXPECT_EQ(prompter.LastText(), QStringLiteral("请首先选择至少一条待送货记录！"));
}

TEST_F(ProductionStagesTest, PickerTicksStayInMemoryAndFollowTheFixedClient) {
  const QList<int> mine = Items(3);
  // Another client whose name contains this one's: a name filter would list it.
  f.Exec("update TBuy set Name = '青禾茶饮二店' where ID = ?", {otherClient_});
  ProductionOrderContent other = Order({10}, QStringLiteral("P202612140077"));
  other.header.clientId = otherClient_;
  // Save fills in the ids of the order it is given, which is why the item's id can be used below.
  ASSERT_TRUE(store.Save(&other).ok);
  for (const int id : mine) SetFlags(id, QStringLiteral("SHRKStu = 1"));
  // The other client's item is received too, so only the client can keep it out of the picker.
  SetFlags(other.items[0].id, QStringLiteral("SHRKStu = 1"));

  ItemPickerDialog picker(PickerStage(QStringLiteral("收货入库")), {mine[0], mine[2]}, client_);
  ASSERT_TRUE(picker.ReadyData());
  EXPECT_EQ(picker.Grid()->RowCount(), 3);
  EXPECT_TRUE(picker.client->edit->isReadOnly());
  EXPECT_EQ(picker.client->Text(), QStringLiteral("青禾茶饮"));
  EXPECT_EQ(picker.Picked(), QList<int>({mine[2], mine[0]}));  // newest first
  picker.SetTicked(mine[2], false);
  picker.SetTicked(mine[1], true);
  // The result follows the order of the rows, not the order of ticking: the second item was ticked
  // last but comes first.
  EXPECT_EQ(picker.Picked(), QList<int>({mine[1], mine[0]}));
  EXPECT_EQ(f.Value("select count(*) from TWXDetail where SelectStu <> 0"), "0");
}

TEST_F(ProductionStagesTest, DeliveryNoteListsThePickedItemsOnEightLines) {
  const QList<int> ids = Items(3);
  // Without a where clause this reaches every item. Appending the ID gives each one its own name,
  // so the checks below can tell them apart.
  f.Exec(
      "update TWXDetail set ItemTypeName = '门头' || ID, ItemStyle = '3x1', Unit = 2, "
      "Qty = 2, FinGoods = '开业喷绘'");
  f.Exec("update TPara set EntName = '明远广告'");
  // The parameter row is held in memory, so the name changed by SQL would not reach the note
  // without reloading it.
  f.Dm().ReloadParameterRow();
  QSqlRecord client;
  QList<QVariantMap> rows;
  ASSERT_TRUE(store.DeliveryNote(client_, {ids[2], ids[0]}, &client, &rows));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]["ItemTypeName"].toString(), QStringLiteral("门头%1").arg(ids[2]));
  // The item stores the unit as the number 2, and the note's rows carry its name instead.
  EXPECT_EQ(rows[0]["UnitName"].toString(), QStringLiteral("套"));

  Report report;
  ASSERT_TRUE(FillDeliveryNote(&report, client_, ids));
  const QString html = report.Html();
  EXPECT_TRUE(html.contains(QStringLiteral("明远广告送货单")));
  EXPECT_TRUE(html.contains(QStringLiteral("青禾茶饮")));
  EXPECT_TRUE(html.contains(QStringLiteral("20261214150000")));
  for (const int id : ids) EXPECT_TRUE(html.contains(QStringLiteral("门头%1").arg(id)));
  // The finishing text is the same on all items, so three occurrences mean it is printed once for
  // each.
  EXPECT_EQ(html.count(QStringLiteral("开业喷绘")), 3);
  EXPECT_TRUE(html.contains(QStringLiteral("共 3 项")));
  const QString pdf = f.Path() + QStringLiteral("/note.pdf");
  ASSERT_TRUE(report.SavePdf(pdf));
  EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST_F(ProductionStagesTest, OverviewFindsItemsThroughTheirOrdersId) {
  const QList<int> ids = Items(2);
  // A stale number on an item must not lead it to another order's client.
  f.Exec("update TWXDetail set SBillID = 'P-other', BillID = 'P-other' where ID = ?", {ids[0]});
  ProductionItemsWindow w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.Grid()->RowCount(), 2);
  // Moves the grid to the item with the altered numbers, since CurrentValue reads the current row.
  ASSERT_TRUE(w.Grid()->LocateId(ids[0]));
  EXPECT_EQ(w.Grid()->CurrentValue("ClientName").toString(), QStringLiteral("青禾茶饮"));
  // Part of the order number is enough to search by. The item now carrying 'P-other' must still be
  // found, so the search has to use the order's own number.
  w.editBillId->setText("0001");
  w.Panel()->RunQuery();
  EXPECT_EQ(w.Grid()->RowCount(), 2);
  // The number filter stays in force. Neither item has been installed, so adding this state leaves
  // no rows.
  w.cmbState->setCurrentIndex(OverviewStates().indexOf(QStringLiteral("安装完成")));
  w.Panel()->RunQuery();
  EXPECT_EQ(w.Grid()->RowCount(), 0);
}

/*
 * Exercises the code that writes billboard rows, then the arithmetic and file storage of the
 * collected list. The database tests insert rows through the fixture's builders, call a newly
 * built BillboardStore, and read the stored columns back as text, so a result is judged by what
 * reached TGGP as well as by the returned WriteResult. Failures are provoked in the database
 * itself, by making it refuse writes to one row or by renaming a table. The last tests need no
 * rows: they change a ChosenBoardLine in memory and pass it through the selection file in the
 * temporary folder.
 */
#include <QDir>
#include <QFile>

#include "billboards/BillboardListLogic.h"
#include "billboards/BillboardStore.h"
#include "billboards/BillboardsFixture.h"
#include "billboards/ChosenBoardsFile.h"

namespace {

using namespace BillboardList;

class BillboardWritesTest : public BillboardsFixture {
 protected:
  // Makes every update or delete of one billboard fail, as a locked or
  // damaged row would.
  void FailWritesOf(int board) {
    // The condition compares old.ID, so the other rows stay writable and a batch can get partway
    // before it meets the refused one.
    f.Refuse("FailU", "before update", "TGGP", "refused", QStringLiteral("old.ID = %1").arg(board));
    f.Refuse("FailD", "before delete", "TGGP", "refused", QStringLiteral("old.ID = %1").arg(board));
  }
  // The caption must exist in the table, because the pointer is dereferenced after the check.
  // ASSERT_NE would not compile here: it returns without a value, and this function has to return
  // a reference.
  const BatchEntry& Entry(const char* caption) {
    const BatchEntry* e = FindBatchEntry(QString::fromUtf8(caption));
    EXPECT_NE(e, nullptr) << caption;
    return *e;
  }
};

TEST_F(BillboardWritesTest, BatchEntriesPromptsAndMasks) {
  struct Case {
    const char* caption;
    BatchInput input;
    const char* prompt;
    const char* mask;
    // Column of TGGP that the entry writes. Delete and region leave it empty, since neither writes
    // one single column: region fills Province, City and Area.
    const char* field;
  } const cases[] = {
      {"批量删除", BatchInput::Delete, "", "", ""},
      {"批量指定所属区县", BatchInput::Region, "", "", ""},
      {"批量修改区域", BatchInput::Text, "请输入新的区域信息", "", "AreaClass"},
      {"批量修改方位", BatchInput::Text, "请输入新的方位信息", "", "DPosition"},
      {"批量修改价格", BatchInput::Number, "请输入新的销售价格", "999999.99", "Price"},
      {"批量修改成本", BatchInput::Number, "请输入新的成本价格", "999999.99", "CBPrice"},
      {"批量修改宽度", BatchInput::Number, "请输入新的宽度", "999999.99", "GWidth"},
      {"批量修改高度", BatchInput::Number, "请输入新的高度", "999999.99", "GHeight"},
      {"批量指定所属商圈", BatchInput::Text, "请输入新的商圈信息", "", "SQ"},
      {"批量修改线路", BatchInput::Text, "请输入新的线路信息", "", "DRoute"},
      {"批量修改建设时间", BatchInput::Date, "选择日期", "", "JSDate"},
      {"批量修改子位置数", BatchInput::Number, "请输入新的子位置数", "99999", "SonPosCount"},
      {"批量修改单位", BatchInput::Number, "请输入新的单位(0：天 1：月 2：年)", "9", "Unit"},
      {"批量修改备注", BatchInput::Text, "请输入新的备注信息", "", "Desp"},
      {"批量修改自定义列1", BatchInput::Text, "批量修改自定义列1", "", "SelfDField1"},
      {"批量修改自定义列24", BatchInput::Text, "批量修改自定义列24", "", "SelfDField24"},
  };
  // Fourteen fixed entries plus one for each of the 24 custom columns. The cases above name the
  // fixed ones and just the first and last custom column, so the count covers the custom entries
  // in between.
  ASSERT_EQ(BatchEntries().size(), 14u + 24u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const BatchEntry& e = Entry(c.caption);
    EXPECT_EQ(e.input, c.input);
    EXPECT_EQ(e.prompt, QString::fromUtf8(c.prompt));
    EXPECT_EQ(e.mask, QString::fromUtf8(c.mask));
    EXPECT_EQ(e.field, QString::fromUtf8(c.field));
  }
}

TEST_F(BillboardWritesTest, EachBatchChangeWritesTheHighlightedRowsOnly) {
  struct Case {
    const char* caption;
    // Carries the type that suits the entry's input kind: text, a double for numbers, or a QDate.
    QVariant value;
    const char* field;
    // The column as Field reads it back, which shows the conversion done on writing: 2.6
    // sub-positions are rounded to "3", 2.0 for the unit becomes "2", and a date becomes its day
    // number.
    QString stored;
  } const cases[] = {
      {"批量修改方位", "正北", "DPosition", "正北"},
      {"批量修改价格", 1234.5, "Price", "1234.5"},
      {"批量修改成本", 99.99, "CBPrice", "99.99"},
      {"批量指定所属商圈", "武林", "SQ", "武林"},
      {"批量修改线路", "文三路", "DRoute", "文三路"},
      {"批量修改建设时间", QDate(2020, 5, 1), "JSDate",
       QString::number(Dates::FromDate(QDate(2020, 5, 1)))},
      {"批量修改子位置数", 4.0, "SonPosCount", "4"},
      {"批量修改子位置数", 2.6, "SonPosCount", "3"},
      {"批量修改单位", 2.0, "Unit", "2"},
      {"批量修改备注", "夜间亮灯", "Desp", "夜间亮灯"},
      {"批量修改自定义列7", "业主甲", "SelfDField7", "业主甲"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The third board is the control row: its id is not passed to WriteBatch, so a statement that
    // lost its ID condition would show up there.
    const int a = Board("A"), b = Board("B"), other = Board("O");
    // Read before the write because the untouched value differs by column: Price starts at the
    // fixture's 1000, while DPosition was never set.
    const QString before = Field(other, c.field);
    const WriteResult r = BillboardStore(f.Dm()).WriteBatch(Entry(c.caption), {a, b}, c.value);
    EXPECT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(Field(a, c.field), c.stored);
    EXPECT_EQ(Field(b, c.field), c.stored);
    EXPECT_EQ(Field(other, c.field), before);
    // Empties the table so that the next case starts with three new rows holding the defaults, not
    // values left by this one.
    f.Exec("delete from TGGP");
  }
}

TEST_F(BillboardWritesTest, BatchInputLimits) {
  // Both columns start with known values, so an unwanted write would be visible in the row and not
  // just in the returned count.
  const int a = Board("A", {{"Unit", 1}, {"Desp", "旧"}});
  // A unit above 2 writes nothing; 2 sets 年.
  EXPECT_EQ(BillboardStore(f.Dm()).WriteBatch(Entry("批量修改单位"), {a}, 5.0).written, 0);
  EXPECT_EQ(Field(a, "Unit"), "1");
  EXPECT_EQ(BillboardStore(f.Dm()).WriteBatch(Entry("批量修改单位"), {a}, 2.0).written, 1);
  EXPECT_EQ(Field(a, "Unit"), "2");
  // An empty text (or a cancelled box) writes nothing.
  EXPECT_EQ(BillboardStore(f.Dm()).WriteBatch(Entry("批量修改备注"), {a}, QString()).written, 0);
  EXPECT_EQ(Field(a, "Desp"), "旧");
  // An empty region text counts as nothing entered. That differs from a text naming just the first
  // level, which does clear the lower ones.
  EXPECT_EQ(BillboardStore(f.Dm()).WriteBatch(Entry("批量指定所属区县"), {a}, QString()).written,
            0);
  // No highlighted row: nothing is written.
  EXPECT_EQ(BillboardStore(f.Dm()).WriteBatch(Entry("批量修改备注"), {}, "新").written, 0);
  // The starting values of the dialogs.
  EXPECT_EQ(BatchInitialNumber(Entry("批量修改价格"), 88.5), 88.5);
  // A stored date of 0 stands for no date, and the dialog then starts at the pinned today,
  // 2026-12-14.
  EXPECT_EQ(BatchInitialDate(0), Today());
  EXPECT_EQ(BatchInitialDate(Dates::FromDate(QDate(2019, 3, 2))), QDate(2019, 3, 2));
}

TEST_F(BillboardWritesTest, WidthAndHeightRecomputeTheAreaOfEachRow) {
  const int a = Board("A", {{"GWidth", 2.0}, {"GHeight", 3.0}});
  // The two heights differ so that the area has to come from each row's own columns. With the new
  // width 10, A gives 10 * 3 = 30 and B gives 10 * 0.5 = 5; both rows start with the fixture's
  // AreaCount of 6.
  const int b = Board("B", {{"GWidth", 4.0}, {"GHeight", 0.5}});
  ASSERT_TRUE(BillboardStore(f.Dm()).WriteBatch(Entry("批量修改宽度"), {a, b}, 10.0).Ok());
  EXPECT_EQ(Field(a, "AreaCount"), "30");
  EXPECT_EQ(Field(b, "AreaCount"), "5");
  // The height change has to use the width stored by the previous batch: 10 * 1.5 = 15, where the
  // original width 2 would give 3.
  ASSERT_TRUE(BillboardStore(f.Dm()).WriteBatch(Entry("批量修改高度"), {a}, 1.5).Ok());
  EXPECT_EQ(Field(a, "GHeight"), "1.5");
  EXPECT_EQ(Field(a, "AreaCount"), "15");
}

TEST_F(BillboardWritesTest, AreaChangeKeepsThePinyinSearchColumn) {
  const int a = Board("A", {{"AreaClass", "西湖区"}});
  ASSERT_TRUE(BillboardStore(f.Dm()).WriteBatch(Entry("批量修改区域"), {a}, "滨江区").Ok());
  EXPECT_EQ(Field(a, "AreaClass"), "滨江区");
  // The initials must be rewritten together with the text. If the column were left alone it would
  // still hold those of 西湖区, and the search would find the board under its old area.
  EXPECT_EQ(Field(a, "AreaClassPY"), "BJQ");
  Filters filters;
  // Typed in lower case against the stored "BJQ", so the match must not depend on case. The
  // board's address and name do not contain these letters, so the hit can come only through the
  // area's initials.
  filters.addressOrName = "bjq";
  GridDataset rows;
  ASSERT_TRUE(BillboardStore(f.Dm()).LoadManagementList(ClassScope::All(), filters, {}, &rows));
  EXPECT_EQ(rows.RowCount(), 1);
}

TEST_F(BillboardWritesTest, RegionFromTheAreaChooserText) {
  // All three columns start filled, so a level that the batch fails to write is noticed.
  const int a = Board("A", {{"Province", "旧"}, {"City", "旧"}, {"Area", "旧"}});
  ASSERT_TRUE(BillboardStore(f.Dm())
                  .WriteBatch(Entry("批量指定所属区县"), {a}, "浙江省\\杭州市\\西湖区")
                  .Ok());
  EXPECT_EQ(Field(a, "Province") + "|" + Field(a, "City") + "|" + Field(a, "Area"),
            "浙江省|杭州市|西湖区");
  // One part without a separator sets the province and empties the other two. Keeping 杭州市 and 西湖区
  // from the previous write would leave a city that does not belong to the new province.
  ASSERT_TRUE(BillboardStore(f.Dm()).WriteBatch(Entry("批量指定所属区县"), {a}, "上海市").Ok());
  EXPECT_EQ(Field(a, "Province") + "|" + Field(a, "City") + "|" + Field(a, "Area"), "上海市||");
}

TEST_F(BillboardWritesTest, BatchStopsAtTheFailingRowAndKeepsTheRowsBefore) {
  const int a = Board("A"), b = Board("B"), c = Board("C");
  // The refused row is the middle one, so the test can tell rows before the failure from rows
  // after it.
  FailWritesOf(b);
  const WriteResult r = BillboardStore(f.Dm()).WriteBatch(Entry("批量修改备注"), {a, b, c}, "新");
  EXPECT_FALSE(r.Ok());
  // Counts the rows written before the failure. The batch is not rolled back, unlike RepairCodes,
  // so a caller has to expect a partly changed selection when Ok is false.
  EXPECT_EQ(r.written, 1);
  EXPECT_EQ(Field(a, "Desp"), "新");
  EXPECT_NE(Field(b, "Desp"), "新");
  EXPECT_NE(Field(c, "Desp"), "新");
}

TEST_F(BillboardWritesTest, DeleteGuards) {
  const int used = Board("USED");
  Book(used, Day(-400), Day(-300));  // a contract long past still counts
  const int free = Board("FREE");
  // Rows in these tables point at the billboard too, yet they do not count as use: what blocks a
  // delete is a contract detail line.
  f.Exec("insert into TGGPFJ (MainID, FJName) values (?, 'pic')", {free});
  f.Exec("insert into TXZDetail (GGPID, XZContent) values (?, 'x')", {free});
  Reserve(free, Day(5));

  EXPECT_EQ(BillboardStore(f.Dm()).CheckDelete(used).use, References::Use::Used);
  EXPECT_FALSE(BillboardStore(f.Dm()).Delete(used));  // refused even without the check
  EXPECT_EQ(Field(used, "GGPCode"), "USED");

  EXPECT_EQ(BillboardStore(f.Dm()).CheckDelete(free).use, References::Use::Unused);
  EXPECT_TRUE(BillboardStore(f.Dm()).Delete(free));
  EXPECT_EQ(f.Value("select count(*) from TGGP where ID = ?", {free}), "0");
  // Its attachments, repairs and reservations are left as they are.
  EXPECT_EQ(f.Value("select count(*) from TGGPFJ where MainID = ?", {free}), "1");
  EXPECT_EQ(f.Value("select count(*) from TXZDetail where GGPID = ?", {free}), "1");
  EXPECT_EQ(f.Value("select count(*) from TPreHoldDetail where GGPID = ?", {free}), "1");

  // With the table gone, the lookup itself fails. The answer must be ReadError and not Unused, or
  // a billboard whose contracts cannot be read would look free to delete.
  f.Exec("alter table TContractDetail rename to TContractDetailGone");
  EXPECT_EQ(BillboardStore(f.Dm()).CheckDelete(used).use, References::Use::ReadError);
}

TEST_F(BillboardWritesTest, BatchDeleteSkipsBoardsUsedInContracts) {
  const int a = Board("A"), used = Board("USED"), c = Board("C");
  Book(used, Day(1), Day(30));
  const WriteResult r = BillboardStore(f.Dm()).WriteBatch(Entry("批量删除"), {a, used, c}, {});
  // A skipped billboard is not an error: the batch goes on to the row after it and reports
  // success. A caller learns of the skip from the count, here 2 written out of 3 ids.
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.written, 2);
  EXPECT_EQ(f.Rows("select GGPCode from TGGP"), QStringList({"USED"}));
}

TEST_F(BillboardWritesTest, ClassSalespersonBindingAndSelectionFlags) {
  const int a = Board("A"), b = Board("B");
  EXPECT_EQ(BillboardStore(f.Dm()).SetClass({a, b}, "00020001").written, 2);
  EXPECT_EQ(Field(b, "ClassCode"), "00020001");
  EXPECT_EQ(BillboardStore(f.Dm()).SetSalesperson({b}, 7).written, 1);
  // The id list held only B, so A keeps 0, the value of a billboard without a salesperson.
  EXPECT_EQ(Field(a, "SalerID"), "0");
  EXPECT_EQ(Field(b, "SalerID"), "7");
  EXPECT_TRUE(BillboardStore(f.Dm()).SetPositionBinding(a, a));  // bound to itself is allowed
  EXPECT_EQ(Field(a, "PosBandID"), QString::number(a));
  // Passing 0 as the target removes the binding.
  EXPECT_TRUE(BillboardStore(f.Dm()).SetPositionBinding(a, 0));
  EXPECT_EQ(Field(a, "PosBandID"), "0");
}

TEST_F(BillboardWritesTest, MultiSelectProtocolFlags) {
  const int z = Board("Z"), a = Board("A"), m = Board("M");
  f.Exec("update TGGP set SelectStu = 1");  // left over from an earlier selection
  // Clears the flag in the whole table, not for given ids, so marks from an earlier selection
  // cannot slip into the next result.
  ASSERT_TRUE(BillboardStore(f.Dm()).ClearChosen());
  EXPECT_EQ(f.Value("select count(*) from TGGP where SelectStu <> 0"), "0");
  EXPECT_TRUE(BillboardStore(f.Dm()).MarkedBoards().isEmpty());
  ASSERT_TRUE(BillboardStore(f.Dm()).SetChosen(z, true));  // a tick
  // Marking adds to the flags already set: Z, ticked just before, is still among the marked boards
  // below.
  ASSERT_TRUE(BillboardStore(f.Dm()).MarkSelected({m, a}).Ok());
  bool ok = false;
  // The boards were inserted as Z, A, M and marked in yet another order, so A, M, Z can only come
  // from sorting by code.
  EXPECT_EQ(BillboardStore(f.Dm()).MarkedBoards(&ok), (QList<int>{a, m, z}));  // by GGPCode
  EXPECT_TRUE(ok);
  ASSERT_TRUE(BillboardStore(f.Dm()).SetChosen(z, false));
  EXPECT_EQ(BillboardStore(f.Dm()).MarkedBoards(), (QList<int>{a, m}));
}

TEST_F(BillboardWritesTest, CodeRepairAppendsTheIdAllOrNothing) {
  const int a = Board("A"), b = Board("B"), c = Board("C");
  // The ID is appended to the existing code as text, so code "A" on the row with ID 1 becomes
  // "A1".
  ASSERT_TRUE(BillboardStore(f.Dm()).RepairCodes({a, b}).Ok());
  EXPECT_EQ(Field(a, "GGPCode"), "A" + QString::number(a));
  EXPECT_EQ(Field(b, "GGPCode"), "B" + QString::number(b));
  EXPECT_EQ(Field(c, "GGPCode"), "C");
  // A failure leaves every code as it was, so a second run cannot append twice.
  FailWritesOf(c);
  // A is written before the refused C and already carries its ID from the first run. Without a
  // rollback its code would now end in the ID twice.
  const WriteResult r = BillboardStore(f.Dm()).RepairCodes({a, c});
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(Field(a, "GGPCode"), "A" + QString::number(a));
  EXPECT_EQ(Field(c, "GGPCode"), "C");
}

// ---------------------------------------------------------------- collected list

TEST_F(BillboardWritesTest, LineFromABoardRow) {
  const ChosenBoardLine l = LineFromBoard({{"ID", 12},
                                           {"AreaClass", "西湖区"},
                                           {"GGPCode", "HZ12"},
                                           {"Address", "文三路"},
                                           {"GGPName", "学院桥大牌"},
                                           {"MideaType", "灯箱"},
                                           {"MideaStyle", "喷绘"},
                                           {"Unit", 2},
                                           {"Price", 5000.0}});
  EXPECT_EQ(l.billboardId, 12);
  EXPECT_EQ(l.address, "文三路");
  EXPECT_EQ(l.name, "学院桥大牌");
  EXPECT_EQ(l.type, "灯箱");
  EXPECT_EQ(l.style, "喷绘");
  // The board row has no count of its own for this, so a new line starts with one sub-position. It
  // likewise starts at discount 1, which makes its price equal to the list price.
  EXPECT_EQ(l.subPositions, 1);
  EXPECT_EQ(l.unit, 2);
  EXPECT_EQ(l.listPrice, 5000.0);
  EXPECT_EQ(l.discount, 1.0);
  EXPECT_EQ(l.price, 5000.0);
  // LineValues and LineFromValues must stay inverse to each other; a field added to one and
  // forgotten in the other would be lost here.
  EXPECT_EQ(LineFromValues(LineValues(l)), l);
}

TEST_F(BillboardWritesTest, PriceAndDiscountFollowEachOther) {
  struct Case {
    const char* what;
    // List price of the line. With 0 there is nothing to divide by or multiply, so price and
    // discount stop following each other and just the typed one changes.
    double souPrice;
    const char* field;
    QVariant typed;
    // False when the edit is refused. The line must then keep its starting values, which is why
    // those cases expect 1000, 1 and 1.
    bool accepted;
    // The discount is a factor, not a percentage: 800 / 1000 gives 0.8, and 0.75 * 1000 gives 750.
    double price, zk;
    int sonPos;
  } const cases[] = {
      {"unit price sets the discount", 1000, "Price", 800.0, true, 800, 0.8, 1},
      {"discount sets the unit price", 1000, "PriceZK", 0.75, true, 750, 0.75, 1},
      {"no list price: only the price", 0, "Price", 300.0, true, 300, 1, 1},
      {"no list price: only the discount", 0, "PriceZK", 0.5, true, 0, 0.5, 1},
      {"sub-positions", 1000, "UseSonPos", 3.0, true, 1000, 1, 3},
      {"no fraction of a sub-position", 1000, "UseSonPos", 1.5, false, 1000, 1, 1},
      {"at least one sub-position", 1000, "UseSonPos", 0.0, false, 1000, 1, 1},
      {"not a number", 1000, "Price", "abc", false, 1000, 1, 1},
      {"list price is not editable", 1000, "SouPrice", 5.0, false, 1000, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChosenBoardLine l;
    l.listPrice = c.souPrice;
    l.price = c.souPrice;
    EXPECT_EQ(ApplyLineEdit(&l, QString::fromLatin1(c.field), c.typed), c.accepted);
    EXPECT_DOUBLE_EQ(l.price, c.price);
    EXPECT_DOUBLE_EQ(l.discount, c.zk);
    EXPECT_EQ(l.subPositions, c.sonPos);
  }
}

TEST_F(BillboardWritesTest, SelectionFileRoundTrip) {
  const QString path = ChosenBoardsFile::PathIn(f.Path());
  EXPECT_EQ(path, QDir(f.Path()).filePath("DB/SelectGGP.Dat"));
  ChosenBoardLine a;
  a.billboardId = 3;
  a.areaClass = "西湖区";
  // Tab, quotes and the line break in the address below are characters that a format with plain
  // separators would break on.
  a.code = "HZ\t\"3\"";
  a.address = "文三路\n口";
  a.name = "学院桥";
  a.type = "灯箱";
  a.style = "喷绘";
  a.subPositions = 2;
  a.unit = 1;
  a.listPrice = 1234.56;
  a.discount = 0.815;
  // This is 1234.56 * 0.815, which takes the round trip beyond two decimals.
  a.price = 1006.1664;
  // Apart from its id, this line keeps the defaults, so empty texts go through the file as well.
  ChosenBoardLine b;
  b.billboardId = 9;
  ASSERT_TRUE(ChosenBoardsFile::Save(path, {a, b}));
  std::vector<ChosenBoardLine> back;
  ASSERT_TRUE(ChosenBoardsFile::Load(path, &back));
  EXPECT_EQ(back, (std::vector<ChosenBoardLine>{a, b}));

  // Saving again replaces the older list; an empty list is a valid file.
  ASSERT_TRUE(ChosenBoardsFile::Save(path, {}));
  ASSERT_TRUE(ChosenBoardsFile::Load(path, &back));
  EXPECT_TRUE(back.empty());

  struct Bad {
    const char* what;
    QByteArray content;
  } const bad[] = {
      {"not JSON", "GGPID\tGGPCode\n1\tA\n"},
      {"another format", R"({"format":"Other","version":1,"rows":[]})"},
      {"a later version", R"({"format":"Korvan.SelectGGP","version":2,"rows":[]})"},
      {"rows missing", R"({"format":"Korvan.SelectGGP","version":1})"},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.what);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    // Filled beforehand to show that a failed Load empties the list, so a caller cannot go on with
    // lines from an earlier read.
    back = {a};
    QString error;
    EXPECT_FALSE(ChosenBoardsFile::Load(path, &back, &error));
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(error.isEmpty());
  }
  QFile::remove(path);
  // A file that does not exist is a failure, not an empty list. The error argument may be left
  // out.
  EXPECT_FALSE(ChosenBoardsFile::Load(path, &back));
}

}  // namespace

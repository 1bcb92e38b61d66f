/*
 * Tests the repair records kept for billboards, from the list query and the validation rules up to
 * the editor and the list window. The fixture fills a temporary database by direct SQL, and the
 * widget tests then set inputs, call ReadyData, work the controls and save. Results are checked in
 * the widgets, in the stored TXZDetail row, or in the last message caught by the scripted
 * prompter. Choosers are replaced by callbacks on the scripted navigator, so no dialog needs a
 * user. Dates are offsets from one pinned day, which keeps the expected texts and column values
 * constant.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "billboards/RepairEditor.h"
#include "billboards/RepairStore.h"
#include "billboards/Repairs.h"
#include "billboards/RepairsWindow.h"
#include "common/grid/DataGrid.h"
#include "common/grid/DataGridData.h"
#include "datastore/Dates.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

const QDate kToday(2026, 12, 14);
// The time of day is deliberately not midnight: a registration moment must store 15:00, while a
// date box ticked today must store the bare date, and the tests compare the two differently.
const QDateTime kNow(kToday, QTime(15, 0));

// Turns an offset from the pinned day into the double that the date columns hold. Day(-2, 10) is
// 2026-12-12 10:00.
double Day(int offset, int hour = 0, int minute = 0) {
  return Dates::FromDateTime(QDateTime(kToday.addDays(offset), QTime(hour, minute)));
}

// Three billboards (A01, A010 and B01), three contractors, one engineer and
// helpers for repair rows; the clock is pinned to 2026-12-14 15:00.
class RepairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dates::SetClockOverride(kNow);
    a01 = Board("A01", "文三路学院路口", "西湖区");
    // "A010" contains "A01", so a search by part of the code finds both boards while an exact
    // lookup must find just a01.
    a010 = Board("A010", "天目山路古荡", "西湖区");
    b01 = Board("B01", "延安路龙翔桥", "上城区");
    hongda = AddSupplierRow("杭州鸿达广告工程", "HDGC");
    xihu = AddSupplierRow("西湖钢构", "XHGG");
    // The percent sign and the underscore are wildcards in SQL LIKE, so this contractor shows
    // whether a typed filter is escaped.
    odd = AddSupplierRow("100%满意装饰", "M_1");
    engineer =
        static_cast<int>(f.Insert("insert into TEmployee (Name, Code) values ('王工', 'WG')"));
  }
  // The override is not held by the fixture object, so without this reset the pinned time would
  // carry over into tests that run later in the same process.
  void TearDown() override { Dates::SetClockOverride({}); }

  int Board(const QString& code, const QString& address, const QString& area) {
    return static_cast<int>(
        f.Insert("insert into TGGP (GGPCode, Address, AreaClass, MideaType, DRoute) values "
                 "(?, ?, ?, '大型单立柱', '文三线')",
                 {code, address, area}));
  }
  int AddSupplierRow(const QString& name, const QString& code) {
    return static_cast<int>(
        f.Insert("insert into TProvider (TypeCode, ClientName, ClientCode) values ('0001', ?, ?)",
                 {name, code}));
  }
  // Inserts a repair behind the editor's back and returns its ID. ocrTime fills both the
  // registration moment and the repair date, and the paid total 1500 is written as a literal
  // beside its parts 1000 and 500. FinDate, FK3 and FK4 are left to the column defaults. A prov of
  // 0 stands for no contractor.
  int Repair(int board, double ocrTime, const QString& content, int workType = 0, int prov = 0) {
    return static_cast<int>(f.Insert(
        "insert into TXZDetail (GGPID, OcrTime, OpNameA, XZContent, XZDate, SGType, ProvID, "
        "ZXRID, Total, FK1, FK2, FKTotal) values (?, ?, '赵敏', ?, ?, ?, ?, ?, 3000, 1000, 500, "
        "1500)",
        {board, ocrTime, content, ocrTime, workType, prov, engineer}));
  }
  // The column name is joined into the SQL because a placeholder can't stand for an identifier, so
  // pass only literal names. The value comes back as text, and callers convert it when they
  // compare numbers.
  QString Stored(int id, const QString& field) {
    return f.Value("select " + field + " from TXZDetail where ID = ?", {id});
  }
  int Count() { return f.Value("select count(*) from TXZDetail").toInt(); }

  TempAppFolder f;
  // Neither this nor nav is passed to a window, yet the tests read the windows' messages here and
  // hook the choosers there, so both have to live as long as the test.
  ScriptedPrompter prompter;
  ScriptedNavigator nav;
  int a01 = 0, a010 = 0, b01 = 0, hongda = 0, xihu = 0, odd = 0, engineer = 0;
};

// ---------------------------------------------------------------- the list query

struct FilterCase {
  // Becomes the suffix of the test name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  // Changes filters that already hold the 30-day period, so a case that leaves the period alone is
  // still limited by it.
  std::function<void(Repairs::ListFilters&)> set;
  QStringList contents;  // newest registration first
};

// RepairsTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class RepairListQuery : public RepairsTest, public ::testing::WithParamInterface<FilterCase> {};

// The rows are inserted out of date order, so the expected order can only come from the query
// itself.
TEST_P(RepairListQuery, FindsTheRepairsTheFiltersDescribe) {
  Repair(a01, Day(-2, 10), "更换灯箱", 4, hongda);
  Repair(a010, Day(-29, 9), "重新喷绘", 0, xihu);
  Repair(b01, Day(-5), "钢架除锈 100%", 2, odd);
  Repair(a01, Day(-40), "基础加固", 1, hongda);
  // The first moment inside the default period, 2026-11-14 00:00. The row dated Day(-31, 23, 59)
  // lies one minute earlier and must be left out.
  Repair(a01, Day(-30), "第一天零点", 0, xihu);
  // Later than the pinned 15:00 and later than midnight of the closing date, so it is found only
  // if the period runs to the end of its last day.
  Repair(b01, Day(0, 23, 59), "今天深夜", 0, 0);
  Repair(a01, Day(-31, 23, 59), "前一天深夜", 0, xihu);
  Repair(b01, Day(-1), "a_b型号", 6, 0);

  Repairs::ListFilters filters;
  filters.from = kToday.addDays(-30);
  filters.to = kToday;
  GetParam().set(filters);
  GridDataset rows;
  QString error;
  // A failed load ends the test here with the database's own message, instead of a confusing
  // mismatch against an empty list.
  ASSERT_TRUE(rows.Load(f.Db(), RepairStore::ListQuery(filters), &error)) << error.toStdString();
  QStringList contents;
  const int field = rows.FieldIndex("XZContent");
  for (int r = 0; r < rows.RowCount(); ++r) contents << rows.At(r, field).toString();
  // Comparing whole lists checks the order and the absence of extra rows as well as the hits.
  EXPECT_EQ(contents, GetParam().contents);
}

// Each case names the complete result. Kind 0 is a real choice that matches rows stored with 0, so
// it must stay distinct from the untouched filter, which returns kinds 0, 2, 4 and 6 together. The
// provider filter looks at both name and code: "hdgc" finds HDGC, and "钢构" finds 西湖钢构.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairListQuery,
    ::testing::Values(
        FilterCase{"last_30_days_by_default",
                   [](Repairs::ListFilters&) {},
                   {"今天深夜", "a_b型号", "更换灯箱", "钢架除锈 100%", "重新喷绘", "第一天零点"}},
        FilterCase{"code_contains",
                   [](Repairs::ListFilters& f) { f.boardCode = "A01"; },
                   {"更换灯箱", "重新喷绘", "第一天零点"}},
        FilterCase{"code_without_period",
                   [](Repairs::ListFilters& f) {
                     f.boardCode = "A01";
                     // The dates stay set but no longer count, which brings back the repairs of 31
                     // and 40 days ago.
                     f.periodOn = false;
                   },
                   {"更换灯箱", "重新喷绘", "第一天零点", "前一天深夜", "基础加固"}},
        FilterCase{"address",
                   [](Repairs::ListFilters& f) { f.boardAddress = "龙翔"; },
                   {"今天深夜", "a_b型号", "钢架除锈 100%"}},
        FilterCase{"provider_code_any_case",
                   [](Repairs::ListFilters& f) { f.provider = "hdgc"; },
                   {"更换灯箱"}},
        FilterCase{"provider_name",
                   [](Repairs::ListFilters& f) { f.provider = "钢构"; },
                   {"重新喷绘", "第一天零点"}},
        FilterCase{"content", [](Repairs::ListFilters& f) { f.content = "喷绘"; }, {"重新喷绘"}},
        FilterCase{"kind", [](Repairs::ListFilters& f) { f.workType = 2; }, {"钢架除锈 100%"}},
        FilterCase{"kind_first_entry",
                   [](Repairs::ListFilters& f) { f.workType = 0; },
                   {"今天深夜", "重新喷绘", "第一天零点"}},
        FilterCase{"one_day_period",
                   [](Repairs::ListFilters& f) {
                     // Both ends on the same day must still cover all of it: the matching row is
                     // registered at 23:59.
                     f.from = kToday.addDays(-31);
                     f.to = kToday.addDays(-31);
                   },
                   {"前一天深夜"}},
        // Typed text is matched literally, never as a pattern or as SQL.
        FilterCase{"percent_is_literal",
                   [](Repairs::ListFilters& f) { f.content = "%"; },
                   {"钢架除锈 100%"}},
        FilterCase{
            "underscore_is_literal", [](Repairs::ListFilters& f) { f.content = "_"; }, {"a_b型号"}},
        FilterCase{"provider_with_percent",
                   [](Repairs::ListFilters& f) { f.provider = "100%"; },
                   {"钢架除锈 100%"}},
        FilterCase{
            "quote_injection", [](Repairs::ListFilters& f) { f.content = "' or '1'='1"; }, {}},
        FilterCase{
            "comment_injection", [](Repairs::ListFilters& f) { f.boardCode = "A01' --"; }, {}},
        FilterCase{"backslash", [](Repairs::ListFilters& f) { f.provider = "\\"; }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- rules

TEST(RepairRules, CostIsStoredAsTheNearestWholeNumber) {
  EXPECT_EQ(Repairs::WholeCost(2480.75), 2481);
  EXPECT_EQ(Repairs::WholeCost(2480.25), 2480);
  // An exact half goes up. Rounding halves to the even number would give 2480 here.
  EXPECT_EQ(Repairs::WholeCost(2480.5), 2481);
  EXPECT_EQ(Repairs::WholeCost(0), 0);
}

// The rules need only the record, so no database is set up. The billboard is checked before the
// content, and the returned field tells the editor where to put the focus.
TEST(RepairRules, ABillboardAndAContentAreRequired) {
  Repairs::Record r;
  r.repairWork = "更换灯管";
  EXPECT_EQ(Repairs::Validate(r).field, Repairs::Field::Board);
  EXPECT_EQ(Repairs::Validate(r).message, "请选择休整的广告位！");
  // No stored billboard has been looked up, so a set id is enough for the rule.
  r.board.id = 7;
  EXPECT_EQ(Repairs::Validate(r).field, Repairs::Field::None);
  // Content made up of white space alone, line breaks included, counts as missing.
  for (const char* content : {"", "   ", "\n"}) {
    r.repairWork = content;
    EXPECT_EQ(Repairs::Validate(r).field, Repairs::Field::Content);
    EXPECT_EQ(Repairs::Validate(r).message, "请输入休整内容！");
  }
}

// ---------------------------------------------------------------- the editor

class RepairEditorTest : public RepairsTest {
 protected:
  // Enters text as a user would. The old text is cleared first, since the keys would otherwise be
  // added to it, and keyClicks goes through the key handling that setText skips. The focus never
  // really leaves the box, so editingFinished is emitted by hand to run whatever the editor does
  // at that point.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->del();
    edit->setFocus();
    QTest::keyClicks(edit, text);
    Q_EMIT edit->editingFinished();
  }
};

TEST_F(RepairEditorTest, ANewRepairStartsWithTheDefaultBillboardAndToday) {
  RepairEditor w;
  w.DefaultBillboardCode = "A01";  // exactly A01, not A010
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.SelBillboardId, a01);
  EXPECT_EQ(w.EditCode->text(), "A01");
  EXPECT_EQ(w.EditArea->text(), "西湖区");
  EXPECT_EQ(w.EditAddress->text(), "文三路学院路口");
  EXPECT_EQ(w.EditOcrTime->text(), "2026-12-14 15:00");
  // The repair and contract dates start ticked with today, the finish and acceptance dates
  // unticked. An unticked date is saved as 0, as the test of the payments checks for FinDate.
  for (auto [check, box] : {std::pair{w.chkRepairedOn, w.dtRepairedOn},
                            std::pair{w.chkContractSignedOn, w.dtContractSignedOn}}) {
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(box->date(), kToday);
  }
  for (auto [check, box] :
       {std::pair{w.chkFinishedOn, w.dtFinishedOn}, std::pair{w.chkAcceptedOn, w.dtAcceptedOn}}) {
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->text(), " ");
  }
  EXPECT_EQ(w.cmbWorkType->currentText(), "维护");
  EXPECT_EQ(w.cmbProgress->currentText(), "未开工");

  // A code that matches nothing is not an error: the editor opens with id 0, the same state as
  // having no default at all, and the save check then asks for a billboard.
  RepairEditor unknown;
  unknown.DefaultBillboardCode = "ZZ9";
  ASSERT_TRUE(unknown.ReadyData());
  EXPECT_EQ(unknown.SelBillboardId, 0);
  EXPECT_EQ(unknown.EditCode->text(), "");
}

TEST_F(RepairEditorTest, SavingRefusesAMissingBillboardOrContent) {
  RepairEditor w;
  ASSERT_TRUE(w.ReadyData());
  w.memRepairContent->setPlainText("更换灯管");
  EXPECT_FALSE(w.SaveData());
  EXPECT_EQ(prompter.LastText(), "请选择休整的广告位！");

  // focusWidget reports a widget only in the active window, so the editor has to be on screen and
  // activated before the focus can be checked.
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  // Set directly to get past the first check, so that the blank content is what stops the save.
  w.SelBillboardId = a01;
  w.memRepairContent->setPlainText("  ");
  EXPECT_FALSE(w.SaveData());
  EXPECT_EQ(prompter.LastText(), "请输入休整内容！");
  EXPECT_EQ(QApplication::focusWidget(), w.memRepairContent);
  // IsCancel stays true until a save succeeds, so a refused save looks like a cancelled editor to
  // the caller.
  EXPECT_TRUE(w.IsCancel);
  EXPECT_EQ(Count(), 0);
}

TEST_F(RepairEditorTest, PaidTotalIsTheSumOfThePaymentsAndTheCostAWholeNumber) {
  RepairEditor w;
  w.DefaultBillboardCode = "B01";
  ASSERT_TRUE(w.ReadyData());
  w.memRepairContent->setPlainText("钢架除锈刷漆");
  Type(w.EditPayment1, "1000");
  Type(w.EditPayment2, "500");
  // Leaving a payment box is enough to refresh the sum: 1000 + 500.
  EXPECT_EQ(w.EditPaidTotal->text(), "1500.00");
  Type(w.EditTotal, "2480.75");
  EXPECT_EQ(w.EditTotal->text().trimmed(), "2481.00");  // what will be stored
  // A payment changed without leaving its box still counts.
  w.EditPayment3->setText("20.5");
  // setText does not emit editingFinished, so the save has to add up the boxes again: 1000 + 500 +
  // 20.5 gives the 1520.5 expected below. Storing the total last shown would lose the third
  // payment.
  ASSERT_TRUE(w.SaveData());
  EXPECT_FALSE(w.IsCancel);
  EXPECT_EQ(Stored(w.SelID, "Total"), "2481");
  EXPECT_EQ(Stored(w.SelID, "FK1").toDouble(), 1000);
  EXPECT_EQ(Stored(w.SelID, "FK2").toDouble(), 500);
  // A payment box that was never touched is stored as 0.
  EXPECT_EQ(Stored(w.SelID, "FK4").toDouble(), 0);
  EXPECT_EQ(Stored(w.SelID, "FKTotal").toDouble(), 1520.5);
  EXPECT_EQ(Stored(w.SelID, "GGPID").toInt(), b01);
  EXPECT_EQ(Stored(w.SelID, "Recorder"), "0");
  EXPECT_EQ(Stored(w.SelID, "OcrTime").toDouble(), Dates::FromDateTime(kNow));
  EXPECT_EQ(Stored(w.SelID, "FinDate").toDouble(), 0);
}

TEST_F(RepairEditorTest, CopyAddTakesEveryFieldButIsRegisteredNow) {
  // Every copied column gets a value of its own, so a column left out of the copy would show up as
  // a difference. The paid total agrees with its parts: 5000 + 4000 + 3000 + 2000 = 14000.
  const int source = static_cast<int>(f.Insert(
      "insert into TXZDetail (GGPID, OcrTime, Recorder, OpNameA, XZDate, XZContent, ProvID, "
      "ZXRID, Total, FK1, FK2, FK3, FK4, FKTotal, FinDate, SGContractNo, ContractQDDate, SGType, "
      "SGStu, YSHGDate, FBContent, Desp) values (?, ?, 0, '赵敏', ?, '整体翻新', ?, ?, 18000, "
      "5000, 4000, 3000, 2000, 14000, ?, 'SG-2026-031', ?, 3, 2, ?, '农夫山泉', '夜间施工')",
      {a010, Day(-60, 9), Day(-58), xihu, engineer, Day(-45), Day(-59), Day(-44)}));
  RepairEditor w;
  // FZID names the row to copy from while SelID is left alone, so the save inserts a row and puts
  // the new ID in SelID.
  w.FZID = source;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.EditCode->text(), "A010");
  EXPECT_EQ(w.EditOcrTime->text(), "2026-12-14 15:00");
  EXPECT_TRUE(w.chkFinishedOn->isChecked());
  EXPECT_EQ(w.dtFinishedOn->date(), kToday.addDays(-45));
  EXPECT_EQ(w.dtRepairedOn->date(), kToday.addDays(-58));
  EXPECT_EQ(w.EditProv->text(), "西湖钢构");
  EXPECT_EQ(w.EditZXR->text(), "王工");
  // The stored SGType 3 and SGStu 2 must come back as the matching entries of the two combo boxes.
  EXPECT_EQ(w.cmbWorkType->currentText(), "翻新重建");
  EXPECT_EQ(w.cmbProgress->currentText(), "已完成");
  EXPECT_EQ(w.EditPaidTotal->text(), "14000.00");
  ASSERT_TRUE(w.SaveData());
  // This has to hold before the loop below: if the save had overwritten the source, the loop would
  // compare a row with itself and pass.
  ASSERT_NE(w.SelID, source);
  for (const char* field : {"GGPID",  "OpNameA", "XZDate",   "XZContent",    "ProvID",
                            "ZXRID",  "Total",   "FK1",      "FK2",          "FK3",
                            "FK4",    "FKTotal", "FinDate",  "SGContractNo", "ContractQDDate",
                            "SGType", "SGStu",   "YSHGDate", "FBContent",    "Desp"})
    EXPECT_EQ(Stored(w.SelID, field), Stored(source, field)) << field;
  EXPECT_EQ(Stored(w.SelID, "OcrTime").toDouble(), Dates::FromDateTime(kNow));
  // The original keeps its own registration moment; only the copy gets the current one.
  EXPECT_EQ(Stored(source, "OcrTime").toDouble(), Day(-60, 9));
}

TEST_F(RepairEditorTest, EditingKeepsTheRowAndWritesTheDateBoxes) {
  const int id = Repair(a01, Day(-3, 11), "更换灯箱");
  RepairEditor w;
  w.SelID = id;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.memRepairContent->toPlainText(), "更换灯箱");
  EXPECT_EQ(w.EditTotal->text().trimmed(), "3000.00");
  EXPECT_EQ(w.EditPaidTotal->text(), "1500.00");
  EXPECT_EQ(w.cmbOpName->currentText(), "赵敏");

  // click() is used rather than setChecked so that the box is switched the way a user does it.
  w.chkRepairedOn->click();  // off: the date goes
  EXPECT_FALSE(w.dtRepairedOn->isEnabled());
  EXPECT_EQ(w.dtRepairedOn->text(), " ");
  w.chkFinishedOn->click();  // on: today
  EXPECT_TRUE(w.dtFinishedOn->isEnabled());
  EXPECT_EQ(w.dtFinishedOn->date(), kToday);
  w.cmbProgress->setCurrentIndex(2);
  ASSERT_TRUE(w.SaveData());
  EXPECT_EQ(w.SelID, id);
  // Still one row, so the save updated the repair and did not add another.
  EXPECT_EQ(Count(), 1);
  // The cleared date replaces the one already stored, rather than leaving the old value in the
  // row.
  EXPECT_EQ(Stored(id, "XZDate").toDouble(), 0);
  EXPECT_EQ(Stored(id, "FinDate").toDouble(), Dates::FromDate(kToday));
  EXPECT_EQ(Stored(id, "SGStu"), "2");
  // Unlike a copy, an edited repair keeps the moment it was first registered.
  EXPECT_EQ(Stored(id, "OcrTime").toDouble(), Day(-3, 11));
}

TEST_F(RepairEditorTest, PickersFillTheBillboardContractorAndExecutor) {
  RepairEditor w;
  ASSERT_TRUE(w.ReadyData());
  // The callbacks play the choosers: they fill the out parameters and return true for a choice
  // made. This one gives no area, so the area checked below must be found by the editor from the
  // chosen billboard.
  nav.chooseOneBillboard = [this](int* id, QString* code, QString* address) {
    *id = b01;
    *code = "B01";
    *address = "延安路龙翔桥";
    return true;
  };
  nav.chooseSupplier = [this](int* id, QString* name) {
    *id = hongda;
    *name = "杭州鸿达广告工程";
    return true;
  };
  nav.chooseStaff = [this](int* id, QString* name) {
    *id = engineer;
    *name = "王工";
    return true;
  };
  // Double-clicking the address opens the same chooser as the button.
  QTest::mouseDClick(w.EditAddress, Qt::LeftButton);
  EXPECT_EQ(w.EditCode->text(), "B01");
  EXPECT_EQ(w.EditArea->text(), "上城区");
  w.cmdSelProv->click();
  w.cmdSelZXR->click();
  EXPECT_EQ(w.EditProv->text(), "杭州鸿达广告工程");
  w.memRepairContent->setPlainText("应急抢修");
  ASSERT_TRUE(w.SaveData());
  EXPECT_EQ(Stored(w.SelID, "GGPID").toInt(), b01);
  EXPECT_EQ(Stored(w.SelID, "ProvID").toInt(), hongda);
  EXPECT_EQ(Stored(w.SelID, "ZXRID").toInt(), engineer);
}

// "新增" from the unfiltered list has no default billboard: the chooser is
// the only way to one, so it must be there.
TEST_F(RepairEditorTest, ANewRepairWithoutADefaultBillboardGetsOneFromTheChooser) {
  RepairEditor w;
  ASSERT_TRUE(w.ReadyData());
  // click() on a disabled button does nothing, so this check gives a clear failure instead of a
  // missing billboard later on.
  ASSERT_TRUE(w.cmdChooseBillboard->isEnabled());
  nav.chooseOneBillboard = [this](int* id, QString* code, QString* address) {
    *id = a010;
    *code = "A010";
    *address = "天目山路古荡";
    return true;
  };
  w.cmdChooseBillboard->click();
  w.memRepairContent->setPlainText("更换灯管");
  ASSERT_TRUE(w.SaveData());
  EXPECT_EQ(Stored(w.SelID, "GGPID").toInt(), a010);
}

TEST_F(RepairEditorTest, ReadAndWriteErrorsAreReported) {
  RepairEditor missing;
  // The repair table is empty, so this ID matches no row, and a missing row must be reported as a
  // read error rather than open as a new repair.
  missing.SelID = 999;
  EXPECT_FALSE(missing.ReadyData());
  EXPECT_EQ(prompter.LastText(), "读取数据库发生错误！");

  RepairEditor w;
  w.DefaultBillboardCode = "A01";
  ASSERT_TRUE(w.ReadyData());
  w.memRepairContent->setPlainText("更换灯管");
  // Dropped only after ReadyData has succeeded, so that it is the save that fails.
  f.DropTable("TXZDetail");
  EXPECT_FALSE(w.SaveData());
  // The system's message, then the cause.
  EXPECT_TRUE(prompter.LastText().startsWith("存储数据发生错误！\n"))
      << prompter.LastText().toStdString();
  EXPECT_TRUE(w.IsCancel);
}

TEST_F(RepairEditorTest, MemosTakeAtMost250Characters) {
  RepairEditor w;
  ASSERT_TRUE(w.ReadyData());
  // The text is set by the program, so the limit must hold for more than typing. It counts
  // characters, not bytes: each of these takes three bytes in UTF-8.
  w.memRepairContent->setPlainText(QString(300, u'修'));
  EXPECT_EQ(w.memRepairContent->toPlainText().size(), 250);
}

// ---------------------------------------------------------------- the list window

class RepairsWindowTest : public RepairsTest {
 protected:
  struct EditCall {
    // -1 when a new repair is asked for, otherwise the ID of the repair to edit.
    int id;
    QString code;
    // The ID of the repair to copy, or 0 when nothing is copied.
    int copyFrom;
  };
  // The list with the repair editor stood in for: it records how it was
  // opened and, when save is set, stores a new repair.
  class StubbedWindow : public RepairsWindow {
   public:
    StubbedWindow(RepairsWindowTest* test, bool save) : test_(test), save_(save) {}

   protected:
    bool OpenEditor(int id, const QString& code, int copyFrom, int* saved) override {
      test_->calls.push_back({id, code, copyFrom});
      // A false result means nothing was saved, and saved is then left untouched.
      if (!save_) return false;
      *saved = test_->Repair(test_->a01, Day(0, 14), "新加的");
      return true;
    }

   private:
    RepairsWindowTest* test_;
    bool save_;
  };
  void SetUp() override {
    // The base fixture must run first, as it creates the billboards and contractors and pins the
    // clock.
    RepairsTest::SetUp();
    // Returns false, as if the billboard's window had been closed without changes; the test only
    // needs to know which ID was opened.
    nav.editBillboard = [this](int billboardId, const QString&, int) {
      billboardOpened = billboardId;
      return false;
    };
  }
  // Reads the rows in the order the grid shows them, so comparisons cover the sorting too.
  static QStringList Contents(const DataGrid* g) {
    QStringList out;
    for (int r = 0; r < g->RowCount(); ++r) out << g->Value(r, "XZContent").toString();
    return out;
  }
  std::vector<EditCall> calls;
  int billboardOpened = 0;
};

TEST_F(RepairsWindowTest, OpenedForABillboardListsItsRecentRepairsUntilThePeriodIsUnticked) {
  Repair(a01, Day(-2, 10), "更换灯箱", 4, hongda);
  Repair(a010, Day(-29, 9), "重新喷绘", 0, xihu);
  Repair(b01, Day(-5), "钢架除锈", 2, odd);
  Repair(a01, Day(-40), "基础加固", 1, hongda);
  RepairsWindow w;
  // The code goes into the code filter, which matches parts of codes, so the repair on A010 is
  // listed along with those on A01.
  w.SelBillboardCode = "A01";
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.EditCode->text(), "A01");
  EXPECT_TRUE(w.period.check->isChecked());
  EXPECT_EQ(w.period.from->date(), kToday.addDays(-30));
  EXPECT_EQ(Contents(w.Grid()), QStringList({"更换灯箱", "重新喷绘"}));
  // No search button is pressed: unticking the period reloads the list by itself and brings in the
  // repair of 40 days ago.
  w.period.check->setChecked(false);
  EXPECT_EQ(Contents(w.Grid()), QStringList({"更换灯箱", "重新喷绘", "基础加固"}));

  const DataGrid* g = w.Grid();
  EXPECT_EQ(g->FooterText(g->ColumnIndex("SGType")), "合计");
  EXPECT_EQ(g->FooterText(g->ColumnIndex("ProvName")), "3条");
  // Three repairs of 3000 each, shown without decimals; the paid total next to it, 3 × 1500, keeps
  // two.
  EXPECT_EQ(g->FooterText(g->ColumnIndex("Total")), "9000");
  EXPECT_EQ(g->FooterText(g->ColumnIndex("FKTotal")), "4500.00");
  EXPECT_EQ(g->Text(0, g->ColumnIndex("SGType")), "维修");
  // The same stored moment appears in two forms: the registration down to the hour, the repair
  // date with a two-digit year and no time.
  EXPECT_EQ(g->Text(0, g->ColumnIndex("OcrTime")), "2026-12-12 10");
  EXPECT_EQ(g->Text(0, g->ColumnIndex("XZDate")), "26-12-12");
  EXPECT_EQ(g->Text(0, g->ColumnIndex("ProvName")), "杭州鸿达广告工程");
  EXPECT_EQ(g->Text(0, g->ColumnIndex("ZXRName")), "王工");
  // A repair without a finish date shows an empty cell, not the date that a zero would stand for.
  EXPECT_EQ(g->Text(0, g->ColumnIndex("FinDate")), "");
}

TEST_F(RepairsWindowTest, CommandsOpenTheEditorWithTheRightInputs) {
  const int id = Repair(a010, Day(-1), "重新喷绘");
  StubbedWindow w(this, false);
  w.SelBillboardCode = "A01";
  ASSERT_TRUE(w.ReadyData());
  // Copying and editing act on the current row, so the list must have selected its only row before
  // the buttons are used.
  ASSERT_EQ(w.Grid()->CurrentId(), id);
  w.cmdAdd->click();
  w.cmdCopyAdd->click();
  w.cmdEdit->click();
  // Emitted directly to stand in for activating a row, which must open the editor just as cmdEdit
  // does.
  Q_EMIT w.Grid()->RowActivated(0);
  ASSERT_EQ(calls.size(), 4u);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((std::tuple{calls[0].id, calls[0].code, calls[0].copyFrom}),
            (std::tuple{-1, QString("A01"), 0}));
  // A copy passes no billboard code, because the billboard comes from the repair being copied.
  EXPECT_EQ((std::tuple{calls[1].id, calls[1].code, calls[1].copyFrom}),
            (std::tuple{-1, QString(), id}));
  EXPECT_EQ((std::tuple{calls[2].id, calls[2].code, calls[2].copyFrom}),
            (std::tuple{id, QString("A01"), 0}));
  EXPECT_EQ(calls[3].id, id);
  w.cmdBillboard->click();
  // The billboard opened is the one of the current row, A010, not the A01 the window was opened
  // for.
  EXPECT_EQ(billboardOpened, a010);
}

TEST_F(RepairsWindowTest, ASavedRepairIsShownAndBecomesCurrent) {
  Repair(a01, Day(-1), "更换灯箱");
  StubbedWindow w(this, true);
  ASSERT_TRUE(w.ReadyData());
  w.cmdAdd->click();
  // The stub writes straight to the database, so a second row shows that the window reloaded after
  // the editor reported a save.
  EXPECT_EQ(w.Grid()->RowCount(), 2);
  EXPECT_EQ(w.Grid()->CurrentValue("XZContent").toString(), "新加的");
}

TEST_F(RepairsWindowTest, DeletingAsksFirst) {
  const int id = Repair(a01, Day(-1), "更换灯箱");
  RepairsWindow w;
  ASSERT_TRUE(w.ReadyData());
  // Sets the answer before the click, since the question is asked and answered while click() runs.
  prompter.Reply(false);
  w.cmdDelete->click();
  EXPECT_EQ(prompter.LastText(), "您确认删除选定休整记录资料吗？");
  EXPECT_EQ(Count(), 1);
  prompter.Reply(true);
  w.cmdDelete->click();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(w.Grid()->RowCount(), 0);
  // With the last row gone there is nothing left to delete, so the button must be off.
  EXPECT_FALSE(w.cmdDelete->isEnabled());
  (void)id;
}

TEST_F(RepairsWindowTest, APickedContractorFiltersAtOnce) {
  Repair(a01, Day(-2), "更换灯箱", 0, hongda);
  Repair(a01, Day(-3), "重新喷绘", 0, xihu);
  RepairsWindow w;
  ASSERT_TRUE(w.ReadyData());
  nav.chooseSupplier = [this](int* id, QString* name) {
    *id = xihu;
    *name = "西湖钢构";
    return true;
  };
  // Choosing a contractor fills the box and reloads the list in one step, without a separate
  // search.
  w.cmdSelProv->click();
  EXPECT_EQ(w.EditProv->text(), "西湖钢构");
  EXPECT_EQ(Contents(w.Grid()), QStringList({"重新喷绘"}));
}

TEST_F(RepairsWindowTest, AReadErrorIsReportedAndTheWindowNotShown) {
  f.DropTable("TXZDetail");
  RepairsWindow w;
  // The false result tells the caller not to show the window.
  EXPECT_FALSE(w.ReadyData());
  EXPECT_EQ(prompter.LastText(), "导入休整情况数据列表数据失败!");
}

TEST_F(RepairsWindowTest, KeepsItsColumnLayoutInXZListTxt) {
  {
    // The inner scope closes and destroys the window before the file is looked for, so the layout
    // must be written by then.
    RepairsWindow w;
    ASSERT_TRUE(w.ReadyData());
    w.reject();
  }
  QFile file(QDir(f.Path()).filePath("DB/XZList.Txt"));
  ASSERT_TRUE(file.exists());
}

}  // namespace

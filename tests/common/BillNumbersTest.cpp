/*
 * Checks how a contract template is split into prefix, counter width and suffix, and which bill
 * number comes next for the rows already stored. The fixture gives each test its own database
 * folder and pins the clock to 7 March 2025, so the expected numbers are constants. Asking for a
 * number stores nothing: a test asks, adds the number with AddBill and asks again to see the
 * counter move. The prompter logs messages, which separates a silent empty result from a reported
 * one.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSqlDriver>

#include "common/AppState.h"
#include "common/text/BillNumbers.h"
#include "datastore/Dates.h"
#include "support/QtPrint.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

const QString kReadError = QStringLiteral("单号生成过程中，发生数据读取错误！");

class BillNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    Dates::SetClockOverride(QDateTime(QDate(2025, 3, 7), QTime(9, 30)));
    // The template is application-wide state; without saving it here and restoring it in TearDown,
    // the last one used would leak into later tests.
    savedTemplate_ = App().para.billNumberTemplate;
  }
  void TearDown() override {
    Dates::SetClockOverride({});
    App().para.billNumberTemplate = savedTemplate_;
  }
  void AddBill(const char* table, const QString& billId) {
    // A table name cannot be bound and goes into the SQL text; the number is bound, so one with a
    // quote in it works too.
    folder_.Exec(QStringLiteral("insert into %1 (BillID) values (?)").arg(table), {billId});
  }
  QString NextContract(const QString& billTemplate) {
    App().para.billNumberTemplate = billTemplate;
    return NewContractBillID();
  }

  TempAppFolder folder_;
  ScriptedPrompter prompter_;
  QString savedTemplate_;
};

TEST(ContractBillTemplate, SplitsPrefixCounterAndSuffix) {
  const QDate day(2025, 3, 7);
  struct Case {
    const char* billTemplate;
    bool valid;
    const char* prefix;
    int width;
    const char* suffix;
  } const cases[] = {
      {"C[YYYY][MM][DD][IIII]", true, "C20250307", 4, ""},
      {"  HT-[YY][MM]-[III] ", true, "HT-2503-", 3, ""},
      {"", true, "C20250307", 4, ""},  // blank: the default template
      {"[YYYY]年[I]号", true, "2025年", 1, "号"},
      {"DD-MM-YY[II]", true, "07-03-25", 2, ""},  // brackets only group, they are optional
      {"[MM][MM][IIII]", true, "03MM", 4, ""},    // only the first of each is filled
      {"HT-[YY]", false, "", 0, ""},
      {"HT-[IIII", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.billTemplate);
    const ContractBillTemplate t = ParseContractBillTemplate(c.billTemplate, day);
    EXPECT_EQ(t.valid, c.valid);
    // For an invalid template only the flag counts; the other values in those rows are fillers.
    if (!c.valid) continue;
    EXPECT_EQ(t.prefix, QString::fromUtf8(c.prefix));
    EXPECT_EQ(t.width, c.width);
    EXPECT_EQ(t.suffix, QString::fromUtf8(c.suffix));
  }
}

TEST_F(BillNumbers, ContractNumbersCountUpPerPrefix) {
  EXPECT_EQ(NextContract("C[YYYY][MM][DD][IIII]"), "C202503070001");
  AddBill("TContract", "C202503070001");
  EXPECT_EQ(NextContract("C[YYYY][MM][DD][IIII]"), "C202503070002");
  // A blank template means the default one, whose prefix is the same, so it sees the stored 0001
  // as well.
  EXPECT_EQ(NextContract(" "), "C202503070002");

  EXPECT_EQ(NextContract("HT-[YY][MM]-[III]"), "HT-2503-001");
  AddBill("TContract", "HT-2503-001");
  EXPECT_EQ(NextContract("HT-[YY][MM]-[III]"), "HT-2503-002");

  // Other days, other prefixes, another case and production orders do not count.
  AddBill("TContract", "HT-2502-077");
  // Same month and a higher counter: if case were ignored, the next number would be 051 instead of
  // 002.
  AddBill("TContract", "ht-2503-050");
  AddBill("TContract", "P202503070009");
  EXPECT_EQ(NextContract("HT-[YY][MM]-[III]"), "HT-2503-002");

  // Here the counter stands between prefix and suffix and has to be read from the middle of the
  // stored number.
  EXPECT_EQ(NextContract("[YYYY]-[III]号"), "2025-001号");
  AddBill("TContract", QStringLiteral("2025-001号"));
  EXPECT_EQ(NextContract("[YYYY]-[III]号"), "2025-002号");

  // A template without a counter still gives distinct numbers.
  EXPECT_EQ(NextContract("XY-[YY]"), "XY-250001");
  AddBill("TContract", "XY-250001");
  EXPECT_EQ(NextContract("XY-[YY]"), "XY-250002");
  // Typed text reaches the database only bound.
  EXPECT_EQ(NextContract("O'Neil%_[IIII]"), "O'Neil%_0001");
  AddBill("TContract", "O'Neil%_0001");
  // In a LIKE pattern % and _ are wildcards. Taken that way, the prefix would also match this row
  // and the next number could become 0008 instead of 0002.
  AddBill("TContract", "O'NeilX_0007");
  EXPECT_EQ(NextContract("O'Neil%_[IIII]"), "O'Neil%_0002");
  EXPECT_TRUE(prompter_.Log().isEmpty());
}

TEST_F(BillNumbers, ContractCounterOutgrowsItsWidthWithoutRepeating) {
  // The width is a minimum: after 999, [III] goes on with four digits.
  AddBill("TContract", "HT-2503-999");
  EXPECT_EQ(NextContract("HT-[YY][MM]-[III]"), "HT-2503-1000");
  AddBill("TContract", "HT-2503-1000");
  // As text ...999 sorts after ...1000; that made 1000 come again.
  EXPECT_EQ(NextContract("HT-[YY][MM]-[III]"), "HT-2503-1001");
}

// Contract numbers fail silently with an empty string, unlike the daily numbers, which show a
// message.
TEST_F(BillNumbers, ContractNumberIsEmptyWhenTheDatabaseFails) {
  folder_.Dm().Close();
  EXPECT_EQ(NextContract("C[YYYY][MM][DD][IIII]"), "");
  EXPECT_TRUE(prompter_.Log().isEmpty());
}

struct DailyKind {
  const char* what;
  QString (*make)(QWidget*);
  const char* table;
  const char* letter;
};

// DailyNumberReportsAReadError expects one message per row, four in all, so its count must change
// with this table.
const DailyKind kDailyKinds[] = {
    {"receipts", NewReceiptBillID, "TContractHK", "I"},
    {"leases", NewLeaseBillID, "TLoan", "L"},
    {"lease payments", NewLeasePaymentBillID, "TLoanFK", "P"},
    {"production orders", NewProductionOrderBillID, "TContract", "P"},
};

TEST_F(BillNumbers, DailyNumbersCountPerTableLetterAndDay) {
  for (const DailyKind& k : kDailyKinds) {
    SCOPED_TRACE(k.what);
    const QString today = QString(k.letter) + "20250307";
    EXPECT_EQ(k.make(nullptr), today + "0001");
    AddBill(k.table, today + "0001");
    // If this row were counted, the next number would be 0043 instead of 0002.
    AddBill(k.table, QString(k.letter) + "202503060042");  // the day before
    EXPECT_EQ(k.make(nullptr), today + "0002");
  }
  // Each kind counted only its own table: the lease payments' P0001 did not
  // move the production orders on, nor the other way round.
  EXPECT_EQ(NewLeasePaymentBillID(), "P202503070002");
  EXPECT_EQ(NewProductionOrderBillID(), "P202503070002");
  EXPECT_TRUE(prompter_.Log().isEmpty());
}

TEST_F(BillNumbers, DailySerialGrowsPast9999WithoutRepeating) {
  AddBill("TContractHK", "I202503079999");
  EXPECT_EQ(NewReceiptBillID(), "I2025030710000");
  AddBill("TContractHK", "I2025030710000");
  EXPECT_EQ(NewReceiptBillID(), "I2025030710001");
}

// Receipts and lease payments take the day from the database's clock, leases and
// production orders from the workstation's.
TEST_F(BillNumbers, DailyNumbersTakeTheDayFromTheirClock) {
  // The driver's handle is a QVariant holding a sqlite3 pointer, so data() points to that pointer.
  auto* db = *static_cast<sqlite3* const*>(folder_.Db().driver()->handle().data());
  auto databaseNow = [](sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, Dates::FromDateTime(QDateTime(QDate(2025, 3, 8), QTime(0, 5))));
  };
  // Replaces Now() on this connection only. It says 00:05 on 8 March while the pinned clock stays
  // on 7 March, so the day in each number shows which clock it came from.
  ASSERT_EQ(sqlite3_create_function_v2(db, "Now", 0, SQLITE_UTF8, nullptr, databaseNow, nullptr,
                                       nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(NewReceiptBillID(), "I202503080001");
  EXPECT_EQ(NewLeasePaymentBillID(), "P202503080001");
  EXPECT_EQ(NewLeaseBillID(), "L202503070001");
  EXPECT_EQ(NewProductionOrderBillID(), "P202503070001");
}

TEST_F(BillNumbers, DailyNumberReportsAReadError) {
  folder_.Exec(QStringLiteral("drop table TLoan"));
  EXPECT_EQ(NewLeaseBillID(), "");
  EXPECT_EQ(prompter_.Texts(), QStringList{kReadError});

  prompter_.Clear();
  folder_.Dm().Close();  // neither the database's day nor the numbers can be read
  for (const DailyKind& k : kDailyKinds) EXPECT_EQ(k.make(nullptr), "") << k.what;
  // One message per kind, even where both the day and the numbers are unreadable.
  EXPECT_EQ(prompter_.Texts(), QStringList(4, kReadError));
}

}  // namespace

/*
 * Generates demo data into temporary application folders and checks the result, mostly by SQL:
 * repeatable by seed, refused where data exists, with valid references, matching totals, faithful
 * copies and believable content. The first two tests fill folders of their own. The
 * GeneratedFolder tests share one folder of 150 boards that is filled once for the suite, so they
 * must only read it. The clock is pinned to the same moment while that folder is filled and while
 * each test runs, because many rules compare stored dates with the current day.
 */
#include "demodata/DemoData.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/text/Pinyin.h"
#include "datastore/Dates.h"
#include "support/TempAppFolder.h"

namespace {

// Serves both for filling and for checking: LastBakDate must equal it, and reservations are looked
// up that end on this day and on the day before.
const QDate kToday(2026, 12, 14);

// Every table the generator fills, in a fixed order.
const char* const kTables[] = {
    "TDepart",
    "TEmployee",
    "TGGPClass",
    "TProviderClass",
    "TProvider",
    "TBuy",
    "TBuyLinker",
    "TGGP",
    "TContract",
    "TContractDetail",
    "TContractDetailSK",
    "TContractHK",
    "TPreClientDetail",
    "TPreHoldDetail",
    "TXZDetail",
    "TLoan",
    "TLoanDetailGGP",
    "TLoanDetailZF",
    "TLoanFK",
    "TPara",
    "TGGPFJ",
};

// Pins the clock around each test and offers the helpers. They are static so that GeneratedFolder
// can call Fill from its suite set-up, where no fixture object exists yet.
class DemoDataTest : public ::testing::Test {
 protected:
  // The same 15:00 is repeated in SetUpTestSuite and in ShowsEveryKindOfOccupancy; the three have
  // to change together, or data and checks would disagree about the present moment.
  void SetUp() override { Dates::SetClockOverride(QDateTime(kToday, QTime(15, 0))); }
  void TearDown() override { Dates::SetClockOverride({}); }

  // Hands the result back unchecked, since one test needs the call to fail.
  static DemoData::Result Fill(TempAppFolder& f, int boards, quint64 seed) {
    DemoData::Options o;
    o.boards = boards;
    o.seed = seed;
    return DemoData::Generate(f.Dm(), o);
  }

  // A digest of every value of the filled tables.
  static QByteArray Digest(TempAppFolder& f) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* table : kTables) {
      QSqlQuery q(f.Db());
      // Sorting by the first column keeps the digest from depending on the order in which the
      // database happens to return rows, as long as the values of that column differ.
      EXPECT_TRUE(q.exec(QStringLiteral("select * from %1 order by 1").arg(table)));
      while (q.next()) {
        const QSqlRecord r = q.record();
        // A separator closes each value and another one each row, so text cannot move between
        // columns unnoticed: "ab", "c" and "a", "bc" hash differently. NULL and empty text both
        // become an empty string here and count as equal.
        for (int i = 0; i < r.count(); ++i) hash.addData(r.value(i).toString().toUtf8() + '\x1f');
        hash.addData("\x1e");
      }
    }
    return hash.result();
  }
};

// Folders a and b share seed 7 and must agree in every digested value. Folder c differs from them
// in the seed alone, so its different digest shows that the seed really reaches the data.
TEST_F(DemoDataTest, SameSeedSameData) {
  TempAppFolder a, b, c;
  ASSERT_TRUE(Fill(a, 40, 7).ok);
  ASSERT_TRUE(Fill(b, 40, 7).ok);
  ASSERT_TRUE(Fill(c, 40, 8).ok);
  EXPECT_EQ(Digest(a), Digest(b));
  EXPECT_NE(Digest(a), Digest(c));
}

TEST_F(DemoDataTest, RefusesAFolderThatHoldsData) {
  TempAppFolder f;
  ASSERT_TRUE(Fill(f, 20, 1).ok);
  // Remembered before the second call to show that a refusal leaves the rows alone: the line count
  // must stay as it was, and the boards must still be 20, not 40.
  const QString lines = f.Value("select count(*) from TContractDetail");
  const auto again = Fill(f, 20, 2);
  EXPECT_FALSE(again.ok);
  EXPECT_FALSE(again.error.isEmpty());
  EXPECT_EQ(f.Value("select count(*) from TContractDetail"), lines);
  EXPECT_EQ(f.Value("select count(*) from TGGP"), "20");
}

// One generated folder shared by the consistency checks.
class GeneratedFolder : public DemoDataTest {
 protected:
  // Runs once before the first test of the suite. A failed fill does not stop the suite here;
  // SummaryCountsTheRows asserts the result and prints its error, so look at that test first when
  // many fail together.
  static void SetUpTestSuite() {
    // googletest calls SetUp only after the suite set-up, so the clock has to be pinned by hand
    // for the generator.
    Dates::SetClockOverride(QDateTime(kToday, QTime(15, 0)));
    folder_ = new TempAppFolder;
    result_ = new DemoData::Result(Fill(*folder_, 150, DemoData::kDefaultSeed));
    Dates::SetClockOverride({});
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete result_;
  }
  TempAppFolder& f() { return *folder_; }
  int Int(const QString& sql) { return f().Value(sql).toInt(); }

  // Static because a fixture object lives for a single test, while the folder and its result must
  // last for all of them. The suite owns both, from SetUpTestSuite to TearDownTestSuite.
  static TempAppFolder* folder_;
  static DemoData::Result* result_;
};
TempAppFolder* GeneratedFolder::folder_ = nullptr;
DemoData::Result* GeneratedFolder::result_ = nullptr;

// Compares the summary that Generate returns with the rows actually stored. Two tables hold two
// kinds each: in TContract, BillType 0 counts as a contract and 1 as a production order; in TBuy,
// ClientType 1 counts as a client and 0 as a prospect. A count without that condition would mix
// them.
TEST_F(GeneratedFolder, SummaryCountsTheRows) {
  ASSERT_TRUE(result_->ok) << result_->error.toStdString();
  const auto& s = result_->summary;
  EXPECT_EQ(s.boards, 150);
  EXPECT_EQ(s.boards, Int("select count(*) from TGGP"));
  EXPECT_EQ(s.contracts, Int("select count(*) from TContract where BillType = 0"));
  EXPECT_EQ(s.productionOrders, Int("select count(*) from TContract where BillType = 1"));
  EXPECT_EQ(s.productionItems, Int("select count(*) from TWXDetail"));
  EXPECT_EQ(s.lines, Int("select count(*) from TContractDetail"));
  EXPECT_EQ(s.instalments, Int("select count(*) from TContractDetailSK"));
  EXPECT_EQ(s.receipts, Int("select count(*) from TContractHK"));
  EXPECT_EQ(s.clients, Int("select count(*) from TBuy where ClientType = 1"));
  EXPECT_EQ(s.prospects, Int("select count(*) from TBuy where ClientType = 0"));
  EXPECT_EQ(s.reservations, Int("select count(*) from TPreHoldDetail"));
  EXPECT_EQ(s.repairs, Int("select count(*) from TXZDetail"));
  EXPECT_EQ(s.leases, Int("select count(*) from TLoan"));
  EXPECT_EQ(s.leasePayments, Int("select count(*) from TLoanFK"));
  EXPECT_EQ(s.staff + 1, Int("select count(*) from TEmployee"));  // and the administrator
  EXPECT_TRUE(s.Text().contains("150 billboards"));
  // Busy enough to show: about twenty lines a board over the three years.
  EXPECT_GT(s.lines, 150 * 12);
  // For 150 boards the two bounds are 1800 and 4500 lines, both exclusive; twenty lines a board
  // would make 3000.
  EXPECT_LT(s.lines, 150 * 30);
}

// Each statement counts rows that break a rule; every count must be 0.
TEST_F(GeneratedFolder, ReferencesAreValid) {
  // Where a child row carries both the ID and the number of its parent, one statement looks for
  // both in the same parent row, so a valid ID beside another contract's number is still caught.
  // Class codes grow by four characters a level: level 0 has 4, level 1 has 8, level 2 has 12, and
  // each begins with its parent's code.
  const char* const checks[] = {
      "select count(*) from TContractDetail where MainID not in (select ID from TContract)",
      "select count(*) from TContractDetail where GGPID not in (select ID from TGGP)",
      "select count(*) from TContract where ClientID not in (select ID from TBuy where "
      "ClientType = 1)",
      "select count(*) from TContract where SalerID not in (select ID from TEmployee)",
      "select count(*) from TContract c where BillType = 0 and not exists (select 1 from "
      "TContractDetail d where d.MainID = c.ID)",
      "select count(*) from TWXDetail w where not exists (select 1 from TContract c where c.ID "
      "= w.ZZMainID and c.ID = w.MainID and c.BillID = w.SBillID and c.BillType = 1)",
      "select count(*) from TContractDetailSK s where not exists (select 1 from TContract c "
      "where c.ID = s.MainID and c.BillID = s.BillID)",
      "select count(*) from TContractHK h where not exists (select 1 from TContract c where "
      "c.BillID = h.MainBillID and c.ClientID = h.ClientID)",
      "select count(*) from TBuyLinker where MainID not in (select ID from TBuy)",
      "select count(*) from TBuy b where not exists (select 1 from TBuyLinker l where l.MainID "
      "= b.ID)",
      "select count(*) from TBuy where SalerID not in (select ID from TEmployee)",
      "select count(*) from TPreHoldDetail where MainID not in (select ID from TBuy) or GGPID "
      "not in (select ID from TGGP)",
      "select count(*) from TPreClientDetail where MainID not in (select ID from TBuy where "
      "ClientType = 0)",
      "select count(*) from TXZDetail where GGPID not in (select ID from TGGP) or ProvID not in "
      "(select ID from TProvider) or ZXRID not in (select ID from TEmployee)",
      "select count(*) from TLoan where ProvID not in (select ID from TProvider) or JBRID not "
      "in (select ID from TEmployee)",
      "select count(*) from TLoanDetailGGP where MainID not in (select ID from TLoan) or GGPID "
      "not in (select ID from TGGP)",
      "select count(*) from TLoanDetailZF z where not exists (select 1 from TLoan l where l.ID "
      "= z.MainID and l.BillID = z.BillID)",
      "select count(*) from TLoanFK k where not exists (select 1 from TLoan l where l.BillID = "
      "k.MainBillID and l.ProvID = k.ClientID)",
      "select count(*) from TGGP where ClassCode not in (select TypeCode from TGGPClass where "
      "nLeveal = 2)",
      "select count(*) from TGGP where SalerID <> 0 and SalerID not in (select ID from "
      "TEmployee)",
      "select count(*) from TGGP g where PosBandID <> 0 and not exists (select 1 from TGGP o "
      "where o.ID = g.PosBandID and o.Address = g.Address)",
      "select count(*) from TGGPClass where nLeveal > 0 and (ParTypeCode not in (select "
      "TypeCode from TGGPClass) or TypeCode not like ParTypeCode || '____' or length(TypeCode) "
      "<> 4 * (nLeveal + 1))",
      "select count(*) from TProviderClass where nLeveal > 0 and ParTypeCode not in (select "
      "TypeCode from TProviderClass)",
      "select count(*) from TProvider where TypeCode not in (select TypeCode from TProviderClass "
      "where nLeveal = 1)",
      "select count(*) from TEmployee where DepartID not in (select ID from TDepart)",
      // Business numbers are unique.
      "select count(*) - count(distinct BillID) from TContract",
      "select count(*) - count(distinct BillID) from TContractHK",
      "select count(*) - count(distinct BillID) from TLoan",
      "select count(*) - count(distinct BillID) from TLoanFK",
      "select count(*) - count(distinct GGPCode) from TGGP",
  };
  // The answer is compared as text, so a statement that yields no number does not pass as 0. For
  // the unique numbers, count(distinct) skips repeats and NULL alike: three rows with two
  // different numbers give 1, and so do three rows of which one has no number.
  for (const char* sql : checks) EXPECT_EQ(f().Value(sql), "0") << sql;
}

// Amounts as contract and lease editing compute them (to the cent).
TEST_F(GeneratedFolder, TotalsAreConsistent) {
  // Amounts are floating-point, hence the tolerance of half a cent. Take a line with Price 1000,
  // Qty 2, UseSonPos 1, PubCust 50 and MakeCust 30: its Total is 2080. If it is the only line of a
  // contract with OtherCust 20 and ZK 100, PreTotal is 2080 and Total 2000. The instalments must
  // then add up to 2000, the receipts to no more than that, and FinStu is 1 exactly when the
  // receipts reach it.
  const char* const checks[] = {
      "select count(*) from TContractDetail where abs(Total - (Price * Qty * UseSonPos + "
      "PubCust + MakeCust)) > 0.005",
      "select count(*) from TContractDetail where SouPrice > 0 and abs(PriceZK - Price / "
      "SouPrice) > 0.000001",
      "select count(*) from TContract c where abs(PreTotal - (select sum(Total) from "
      "TContractDetail d where d.MainID = c.ID)) > 0.005",
      "select count(*) from TContract where abs(Total - (PreTotal + OtherCust - ZK)) > 0.005",
      "select count(*) from TContract c where abs(Total - (select sum(SKTotal) from "
      "TContractDetailSK s where s.MainID = c.ID)) > 0.005",
      "select count(*) from TContract c where (select ifnull(sum(HKTotal), 0) from TContractHK "
      "h where h.MainBillID = c.BillID) > Total + 0.005",
      "select count(*) from TContract c where FinStu <> case when abs(Total - (select "
      "ifnull(sum(HKTotal), 0) from TContractHK h where h.MainBillID = c.BillID)) < 0.005 then 1 "
      "else 0 end",
      "select count(*) from TContractDetailSK where DealStu = 1 and SKDate >= Date()",
      "select count(*) from TContractHK where OcrTime >= Now()",
      "select count(*) from TContract where ML is not null and abs(ML - (Total - CBTotal)) > "
      "0.005",
      "select count(*) from TContract c where BillType = 1 and (abs(PreTotal - (select "
      "sum(TrueTotal) from TWXDetail w where w.ZZMainID = c.ID)) > 0.005 or abs(Total - "
      "(PreTotal - ZK)) > 0.005)",
      "select count(*) from TWXDetail where abs(Total - Qty * QtyJ * Price) > 0.005",
      "select count(*) from TLoanDetailGGP where abs(Total - Price * Qty) > 0.005",
      "select count(*) from TLoan l where abs(NeedTotal - (select sum(Total) from "
      "TLoanDetailGGP d where d.MainID = l.ID)) > 0.005",
      "select count(*) from TLoan where abs(Total - (NeedTotal + OtherCust - ZKTotal)) > 0.005",
      "select count(*) from TLoan l where abs(Total - (select sum(ZFTotal) from TLoanDetailZF z "
      "where z.MainID = l.ID)) > 0.005",
      "select count(*) from TLoanDetailZF where DealStu <> case when ZFDate < Date() then 1 else 0 "
      "end",
      "select (select count(*) from TLoanDetailZF where DealStu = 1) - (select count(*) from "
      "TLoanFK)",
      "select (select count(*) from TContractDetailSK where DealStu = 1) - (select count(*) "
      "from TContractHK)",
      "select count(*) from TGGP where abs(AreaCount - GWidth * GHeight) > 0.005",
      "select count(*) from TContract where PubStart > PubEnd or RecDate > Now()",
  };
  // Receipts are summed through ifnull because a contract may have none: sum then gives NULL, and
  // the comparison would drop the contract from the count instead of taking 0 as paid. The two
  // kinds of instalment differ. A lease payment is settled exactly when its date lies before
  // today, whereas a client's instalment may stay open past its date but can't be settled before
  // it.
  for (const char* sql : checks) EXPECT_EQ(f().Value(sql), "0") << sql;
}

// Lines and reservations carry copies of their board as the editors write them.
TEST_F(GeneratedFolder, CopiesMatchTheirBoard) {
  // The column names do not line up: GGPName in a line holds the board's Address, and GGPNameNew
  // holds the board's GGPName. UseSonPos is no copy; it only has to stay within the board's
  // SonPosCount.
  const char* const checks[] = {
      "select count(*) from TContractDetail d join TGGP g on g.ID = d.GGPID where d.GGPCode <> "
      "g.GGPCode or d.GGPName <> g.Address or d.GGPNameNew <> g.GGPName or d.GGPType <> "
      "g.MideaType or d.GGPStyle <> g.MideaStyle or d.AreaClass <> g.AreaClass or d.Unit <> "
      "g.Unit or d.SouPrice <> g.Price or d.UseSonPos > g.SonPosCount",
      "select count(*) from TPreHoldDetail h join TGGP g on g.ID = h.GGPID where h.GGPCode <> "
      "g.GGPCode or h.GGPName <> g.Address or h.Total <> h.Price",
      "select count(*) from TLoanDetailGGP d join TGGP g on g.ID = d.GGPID where d.GGPCode <> "
      "g.GGPCode or d.GGPName <> g.Address",
  };
  // The joins leave out rows whose GGPID matches no board; ReferencesAreValid counts those for all
  // three tables.
  for (const char* sql : checks) EXPECT_EQ(f().Value(sql), "0") << sql;
}

// Business numbers begin with their kind's letter and the day they were
// written (yyyyMMdd); the year, month, quarter and day columns repeat that day.
TEST_F(GeneratedFolder, NumbersAndDatesFollowTheFormats) {
  // The letter is an SQL expression because TContract holds two kinds of bill. A contract written
  // on 14 December 2026 begins with C20261214, which is 9 characters; the required 13 leave four
  // more after the day.
  const struct {
    const char* table;
    const char* letter;  // an expression
    const char* day;     // the column holding the day
    int length;          // 0: any
  } numbers[] = {
      {"TContract", "case when BillType = 1 then 'P' else 'C' end", "RecDate", 13},
      {"TContractHK", "'I'", "OcrTime", 0},
      {"TLoan", "'L'", "RecDate", 0},
      {"TLoanFK", "'P'", "OcrTime", 0},
  };
  for (const auto& n : numbers) {
    // Names the table in each failure, as the loop runs the same expectations for all four.
    SCOPED_TRACE(n.table);
    QSqlQuery q(f().Db());
    ASSERT_TRUE(
        q.exec(QStringLiteral("select BillID, %1, %2 from %3").arg(n.letter, n.day, n.table)));
    int rows = 0;
    while (q.next()) {
      ++rows;
      const QString billId = q.value(0).toString();
      const QString begins =
          q.value(1).toString() + Dates::ToDate(q.value(2).toDouble()).toString("yyyyMMdd");
      EXPECT_TRUE(billId.startsWith(begins)) << billId.toStdString() << " " << begins.toStdString();
      EXPECT_TRUE(n.length == 0 || billId.size() == n.length) << billId.toStdString();
    }
    // With no rows the loop above would pass without having checked a single number.
    EXPECT_GT(rows, 0);
  }
  QSqlQuery contracts(f().Db());
  ASSERT_TRUE(contracts.exec(
      "select BillID, RecDate, OcrYear, OcrMonth, OcrQuarter from TContract where BillType = 0"));
  while (contracts.next()) {
    const QString billId = contracts.value(0).toString();
    const QDate day = Dates::ToDate(contracts.value(1).toDouble());
    EXPECT_EQ(contracts.value(2).toString(), day.toString("yyyy")) << billId.toStdString();
    EXPECT_EQ(contracts.value(3).toString(), day.toString("MM")) << billId.toStdString();
    // Whole-number division turns months 1 to 3 into 1, 4 to 6 into 2 and so on: December gives
    // (12 + 2) / 3 = 4, stored as "04".
    EXPECT_EQ(contracts.value(4).toString(), QStringLiteral("0%1").arg((day.month() + 2) / 3))
        << billId.toStdString();
  }
  QSqlQuery receipts(f().Db());
  ASSERT_TRUE(receipts.exec("select BillID, OcrTime, OcrDay from TContractHK"));
  while (receipts.next())
    EXPECT_EQ(receipts.value(2).toString(),
              Dates::ToDate(receipts.value(1).toDouble()).toString("dd"))
        << receipts.value(0).toString().toStdString();
  // Both ends are allowed. With Date() at 14 December 2026, a contract may start from 4 December
  // 2024 to 15 December 2027.
  EXPECT_EQ(f().Value("select count(*) from TContract where BillType = 0 and (PubStart < Date() - "
                      "740 or PubStart > Date() + 366)"),
            "0");

  // Four digits exactly, after one of five prefixes: LED0012 fits, DP123 and DP12345 do not.
  const QRegularExpression boardCode(QStringLiteral("^(DP|HC|DX|LED|SQ)\\d{4}$"));
  QSqlQuery boards(f().Db());
  ASSERT_TRUE(
      boards.exec("select GGPCode, AreaClass, AreaClassPY, Address, AddressPY, "
                  "SonPosCount, WD, JD, HasBZ from TGGP"));
  while (boards.next()) {
    const QString code = boards.value(0).toString();
    EXPECT_TRUE(boardCode.match(code).hasMatch()) << code.toStdString();
    // The PY columns are recomputed from the text beside them, so they have to be refreshed
    // whenever that text changes. Boards use PinyinInitialsLevel1, while the staff codes further
    // down follow PinyinInitials; the two calls are not interchangeable here.
    EXPECT_EQ(boards.value(2).toString(), PinyinInitialsLevel1(boards.value(1).toString()));
    EXPECT_EQ(boards.value(4).toString(), PinyinInitialsLevel1(boards.value(3).toString()));
    EXPECT_GE(boards.value(5).toInt(), 1);
    EXPECT_LE(boards.value(5).toInt(), 4);
    if (boards.value(8).toInt() == 1) {  // around 杭州
      // Allows WD from 29.95 to 30.55 and JD from 119.6 to 120.6. Boards with another value in
      // HasBZ are left out, so their coordinates are free.
      EXPECT_NEAR(boards.value(6).toDouble(), 30.25, 0.3);
      EXPECT_NEAR(boards.value(7).toDouble(), 120.1, 0.5);
    }
  }
  QSqlQuery staff(f().Db());
  ASSERT_TRUE(staff.exec("select Name, Code from TEmployee where IsSystemUser = 0"));
  while (staff.next()) {
    const QString initials = PinyinInitials(staff.value(0).toString());
    const QString code = staff.value(1).toString();
    // Digits may follow the initials, which lets people with equal initials have different codes:
    // for the initials zw, both zw and zw2 pass, but zwa does not.
    EXPECT_TRUE(code == initials ||
                QRegularExpression("^" + QRegularExpression::escape(initials) + "\\d+$")
                    .match(code)
                    .hasMatch())
        << code.toStdString();
  }
  // Locations as the area chooser writes them, by area class: the home
  // province with city and district, another province with its city, abroad
  // none.
  QSqlQuery clients(f().Db());
  ASSERT_TRUE(clients.exec("select AreaClass, City from TBuy"));
  while (clients.next()) {
    const QString city = clients.value(1).toString();
    // A backslash separates the parts of a location. Home needs at least two of them, for
    // province, city and district; elsewhere in the country one is enough. An area class other
    // than 0, 1 or 2 is not checked.
    switch (clients.value(0).toInt()) {
      case 0:
        EXPECT_TRUE(city.startsWith("浙江省\\") && city.count(u'\\') >= 2) << city.toStdString();
        break;
      case 1:
        EXPECT_TRUE(!city.startsWith("浙江省") && city.contains(u'\\')) << city.toStdString();
        break;
      case 2:
        EXPECT_EQ(city, "");
        break;
    }
  }
}

// The comparison of the date is exact, so LastBakDate has to be the pinned day itself, without the
// 15:00 of the clock.
TEST_F(GeneratedFolder, CompanyAndBackupDate) {
  EXPECT_EQ(f().Value("select EntName from TPara"), "杭州星河户外传媒有限公司");
  EXPECT_EQ(f().Value("select LastBakDate from TPara").toDouble(), Dates::FromDate(kToday));
}

// What a salesperson looks at first: numbers, postcodes and streets of the
// client's own city, people whose sex fits their name, several people
// registering repairs, pictures behind the billboards, suppliers' e-mail.
TEST_F(GeneratedFolder, LooksLikeARealCompany) {
  // A client in 宁波, for example, needs a telephone number beginning with 0574-, the postcode
  // 315000 and an address beginning with 宁波. Clients in cities outside this table are not checked.
  const struct {
    const char* city;  // as 总部所在地 begins
    const char* areaCode;
    const char* postCode;
    const char* street;  // the address begins with the city's short name or 杭州市
  } cities[] = {{"浙江省\\杭州市", "0571-", "310000", "杭州市"},
                {"上海市", "021-", "200000", "上海"},
                {"北京市", "010-", "100000", "北京"},
                {"浙江省\\宁波市", "0574-", "315000", "宁波"}};
  for (const auto& c : cities) {
    QSqlQuery q(f().Db());
    ASSERT_TRUE(
        q.exec(QStringLiteral("select Tel, PostCode, Address from TBuy where City like '%1%'")
                   .arg(QString::fromUtf8(c.city))));
    while (q.next()) {
      EXPECT_TRUE(q.value(0).toString().startsWith(c.areaCode))
          << q.value(0).toString().toStdString();
      EXPECT_EQ(q.value(1).toString(), c.postCode);
      EXPECT_TRUE(q.value(2).toString().startsWith(QString::fromUtf8(c.street)))
          << q.value(2).toString().toStdString();
    }
  }
  // A name whose given name is a woman's belongs to a woman, and the other way.
  QSqlQuery staff(f().Db());
  ASSERT_TRUE(staff.exec("select Name, Sex from TEmployee where IsSystemUser = 0"));
  int women = 0, men = 0;
  while (staff.next()) {
    // Takes the first character for the surname, so a name of three characters leaves the last
    // two. A surname of two characters would put its second half among the given name.
    const QString given = staff.value(0).toString().mid(1);
    const int sex = staff.value(1).toInt();
    (sex == 1 ? women : men)++;
    // Works by exclusion: a man's given name may hold no character of the first list and a woman's
    // none of the second. A character in neither list passes for both, so a new given name in the
    // generator is only judged once it is added here.
    for (const QChar ch : given) {
      EXPECT_FALSE(sex == 0 &&
                   QStringLiteral("芳娜敏静丽艳娟秀霞英玲红婷雪梅燕丹颖倩蕾萍").contains(ch))
          << staff.value(0).toString().toStdString();
      EXPECT_FALSE(sex == 1 && QStringLiteral("伟强磊军勇杰涛刚鹏飞浩斌波亮峰").contains(ch))
          << staff.value(0).toString().toStdString();
    }
  }
  // Unless both sexes occur, one of the two character checks has had nothing to look at.
  EXPECT_GT(women, 0);
  EXPECT_GT(men, 0);
  EXPECT_GE(Int("select count(distinct OpNameA) from TXZDetail"), 3);
  EXPECT_EQ(Int("select count(*) from TProvider where EMail not like '%_@_%._%'"), 0);

  EXPECT_EQ(Int("select count(*) from TGGPFJ where MapType = 1"), 150);
  QSqlQuery photos(f().Db());
  ASSERT_TRUE(photos.exec("select FileName from TGGPFJ"));
  while (photos.next()) {
    const QString path = f().Path() + QStringLiteral("/DB/FJImage/") + photos.value(0).toString();
    // Opens the pictures of all rows, whatever their MapType. QImage is null when the file is
    // missing or cannot be decoded, so this tests the files on disk and not just their names.
    EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
  }
}

// The occupancy that the windows show has all its cases in the demo folder.
TEST_F(GeneratedFolder, ShowsEveryKindOfOccupancy) {
  // Contract periods are compared with the present moment, while PreHoldEnd is matched by equality
  // and therefore needs the bare day. Swapping the two would make the reservation counts miss
  // their rows.
  const double now = Dates::FromDateTime(QDateTime(kToday, QTime(15, 0)));
  const double today = Dates::FromDate(kToday);
  // Binds the present moment to each question mark, so a statement can name it once, twice or not
  // at all. Statements that need another value go through Value with a list of their own.
  const auto count = [&](const QString& sql) {
    QSqlQuery q(f().Db());
    q.prepare(sql);
    for (int i = 0; i < sql.count(u'?'); ++i) q.addBindValue(now);
    EXPECT_TRUE(q.exec() && q.next()) << sql.toStdString();
    return q.value(0).toInt();
  };
  // Counts boards, not lines: a board with three running lines counts once. It may also be among
  // those booked ahead, so the two numbers can overlap.
  const int publishing = count(
      "select count(distinct d.GGPID) from TContractDetail d join TContract c on c.ID = "
      "d.MainID where c.PubStart <= ? and c.PubEnd >= ?");
  const int ahead = count(
      "select count(distinct d.GGPID) from TContractDetail d join TContract c on c.ID = "
      "d.MainID where c.PubStart > ?");
  EXPECT_GT(publishing, 40);
  // Below the 150 boards of the folder, so at least one board has nothing running at this moment.
  EXPECT_LT(publishing, 150);
  EXPECT_GT(ahead, 20);
  EXPECT_GT(count("select count(*) from TGGP where UseStu <> 1"), 0);
  EXPECT_GT(count("select count(*) from TGGP where SonPosCount > 1"), 20);
  // Looks at both sides of the limit: an open reservation whose last day is today, and below it
  // one that ended yesterday and is still open.
  EXPECT_GE(
      f().Value("select count(*) from TPreHoldDetail where DealStu = 0 and PreHoldEnd = ?", {today})
          .toInt(),
      1);
  EXPECT_GE(f().Value("select count(*) from TPreHoldDetail where DealStu = 0 and PreHoldEnd = ?",
                      {today - 1})
                .toInt(),
            1);
  EXPECT_GT(f().Value("select count(*) from TPreHoldDetail where DealStu = 1").toInt(), 0);
  // Mostly no overbooking: a handful of lines at most run over their board.
  const int over = count(
      "select count(*) from (select d.GGPID from TContractDetail d join TContract c on c.ID = "
      "d.MainID join TGGP g on g.ID = d.GGPID where c.PubStart <= ? and c.PubEnd >= ? group "
      "by d.GGPID, g.SonPosCount having sum(d.UseSonPos) > g.SonPosCount) as busy");
  // The inner query gives one row for each overbooked board. Running lines that use 2 and 1
  // positions on a board with a SonPosCount of 2 add up to 3, and that board counts once.
  EXPECT_LE(over, 3);
}

}  // namespace

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <vector>

#include "datastore/AppFolder.h"
#include "datastore/Dates.h"
#include "datastore/Installer.h"
#include "datastore/Parameters.h"
#include "datastore/RowReader.h"
#include "datastore/RowWriter.h"
#include "datastore/Schema.h"
#include "datastore/ServerQuery.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"
#include "support/TempAppFolder.h"
#include "support/TestServer.h"

TEST(DataModule, MissingDatabaseFailsWithoutCreatingAFile) {
  QTemporaryDir dir;
  // Nothing was installed in this folder. SQLite by default creates a missing file when it opens
  // one, which would turn a wrong path into an empty database, hence the check that no file
  // appeared.
  Database dm(dir.path(), AppSettings());
  EXPECT_FALSE(dm.Open());
  EXPECT_FALSE(dm.IsOpen());
  EXPECT_FALSE(QFile::exists(AppFolder::MainDatabasePath(dir.path())));
  // Helpers on a dead connection read as empty, never throw.
  EXPECT_EQ(dm.ScalarText("select 1"), "");
}

TEST(DataModule, UnreadableDatabaseFails) {
  QTemporaryDir dir;
  Installer::Install(dir.path());
  QFile f(AppFolder::MainDatabasePath(dir.path()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // SQLite looks at the file's header only when it first reads from it, so opening the connection
  // alone would not notice this text. Open() has to touch the content before it reports success.
  f.write("this is not a database file at all, just some text padding it out");
  f.close();
  Database dm(dir.path(), AppSettings());
  EXPECT_FALSE(dm.Open());
}

TEST(DataModule, ViewsAreCreatedInOrderOnlyWhenMissing) {
  TempAppFolder f;
  // A fresh installation already has them: nothing to create on the next start.
  ASSERT_TRUE(f.Dm().Open());
  EXPECT_TRUE(f.Dm().CreatedViews().isEmpty());

  // Dropped in the reverse of the order expected back, so the list below can't simply mirror the
  // order in which the views disappeared.
  f.Exec("drop view GGPDate2");
  f.Exec("drop view V_MaxDetailWM");
  f.Exec("drop view V_MaxGGPDetail");
  ASSERT_TRUE(f.Dm().Open());
  EXPECT_EQ(f.Dm().CreatedViews(), QStringList({"V_MaxGGPDetail", "V_MaxDetailWM", "GGPDate2"}));
  // CreatedViews() describes the latest Open() alone. Nothing was missing this time, so the three
  // names from the call before must be gone.
  ASSERT_TRUE(f.Dm().Open());
  EXPECT_TRUE(f.Dm().CreatedViews().isEmpty());
}

TEST(DataModule, ViewsShowTheNewestLineOfEachBillboard) {
  TempAppFolder f;
  const auto client = f.Insert("insert into TBuy (Name) values ('甲公司')");
  const auto board = f.Insert("insert into TGGP (GGPCode, Address) values ('A0001', '人民路')");
  // This second board gets no contract line. It is there to show that such a board still has a row
  // in GGPDate2.
  f.Insert("insert into TGGP (GGPCode, Address) values ('A0002', '解放路')");
  const auto c1 = f.Insert(
      "insert into TContract (BillID, ClientID, PubStart, PubEnd, PubContent) "
      "values ('C1', ?, 46000, 46030, '旧')",
      {client});
  // The later contract by period as well as by insertion, so its '新' is the text the view must
  // show for the shared board.
  const auto c2 = f.Insert(
      "insert into TContract (BillID, ClientID, PubStart, PubEnd, PubContent) "
      "values ('C2', ?, 46100, 46130, '新')",
      {client});
  f.Insert("insert into TContractDetail (MainID, GGPID) values (?, ?)", {c1, board});
  f.Insert("insert into TContractDetail (MainID, GGPID) values (?, ?)", {c2, board});
  EXPECT_EQ(f.Value("select PubContent || ClientName from GGPDate2 where GGPID=?", {board}),
            "新甲公司");
  // GGPDate2 has one row per board: A0001 with its newest line and A0002 with none, so 2.
  // V_GGPDate keeps every line, so the 2 below are both contracts of A0001.
  EXPECT_EQ(f.Value("select count(*) from GGPDate2"), "2");
  EXPECT_EQ(f.Value("select count(*) from V_GGPDate where GGPID=?", {board}), "2");
}

TEST(DataModule, EmptySubPositionCountIsRepairedWhenAnOlderFileOpens) {
  TempAppFolder f;
  f.Exec("insert into TContractDetail (MainID, GGPID, UseSonPos) values (1, 1, NULL)");
  ASSERT_TRUE(Schema::SetFileVersion(f.Db(), 0));  // installed before schema versions
  // The repair runs during this call because the file now claims version 0; the version must
  // therefore be lowered before reopening. The NULL then reads back as 1.
  ASSERT_TRUE(f.Dm().Open());
  EXPECT_EQ(f.Value("select UseSonPos from TContractDetail"), "1");
}

TEST(DataModule, ScalarText) {
  TempAppFolder f;
  auto& dm = f.Dm();
  // A count yields a row even when nothing matches, so the answer is "0". A statement that fails
  // and a query without rows both give "", so a caller can't tell those two apart by the text
  // alone.
  EXPECT_EQ(dm.ScalarText("select count(*) from TBuy where Name='无此客户'"), "0");
  EXPECT_EQ(dm.ScalarText("selec count(*) from TBuy"), "");
  EXPECT_EQ(dm.ScalarText("select Name from TBuy"), "");  // no row
  EXPECT_EQ(dm.ScalarText("select count(*) from TBuy where Name=?", {"x' or '1'='1"}), "0");
}

TEST(DataModule, ColumnTexts) {
  TempAppFolder f;
  // The installation already supplied one department, 管理部, so the table now holds two rows, the
  // second with an empty name.
  f.Exec("insert into TDepart (DepartName) values ('')");
  QStringList items{"keep"};
  // An empty statement and a failing one both leave the caller's list as it was; only a query that
  // runs replaces it, which is why "keep" is missing from the last result.
  f.Dm().ColumnTexts("", items);
  EXPECT_EQ(items, QStringList{"keep"});
  f.Dm().ColumnTexts("select nonsense from nowhere", items);
  EXPECT_EQ(items, QStringList{"keep"});
  f.Dm().ColumnTexts("select DepartName from TDepart order by ID", items);
  EXPECT_EQ(items, QStringList({"管理部", ""}));  // empty values are kept
}

TEST(DataModule, AppendColumnTexts) {
  TempAppFolder f;
  f.Exec("insert into TDepart (DepartName) values ('')");
  f.Exec("insert into TDepart (DepartName) values ('销售部')");
  QStringList items{"前"};
  // Unlike ColumnTexts, this skips empty values: three rows give two texts. The last argument
  // chooses between adding behind "前" (false) and replacing the list (true).
  f.Dm().AppendColumnTexts("select DepartName from TDepart order by ID", items, false);
  EXPECT_EQ(items, QStringList({"前", "管理部", "销售部"}));
  f.Dm().AppendColumnTexts("select DepartName from TDepart order by ID", items, true);
  EXPECT_EQ(items, QStringList({"管理部", "销售部"}));
  // Even with replacement asked for, a failing query leaves the old items, so the list may be
  // cleared only once the statement has run.
  f.Dm().AppendColumnTexts("select broken", items, true);
  EXPECT_EQ(items, QStringList({"管理部", "销售部"}));
}

TEST(RowReader, RepeatedTextsReadBackExactly) {
  // The reader hands a repeated text out as the previous row's string: a
  // change of length, of content at equal length, to empty, NULL or a number
  // in between must never leave the old text in place.
  struct Cell {
    const char* literal;
    QVariant expected;
  };
  // The order matters, since each value tests the step from the one before: a true repeat, new
  // content of equal length, a longer text, empty, NULL, then text again. '7' follows the number
  // 7.5 and later a blob, so a text must not be confused with either. The blob's length is passed
  // explicitly because its first byte is zero and would end the string.
  const std::vector<Cell> cells{
      {"'甲'", "甲"}, {"'甲'", "甲"}, {"'乙'", "乙"},       {"'甲乙'", "甲乙"},
      {"''", ""},     {"''", ""},     {"null", QVariant()}, {"'甲'", "甲"},
      {"7", 7LL},     {"7.5", 7.5},   {"'7'", "7"},         {"x'00ff'", QByteArray("\x00\xff", 2)},
      {"'7'", "7"}};
  // A server column holds one type: there the texts and NULLs only.
  const bool server = TestServer::Used();
  TempAppFolder f;
  // On SQLite, V has no declared type, so each value keeps the type it was inserted with. A text
  // column would turn 7 into '7' and the number cases would test nothing.
  f.Exec(server ? "create table T (ID serial primary key, V text)"
                : "create table T (ID integer primary key, V)");
  QVariantList expected;
  for (const Cell& c : cells) {
    // An invalid QVariant stands for NULL and stays in; numbers and the blob are left out for a
    // server. Skipping before both the insert and the expected list keeps the two aligned row by
    // row.
    if (server && c.expected.isValid() && c.expected.typeId() != QMetaType::QString) continue;
    f.Exec(QStringLiteral("insert into T (V) values (%1)").arg(QString::fromUtf8(c.literal)));
    expected << c.expected;
  }
  RowReader r(f.Dm().Connection());
  ASSERT_TRUE(r.Exec("select V from T order by ID"));
  QVariantList read;
  while (r.Next()) read << r.ValueSharingRepeats(0);
  // The loop ends at the last row but would also end on a failed fetch, so the reader's state is
  // checked before the sizes are compared.
  ASSERT_TRUE(r.Ok());
  ASSERT_EQ(read.size(), expected.size());
  for (int i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i], expected[i]) << "row " << i;
    // Equality alone is too weak here: QVariant compares across numeric types, so 7 read as a
    // double would still equal 7LL.
    EXPECT_EQ(read[i].typeId(), expected[i].typeId()) << "row " << i;
  }
}

// The server sends the large reads' numbers in its binary form; every kind
// a statement can give reads as the text form gave it, and a kind that form
// is not read in (numeric) sends the whole select as text.
TEST(RowReader, ServerCellsReadAsTheirTextForm) {
  if (!TestServer::Used()) GTEST_SKIP() << "the server's binary form";
  struct Cell {
    const char* expression;
    QVariant value;
    qlonglong asInt;
    double asDouble;
    const char* utf8;  // null: not compared (bytes, which no caller reads as text)
  };
  const Cell cells[] = {
      {"cast(-7 as smallint)", -7LL, -7, -7, "-7"},
      {"cast(-70000 as integer)", -70000LL, -70000, -70000, "-70000"},
      {"cast(9007199254740993 as bigint)", 9007199254740993LL, 9007199254740993LL,
       9007199254740992.0, "9007199254740993"},
      {"cast(26 as oid)", 26LL, 26, 26, "26"},
      {"cast(46027.5423611111 as double precision)", 46027.5423611111, 46027, 46027.5423611111,
       "46027.5423611111"},
      {"cast(-0.1 as real)", -0.1, 0, -0.1, "-0.1"},
      {"1 = 1", true, 1, 1, "t"},
      {"1 = 0", false, 0, 0, "f"},
      {"'甲乙'", "甲乙", 0, 0, "甲乙"},
      {"cast('42' as varchar(5))", "42", 42, 42, "42"},
      {"cast('x' as char(3))", "x  ", 0, 0, "x  "},
      {"decode('00ff', 'hex')", QByteArray("\x00\xff", 2), 0, 0, nullptr},
      {"cast(12.5 as numeric)", 12.5, 12, 12.5, "12.5"},
      {"cast(null as integer)", QVariant(), 0, 0, ""},
  };
  TempAppFolder f;
  QStringList expressions;
  for (const Cell& c : cells) expressions << QString::fromUtf8(c.expression);
  // Each alone (numeric goes as text), then all in one select (all as text).
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < std::size(cells); ++i) {
      const Cell& c = cells[i];
      SCOPED_TRACE(c.expression);
      RowReader r(f.Dm().Connection());
      const int column = pass == 0 ? 0 : static_cast<int>(i);
      ASSERT_TRUE(r.Exec(pass == 0 ? QStringLiteral("select ") + expressions[static_cast<int>(i)]
                                   : QStringLiteral("select ") + expressions.join(u',')));
      ASSERT_TRUE(r.Next());
      EXPECT_EQ(r.Value(column), c.value);
      EXPECT_EQ(r.Value(column).typeId(), c.value.typeId());
      EXPECT_EQ(r.IsNull(column), !c.value.isValid());
      EXPECT_EQ(r.Int(column), c.asInt);
      EXPECT_EQ(r.Double(column), c.asDouble);
      if (c.utf8) {
        EXPECT_EQ(r.Utf8(column), QByteArray(c.utf8));
      }
    }
  }
}

// A started select is read at the first Next; one given up before that, or
// one that fails, leaves the connection to the statements after it.
TEST(RowReader, StartedSelectsLeaveTheConnectionFree) {
  TempAppFolder f;
  f.Exec("insert into TEmployee (Name) values ('甲'), ('乙')");
  {
    RowReader given(f.Dm().Connection());
    ASSERT_TRUE(given.Start("select Name from TEmployee"));
  }
  RowReader r(f.Dm().Connection());
  ASSERT_TRUE(r.Start("select Name from TEmployee where Name = ?", {"乙"}));
  EXPECT_EQ(r.ColumnCount(), 1);
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Value(0), "乙");
  EXPECT_FALSE(r.Next());
  EXPECT_TRUE(r.Ok());

  RowReader failing(f.Dm().Connection());
  failing.Start("select NoSuchColumn from TEmployee");
  EXPECT_FALSE(failing.Next());
  EXPECT_FALSE(failing.Ok());
  EXPECT_EQ(f.Value("select count(*) from TEmployee where Name in ('甲', '乙')"), "2");
}

TEST(DataModule, NowAndDateFunctionsFollowTheProgramClock) {
  TempAppFolder f;
  Dates::SetClockOverride(QDateTime(QDate(2026, 12, 15), QTime(18, 0)));
  // The time of day is the fraction of a day number: 18:00 is 18/24 = 0.75, which a double holds
  // exactly, so plain equality works. Date() returns the same day without the fraction.
  EXPECT_EQ(f.Value("select Now()").toDouble(), Dates::FromDate(QDate(2026, 12, 15)) + 0.75);
  EXPECT_EQ(f.Value("select Date()").toDouble(), Dates::FromDate(QDate(2026, 12, 15)));
  // The override does not end with the temporary folder. Left in place, it would keep later tests
  // in this process at 18:00 on that day.
  Dates::SetClockOverride({});
}

TEST(DataModule, TransactionRollsBackUnlessCommitted) {
  TempAppFolder f;
  {
    // The block sets the moment of rollback: t is destroyed at the closing brace without a
    // Commit(), so the count must be taken after it.
    Transaction t(f.Dm());
    ASSERT_TRUE(t.Started());
    f.Exec("insert into TDepart (DepartName) values ('临时')");
  }
  EXPECT_EQ(f.Value("select count(*) from TDepart where DepartName='临时'"), "0");
  {
    Transaction t(f.Dm());
    f.Exec("insert into TDepart (DepartName) values ('正式')");
    // Once this succeeds, the destructor at the end of the block must leave the row alone.
    EXPECT_TRUE(t.Commit());
  }
  EXPECT_EQ(f.Value("select count(*) from TDepart where DepartName='正式'"), "1");
}

// A store's save inside a bulk writer's transaction undoes only its own rows
// when it fails, and the outer rollback still undoes everything.
TEST(DataModule, TransactionInsideAnotherIsASavepoint) {
  TempAppFolder f;
  {
    Transaction outer(f.Dm());
    ASSERT_TRUE(outer.Started());
    f.Exec("insert into TDepart (DepartName) values ('外层')");
    {
      // Ends without Commit(), so only the savepoint is undone: '失败' goes, while '外层', written
      // before it began, stays.
      Transaction failed(f.Dm());
      ASSERT_TRUE(failed.Started());
      f.Exec("insert into TDepart (DepartName) values ('失败')");
    }
    {
      Transaction saved(f.Dm());
      ASSERT_TRUE(saved.Started());
      f.Exec("insert into TDepart (DepartName) values ('内层')");
      EXPECT_TRUE(saved.Commit());
    }
    // Read while the outer transaction is still open, on the same connection, so its uncommitted
    // rows are visible: '外层' and '内层' make 2.
    EXPECT_EQ(f.Value("select count(*) from TDepart where DepartName in ('外层','失败','内层')"),
              "2");
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(f.Value("select count(*) from TDepart where DepartName in ('外层','内层')"), "2");
  {
    Transaction outer(f.Dm());
    // Locals are destroyed in reverse order, so inner ends before outer, as nesting requires. Its
    // successful Commit() only merges the row into outer, which is never committed, so '撤销'
    // disappears all the same.
    Transaction inner(f.Dm());
    f.Exec("insert into TDepart (DepartName) values ('撤销')");
    EXPECT_TRUE(inner.Commit());
  }
  EXPECT_EQ(f.Value("select count(*) from TDepart where DepartName='撤销'"), "0");
}

// A statement that fails inside a transaction: SQLite undoes that statement
// alone, the server the whole transaction. Either way Commit() says what was
// stored.
TEST(DataModule, CommitAfterAFailedStatementSaysWhatWasStored) {
  TempAppFolder f;
  QString committed;
  {
    Transaction t(f.Dm());
    ASSERT_TRUE(t.Started());
    f.Exec("insert into TDepart (DepartName) values ('之前')");
    // Sent straight to the connection and not through Dm(), so Commit() has to learn from the
    // engine whether the transaction still stands.
    EXPECT_FALSE(QSqlQuery(f.Db()).exec("insert into NoSuchTable values (1)"));
    // Kept as "1" or "0" so that it can be compared directly with the row count afterwards: a true
    // result requires '之前' to be stored, a false one requires it to be absent.
    committed = t.Commit() ? "1" : "0";
    if (committed == "0") {
      EXPECT_FALSE(t.Error().isEmpty());
    }
  }
  EXPECT_EQ(f.Value("select count(*) from TDepart where DepartName='之前'"), committed);
  // The connection takes the next transaction either way.
  Transaction next(f.Dm());
  ASSERT_TRUE(next.Started());
  f.Exec("insert into TDepart (DepartName) values ('之后')");
  EXPECT_TRUE(next.Commit());
  EXPECT_EQ(f.Value("select count(*) from TDepart where DepartName='之后'"), "1");
}

// The server names unquoted columns in lower case; the program finds them as
// its statements and its schema spell them.
TEST(SqlDialect, ColumnsTakeTheSpellingOfTheStatementOrTheSchema) {
  // Each case gives the statement, the name as the driver reports it, and the spelling wanted. The
  // statement's own text supplies columns and aliases alike; with "*" it names no column, so the
  // schema has to.
  const struct {
    const char* statement;
    const char* given;
    const char* spelled;
  } cases[] = {
      {"select g.GGPName, count(*) as FBCount from TGGP g", "ggpname", "GGPName"},
      {"select g.GGPName, count(*) as FBCount from TGGP g", "fbcount", "FBCount"},
      {"select IDCard, ID from TBuy", "id", "ID"},         // not taken from a longer name
      {"select * from TGGP", "ggpcode", "GGPCode"},        // from the schema
      {"select 1 as total_x", "total_x", "total_x"},       // spelled so
      {"select GGPName from TGGP", "GGPName", "GGPName"},  // as SQLite gives it
  };
  for (const auto& c : cases)
    EXPECT_EQ(Sql::ColumnSpelling(c.statement, c.given), c.spelled)
        << c.statement << " " << c.given;
}

TEST(Dates, RoundTripAndNotSet) {
  EXPECT_EQ(Dates::FromDate(QDate(1899, 12, 30)), 0);
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2. The hundred years up to 2000 hold 36524
  // days, 1900 not being a leap year, and 2 + 36524 = 36526.
  EXPECT_EQ(Dates::FromDate(QDate(2000, 1, 1)), 36526);
  const QDateTime dt(QDate(2026, 3, 7), QTime(13, 45, 30));
  // 13:45:30 is 49530/86400 of a day, which a double can't hold exactly. The conversion back must
  // round, since cutting off could miss the second.
  EXPECT_EQ(Dates::ToDateTime(Dates::FromDateTime(dt)), dt);
  // Day numbers below 100 count as no date, negative ones included. 99.99 and 100 sit on the two
  // sides of that limit.
  for (double notSet : {0.0, 1.0, 99.99, -5.0}) {
    EXPECT_FALSE(Dates::IsSet(notSet)) << notSet;
    EXPECT_FALSE(Dates::ToDate(notSet).isValid()) << notSet;
  }
  EXPECT_TRUE(Dates::IsSet(100));
}

TEST(SqlDialect, LikeParametersMatchTypedTextLiterally) {
  TempAppFolder f;
  // The names come with near misses: "100元" beside "100%纯" and "axb" beside "a_b", which an
  // unescaped wildcard would match too.
  for (const char* name : {"100%纯", "100元", "a_b", "axb", "c\\d", "it's"})
    f.Exec("insert into TBuy (Name) values (?)", {QString::fromUtf8(name)});
  // Taken as wildcards, "%" and "_" would each find all 6 names; taken literally, each finds 1.
  // Empty text puts no limit on the search and finds all 6.
  const struct {
    const char* typed;
    const char* count;
  } cases[] = {{"%", "1"}, {"_", "1"}, {"\\", "1"}, {"'", "1"}, {"100", "2"}, {"", "6"}};
  for (const auto& c : cases)
    EXPECT_EQ(f.Value("select count(*) from TBuy where Name" + Sql::LikeClause(),
                      {Sql::LikeContains(QString::fromUtf8(c.typed))}),
              c.count)
        << c.typed;
  EXPECT_EQ(
      f.Value("select count(*) from TBuy where Name" + Sql::LikeClause(), {Sql::LikePrefix("a")}),
      "2");
}

// Typed filter text the engine could not take as it is: a NUL would end the
// pattern (matching everything), a long text exceeds the pattern limit.
TEST(SqlDialect, LikeParametersSurviveHostileText) {
  TempAppFolder f;
  for (const char* name : {"甲公司", "乙公司"})
    f.Exec("insert into TBuy (Name) values (?)", {name});
  f.Exec("insert into TBuy (Name) values (?)", {QString(3000, u'x')});
  const QString sql = "select count(*) from TBuy where Name" + Sql::LikeClause();
  // NULs are dropped and do not end the pattern: "甲", NUL, "公司" finds 甲公司, and a NUL alone leaves
  // an empty filter that matches all 3 rows. The 5000 letters are shortened to a length that the
  // stored row of 3000 still contains.
  const struct {
    const char* what;
    QString typed;
    const char* count;
  } cases[] = {
      {"NUL inside", QStringLiteral("甲") + QChar(0) + QStringLiteral("无此"), "0"},
      {"NUL alone", QString(QChar(0)), "3"},
      {"NUL between matching halves", QStringLiteral("甲") + QChar(0) + QStringLiteral("公司"),
       "1"},
      {"50 KB", QString(50 * 1024, u'y'), "0"},
      {"longer than the limit, matching its start", QString(5000, u'x'), "1"},
      {"lone surrogate", QStringLiteral("甲") + QChar(0xD800), "0"},
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_EQ(f.Dm().ScalarText(sql, {Sql::LikeContains(c.typed)}), c.count) << c.what;
    // ScalarText turns a failure into "", so Execute runs as well to report the engine's own
    // error. It uses the prefix form, which covers the second pattern builder.
    EXPECT_TRUE(f.Dm().Execute(sql, {Sql::LikePrefix(c.typed)}, &error))
        << c.what << error.toStdString();
  }
  // A cut never splits a surrogate pair.
  const QString pairs = QString(Sql::kLikeTextLimit - 1, u'a') + QStringLiteral("😀😀");
  // With one letter less than the limit in front, a cut by UTF-16 units would fall between the two
  // halves of the first emoji. A stray half would show up as the replacement character.
  EXPECT_FALSE(Sql::LikePrefix(pairs).contains(QChar(QChar::ReplacementCharacter)));
}

TEST(SqlDialect, DateRangeIncludesTheWholeEndDay) {
  TempAppFolder f;
  // 23:59 adds about 0.9993 to the day number, so comparing with "<= 31 January" would lose this
  // row. The range has to run up to, but not include, the start of 1 February, which is exactly
  // the value of the 'out' row.
  const double lastMinute = Dates::FromDateTime(QDateTime(QDate(2026, 1, 31), QTime(23, 59)));
  const double nextDay = Dates::FromDate(QDate(2026, 2, 1));
  f.Exec("insert into TContract (BillID, RecDate) values ('in', ?)", {lastMinute});
  f.Exec("insert into TContract (BillID, RecDate) values ('out', ?)", {nextDay});
  const QString inJanuary =
      " from TContract where " + Sql::DateRange("RecDate", QDate(2026, 1, 1), QDate(2026, 1, 31));
  EXPECT_EQ(f.Value("select count(*)" + inJanuary), "1");
  EXPECT_EQ(f.Value("select BillID" + inJanuary), "in");
}

TEST(Parameters, DefaultsAndLoading) {
  // An empty record has none of the columns, so each value read here is the built-in default.
  const Parameters none = Parameters::FromRecord(QSqlRecord());
  EXPECT_EQ(none.systemTitle, "Tarvex管理系统");
  EXPECT_EQ(none.billNumberTemplate, "C[YYYY][MM][DD][IIII]");
  EXPECT_EQ(none.upPictureHintDays, 10);
  EXPECT_EQ(none.expiryHintDays, 10);
  EXPECT_EQ(none.mapLabelBackColor, 16777215);

  TempAppFolder f;
  f.Exec(
      "update TPara set SysTitle='X', GetBillID='   ', SHHintDays=3, MapVer=1, "
      "BZFontColor=255, LogPass='abc', ClientVer='2.1'");
  // ParameterRow() returns the row that was last loaded. The update above went past it, so the
  // reload has to come before FromRecord.
  ASSERT_TRUE(f.Dm().ReloadParameterRow());
  const Parameters s = Parameters::FromRecord(f.Dm().ParameterRow());
  EXPECT_EQ(s.systemTitle, "X");
  EXPECT_EQ(s.billNumberTemplate, "C[YYYY][MM][DD][IIII]");  // blank after trimming
  EXPECT_EQ(s.upPictureHintDays, 3);
  EXPECT_EQ(s.mapVersion, 1);
  EXPECT_EQ(s.mapLabelTextColor, 255);
  EXPECT_EQ(s.loginPassword, "abc");
  EXPECT_EQ(s.installedVersion, "2.1");
}

// SQLite takes an unpaired surrogate as the first half of a pair and swallows
// the character after it; stored text is made storable first, everywhere.
TEST(RowWriter, UnpairedSurrogatesAreStoredAsReplacementCharacters) {
  TempAppFolder f;
  // Together and in this order the two form one emoji; alone or reversed, each is an unpaired
  // half. Each stray half becomes one U+FFFD, so the reversed pair gives two, and the characters
  // around them stay.
  const QChar high(0xD83D), low(0xDE00);
  const struct {
    const char* what;
    QString text;
    QString stored;
  } cases[] = {
      {"lone high before a character", QString("A") + high + "BC", "A\uFFFDBC"},
      {"lone low", QString("A") + low + "B", "A\uFFFDB"},
      {"reversed pair", QString(low) + high + "X", "\uFFFD\uFFFDX"},
      {"lone high at the end", QString("北京") + high, "北京\uFFFD"},
      {"pair kept", QString("A") + high + low + "B", QString("A") + high + low + "B"},
      // The server's texts cannot hold a NUL.
      {"NUL and line breaks kept", QString("a") + QChar(0) + "b\r\nc",
       QString("a") + (TestServer::Used() ? QChar(0xFFFD) : QChar(0)) + "b\r\nc"},
      // SQLite drops a leading U+FEFF as a byte order mark: so does the
      // writer, and what was accepted is what reads back.
      {"leading byte order mark", QString(QChar(0xFEFF)) + "开头", "开头"},
      {"byte order mark inside kept", QString("前") + QChar(0xFEFF) + "后",
       QString("前") + QChar(0xFEFF) + "后"},
  };
  for (const auto& c : cases) {
    int id = 0;
    QString error;
    ASSERT_TRUE(
        InsertRow(f.Dm(), "TDepart", ColumnValues().SetText("DepartName", c.text), &id, &error))
        << c.what << error.toStdString();
    EXPECT_EQ(f.Value("select DepartName from TDepart where ID=?", {id}), c.stored) << c.what;
    // Writes the raw text again and not the stored form, so the update path has to make it
    // storable by itself, just as the insert did.
    ASSERT_TRUE(UpdateRow(f.Dm(), "TDepart", id, ColumnValues().SetText("DepartName", c.text)));
    EXPECT_EQ(f.Value("select DepartName from TDepart where ID=?", {id}), c.stored) << c.what;
  }
}

// Rows inserted together (a server gets them in rounds, all sent before the
// first answer) each get their own ID; a refused row stops the rest and the
// transaction around them keeps nothing, the connection staying usable.
TEST(RowWriter, RowsInsertedTogetherGetTheirOwnIdsAndStopAtARefusal) {
  TempAppFolder f;
  auto named = [](const QString& prefix, int n) {
    std::vector<ColumnValues> rows;
    for (int i = 0; i < n; ++i)
      rows.push_back(ColumnValues().SetText("DepartName", prefix + QString::number(i)));
    return rows;
  };
  std::vector<int> ids;
  QString error;
  {
    Transaction t(f.Dm());
    ASSERT_TRUE(InsertRows(f.Dm(), "TDepart", named("批", 450), &ids, &error))
        << error.toStdString();
    ASSERT_TRUE(t.Commit());
  }
  ASSERT_EQ(ids.size(), 450u);
  QStringList expected;
  for (int i = 0; i < 450; ++i) expected << QString("%1/批%2").arg(ids[size_t(i)]).arg(i);
  EXPECT_EQ(f.Rows("select ID, DepartName from TDepart where DepartName like '批%' order by ID"),
            expected);

  // Rows naming other columns than the first still go in, each with its ID.
  std::vector<ColumnValues> mixed{ColumnValues().SetText("DepartName", "甲"), ColumnValues()};
  ASSERT_TRUE(InsertRows(f.Dm(), "TDepart", mixed, &ids, &error)) << error.toStdString();
  EXPECT_EQ(
      f.Rows("select DepartName from TDepart where ID in (?, ?) order by ID", {ids[0], ids[1]}),
      QStringList({"甲", ""}));

  // Values of different kinds for one column, or none: each row as written.
  std::vector<ColumnValues> kinds{ColumnValues().Set("DepartName", 7),
                                  ColumnValues().Set("DepartName", QVariant()),
                                  ColumnValues().SetText("DepartName", "七")};
  ASSERT_TRUE(InsertRows(f.Dm(), "TDepart", kinds, &ids, &error)) << error.toStdString();
  EXPECT_EQ(f.Rows("select DepartName from TDepart where ID in (?, ?, ?) order by ID",
                   {ids[0], ids[1], ids[2]}),
            QStringList({"7", "", "七"}));

  f.Refuse("no_301", "before insert", "TDepart", "第301行被拒绝", "new.DepartName = '败301'");
  {
    Transaction t(f.Dm());
    ASSERT_TRUE(t.Started());
    EXPECT_FALSE(InsertRows(f.Dm(), "TDepart", named("败", 450), &ids, &error));
    EXPECT_TRUE(error.contains("第301行被拒绝")) << error.toStdString();
  }
  EXPECT_EQ(f.Value("select count(*) from TDepart where DepartName like '败%'"), "0");
  f.Allow("no_301", "TDepart");
  ASSERT_TRUE(InsertRows(f.Dm(), "TDepart", named("后", 3), &ids, &error)) << error.toStdString();
  EXPECT_EQ(f.Value("select count(*) from TDepart where DepartName like '后%'"), "3");
}

TEST(RowWriter, UpdateOfARecordThatIsGoneFails) {
  TempAppFolder f;
  QString error;
  bool gone = false;
  // No department has this ID. In SQL, an update that matches no row is still a success, so
  // UpdateRow has to detect the case itself; the gone flag lets a caller tell it from other
  // errors.
  EXPECT_FALSE(
      UpdateRow(f.Dm(), "TDepart", 999, ColumnValues().SetText("DepartName", "x"), &error, &gone));
  EXPECT_TRUE(gone);
  EXPECT_EQ(error, QString::fromUtf8(kRecordGone));
}

TEST(ServerQuery, PlaceholdersAreNumberedOutsideQuotesOnly) {
  // Numbers are given only to question marks that are replaced, so one inside quotes does not use
  // up a number. A doubled quote, as in 'it''s ?', stays inside the literal, and the single
  // backslash of the escape clause does not hide the quote that closes it.
  const struct {
    const char* sql;
    const char* numbered;
  } cases[] = {
      {"select ? + ?", "select $1 + $2"},
      {"select '?' || ?", "select '?' || $1"},
      {"select \"a?\" from T where x = ?", "select \"a?\" from T where x = $1"},
      {"select 'it''s ?', ?", "select 'it''s ?', $1"},
      {"select Name from T where Name like ? escape '\\'",
       "select Name from T where Name like $1 escape '\\'"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ServerQuery::NumberedPlaceholders(QString::fromUtf8(c.sql)), QByteArray(c.numbered))
        << c.sql;
}

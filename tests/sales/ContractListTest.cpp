/*
 * Covers finding and deleting contracts, first in ContractStore and then through the list window
 * and the chooser. Contracts are inserted by SQL so that dates, types and receipts can be set
 * freely. What belongs to a contract hangs on it in two ways, by its id in some tables and by its
 * bill number in others, and two files lie on disk beside the rows. The delete tests build that
 * whole set with Dependents and count what remains with Left.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "ContractFixture.h"
#include "common/grid/DataGrid.h"
#include "datastore/AppFolder.h"
#include "sales/CollectionStore.h"
#include "sales/ContractFilterBar.h"
#include "sales/ContractStore.h"
#include "sales/ContractsWindow.h"

namespace {

// A sales contract with one line, one instalment, an attachment and a
// picture change with a photo, their files on disk, and receipts.
class ContractListTest : public ContractFixture {
 protected:
  // A salesperson or client of 0 means the fixture's own. The bill number is repeated inside the
  // approval number, so a fragment of it can be searched for in either field.
  int Contract(const QString& billId, double recDate, const QVariantList& receipts = {},
               int salesperson = 0, int client = 0, int billType = 0) {
    const int id = static_cast<int>(f.Insert(
        "insert into TContract (BillID, BillType, ClientID, SalerID, RecDate, Total, FinStu, "
        "TrueContractNo) values (?, ?, ?, ?, ?, 10000, 0, ?)",
        {billId, billType, client ? client : client_, salesperson ? salesperson : salesperson_,
         recDate, "工商" + billId}));
    // Receipts point at the contract by bill number, not by id.
    for (const QVariant& r : receipts)
      f.Exec("insert into TContractHK (BillID, MainBillID, HKTotal) values (?, ?, ?)",
             {"I" + billId, billId, r});
    return id;
  }
  // Everything that belongs to a contract, with its two files.
  void Dependents(int id, const QString& billId) {
    f.Exec("insert into TContractDetail (MainID, GGPID) values (?, 1)", {id});
    f.Exec("insert into TContractDetailSK (MainID, BillID, SKTotal) values (?, ?, 100)",
           {id, billId});
    f.Exec("insert into TContractFJ (MainID, FJName, FileName) values (?, 'a.pdf', ?)",
           {id, billId + ".pdf"});
    // The id is needed for the picture row, which refers both to this change and to the contract's
    // bill number.
    const int change = static_cast<int>(
        f.Insert("insert into TChgRec (MainBillID, ChgContent) values (?, '换画')", {billId}));
    f.Exec("insert into TChgRecPic (MainID, MainBillID, FileName) values (?, ?, ?)",
           {change, billId, billId + ".JPG"});
    Touch(ContractStore::AttachmentPath(f.Path(), billId + ".pdf"));
    QDir().mkpath(AppFolder::AttachmentDir(f.Path()));
    Touch(ContractStore::PhotoPath(f.Path(), billId + ".JPG"));
  }
  static void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
  }
  // Rows of every dependent table that still point at the contract.
  int Left(int id, const QString& billId) {
    // A contract with one receipt and its dependents counts 7: one row in each of the six tables
    // below plus the contract itself.
    int n = 0;
    for (const char* t : {"TContractDetail", "TContractDetailSK", "TContractFJ"})
      n += Value(QStringLiteral("select count(*) from %1 where MainID = ?").arg(t), {id}).toInt();
    for (const char* t : {"TContractHK", "TChgRec", "TChgRecPic"})
      n += Value(QStringLiteral("select count(*) from %1 where MainBillID = ?").arg(t), {billId})
               .toInt();
    return n + Value("select count(*) from TContract where ID = ?", {id}).toInt();
  }
  bool FilesExist(const QString& billId) {
    return QFile::exists(ContractStore::AttachmentPath(f.Path(), billId + ".pdf")) &&
           QFile::exists(ContractStore::PhotoPath(f.Path(), billId + ".JPG"));
  }
  // Runs the store's own query and keeps the row order, so a comparison checks the sorting as well
  // as the filter. A failed query is reported here and gives an empty list.
  QStringList Listed(const ContractListFilter& filter) {
    QSqlQuery q(f.Db());
    const GridQuery gq = ContractStore(f.Dm()).ListQuery(filter);
    EXPECT_TRUE(RunQuery(q, gq.sql, gq.params));
    QStringList bills;
    while (q.next()) bills << q.value("BillID").toString();
    return bills;
  }
};

TEST_F(ContractListTest, FiltersMatchAnywhereAndListSalesContractsNewestFirst) {
  const int other = Staff("李明");
  const int otherClient = Client("宁波海港物流");
  // The offsets match the dates in the bill numbers: 13 days before December 14 is December 1, 4
  // days before is December 10 and 104 days before is September 1.
  Contract("C202612010001", Day(-13));
  Contract("C202612100001", Day(-4), {}, other, otherClient);
  Contract("C202609010001", Day(-104));
  Contract("P202612110001", Day(-3), {}, 0, 0, 1);  // a production order
  struct Case {
    const char* name;
    ContractListFilter filter;
    QStringList expected;
  };
  ContractListFilter period;
  // Both ends fall exactly on the day of a contract, so an exclusive comparison at either end
  // would lose one.
  period.signedFrom = Today().addDays(-13);
  period.signedTo = Today().addDays(-4);
  // The filter values stand in the order salesperson, bill number, client, approval number, first
  // and last day. The lone % has to be escaped by the query; as a wildcard it would list
  // everything instead of nothing.
  const Case cases[] = {
      {"all", {}, {"C202612100001", "C202612010001", "C202609010001"}},
      {"salesperson", {"李", {}, {}, {}, {}, {}}, {"C202612100001"}},
      {"bill number", {{}, "1201", {}, {}, {}, {}}, {"C202612010001"}},
      {"client", {{}, {}, "海港", {}, {}, {}}, {"C202612100001"}},
      {"approval number", {{}, {}, {}, "0901", {}, {}}, {"C202609010001"}},
      {"typed % matches itself", {{}, "%", {}, {}, {}, {}}, {}},
      {"period, both ends included", period, {"C202612100001", "C202612010001"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.filter), c.expected) << c.name;
}

TEST_F(ContractListTest, DeleteLeavesNothingOfTheContractAndKeepsOthers) {
  const int doomed = Contract("C1", Day(0), {2500.0});
  // Built like the doomed one, so a delete whose condition is too wide would show up in the counts
  // or files of C2.
  const int kept = Contract("C2", Day(0), {100.0});
  Dependents(doomed, "C1");
  Dependents(kept, "C2");
  QString error;
  ASSERT_EQ(ContractStore(f.Dm()).Delete(doomed, &error), ContractStore::DeleteOutcome::Deleted)
      << error.toStdString();
  EXPECT_EQ(Left(doomed, "C1"), 0);
  EXPECT_FALSE(QFile::exists(ContractStore::AttachmentPath(f.Path(), "C1.pdf")));
  EXPECT_FALSE(QFile::exists(ContractStore::PhotoPath(f.Path(), "C1.JPG")));
  EXPECT_EQ(Left(kept, "C2"), 7);
  EXPECT_TRUE(FilesExist("C2"));
}

TEST_F(ContractListTest, FailedDeleteLeavesEverything) {
  const int id = Contract("C1", Day(0), {2500.0});
  Dependents(id, "C1");
  // The last step fails: everything before it must come back.
  f.Refuse("refuse", "before delete", "TContract", "locked");
  QString error;
  EXPECT_EQ(ContractStore(f.Dm()).Delete(id, &error), ContractStore::DeleteOutcome::Failed);
  EXPECT_TRUE(error.contains("locked"));
  EXPECT_EQ(Left(id, "C1"), 7);
  // Files do not come back with a database rollback, so they must still be there when the row
  // delete is refused.
  EXPECT_TRUE(FilesExist("C1"));
}

TEST_F(ContractListTest, DeleteRefusesFinishedContractsAndProductionOrders) {
  const int finished = Contract("C1", Day(0), {10000.0});
  // Contract() stores FinStu as 0 even when the receipts reach the total, so the flag is set by
  // hand.
  f.Exec("update TContract set FinStu = 1 where ID = ?", {finished});
  const int order = Contract("P1", Day(0), {}, 0, 0, 1);
  ContractStore store(f.Dm());
  // Each refusal has its own outcome, and an id that does not exist counts as Gone rather than as
  // a failure. The counts below show that nothing was removed.
  EXPECT_EQ(store.Delete(finished), ContractStore::DeleteOutcome::Finished);
  EXPECT_EQ(store.Delete(order), ContractStore::DeleteOutcome::NotSalesContract);
  EXPECT_EQ(store.Delete(9999), ContractStore::DeleteOutcome::Gone);
  EXPECT_EQ(Count("TContract"), 2);
  EXPECT_EQ(Count("TContractHK"), 1);
}

TEST_F(ContractListTest, WindowAsksWithTheReceivedAmountAndDropsTheRow) {
  Contract("C1", Day(0), {2500.0, 500.5});
  Contract("C2", Day(0));
  ContractsWindow w;
  ASSERT_TRUE(w.ReadyData());
  ASSERT_EQ(w.Grid()->RowCount(), 2);
  // Delete works on the current row, so C1 is made current first; its receipts add up to 2500 +
  // 500.50 = 3000.50.
  ASSERT_TRUE(w.Grid()->Locate("BillID", "C1"));

  // The answer is set before the call because the question is asked and answered inside Delete. A
  // refusal must leave both contracts.
  prompter.Reply(false);
  w.Delete();
  EXPECT_EQ(
      prompter.LastText(),
      "您确认删除选定合同资料吗？\n该合同对应的回款记录也将一并删除！\n该合同已回款 3000.50 元。");
  EXPECT_EQ(Count("TContract"), 2);

  prompter.Reply(true);
  w.Delete();
  EXPECT_EQ(w.Grid()->RowCount(), 1);
  EXPECT_EQ(Count("TContractHK"), 0);

  // Without receipts the question is the plain one.
  prompter.Reply(true);
  // No row is located again: once C1 is gone, C2 is the current one.
  w.Delete();
  EXPECT_EQ(prompter.LastText(), "您确认删除选定合同资料吗？\n该合同对应的回款记录也将一并删除！");
  EXPECT_EQ(w.Grid()->RowCount(), 0);
  // On an empty grid Copy gives a message and opens nothing.
  w.Copy();
  EXPECT_EQ(prompter.LastText(), "没有选择可以复制的记录！");
}

TEST_F(ContractListTest, ChooserShowsTheLastNinetyDaysAndReturnsTheNumber) {
  // One contract on each side of the ninety-day limit; the limit day itself is not covered.
  Contract("C-recent", Day(-89));
  Contract("C-old", Day(-91));
  ContractChooser w;
  ASSERT_TRUE(w.ReadyData());
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  w.Grid()->SetCurrentRow(0);
  w.Select();
  EXPECT_FALSE(w.IsCancel);
  EXPECT_EQ(w.SelBillID, "C-recent");
}

}  // namespace

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <memory>

#include "datastore/RecordStamp.h"
#include "datastore/RowWriter.h"
#include "masterdata/ClientEditor.h"
#include "masterdata/StaffEditor.h"
#include "masterdata/SupplierEditor.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

// One master-data editor opened on a stored record.
struct EditorCase {
  const char* name;
  const char* table;
  const char* saveMessage;  // the first line of the message of a failed save
  const char* phone;        // a column another seat changes meanwhile
  std::function<int(TempAppFolder&)> insert;
  std::function<std::unique_ptr<QDialog>(int id)> open;  // ReadyData run
  std::function<bool(QDialog*)> save;
};

std::vector<EditorCase> Editors() {
  return {
      {"client", "TBuy", "保存数据发生错误，可能与服务器的连接已经断开！", "Tel",
       [](TempAppFolder& f) {
         const int id = static_cast<int>(f.Insert(
             "insert into TBuy (Name, Code, ClientType, UserType) values ('甲', 'J', 1, 0)"));
         f.Exec("insert into TBuyLinker (MainID, Name) values (?, '张三')", {id});
         return id;
       },
       [](int id) {
         auto w = std::make_unique<ClientEditor>();
         w->SelID = id;
         EXPECT_TRUE(w->ReadyData());
         return std::unique_ptr<QDialog>(std::move(w));
       },
       [](QDialog* w) { return static_cast<ClientEditor*>(w)->SaveData(); }},
      {"supplier", "TProvider", "存储数据发生错误!", "Tele",
       [](TempAppFolder& f) {
         return static_cast<int>(
             f.Insert("insert into TProvider (TypeCode, ClientName) values ('0001', '乙')"));
       },
       [](int id) {
         auto w = std::make_unique<SupplierEditor>();
         w->SelTypeCode = QStringLiteral("0001");
         EXPECT_TRUE(w->ReadyData(id));
         return std::unique_ptr<QDialog>(std::move(w));
       },
       [](QDialog* w) { return static_cast<SupplierEditor*>(w)->SaveData(); }},
      {"staff", "TEmployee", "存储数据发生错误！", "Tel",
       [](TempAppFolder& f) {
         return static_cast<int>(
             f.Insert("insert into TEmployee (Name, Code, DepartID) values ('丙', 'B', 1)"));
       },
       [](int id) {
         auto w = std::make_unique<StaffEditor>();
         w->SelID = id;
         w->DepartID = 1;
         EXPECT_TRUE(w->ReadyData());
         return std::unique_ptr<QDialog>(std::move(w));
       },
       [](QDialog* w) { return static_cast<StaffEditor*>(w)->SaveData(); }},
  };
}

}  // namespace

// A record another user changed while its editor was open is not
// overwritten: the user is told, and the editor stays open.
TEST(EditorSaveFaultsTest, RecordChangedMeanwhileIsNotOverwritten) {
  for (const EditorCase& c : Editors()) {
    TempAppFolder f;
    ScriptedPrompter p;
    const int id = c.insert(f);
    auto editor = c.open(id);
    f.Exec(QStringLiteral("update %1 set %2 = '88886666'").arg(c.table, c.phone));
    EXPECT_FALSE(c.save(editor.get())) << c.name;
    EXPECT_EQ(p.LastText(), QString::fromUtf8(kRecordChanged)) << c.name;
    EXPECT_EQ(f.Value(QStringLiteral("select %1 from %2").arg(c.phone, c.table)), "88886666")
        << c.name;
  }
}

// A record deleted by another window while its editor was open is not
// "saved": nothing is written (no row comes back, no contacts are stored for
// it) and the user is told why.
TEST(EditorSaveFaultsTest, RecordDeletedMeanwhileIsNotSaved) {
  for (const EditorCase& c : Editors()) {
    TempAppFolder f;
    ScriptedPrompter p;
    const int id = c.insert(f);
    auto editor = c.open(id);
    f.Exec(QStringLiteral("delete from %1").arg(c.table));
    f.Exec("delete from TBuyLinker");
    EXPECT_FALSE(c.save(editor.get())) << c.name;
    EXPECT_EQ(p.LastText(), QString::fromUtf8(kRecordGone)) << c.name;
    EXPECT_EQ(f.Value(QStringLiteral("select count(*) from %1").arg(c.table)), "0") << c.name;
    EXPECT_EQ(f.Value("select count(*) from TBuyLinker"), "0") << c.name;
  }
}

// Any refusal of the database is shown with its own cause; the staff editor
// keeps "编码必须是唯一的！" for a code that is taken.
TEST(EditorSaveFaultsTest, EachRefusalIsReportedWithItsCause) {
  for (const EditorCase& c : Editors()) {
    TempAppFolder f;
    ScriptedPrompter p;
    const int id = c.insert(f);
    auto editor = c.open(id);
    f.Refuse("refuse", "before update", QString::fromUtf8(c.table), "disk full");
    EXPECT_FALSE(c.save(editor.get())) << c.name;
    EXPECT_TRUE(p.LastText().startsWith(QString::fromUtf8(c.saveMessage) + u'\n')) << c.name;
    EXPECT_TRUE(p.LastText().contains("disk full")) << p.LastText().toStdString();
  }
}

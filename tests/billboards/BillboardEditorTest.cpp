/*
 * Checks the billboard editor from its rules up to its window: code numbering, validation, saving,
 * attachments, copying and custom columns. A BillboardRecord carries the form's values to
 * BillboardStore, and PendingAttachments travels beside it. New files are copied into the store
 * folder at once, while rows and deletions of old files wait for Save; Cancelled removes the
 * copies again. The tests therefore compare three places after each step: the tables, the store
 * folder and the form or pending list. A pinned clock makes dates and file names predictable.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardEditor.h"
#include "billboards/BillboardEditorLogic.h"
#include "billboards/BillboardStore.h"
#include "billboards/CustomColumns.h"
#include "billboards/TestPicture.h"
#include "common/AppState.h"
#include "common/grid/DataGrid.h"
#include "common/text/Pinyin.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

// A company with one class, one salesperson and a picture folder to attach
// files from. The clock is pinned so that stored file names are known.
class BillboardEditorTest : public ::testing::Test {
 protected:
  // The clock is set first, so whatever asks for today in a test gets 2025-03-07. The store folder
  // is looked up through the test's own database, so tests do not share files.
  void SetUp() override {
    Dates::SetClockOverride(QDateTime(QDate(2025, 3, 7), QTime(10, 20, 30)));
    f.Exec(
        "insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) values "
        "('0001', '城区', '', 0)");
    salesperson = static_cast<int>(
        f.Insert("insert into TEmployee (Name, Code, WorkStu) values ('张三', 'ZS', 1)"));
    store = AttachmentFiles::Dir(&f.Dm());
  }
  // The override is not part of the fixture object and would outlast it, so it has to be taken
  // back for the tests that follow.
  void TearDown() override { Dates::SetClockOverride({}); }

  // The values are chosen to be told apart from defaults: shared position 7, marking 1 and
  // non-zero coordinates let the copy test see what is taken over and what is reset. SelfDField3
  // comes back as customFields[2].
  int Billboard(const QString& code, const QString& name = QStringLiteral("人民路大牌")) {
    return static_cast<int>(
        f.Insert("insert into TGGP (ClassCode, GGPCode, GGPName, Address, Price, SalerID, "
                 "PosBandID, HasBZ, WD, JD, JSDate, SelfDField3) values ('0001', ?, ?, "
                 "'人民路1号', 100, ?, 7, 1, 30.5, 104.1, 45000, '王业主')",
                 {code, name, salesperson}));
  }
  // A stored attachment with its file in the store.
  int StoredPicture(int mainId, const QString& fileName) {
    // The row and its file are made together, since saving and cancelling are judged by what
    // happens to both. Type 0 is a picture, map type 1 a photo of the site.
    WriteJpeg(QDir(store).filePath(fileName), Qt::darkGreen);
    return static_cast<int>(
        f.Insert("insert into TGGPFJ (MainID, FJName, FJType, MapType, FileName) values "
                 "(?, '远景', 0, 1, ?)",
                 {mainId, fileName}));
  }
  // Writes to a folder apart from the store, so a file found in the store must have been copied
  // there by the code under test.
  QString Source(const QString& name, Qt::GlobalColor color = Qt::darkBlue) {
    const QString path = QDir(src.path()).filePath(name);
    WriteJpeg(path, color);
    return path;
  }
  static void WriteJpeg(const QString& path, Qt::GlobalColor color) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.fillRect(40, 180, 320, 80, Qt::white);
    // The painter has to let go of the image before it is saved. ASSERT_TRUE below is allowed
    // because the function returns void; on failure it leaves only this helper, not the test.
    p.end();
    ASSERT_TRUE(image.save(path, "JPG"));
  }
  QString StoreFile(const QString& name) const { return QDir(store).filePath(name); }
  // Sorted by name, so the result can be compared with a fixed list.
  QStringList StoreFiles() const { return QDir(store).entryList(QDir::Files, QDir::Name); }
  QString Value(const QString& sql, const QVariantList& params = {}) {
    return f.Value(sql, params);
  }

  TempAppFolder f;
  ScriptedPrompter prompt;
  QTemporaryDir src;
  QString store;
  int salesperson = 0;
};

// Runs fn on the modal window of type T that opens next.
template <typename T, typename Fn>
void OnNextModal(Fn fn) {
  QTimer::singleShot(0, [fn] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      ADD_FAILURE() << "expected window did not open";
      if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
      return;
    }
    fn(w);
  });
}

// The smallest record that passes validation: code, address and a price above zero. Tests change
// one thing at a time from here.
BillboardRecord Valid() {
  BillboardRecord r = BillboardEditing::NewRecord(QStringLiteral("0001"));
  r.code = QStringLiteral("SC0001");
  r.address = QStringLiteral("人民路1号");
  r.price = 100;
  return r;
}

}  // namespace

// ------------------------------------------------------------------ codes

TEST_F(BillboardEditorTest, NextCodeCountsOnFromTheGreatestNumericTail) {
  // The number after the prefix is raised by one and padded to four digits; other prefixes do not
  // count, so BJ0099 leaves the first SC code at SC0001.
  struct Case {
    QStringList stored;
    QString typed;
    QString expected;
  };
  // SC00X1 sorts after SC0050 as text, so it is the greatest tail, and since it is no number
  // counting starts again at 0001. If _ acted as a wildcard, SC0050 would match the prefix S_ too
  // and lead to 0051. QString holds 𠀀 as two units, so a tail position taken from its size would
  // be one too far.
  const QList<Case> cases = {
      {{"SC0049", "SC0050", "BJ0099"}, "SC", "SC0051"},
      {{"BJ0099"}, "SC", "SC0001"},
      {{"SC0049", "SC0050"}, "  SC ", "SC0051"},  // the prefix is trimmed
      {{"SC0050", "SC00X1"}, "SC", "SC0001"},     // greatest tail is no number
      {{"SC0050", "S_0007"}, "S_", "S_0008"},     // _ is no wildcard
      {{"SC9999"}, "SC", "SC10000"},              // past 9999: all digits
      {{"SC0050"}, "SC'); delete from TGGP; --", "SC'); delete from TGGP; --0001"},
      // A prefix character outside the BMP is one character, not two.
      {{"𠀀A0007", "𠀀A0012"}, "𠀀A", "𠀀A0013"},
      {{"号𠀀0041"}, "号𠀀", "号𠀀0042"},
  };
  for (const Case& c : cases) {
    f.Exec("delete from TGGP");
    for (const QString& code : c.stored) Billboard(code);
    EXPECT_EQ(BillboardStore(f.Dm()).NextCode(c.typed), c.expected) << c.typed.toStdString();
  }
  // One row is left from the last case: NextCode reads only and reserves nothing, and the SQL text
  // typed as a prefix has not run.
  EXPECT_EQ(Value("select count(*) from TGGP"), "1");
}

TEST_F(BillboardEditorTest, NextCodeLeavesTheTextOnAReadError) {
  // With the table gone there is nothing to count from, so the typed prefix comes back unchanged.
  f.Exec("alter table TGGP rename to TGGPGone");
  EXPECT_EQ(BillboardStore(f.Dm()).NextCode("SC"), "SC");
}

// ------------------------------------------------------------- validation

TEST(BillboardEditorRules, ValidationStopsAtTheFirstMissingField) {
  struct Case {
    const char* what;
    std::function<void(BillboardRecord&)> change;
    BillboardEditing::Field field;
    QString message;
  };
  // The order is code, address, price, and the first gap ends the check: with both code and
  // address empty only the code is reported. Spaces alone count as missing, and 0.01 is the
  // smallest price tried that passes.
  const QList<Case> cases = {
      {"complete", [](BillboardRecord&) {}, BillboardEditing::Field::None, {}},
      {"blank code", [](BillboardRecord& r) { r.code = "   "; }, BillboardEditing::Field::Code,
       "请输入广告牌编码，以方便查询！"},
      {"code before address",
       [](BillboardRecord& r) {
         r.code.clear();
         r.address.clear();
       },
       BillboardEditing::Field::Code, "请输入广告牌编码，以方便查询！"},
      {"no address", [](BillboardRecord& r) { r.address.clear(); },
       BillboardEditing::Field::Address, "请输入广告牌详细地址，以方便查询！"},
      {"zero price", [](BillboardRecord& r) { r.price = 0; }, BillboardEditing::Field::Price,
       "请输入基本报价！"},
      {"one fen", [](BillboardRecord& r) { r.price = 0.01; }, BillboardEditing::Field::None, {}},
  };
  for (const Case& c : cases) {
    // A new record per case keeps one case's change out of the next.
    BillboardRecord r = Valid();
    c.change(r);
    const BillboardEditing::Problem p = BillboardEditing::Validate(r);
    EXPECT_EQ(p.field, c.field) << c.what;
    EXPECT_EQ(p.message, c.message) << c.what;
  }
}

TEST(BillboardEditorRules, RegionAndStreetView) {
  QString p, c, a;
  BillboardEditing::SplitRegion("四川省\\成都市\\武侯区", &p, &c, &a);
  EXPECT_EQ(QStringList({p, c, a}), QStringList({"四川省", "成都市", "武侯区"}));
  // The same three variables are used again, so this also shows that missing parts are cleared and
  // do not keep the city and district of the first call.
  BillboardEditing::SplitRegion("北京市", &p, &c, &a);
  EXPECT_EQ(QStringList({p, c, a}), QStringList({"北京市", "", ""}));

  struct Case {
    QString typed;
    QString opened;  // "" = not opened as typed
  };
  const QList<Case> cases = {
      {"https://map.baidu.com/?pano=09000200", "https://map.baidu.com/?pano=09000200"},
      {"map.baidu.com/@11585", "http://map.baidu.com/@11585"},
      {"", ""},
      {"file:///etc/passwd", ""},
      {"/usr/bin/xterm", ""},
      {"smb://server/share", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BillboardEditing::StreetViewUrl(c.typed).toString(), c.opened)
        << c.typed.toStdString();
}

// ----------------------------------------------------------------- saving

TEST_F(BillboardEditorTest, SaveStoresBlanksForEmptyTextsAndTheSearchColumns) {
  BillboardRecord r = Valid();
  // Spaces inside the code go as well as those around it: the stored value is SC0001.
  r.code = QStringLiteral(" SC 0001 ");
  r.areaClass = QStringLiteral("武侯区");
  r.peopleFlow.clear();
  r.carFlow.clear();
  r.viewStep.clear();
  r.customFields[2] = QStringLiteral("王业主");
  QString error;
  ASSERT_TRUE(BillboardStore(f.Dm()).Save(&r, nullptr, &error)) << error.toStdString();
  ASSERT_GT(r.id, 0);

  EXPECT_EQ(Value("select GGPCode from TGGP where ID=?", {r.id}), "SC0001");
  // These columns hold a single blank for an empty text. The brackets make it visible, and a NULL
  // would turn the whole joined text into NULL.
  for (const char* column : {"DPosition", "DRoute", "RLL", "CLL", "SQ", "ZMStyle", "ZSTime",
                             "ViewStep", "MultiPrice", "SelfDField1", "SelfDField24"})
    EXPECT_EQ(Value(QStringLiteral("select '[' || %1 || ']' from TGGP").arg(column)), "[ ]")
        << column;
  // Texts outside the list stay empty.
  EXPECT_EQ(Value("select '[' || GGPName || '|' || Desp || ']' from TGGP"), "[|]");
  EXPECT_EQ(Value("select SelfDField3 from TGGP"), "王业主");
  EXPECT_EQ(Value("select AddressPY || '|' || AreaClassPY from TGGP"),
            PinyinInitialsLevel1("人民路1号") + "|" + PinyinInitialsLevel1("武侯区"));
  // Each Chinese character gives its initial and the digit stays as it is: 人民路1号 becomes RML1H.
  EXPECT_EQ(Value("select AddressPY from TGGP"), "RML1H");

  BillboardRecord back;
  ASSERT_EQ(BillboardStore(f.Dm()).Read(r.id, &back), ReadResult::Found);
  EXPECT_TRUE(back.route.isEmpty()) << "a stored blank reads as empty";
  EXPECT_TRUE(back.customFields[0].isEmpty());
  EXPECT_EQ(back.customFields[2], "王业主");
}

TEST_F(BillboardEditorTest, SavingARenamedBillboardRenamesItsContractLines) {
  const int id = Billboard("SC0001", "旧名");
  const int other = Billboard("SC0002", "别的");
  // Two lines for the renamed billboard and one for another: all lines of the first must follow,
  // while the other keeps its x.
  for (int g : {id, id, other})
    f.Exec("insert into TContractDetail (MainID, GGPID, GGPNameNew) values (1, ?, 'x')", {g});
  BillboardRecord r;
  ASSERT_EQ(BillboardStore(f.Dm()).Read(id, &r), ReadResult::Found);
  // The quote in the new name must reach both tables unchanged.
  r.name = QStringLiteral("新名'称");
  QString error;
  ASSERT_TRUE(BillboardStore(f.Dm()).Save(&r, nullptr, &error));
  EXPECT_EQ(f.Rows("select GGPNameNew from TContractDetail where GGPID=?", {id}),
            QStringList({"新名'称", "新名'称"}));
  EXPECT_EQ(Value("select GGPNameNew from TContractDetail where GGPID=?", {other}), "x");
}

TEST_F(BillboardEditorTest, ABillboardDeletedMeanwhileIsNotSaved) {
  const int id = Billboard("SC0001");
  BillboardRecord r;
  ASSERT_EQ(BillboardStore(f.Dm()).Read(id, &r), ReadResult::Found);
  PendingAttachments fj(store);
  // The copy is made and the list filled before the row disappears, so Save has something to write
  // and must still write none of it.
  ASSERT_EQ(fj.AddPictureFiles({Source("a.jpg")}), 1);
  f.Exec("delete from TGGP where ID=?", {id});  // another window
  QString error;
  EXPECT_FALSE(BillboardStore(f.Dm()).Save(&r, &fj, &error));
  EXPECT_EQ(error, QString::fromUtf8(kRecordGone));
  EXPECT_EQ(Value("select count(*) from TGGP"), "0");
  EXPECT_EQ(Value("select count(*) from TGGPFJ"), "0") << "no attachment without its billboard";
}

TEST_F(BillboardEditorTest, AFailingWriteLeavesNothingHalfWritten) {
  const int id = Billboard("SC0001", "旧名");
  StoredPicture(id, "old.JPG");
  f.Exec("insert into TContractDetail (MainID, GGPID, GGPNameNew) values (1, ?, '旧名')", {id});
  BillboardRecord r;
  ASSERT_EQ(BillboardStore(f.Dm()).Read(id, &r), ReadResult::Found);
  PendingAttachments fj(store);
  QString error;
  ASSERT_TRUE(fj.Load(f.Dm(), id, &error));
  // Row 0 is the stored old.JPG. Remove takes it off the list but leaves its row and file alone
  // until a save succeeds; after the next line the list holds just a.jpg.
  fj.Remove(0);
  ASSERT_EQ(fj.AddPictureFiles({Source("a.jpg")}), 1);
  r.name = QStringLiteral("新名");

  // The last write of the save, the contract lines, fails.
  f.Refuse("Refuse", "before update", "TContractDetail", "disk full");
  EXPECT_FALSE(BillboardStore(f.Dm()).Save(&r, &fj, &error));
  EXPECT_TRUE(error.contains("disk full")) << error.toStdString();
  EXPECT_EQ(Value("select GGPName from TGGP where ID=?", {id}), "旧名");
  EXPECT_EQ(f.Rows("select FileName from TGGPFJ"), QStringList({"old.JPG"}));
  EXPECT_EQ(Value("select GGPNameNew from TContractDetail"), "旧名");
  EXPECT_TRUE(QFile::exists(StoreFile("old.JPG"))) << "a failed save keeps removed files";
  EXPECT_EQ(fj.Rows().size(), 1);
  EXPECT_EQ(fj.Rows()[0].id, 0) << "the new attachment is still pending";

  // A new billboard whose attachments cannot be written leaves no row either.
  f.Refuse("RefuseFJ", "before insert", "TGGPFJ", "no");
  BillboardRecord fresh = Valid();
  EXPECT_FALSE(BillboardStore(f.Dm()).Save(&fresh, &fj, &error));
  // The billboard is inserted before its attachments fail, so the insert has to be rolled back,
  // and the record must not keep the id it got meanwhile.
  EXPECT_EQ(fresh.id, -1);
  EXPECT_EQ(Value("select count(*) from TGGP"), "1");

  // Once the database takes it, the same edit saves completely.
  f.Allow("Refuse", "TContractDetail");
  f.Allow("RefuseFJ", "TGGPFJ");
  // The same r and fj are passed again. This works only because the failed saves left both as they
  // were, with a.jpg still pending and old.JPG still due for removal.
  ASSERT_TRUE(BillboardStore(f.Dm()).Save(&r, &fj, &error)) << error.toStdString();
  EXPECT_EQ(Value("select GGPName from TGGP where ID=?", {id}), "新名");
  EXPECT_EQ(Value("select GGPNameNew from TContractDetail"), "新名");
  EXPECT_EQ(
      Value("select count(*) from TGGPFJ where MainID=? and FJName='a.jpg' and MapType=1", {id}),
      "1");
  EXPECT_EQ(Value("select count(*) from TGGPFJ where FileName='old.JPG'"), "0");
  // The file goes only once the save has succeeded; deleting it earlier would leave a restored row
  // without its file.
  EXPECT_FALSE(QFile::exists(StoreFile("old.JPG")));
  EXPECT_GT(fj.Rows()[0].id, 0);
}

// ------------------------------------------------------------ attachments

TEST_F(BillboardEditorTest, CancelRemovesTheCopiesAndKeepsWhatWasStored) {
  const int id = Billboard("SC0001");
  StoredPicture(id, "kept.JPG");
  PendingAttachments fj(store);
  QString error;
  ASSERT_TRUE(fj.Load(f.Dm(), id, &error));
  fj.Remove(0);
  // The path that does not exist is skipped, so three paths give 2 and the other files are still
  // added.
  EXPECT_EQ(fj.AddPictureFiles({Source("a.jpg"), Source("b.jpeg"), src.path() + "/missing.jpg"}),
            2);
  ASSERT_TRUE(fj.AddOtherFile(Source("plan.pdf")));
  // Two pictures, the PDF and kept.JPG, whose file is still there although its row was removed
  // from the list.
  EXPECT_EQ(StoreFiles().size(), 4);
  fj.Cancelled();
  EXPECT_EQ(StoreFiles(), QStringList{"kept.JPG"});
  EXPECT_EQ(Value("select FileName from TGGPFJ where MainID=?", {id}), "kept.JPG");
}

TEST_F(BillboardEditorTest, NewAttachmentsAreNamedByTimeAndTyped) {
  PendingAttachments fj(store);
  ASSERT_EQ(fj.AddPictureFiles({Source("远景.jpg")}), 1);
  ASSERT_TRUE(fj.AddOtherFile(Source("报价单.final.xlsx")));
  const BillboardAttachment& photo = fj.Rows()[0];
  // The pinned time 2025-03-07 10:20:30 gives the digits. Only the start is compared, as a
  // picture's name may carry more after the time; a .jpg source ends in .JPG.
  EXPECT_TRUE(photo.fileName.startsWith("20250307102030")) << photo.fileName.toStdString();
  EXPECT_TRUE(photo.fileName.endsWith(".JPG"));
  EXPECT_EQ(photo.name, "远景.jpg");
  EXPECT_EQ(photo.type, BillboardAttachment::Picture);
  EXPECT_EQ(photo.mapType, 1);
  const BillboardAttachment& other = fj.Rows()[1];
  // Only the last extension is kept in the stored name: 报价单.final.xlsx gives .xlsx. The full
  // original name stays in name.
  EXPECT_EQ(other.fileName, "20250307102030.xlsx");
  EXPECT_EQ(other.name, "报价单.final.xlsx");
  EXPECT_EQ(other.type, BillboardAttachment::Other);

  // A second file in the same second never replaces the first.
  EXPECT_EQ(AttachmentFiles::NewPictureName(store), "20250307102030.JPG");
  // Opening for writing creates an empty file, which is enough to take the name, so the next call
  // has to add a 1.
  QFile(StoreFile("20250307102030.JPG")).open(QIODevice::WriteOnly);
  EXPECT_EQ(AttachmentFiles::NewPictureName(store),
            "20250307102030"
            "1.JPG");
  // The 20250307102030.xlsx copied by AddOtherFile above already takes the plain name. The literal
  // is split only for reading; the two parts form one string.
  EXPECT_EQ(AttachmentFiles::NewOtherName(store, "/x/y/plan.xlsx"),
            "20250307102030"
            "1.xlsx");
}

TEST_F(BillboardEditorTest, AChangedPictureReplacesTheOldOnlyWhenSaved) {
  const int id = Billboard("SC0001");
  StoredPicture(id, "old.JPG");
  BillboardRecord r;
  ASSERT_EQ(BillboardStore(f.Dm()).Read(id, &r), ReadResult::Found);
  // Cancelling comes first because saving changes the stored row for good. It also removes
  // new.JPG, which the second round needs, since QFile::copy does not overwrite an existing file.
  for (bool save : {false, true}) {
    PendingAttachments fj(store);
    QString error;
    ASSERT_TRUE(fj.Load(f.Dm(), id, &error));
    // What the attachment editor hands back after copying a new picture.
    QFile::copy(Source("new.jpg"), StoreFile("new.JPG"));
    fj.ChangePicture(0, "近景", "new.JPG", 2);
    if (save) {
      ASSERT_TRUE(BillboardStore(f.Dm()).Save(&r, &fj, &error));
      // The saved row now points to new.JPG, so the old picture is deleted with the save and is
      // not left behind in the store.
      EXPECT_EQ(StoreFiles(), QStringList{"new.JPG"});
      EXPECT_EQ(Value("select FJName || FileName || MapType from TGGPFJ"), "近景new.JPG2");
    } else {
      fj.Cancelled();
      EXPECT_EQ(StoreFiles(), QStringList{"old.JPG"});
      EXPECT_EQ(Value("select FJName || FileName || MapType from TGGPFJ"), "远景old.JPG1");
    }
  }
}

// -------------------------------------------------------------- copy-add

TEST_F(BillboardEditorTest, CopyAddTakesTheRecordButNotAttachmentsOrMapMarking) {
  const int source = Billboard("SC0001");
  StoredPicture(source, "src.JPG");
  // Starts with another class on purpose: the source's 0001 has to replace 9999.
  BillboardRecord r = BillboardEditing::NewRecord(QStringLiteral("9999"));
  ASSERT_TRUE(BillboardStore(f.Dm()).CopyFrom(source, &r));
  // The id stays -1, so the later save inserts a new row instead of overwriting the source.
  EXPECT_EQ(r.id, -1);
  EXPECT_EQ(r.classCode, "0001");
  EXPECT_EQ(r.code, "SC0001");
  EXPECT_EQ(r.sharedPositionId, 7);
  EXPECT_EQ(r.salespersonId, salesperson);
  EXPECT_EQ(r.salespersonName, "张三");
  EXPECT_EQ(r.customFields[2], "王业主");
  EXPECT_DOUBLE_EQ(r.builtOn, 45000);
  PendingAttachments none(store);
  QString error;
  ASSERT_TRUE(BillboardStore(f.Dm()).Save(&r, &none, &error));
  EXPECT_NE(r.id, source);
  // Reads as SC0001, then class 0001, then shared position 7. The code is copied as it is; no next
  // code is given out.
  EXPECT_EQ(Value("select GGPCode || ClassCode || PosBandID from TGGP where ID=?", {r.id}),
            "SC000100017");
  // The source has 1, 30.5 and 104.1 here. The copy starts unmarked.
  EXPECT_EQ(f.Rows("select HasBZ, WD, JD from TGGP where ID=?", {r.id}), QStringList({"0/0/0"}));
  EXPECT_EQ(Value("select count(*) from TGGPFJ where MainID=?", {r.id}), "0");

  BillboardRecord untouched = BillboardEditing::NewRecord(QStringLiteral("0001"));
  // An id that is not in the table gives false and leaves the passed record as it was.
  EXPECT_FALSE(BillboardStore(f.Dm()).CopyFrom(4711, &untouched));
  EXPECT_TRUE(untouched.code.isEmpty());
}

// ---------------------------------------------------------------- window

TEST_F(BillboardEditorTest, ANewBillboardStartsWithTheDefaults) {
  Billboard("SC0001");
  // Puts a type and a route into use that the checks on the combo boxes below can recognise.
  f.Exec("update TGGP set MideaType='自定类型', DRoute='二环路'");
  BillboardEditor w;
  w.SelClassCode = "0001";
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "新增广告位信息");
  EXPECT_EQ(w.cmbUnit->currentText(), "天");
  EXPECT_EQ(w.cmbEnabledState->currentText(), "启用");
  // Number boxes are compared through NormalizeNumText, so the check does not depend on how the
  // box formats its text.
  EXPECT_EQ(NormalizeNumText(w.EditSubPositions->text()), "1");
  EXPECT_TRUE(w.EditSalesperson->text().isEmpty());
  EXPECT_FALSE(w.chkBuiltOn->isChecked());
  EXPECT_FALSE(w.dtBuiltOn->isEnabled());
  EXPECT_EQ(w.dtBuiltOn->text().trimmed(), "");
  // Saved untouched, a new billboard is within its validity from today on.
  EXPECT_EQ(w.dtValidFrom->date(), QDate(2025, 3, 7));
  EXPECT_EQ(w.dtValidTo->date(), QDate(2025, 3, 7));
  // The built-in types come first, and a type found only in stored billboards follows them. The
  // route box offers just what is stored, hence its count of 1.
  EXPECT_EQ(w.cmbBoardType->itemText(0), "楼顶大牌");
  EXPECT_EQ(w.cmbBoardType->itemText(w.cmbBoardType->count() - 1), "自定类型");
  EXPECT_EQ(w.cmbRoute->count(), 1);
  EXPECT_EQ(w.pages->tabText(1), "附件备注");
}

TEST_F(BillboardEditorTest, AnExistingBillboardFillsTheForm) {
  const int id = Billboard("SC0001");
  // Covers values that need translating for the form: a stored blank shows as empty, Unit 1 as 月,
  // UseStu 2 as 暂时停用.
  f.Exec("update TGGP set DRoute=' ', Unit=1, UseStu=2, GWidth=3.5 where ID=?", {id});
  StoredPicture(id, "p.JPG");
  BillboardEditor w;
  w.SelID = id;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "查看/修改广告位信息");
  EXPECT_EQ(w.EditCode->text(), "SC0001");
  EXPECT_EQ(w.EditSalesperson->text(), "张三");
  EXPECT_EQ(w.cmbRoute->currentText(), "");
  EXPECT_EQ(w.cmbUnit->currentText(), "月");
  EXPECT_EQ(w.cmbEnabledState->currentText(), "暂时停用");
  EXPECT_EQ(NormalizeNumText(w.EditWidth->text()), "3.50");
  EXPECT_TRUE(w.chkBuiltOn->isChecked());
  EXPECT_EQ(w.dtBuiltOn->date(), Dates::ToDate(45000));
  EXPECT_EQ(w.dtValidFrom->text().trimmed(), "") << "no validity period stored";
  // An empty date box has to read back as 0; otherwise saving an old billboard untouched would
  // give it a validity period it never had.
  EXPECT_DOUBLE_EQ(w.Record().validFrom, 0);
  EXPECT_EQ(w.listGrid->RowCount(), 1);
  EXPECT_EQ(w.listGrid->Text(0, w.listGrid->ColumnIndex("MapType")), "实景照片");

  f.Exec("alter table TGGP rename to TGGPGone");
  BillboardEditor broken;
  broken.SelID = id;
  EXPECT_FALSE(broken.ReadyData());
  EXPECT_EQ(prompt.LastText(), "读取数据发生错误！");
}

TEST_F(BillboardEditorTest, FormCommands) {
  Billboard("SC0050");
  BillboardEditor w;
  ASSERT_TRUE(w.ReadyData());

  w.EditCode->setText("SC");
  // In the code box Ctrl+A asks for the next code after the typed prefix, instead of selecting the
  // text.
  QTest::keyClick(w.EditCode, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w.EditCode->text(), "SC0051");

  w.EditWidth->setText("2.5");
  w.EditHeight->setText("4");
  // 2.5 times 4 gives 10.00. With the height cleared the area goes back to 0 and does not keep the
  // former result.
  w.RecalcArea();
  EXPECT_EQ(NormalizeNumText(w.EditAreaCount->text()), "10.00");
  w.EditHeight->clear();
  w.RecalcArea();
  EXPECT_DOUBLE_EQ(w.Record().areaCount, 0);

  w.SetForever();
  EXPECT_EQ(w.dtValidFrom->date(), QDate(2000, 1, 1));
  EXPECT_EQ(w.dtValidTo->date(), QDate(2099, 1, 1));

  // Ticking the box enables the date and sets it to the pinned today. Clearing it empties the box,
  // and the record carries 0 again.
  w.chkBuiltOn->setChecked(true);
  EXPECT_TRUE(w.dtBuiltOn->isEnabled());
  EXPECT_EQ(w.dtBuiltOn->date(), QDate(2025, 3, 7));
  EXPECT_DOUBLE_EQ(w.Record().builtOn, Dates::FromDate(QDate(2025, 3, 7)));
  w.chkBuiltOn->setChecked(false);
  EXPECT_DOUBLE_EQ(w.Record().builtOn, 0);
  EXPECT_EQ(w.dtBuiltOn->text().trimmed(), "");
}

TEST_F(BillboardEditorTest, ChoosersFillRegionAndSalesperson) {
  ScriptedNavigator nav;
  BillboardEditor w;
  ASSERT_TRUE(w.ReadyData());
  w.show();
  // Only two parts are chosen, so the district has to end up empty. A double click in the city box
  // starts the same chooser as the button.
  nav.chooseArea = [] { return QStringLiteral("四川省\\成都市"); };
  QTest::mouseDClick(w.EditCity, Qt::LeftButton);
  EXPECT_EQ(QStringList({w.EditProvince->text(), w.EditCity->text(), w.EditArea->text()}),
            QStringList({"四川省", "成都市", ""}));
  nav.chooseArea = [] { return QString(); };
  w.cmdChooseArea->click();
  EXPECT_EQ(w.EditProvince->text(), "四川省") << "nothing chosen changes nothing";

  nav.chooseStaff = [this](int* id, QString* name) {
    *id = salesperson;
    *name = QStringLiteral("张三");
    return true;
  };
  w.cmdChooseSalesperson->click();
  EXPECT_EQ(w.EditSalesperson->text(), "张三");
  EXPECT_EQ(w.chosenSalespersonId, salesperson);
  // One entry for the double click, one for the area button and one for the staff button: each
  // action opens its chooser exactly once.
  EXPECT_EQ(nav.calls, QStringList({"ChooseArea", "ChooseArea", "ChooseStaff"}));
  w.cmdCancel->click();
}

TEST_F(BillboardEditorTest, SaveRefusesWithTheFieldFocusedThenSaves) {
  BillboardEditor w;
  w.SelClassCode = "0001";
  ASSERT_TRUE(w.ReadyData());
  // Starts on the second page, so the refusal has to switch back to the first before the price box
  // can take the focus.
  w.pages->setCurrentIndex(1);
  w.EditCode->setText("SC0001");
  w.EditAddress->setText("人民路1号");
  w.EditPrice->setText("0.00");
  EXPECT_FALSE(w.SaveData());
  EXPECT_EQ(prompt.LastText(), "请输入基本报价！");
  EXPECT_EQ(w.pages->currentIndex(), 0);
  // The window is not shown in this test. focusWidget tells which child would have the focus,
  // which does not need an active window.
  EXPECT_EQ(w.focusWidget(), w.EditPrice);

  w.EditPrice->setText("0.01");
  w.cmbRoute->setEditText("");
  ASSERT_TRUE(w.SaveData());
  EXPECT_GT(w.SelID, 0);
  EXPECT_EQ(App().lastSavedBillboardId, w.SelID);
  // Reads as a blank route, then price 0.01, then class 0001, all run together.
  EXPECT_EQ(Value("select '[' || DRoute || ']' || Price || ClassCode from TGGP"), "[ ]0.010001");
}

TEST_F(BillboardEditorTest, LeavingTheEditorRemovesItsCopies) {
  const int id = Billboard("SC0001");
  StoredPicture(id, "kept.JPG");
  // The cancel button and closing the window must clean up alike. The second round also needs the
  // store as the first one found it.
  for (bool closeBox : {false, true}) {
    BillboardEditor w;
    w.SelID = id;
    ASSERT_TRUE(w.ReadyData());
    prompt.Reply(QStringList{Source("a.jpg"), Source("b.jpg")});
    w.BatchAddAttachments();
    EXPECT_EQ(w.listGrid->RowCount(), 3);
    // Row 0 is the stored picture. After the confirmed delete its file must remain, which is why
    // three files are still counted below.
    w.listGrid->SetCurrentRow(0);
    prompt.Reply(true);
    w.DeleteAttachment();
    EXPECT_EQ(prompt.LastText(), "您确认删除选定的附件吗？");
    EXPECT_EQ(StoreFiles().size(), 3);
    if (closeBox) {
      w.show();
      w.close();
    } else {
      w.cmdCancel->click();
    }
    EXPECT_EQ(StoreFiles(), QStringList{"kept.JPG"});
    EXPECT_EQ(Value("select count(*) from TGGPFJ"), "1");
  }
}

// ---------------------------------------------------------- custom columns

TEST_F(BillboardEditorTest, CustomColumnSettingsLabelAndEnableTheBoxes) {
  CustomColumns s = CustomColumnStore(f.Dm()).Load();
  ASSERT_TRUE(s.found);
  BillboardEditor none;
  ASSERT_TRUE(none.ReadyData());
  // No custom column is in use yet, so each box is disabled and the panel hidden. isVisibleTo
  // answers without the window being shown.
  for (QLineEdit* e : none.EditCustom) EXPECT_FALSE(e->isEnabled());
  EXPECT_FALSE(none.customPanel1->isVisibleTo(&none));

  // Index 2 stands for SelfDField3, as the last check shows. Index 19 lies further on and brings
  // the second panel into view.
  s.field[2] = {true, QStringLiteral("业主"), QStringLiteral("80")};
  s.field[19] = {true, QStringLiteral("电表户号"), QStringLiteral("")};
  QString error;
  ASSERT_TRUE(CustomColumnStore(f.Dm()).Save(&s, &error));
  BillboardEditor some;
  ASSERT_TRUE(some.ReadyData());
  EXPECT_TRUE(some.EditCustom[2]->isEnabled());
  EXPECT_EQ(some.lblCustom[2]->text(), "业主");
  EXPECT_TRUE(some.EditCustom[19]->isEnabled());
  EXPECT_EQ(some.lblCustom[19]->text(), "电表户号");
  EXPECT_FALSE(some.EditCustom[0]->isEnabled());
  EXPECT_TRUE(some.customPanel2->isVisibleTo(&some));
  // The first editor is kept alive for this comparison: columns in use make the window 290 wider.
  EXPECT_EQ(some.width() - none.width(), 290);

  some.EditCustom[2]->setText("王业主");
  some.EditCode->setText("SC0001");
  some.EditAddress->setText("人民路");
  some.EditPrice->setText("10");
  ASSERT_TRUE(some.SaveData());
  EXPECT_EQ(Value("select SelfDField3 from TGGP"), "王业主");
}

// ------------------------------------------------------------- screenshots

TEST_F(BillboardEditorTest, Screenshots) {
  {
    BillboardEditor narrow;  // no custom column in use
    ASSERT_TRUE(narrow.ReadyData());
    narrow.show();
    EXPECT_TRUE(narrow.grab().save("/tmp/bedit-edit-narrow.png"));
    narrow.cmdCancel->click();
  }
  CustomColumns s = CustomColumnStore(f.Dm()).Load();
  const char* names[] = {"业主", "审批文号", "电表户号", "合同到期", "维护单位"};
  // Fills the first five columns, and index 16 below adds a later one, so the picture shows more
  // than one group of boxes.
  for (int i = 0; i < 5; ++i) s.field[i] = {true, QString::fromUtf8(names[i]), "80"};
  s.field[16] = {true, QStringLiteral("灯光时段"), "80"};
  QString error;
  ASSERT_TRUE(CustomColumnStore(f.Dm()).Save(&s, &error));
  const int id = Billboard("SC0001", "天府广场东侧楼顶大牌");
  f.Exec(
      "update TGGP set AreaClass='锦江区', MideaType='楼顶大牌', MideaStyle='电脑喷绘', "
      "Province='四川省', City='成都市', Area='锦江区', DPosition='正东', DRoute='人民南路', "
      "Size='18m×6m', GWidth=18, GHeight=6, AreaCount=108, Price=36000, CBPrice=12000, "
      "Unit=1, SQ='春熙路商圈', RLL='12 万(人次)/天', CLL='5 万(车次)/天', ZSTime='全天', "
      "ViewStep='50 米到 300 米', ZMStyle='外打光', MultiPrice='季度 95000；半年 180000', "
      "Desp='临街，无遮挡', JJHttp='https://map.baidu.com/', YXStart=?, YXEnd=?, "
      "SelfDField1='王业主', SelfDField2='成规审〔2024〕18号', JS='位于天府广场东侧，"
      "正对人民南路主干道，周边写字楼与商场密集。' where ID=?",
      {Dates::FromDate(QDate(2024, 1, 1)), Dates::FromDate(QDate(2028, 12, 31)), id});
  // Only p1.JPG gets a real file; the rows added next for p2.JPG and x.pdf name files that this
  // test does not create.
  ASSERT_TRUE(BillboardPicture().save(StoreFile("p1.JPG"), "JPG"));
  f.Exec(
      "insert into TGGPFJ (MainID, FJName, FJType, MapType, FileName) values "
      "(?, '东侧实景', 0, 1, 'p1.JPG'), (?, '位置示意', 0, 2, 'p2.JPG'), "
      "(?, '审批文件.pdf', 2, 0, 'x.pdf')",
      {id, id, id});
  BillboardEditor w;
  w.SelID = id;
  ASSERT_TRUE(w.ReadyData());
  w.show();
  EXPECT_TRUE(w.grab().save("/tmp/bedit-edit-page1.png"));
  w.pages->setCurrentIndex(1);
  w.listGrid->SetCurrentRow(0);
  EXPECT_TRUE(w.grab().save("/tmp/bedit-edit-page2.png"));
  w.cmdCancel->click();
}

// Picture changes: which change the reminder list shows for a contract, the
// record and its photos written together, deletion taking the photos along,
// the editor's checks and its photo files, and the schedule.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include "ContractFixture.h"
#include "common/grid/DataGrid.h"
#include "datastore/AppFolder.h"
#include "datastore/RowWriter.h"
#include "sales/PictureChangeEditor.h"
#include "sales/PictureChangeScheduleWindow.h"
#include "sales/PictureChangeStore.h"
#include "sales/PictureChangesWindow.h"

namespace {

// Adds helpers that write contracts, changes and photos straight into the tables, past the store
// and windows under test, and helpers that read loaded lists back by contract number.
class PictureChangesTest : public ContractFixture {
 protected:
  // A client of 0 means the fixture's own client. The contract is registered five days ago, which
  // the date filter test relies on.
  int Contract(const QString& billId, int billType = 0, int client = 0) {
    return static_cast<int>(
        f.Insert("insert into TContract (BillID, BillType, ClientID, RecDate) values (?, ?, ?, ?)",
                 {billId, billType, client ? client : client_, Day(-5)}));
  }
  // Takes the agreed date as a day number, with 0 for a change still to be done. The contract is
  // linked by its number and not by its row id.
  int Change(const QString& billId, double agreed, int done = 0,
             const QString& content = "换新画面") {
    return static_cast<int>(f.Insert(
        "insert into TChgRec (MainBillID, OcrTIme, ChgContent, ChgDate, DealStu) values (?, ?, ?, "
        "?, ?)",
        {billId, Day(-10), content, agreed, done}));
  }
  // A photo file in the picture store with its row.
  QString Photo(int changeId, const QString& billId, const QString& file) {
    const QString path = QDir(AppFolder::AttachmentDir(f.Path())).filePath(file);
    // Opening a file for writing doesn't create its folder, so the folder has to be made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // The file is closed when the function returns, so callers find it complete on disk.
    out.write("jpeg");
    f.Exec("insert into TChgRecPic (MainID, MainBillID, FJName, FileName) values (?, ?, ?, ?)",
           {changeId, billId, "照片", file});
    return path;
  }
  // Uses EXPECT because ASSERT can't be used in a function that returns a value; after a failure
  // the caller still gets the rows object.
  GridDataset Load(const GridQuery& q) {
    GridDataset rows;
    QString error;
    EXPECT_TRUE(rows.Load(f.Db(), q, &error)) << error.toStdString();
    return rows;
  }
  // Returns the field from the first row of the contract. A contract that isn't listed gives an
  // invalid QVariant, which also counts as null, so check with Bills first that it is listed.
  static QVariant Field(const GridDataset& rows, const QString& billId, const char* field) {
    const int bill = rows.FieldIndex("BillID");
    for (int r = 0; r < rows.RowCount(); ++r)
      if (rows.At(r, bill).toString() == billId) return rows.At(r, rows.FieldIndex(field));
    return {};
  }
  // Keeps the order of the rows, so comparing with a list checks the sorting too.
  static QStringList Bills(const GridDataset& rows) {
    QStringList out;
    for (int r = 0; r < rows.RowCount(); ++r)
      out << rows.At(r, rows.FieldIndex("BillID")).toString();
    return out;
  }
};

TEST_F(PictureChangesTest, ReminderListShowsTheLatestDueChangeOfEachContract) {
  Contract("C1");  // due in five days: beyond a limit of three
  Change("C1", Day(5));
  Contract("C2");  // due tomorrow
  Change("C2", Day(1, 10), 0, "明天换");
  Contract("C3");  // overdue, and a later one within the limit, and a done one
  Change("C3", Day(-4), 0, "逾期");
  Change("C3", Day(2, 9), 0, "后天换");
  Change("C3", Day(2, 20), 1, "已换");
  Contract("C4");     // no change at all
  Contract("P1", 1);  // a production order is no sales contract
  Change("P1", Day(1));

  PictureChangeFilter filter;
  // With a limit of three days, C3 has two open candidates, day -4 and day 2 at 9:00, and the
  // later one wins. The change on day 2 at 20:00 is later still but done, so it doesn't count.
  GridDataset rows = Load(PictureChangeStore::ContractListQuery(filter, 3));
  EXPECT_EQ(Bills(rows), (QStringList{"C4", "C3", "C2", "C1"}));
  // C1 stays in the list although its change on day 5 is beyond the limit; its change fields are
  // just empty.
  EXPECT_TRUE(Field(rows, "C1", "ChgDate").isNull());
  EXPECT_EQ(Field(rows, "C2", "ChgContent").toString(), "明天换");
  EXPECT_EQ(Field(rows, "C3", "ChgContent").toString(), "后天换");
  EXPECT_EQ(Field(rows, "C3", "ChgDate").toDouble(), Day(2, 9));

  // Now a contract needs a change to show: C4 has none and C1 has none within the limit, so both
  // drop out.
  filter.dueOnly = true;
  EXPECT_EQ(Bills(Load(PictureChangeStore::ContractListQuery(filter, 3))),
            (QStringList{"C3", "C2"}));
}

TEST_F(PictureChangesTest, ReminderListFilters) {
  const int other = Client("宁波海天传媒");
  // The code is stored in capitals while the filter case below types it in small letters, so the
  // match must ignore case.
  f.Exec("update TBuy set Code = 'NBHT' where ID = ?", {other});
  Contract("C100");
  Contract("C200", 0, other);
  // Moves C200 out of the 90 days that the last case asks for; C100 keeps the helper's date of
  // five days ago.
  f.Exec("update TContract set TrueContractNo = 'GS-7', RecDate = ? where BillID = 'C200'",
         {Day(-200)});
  struct Case {
    const char* name;
    PictureChangeFilter filter;
    QStringList bills;
  };
  // Starts from a default filter and sets just the fields of one case, so each case tests its
  // condition alone.
  auto with = [](auto set) {
    PictureChangeFilter fl;
    set(fl);
    return fl;
  };
  // Number and name filters match part of the text: "100" finds C100 and "GS" finds GS-7. The
  // quoted SQL text must be handled as a plain value and so match no client.
  const QList<Case> cases{
      {"bill", with([](auto& fl) { fl.billId = "100"; }), {"C100"}},
      {"contract number", with([](auto& fl) { fl.contractNo = "GS"; }), {"C200"}},
      {"client name", with([](auto& fl) { fl.client = "海天"; }), {"C200"}},
      {"client code", with([](auto& fl) { fl.client = "nbht"; }), {"C200"}},
      {"hostile", with([](auto& fl) { fl.client = "' or 1=1 --"; }), {}},
      {"registered",
       with([](auto& fl) {
         fl.registeredFrom = Today().addDays(-90);
         fl.registeredTo = Today();
       }),
       {"C100"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Bills(Load(PictureChangeStore::ContractListQuery(c.filter, 10))), c.bills) << c.name;
}

TEST_F(PictureChangesTest, SaveWritesRecordAndPhotosTogether) {
  Contract("C1");
  PictureChangeStore store(f.Dm());
  PictureChange change;
  change.billId = "C1";
  change.registered = Day(0, 9);
  change.content = "春节画面";
  change.agreedDate = Day(3, 8);
  // Id 0 marks a photo that isn't stored yet.
  QList<PictureChangePhoto> photos{{0, "正面", "a.JPG"}, {0, "侧面", "b.JPG"}};
  QString error;
  // Save receives both objects by pointer because it writes the new ids back into them; the next
  // steps depend on those ids.
  ASSERT_TRUE(store.Save(&change, &photos, {}, &error)) << error.toStdString();
  ASSERT_GT(change.id, 0);
  // Photos are stored in list order, so their ids rise with it.
  EXPECT_GT(photos[1].id, photos[0].id);
  EXPECT_EQ(
      Value("select count(*) from TChgRecPic where MainID = ? and MainBillID = 'C1'", {change.id}),
      "2");

  // Changing it: one photo removed, one added; read back as stored.
  change.done = 1;
  // The id must be copied before removeFirst, since afterwards index 0 is the next photo.
  const QList<int> removed{photos[0].id};
  photos.removeFirst();
  photos.append({0, "夜景", "c.JPG"});
  ASSERT_TRUE(store.Save(&change, &photos, removed, &error)) << error.toStdString();
  PictureChange read;
  QList<PictureChangePhoto> readPhotos;
  ASSERT_EQ(store.Read(change.id, &read, &readPhotos), ReadResult::Found);
  EXPECT_EQ(read.content, "春节画面");
  EXPECT_EQ(read.done, 1);
  EXPECT_EQ(read.agreedDate, Day(3, 8));
  // Of the first two photos b.JPG stays, and the new c.JPG follows it.
  ASSERT_EQ(readPhotos.size(), 2);
  EXPECT_EQ(readPhotos[0].fileName, "b.JPG");
  EXPECT_EQ(readPhotos[1].fileName, "c.JPG");

  // A photo that cannot be written takes the record with it.
  f.Refuse("NoPhotos", "before insert", "TChgRecPic", "no");
  PictureChange fresh = change;
  // An id of -1 makes the copy a new record instead of an update of the stored one.
  fresh.id = -1;
  QList<PictureChangePhoto> one{{0, "x", "x.JPG"}};
  EXPECT_FALSE(store.Save(&fresh, &one, {}, &error));
  // After the failed save the id must still be -1, or a second attempt would try to update a row
  // that was rolled back.
  EXPECT_EQ(fresh.id, -1);
  // The one row is the record saved earlier in this test.
  EXPECT_EQ(Count("TChgRec"), 1);

  // A record deleted meanwhile is not "saved".
  f.Allow("NoPhotos", "TChgRecPic");
  f.Exec("delete from TChgRec");
  // The object still carries the id of the deleted row. An update that finds no row has to be
  // reported as a failure, with the text for a vanished record.
  EXPECT_FALSE(store.Save(&change, &photos, {}, &error));
  EXPECT_EQ(error, kRecordGone);
}

// Sets up two changes of one contract, so that deleting the first shows the second keeping its
// row, its photo row and its file.
TEST_F(PictureChangesTest, DeleteTakesPhotoRowsAndFiles) {
  // What a crafted name aims at (a company on the server has no file there).
  QFile(QDir(AppFolder::DbDir(f.Path())).filePath("ZYDB.dat")).open(QIODevice::Append);
  Contract("C1");
  const int gone = Change("C1", Day(1));
  const int kept = Change("C1", Day(2));
  const QString a = Photo(gone, "C1", "a.JPG");
  const QString b = Photo(gone, "C1", "b.JPG");
  const QString c = Photo(kept, "C1", "c.JPG");
  // A stored name that is no bare file name never reaches the disk.
  f.Exec("insert into TChgRecPic (MainID, FileName) values (?, '../ZYDB.dat')", {gone});

  QString error;
  ASSERT_TRUE(PictureChangeStore(f.Dm()).Delete(gone, &error)) << error.toStdString();
  EXPECT_EQ(Value("select count(*) from TChgRec where ID = ?", {gone}), "0");
  // The row with the crafted name goes with the others; it is just its file that isn't touched.
  EXPECT_EQ(Value("select count(*) from TChgRecPic where MainID = ?", {gone}), "0");
  EXPECT_FALSE(QFile::exists(a));
  EXPECT_FALSE(QFile::exists(b));
  EXPECT_TRUE(QFile::exists(c));
  EXPECT_EQ(Value("select count(*) from TChgRecPic where MainID = ?", {kept}), "1");
  // Joined to the attachment folder, the stored name would lead to the folder above it. The file
  // there must survive the deletion.
  EXPECT_TRUE(QFile::exists(QDir(AppFolder::DbDir(f.Path())).filePath("ZYDB.dat")));
}

// Runs four editors one after another: the first creates a record with a photo, the second removes
// the photo, the third cancels, and the last asks for a record that doesn't exist. The steps build
// on each other, so their order matters.
TEST_F(PictureChangesTest, EditorChecksAndLooksAfterItsPhotoFiles) {
  Contract("C1");
  {
    PictureChangeEditor w;
    w.SelBillID = "C1";
    ASSERT_TRUE(w.ReadyData());
    EXPECT_EQ(w.windowTitle(), "新增换画登记信息");
    EXPECT_EQ(w.editContract->text(), "C1");
    EXPECT_EQ(w.cmbState->currentText(), "未执行换画");
    // Nothing has been typed yet, so the save must stop at the empty content.
    EXPECT_FALSE(w.SaveData());
    EXPECT_EQ(prompter.LastText(), "换画内容信息不能为空！");

    // Saved as done only after confirming.
    w.memContent->setPlainText("国庆画面");
    w.cmbState->setCurrentIndex(1);
    // Answering no to the confirmation must stop the save before anything is written.
    prompter.Reply(false);
    EXPECT_FALSE(w.SaveData());
    EXPECT_EQ(Count("TChgRec"), 0);
    // Back to "not done", so that the next save needs no confirmation.
    w.cmbState->setCurrentIndex(0);
    // Photo is used here just to put a file on disk. Its row is deleted again on the next line, so
    // that the one found later can come from the editor alone.
    const QString added = Photo(0, "", "new.JPG");
    f.Exec("delete from TChgRecPic");
    w.AppendPhoto("新照片", "new.JPG");
    ASSERT_TRUE(w.SaveData());
    EXPECT_TRUE(QFile::exists(added));
    // A successful save leaves the id of the new record in SelID.
    EXPECT_GT(w.SelID, 0);
    EXPECT_EQ(Value("select FileName from TChgRecPic where MainID = ?", {w.SelID}), "new.JPG");
  }
  const int id = Value("select ID from TChgRec").toInt();
  {
    // Removing the photo deletes its file only once saved.
    PictureChangeEditor w;
    w.SelBillID = "C1";
    w.SelID = id;
    ASSERT_TRUE(w.ReadyData());
    EXPECT_EQ(w.windowTitle(), "修改换画登记信息");
    ASSERT_EQ(w.Photos().size(), 1);
    w.photoGrid->SetCurrentRow(0);
    prompter.Reply(true);
    w.DeletePhoto();
    EXPECT_EQ(prompter.LastText(), "您确认删除选定的附件吗？");
    const QString path = QDir(AppFolder::AttachmentDir(f.Path())).filePath("new.JPG");
    // The file has to stay until the save, because the user may still cancel and the stored row
    // would then point to a missing file.
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_TRUE(w.SaveData());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Count("TChgRecPic"), 0);
  }
  {
    // Cancelling deletes what was copied in during the edit, and writes nothing.
    PictureChangeEditor w;
    // The id alone is enough to open an existing record; the contract number isn't given here.
    w.SelID = id;
    ASSERT_TRUE(w.ReadyData());
    const QString copied = Photo(0, "", "copied.JPG");
    f.Exec("delete from TChgRecPic");
    // From here on the editor knows the file as one added during this edit, which is why
    // cancelling removes it.
    w.AppendPhoto("临时", "copied.JPG");
    w.cmdCancel->click();
    EXPECT_FALSE(QFile::exists(copied));
    EXPECT_EQ(Count("TChgRecPic"), 0);
  }
  PictureChangeEditor missing;
  missing.SelID = 9999;
  EXPECT_FALSE(missing.ReadyData());
  EXPECT_EQ(prompter.LastText(), "读取数据发生错误！");
}

TEST_F(PictureChangesTest, WindowsShowAndDeleteChanges) {
  // The windows take the reminder limit from the application parameters, so it must be set before
  // they load.
  App().para.pictureChangeHintDays = 10;
  Contract("C1");
  const int first = Change("C1", Day(1), 0, "先换");
  Change("C1", Day(4), 0, "再换");
  Photo(first, "C1", "p.JPG");
  Change("C1", Day(45), 0, "很久以后");
  Change("C1", Day(3), 1, "已换过");

  PictureChangesWindow w;
  ASSERT_TRUE(w.ReadyData());
  // One row per contract: "再换" on day 4 is the latest open change within ten days. Day 45 is too
  // far off, and the change on day 3 is done.
  ASSERT_EQ(w.Grid()->RowCount(), 1);
  w.Grid()->SetCurrentRow(0);
  EXPECT_EQ(w.Grid()->CurrentValue("ChgContent").toString(), "再换");
  // The lower grid lists all changes of the selected contract, done and distant ones included.
  ASSERT_EQ(w.changesGrid->RowCount(), 4);
  EXPECT_EQ(w.changesGrid->Value(0, "ChgContent").toString(), "很久以后");  // latest first
  // Selects the change that owns the photo, so that the deletion below can be seen to take the
  // photo row along.
  ASSERT_TRUE(w.changesGrid->LocateId(first));
  prompter.Reply(true);
  w.cmdDelete->click();
  EXPECT_EQ(prompter.LastText(), "您确认删除选定的换画提醒记录吗？");
  EXPECT_EQ(w.changesGrid->RowCount(), 3);
  EXPECT_EQ(Count("TChgRecPic"), 0);

  // Cleared so that the comparison below sees just the call made by this click.
  nav.calls.clear();
  w.cmdViewContract->click();
  EXPECT_EQ(nav.calls, QStringList{QStringLiteral("EditContract(%1)").arg(w.Grid()->CurrentId())});

  // The schedule opens on the changes not yet done of the coming 30 days.
  PictureChangeScheduleWindow s;
  ASSERT_TRUE(s.ReadyData());
  // After the deletion above, "再换" is the one open change within 30 days; "很久以后" on day 45 lies
  // outside.
  ASSERT_EQ(s.Grid()->RowCount(), 1);
  EXPECT_EQ(s.Grid()->Value(0, "ChgContent").toString(), "再换");
  s.cmbState->setCurrentIndex(2);
  // Qt sends activated for a choice made by the user but not for setCurrentIndex, so the test has
  // to emit it to make the window query again.
  Q_EMIT s.cmbState->activated(2);
  EXPECT_EQ(s.Grid()->RowCount(), 2);
}

}  // namespace

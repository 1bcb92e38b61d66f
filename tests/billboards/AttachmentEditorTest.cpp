/*
 * Tests the dialog that adds or changes a billboard's picture, mostly by calling its methods
 * directly without showing it. Each fixture test gets its own application folder with a picture
 * store, a second temporary folder for source pictures and a prompter that records messages and
 * supplies scripted answers. Together they check which files the dialog writes, which it leaves
 * alone and what it hands back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "billboards/AttachmentEditor.h"
#include "billboards/AttachmentFiles.h"
#include "billboards/TestPicture.h"
#include "common/reports/Report.h"
#include "datastore/Dates.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

// The clock is fixed because new pictures are named after the current time: 2025-03-07 10:20:30
// gives 20250307102030.JPG. TearDown releases it, so the fixed time does not reach other tests.
class AttachmentEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dates::SetClockOverride(QDateTime(QDate(2025, 3, 7), QTime(10, 20, 30)));
    store = AttachmentFiles::Dir(&f.Dm());
  }
  void TearDown() override { Dates::SetClockOverride({}); }

  QString Picture(const QString& path, QSize size = {640, 480}, Qt::GlobalColor c = Qt::darkCyan) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(c);
    QPainter p(&image);
    p.setBrush(Qt::yellow);
    p.drawEllipse(image.rect().adjusted(40, 40, -40, -40));
    p.end();
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
  }
  QString Source(const QString& name) { return Picture(QDir(src.path()).filePath(name)); }
  QString StoreFile(const QString& name) const { return QDir(store).filePath(name); }

  TempAppFolder f;
  ScriptedPrompter prompt;
  QTemporaryDir src;
  QString store;
};

}  // namespace

TEST(AttachmentPictureFit, ShrinksToFitKeepsRatioAndNeverEnlarges) {
  struct Case {
    QSize picture, panel;
    QRect expected;
  };
  // The first case scales by 400/800 to 400x300 and centres it with (400-300)/2 = 50 above. The
  // last scales by 400/500 to 400x80, which leaves 160 above.
  const QList<Case> cases = {
      {{800, 600}, {400, 400}, {0, 50, 400, 300}},     // width decides
      {{600, 1200}, {400, 400}, {100, 0, 200, 400}},   // height decides
      {{200, 100}, {400, 400}, {100, 150, 200, 100}},  // smaller: centred, not enlarged
      {{500, 100}, {400, 400}, {0, 160, 400, 80}},     // only one side too large
  };
  for (const Case& c : cases) EXPECT_EQ(FitPictureRect(c.picture, c.panel), c.expected);
}

TEST_F(AttachmentEditorTest, ANewPictureIsCheckedAndCopiedIntoTheStoreOnConfirm) {
  AttachmentEditor w;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.windowTitle(), "新增/修改广告牌附件");
  EXPECT_EQ(w.FileName, "20250307102030.JPG");
  EXPECT_EQ(w.cmbMapType->currentText(), "其他图片");

  // No picture has been chosen yet, so Confirm has to refuse.
  EXPECT_FALSE(w.Confirm());
  EXPECT_EQ(prompt.LastText(), "请选择附件图片！");

  // The name ends in .jpg but the content is text, so the refusal must come from the content.
  const QString notAPicture = QDir(src.path()).filePath("readme.jpg");
  QFile bad(notAPicture);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a picture");
  bad.close();
  EXPECT_FALSE(w.LoadPicture(notAPicture));
  EXPECT_EQ(prompt.LastText(), "选定的文件可能不是完整的图片文件，不能打开查看！");

  // The queued reply stands in for the file dialog. The proposed title ends at the first dot, so
  // "人民路.远景.jpg" gives "人民路".
  prompt.Reply(Source("人民路.远景.jpg"));
  w.ChoosePicture();
  EXPECT_EQ(w.EditName->text(), "人民路");
  // A refused file must not displace the picture chosen before it.
  EXPECT_FALSE(w.LoadPicture(notAPicture));
  EXPECT_EQ(w.tmpFileName, QDir(src.path()).filePath("人民路.远景.jpg")) << "keeps the picture";

  w.EditName->clear();
  EXPECT_FALSE(w.Confirm());
  EXPECT_EQ(prompt.LastText(), "请输入附件名称。");
  // A refused Confirm must not have copied anything into the store yet.
  EXPECT_FALSE(QFile::exists(StoreFile(w.FileName)));

  w.EditName->setText("远景");
  // The list position is what comes back as MapType, hence the 2 expected below.
  w.cmbMapType->setCurrentIndex(2);
  EXPECT_TRUE(w.Confirm());
  EXPECT_FALSE(w.IsCancel);
  EXPECT_EQ(w.TitleName, "远景");
  EXPECT_EQ(w.MapType, 2);
  EXPECT_FALSE(QImage(StoreFile("20250307102030.JPG")).isNull());
}

TEST_F(AttachmentEditorTest, AStoredPictureIsNeverOverwritten) {
  Picture(StoreFile("old.JPG"), {300, 200}, Qt::darkRed);
  // The bytes are kept, not just the image size, so that even re-encoding the same picture would
  // show.
  const QByteArray before = [&] {
    QFile file(StoreFile("old.JPG"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  AttachmentEditor w;
  w.SelID = 12;
  w.TitleName = "旧图";
  w.FileName = "old.JPG";
  w.MapType = 3;
  ASSERT_TRUE(w.ReadyData());
  EXPECT_EQ(w.pictureView->Image().size(), QSize(300, 200));
  EXPECT_EQ(w.cmbMapType->currentText(), "上画结果");
  EXPECT_EQ(w.EditName->text(), "旧图");

  // Confirming the stored picture copies nothing.
  EXPECT_TRUE(w.Confirm());
  EXPECT_EQ(w.FileName, "old.JPG");

  // Replacing the picture of an existing record stores it under a fresh name from the clock, and
  // old.JPG must stay the same byte for byte.
  AttachmentEditor change;
  change.SelID = 12;
  change.FileName = "old.JPG";
  ASSERT_TRUE(change.ReadyData());
  ASSERT_TRUE(change.LoadPicture(Source("new.jpg")));
  EXPECT_TRUE(change.Confirm());
  EXPECT_EQ(change.FileName, "20250307102030.JPG");
  EXPECT_EQ(QImage(StoreFile(change.FileName)).size(), QSize(640, 480));
  QFile old(StoreFile("old.JPG"));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), before);
}

TEST_F(AttachmentEditorTest, ACopyErrorKeepsTheDialogOpen) {
  AttachmentEditor w;
  ASSERT_TRUE(w.ReadyData());
  const QString path = Source("a.jpg");
  ASSERT_TRUE(w.LoadPicture(path));
  // Removed after loading: the picture is still in memory, but the copy made by Confirm has no
  // source any more.
  QFile::remove(path);
  EXPECT_FALSE(w.Confirm());
  EXPECT_EQ(prompt.LastText(), "从您选择的位置复制文件发生错误！");
  // IsCancel still being true tells the caller that there is no result to take over.
  EXPECT_TRUE(w.IsCancel);
}

TEST_F(AttachmentEditorTest, SaveAsAndPrint) {
  AttachmentEditor w;
  ASSERT_TRUE(w.ReadyData());
  ASSERT_TRUE(w.LoadPicture(Source("a.jpg")));
  const QString target = QDir(src.path()).filePath("copy.JPG");
  // Queued before SaveAs, which takes it as the path picked in the save dialog.
  prompt.Reply(target);
  w.SaveAs();
  EXPECT_EQ(prompt.Log().last().title, "图片另存为...");
  EXPECT_EQ(QImage(target).size(), QSize(640, 480));

  Report rpt;
  ASSERT_TRUE(PreparePictureReport(rpt, w.pictureView->Image()));
  EXPECT_TRUE(rpt.Html().contains("<img")) << rpt.Html().left(300).toStdString();
  const QString pdf = QDir(src.path()).filePath("picture.pdf");
  ASSERT_TRUE(rpt.SavePdf(pdf));
  EXPECT_GT(QFileInfo(pdf).size(), 10000) << "the picture is in the PDF";
}

TEST_F(AttachmentEditorTest, EntryHandsBackTheResult) {
  QString name = "旧图", fileName = "missing.JPG";
  int mapType = 1;
  // Cancelled: nothing changes.
  QTimer::singleShot(0, [] {
    if (auto* w = qobject_cast<AttachmentEditor*>(QApplication::activeModalWidget())) w->reject();
  });
  EXPECT_FALSE(EditAttachment(nullptr, 5, &name, &fileName, &mapType));
  EXPECT_EQ(fileName, "missing.JPG");
}

TEST_F(AttachmentEditorTest, Screenshot) {
  ASSERT_TRUE(BillboardPicture({1200, 800}).save(StoreFile("p.JPG"), "JPG"));
  AttachmentEditor w;
  w.SelID = 3;
  w.TitleName = "天府广场东侧实景";
  w.FileName = "p.JPG";
  w.MapType = 1;
  ASSERT_TRUE(w.ReadyData());
  w.show();
  // Checks only that the window can be rendered and saved; how it looks is not compared.
  EXPECT_TRUE(w.grab().save("/tmp/bedit-resfj.png"));
}

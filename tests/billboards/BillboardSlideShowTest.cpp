/*
 * Checks the slide show from the page data up to the window: texts and placeholders, the choice of
 * the left and right picture, paging past both ends, printing and capture to files. Boards and
 * attachments are stored before the show that displays them is built. The tests call the window's
 * methods directly instead of running it as a dialog, and read result() to tell whether it has
 * closed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardSlideShow.h"
#include "billboards/BillboardSlideShowWindow.h"
#include "billboards/BillboardSlides.h"
#include "billboards/BillboardStatusFixture.h"
#include "billboards/TestPicture.h"
#include "common/reports/Report.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

class BillboardSlideShowTest : public BillboardStatusFixture {
 protected:
  // A picture attachment of the board, stored in DB/FJImage.
  QString Picture(int board, int mapType, const QString& name) {
    // An attachment needs both parts: the image file at the path AttachmentFiles gives for the
    // name, and the row that ties this name to the board. In the tests below mapType 1 goes left
    // and 2 goes right at first, while 0 waits for Enter.
    const QString path = AttachmentFiles::PathOf(name, &f.Dm());
    EXPECT_TRUE(BillboardPicture({320, 200}).save(path, "JPG"));
    f.Exec("insert into TGGPFJ (MainID, FJType, FJName, FileName, MapType) values (?, 0, ?, ?, ?)",
           {board, name, name, mapType});
    return path;
  }
  QList<int> Boards(int n) {
    QList<int> ids;
    // The IDs are returned in the order of creation, which is the order in which the show pages
    // through them.
    for (int i = 1; i <= n; ++i) ids << Board(QStringLiteral("B%1").arg(i));
    return ids;
  }
  ScriptedNavigator nav;
};

TEST_F(BillboardSlideShowTest, PageTextsAndPlaceholders) {
  const int id = Board("A", {{"Price", 1200.5},
                             {"Unit", 1},
                             {"Size", "6x3"},
                             {"AreaCount", 18.0},
                             {"RLL", "高"},
                             {"CLL", "中"}});
  const int odd = Board("B", {{"Unit", 7}});
  BillboardSlides slides(f.Dm(), {id, odd});
  // Pages count from 1. With two boards, 0 and 3 are therefore the pages before the first and
  // after the last, which carry a notice as their title.
  const SlidePage page = slides.Page(1);
  EXPECT_EQ(page.title, "人民路A");
  EXPECT_EQ(page.code, "A");
  QMap<QString, QString> lines;
  for (const auto& [label, value] : page.lines) lines[label] = value;
  EXPECT_EQ(lines["媒体价格："], "1200.50/月");
  EXPECT_EQ(lines["媒体规格："], "6x3 18.00㎡");
  EXPECT_EQ(lines["人流量："], "高   中");
  EXPECT_EQ(page.leftHint, "在广告位基本信息中添加类型为[实景图]的图片用于展示");
  EXPECT_EQ(page.rightHint, "在广告位基本信息中添加类型为[位置图]的图片用于展示");
  // Without pictures the list still has its two entries, both empty.
  EXPECT_EQ(page.pictures, QStringList({"", ""}));
  EXPECT_EQ(page.footer, "本广告位没有其他的介绍图片了");

  // A unit the program does not know shows blank instead of a wrong word.
  for (const auto& [label, value] : slides.Page(2).lines) {
    if (label == "媒体价格：") {
      EXPECT_EQ(value, "0.00/");
    }
  }
  EXPECT_EQ(slides.Page(0).title, "已到开头");
  EXPECT_EQ(slides.Page(3).title, "已到末尾");
}

TEST_F(BillboardSlideShowTest, PicturesGoLeftAndRightAndEnterCyclesThem) {
  const int id = Board("A");
  // Stored in an order other than the one first shown, so the opening pair must come from the map
  // type and not from the order of the rows.
  const QString other = Picture(id, 0, "other.jpg");
  const QString location = Picture(id, 2, "location.jpg");
  const QString photo = Picture(id, 1, "photo.jpg");
  // A stored name leading out of the attachment folder is never followed.
  f.Exec(
      "insert into TGGPFJ (MainID, FJType, FJName, FileName, MapType) values (?, 0, 'x', "
      "'../ZYDB.dat', 1)",
      {id});
  BillboardSlideShowWindow w(f.Dm(), {id}, BillboardSlideShowWindow::Mode::List);
  EXPECT_EQ(w.LeftPicture(), photo);
  EXPECT_EQ(w.RightPicture(), location);
  // Four rows are stored but three are counted, as the one leading out of the folder is left out.
  EXPECT_EQ(w.Page().footer, "本广告位还有 3 张其他的介绍图片，请按 Enter(回车)切换");
  // Enter walks through the pictures as stored, two at a time: first other and location, then
  // photo, which is the last one and fills both sides.
  w.NextPictures();
  EXPECT_EQ(w.LeftPicture(), other);
  EXPECT_EQ(w.RightPicture(), location);
  w.NextPictures();
  EXPECT_EQ(w.LeftPicture(), photo);
  EXPECT_EQ(w.RightPicture(), photo);

  // Runs only when the variable names a folder; it saves a sample picture there and checks
  // nothing.
  if (const QString dir = qEnvironmentVariable("KORVAN_SCREENSHOT_DIR"); !dir.isEmpty()) {
    f.Exec(
        "update TGGP set Address = '杭州市西湖区文三路与学院路交叉口东北角', Price = 3800, "
        "Unit = 1, Size = '18x6米', AreaCount = 108, MideaType = '楼顶大牌', "
        "MideaStyle = '电脑喷绘', DRoute = '文三路', ViewStep = '300米', ZSTime = '全天', "
        "RLL = '日均8万人次', CLL = '日均3万辆', JS = '位于文教区核心路口，面向东西双向车流，"
        "周边高校与写字楼密集。' where ID = ?",
        {id});
    BillboardSlideShowWindow shot(f.Dm(), {id}, BillboardSlideShowWindow::Mode::List);
    shot.resize(1280, 800);
    shot.Render().scaledToWidth(800, Qt::SmoothTransformation).save(dir + "/slide-show.png");
  }
}

TEST_F(BillboardSlideShowTest, PagingThroughAListAndOneBoard) {
  BillboardSlideShowWindow list(f.Dm(), Boards(5), BillboardSlideShowWindow::Mode::List);
  list.Previous();
  EXPECT_EQ(list.Page().title, "已到开头");
  list.Next();
  // From the first board, five steps pass boards 2 to 5 and reach the end page, which still keeps
  // the window open. Rejected is the initial result of a QDialog; the next step closes it with
  // Accepted.
  for (int i = 0; i < 5; ++i) list.Next();
  EXPECT_EQ(list.Page().title, "已到末尾");
  EXPECT_EQ(list.result(), QDialog::Rejected);
  list.Next();
  EXPECT_EQ(list.result(), QDialog::Accepted);  // closed

  BillboardSlideShowWindow one(f.Dm(), {Board("X")}, BillboardSlideShowWindow::Mode::Single);
  EXPECT_EQ(one.Page().code, "X");
  // In Single mode there is no end page: the first step forward closes the window.
  one.Next();
  EXPECT_EQ(one.result(), QDialog::Accepted);
}

TEST_F(BillboardSlideShowTest, CtrlPPrintsThePage) {
  ScriptedPrompter prompter;
  BillboardSlideShowWindow w(f.Dm(), {Board("X")}, BillboardSlideShowWindow::Mode::List);
  QString preview;
  // Set up before the key press, because the preview is modal and the press does not return until
  // it closes. The timer fires inside the preview's own event loop, notes the title and closes it;
  // otherwise the test would hang.
  QTimer::singleShot(0, [&] {
    if (QWidget* d = QApplication::activeModalWidget()) {
      preview = d->windowTitle();
      d->close();
    }
  });
  QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(preview, QString::fromUtf8(Report::kPreviewTitle));
  EXPECT_TRUE(prompter.Log().isEmpty());
  EXPECT_EQ(w.result(), QDialog::Rejected);  // still showing
}

TEST_F(BillboardSlideShowTest, CaptureWritesEveryPageWithoutOverwriting) {
  ScriptedPrompter prompter;
  QTemporaryDir out;
  // The clock is pinned: every page is captured within the same second.
  const QStringList files = CaptureBillboardSlides(nullptr, Boards(3), out.path());
  ASSERT_EQ(files.size(), 4);
  // Counting the files on disk shows that none replaced another, which the returned list alone
  // would not prove. Names are made from the time, and a second page in the same second gets "_2".
  EXPECT_EQ(QDir(out.path()).entryList({"*.jpg"}, QDir::Files).size(), 4);
  EXPECT_TRUE(files[0].endsWith("20261214150000.jpg"));
  EXPECT_TRUE(files[1].endsWith("20261214150000_2.jpg"));
  EXPECT_FALSE(QImage(files[0]).isNull());
}

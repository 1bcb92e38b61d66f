/*
 * Writes small layouts into the DB folder of a temporary application folder, loads them into a
 * Report, sets texts, pictures and data sets, and compares what comes out. Most checks read the
 * HTML through Fill; others look at the page layout, at the saved PDF or at the dialogs. Messages
 * to the user land in the log of the ScriptedPrompter, so a test can also prove that a step stayed
 * silent. Dialogs block their caller, so the code that answers one must be armed through
 * OnNextDialog before the call that opens it.
 */
#include "common/reports/Report.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "support/ScriptedPrompter.h"
#include "support/TempAppFolder.h"

namespace {

class ReportTest : public ::testing::Test {
 protected:
  // Supplies the folder with its DB subfolder and the database that the query test fills.
  TempAppFolder app;
  ScriptedPrompter prompter;

  // A layout file in DB/ of the application folder.
  void WriteLayout(const QString& name, const QString& text) {
    // Truncate lets a test write the same name again, as the tables of cases do. The DB folder
    // must exist, since opening a file does not create it. A failed ASSERT here leaves this helper
    // but not the calling test.
    QFile f(QDir(app.Path()).filePath("DB/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }

  // Each call builds a new Report, so values set for one case cannot show up in the next. The
  // result is the filled HTML, with no PDF involved.
  QString Fill(const QString& layout, const std::function<void(Report&)>& setup) {
    WriteLayout("Test.RAV", layout);
    Report r;
    EXPECT_TRUE(r.Load("Test.RAV"));
    setup(r);
    return r.Html();
  }
};

TEST_F(ReportTest, InstalledFolderHoldsTheFiveLayouts) {
  for (const char* name : {"Contract.RAV", "Cust_DJ.rav", "SHD.rav", "ML.RAV", "PrintImg.RAV"}) {
    const QString path = QDir(app.Path()).filePath(QStringLiteral("DB/") + name);
    ASSERT_TRUE(QFileInfo(path).isFile()) << name;
    // Compares byte for byte with the layout built into the program as a resource, so an installed
    // copy that was changed or cut short fails.
    QFile installed(path), shipped(QStringLiteral(":/install/DB/") + name);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), shipped.readAll()) << name;
    Report r;
    // Loading also proves that the template parses, because Load returns false for a template
    // error.
    EXPECT_TRUE(r.Load(name)) << name;
  }
  EXPECT_TRUE(prompter.Log().isEmpty());
}

TEST_F(ReportTest, MissingLayoutIsReportedAndNothingElseHappens) {
  Report r;
  EXPECT_FALSE(r.Load("Nowhere.RAV"));
  // ASSERT, because LastText below needs an entry in the log.
  ASSERT_EQ(prompter.Log().size(), 1);
  EXPECT_TRUE(prompter.LastText().startsWith("找不到报表格式文件："));
  EXPECT_TRUE(prompter.LastText().contains("Nowhere.RAV"));

  // From here on the report has no layout. Setters, saving, preview and printing must all cope
  // with that and return without a message or a file.
  r.SetText("TextDX", "壹元");
  const QString pdf = QDir(app.Path()).filePath("out.pdf");
  EXPECT_FALSE(r.SavePdf(pdf));
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_TRUE(r.Html().isEmpty());
  r.Run(nullptr);  // no dialog: the test would hang on one
  EXPECT_FALSE(r.Print(nullptr));
  // Still the one message from Load: the calls after it added none.
  EXPECT_EQ(prompter.Log().size(), 1);
}

TEST_F(ReportTest, LayoutWithTemplateErrorIsReported) {
  // The Rows section is opened and not closed. The error has to surface at Load, before data is
  // set.
  WriteLayout("Bad.RAV", "<p>{{#RvDataSetConnection1.Rows}}{{GGPCode}}</p>");
  Report r;
  EXPECT_FALSE(r.Load("Bad.RAV"));
  ASSERT_EQ(prompter.Log().size(), 1);
  EXPECT_TRUE(prompter.LastText().startsWith("报表格式文件有错误："));
  EXPECT_FALSE(r.IsLoaded());
}

TEST_F(ReportTest, NamedItemsMissingFromTheLayoutAreSkipped) {
  const QString html = Fill("<p>[{{TextDX}}][{{TextXS}}]</p>", [](Report& r) {
    r.SetText("TextDX", "壹佰元");
    // These four names do not occur in the layout. The opposite case is TextXS, which the layout
    // names but the test does not set.
    r.SetText("NoSuchText", "x");
    r.SetPicture("NoSuchPicture", QImage(10, 10, QImage::Format_RGB32));
    r.SetDataSet("RvDataSetConnection9", QList<QVariantMap>{{{"A", 1}}});
    r.ClearDataField("NoSuchDataText");
  });
  // An item the window never set prints nothing.
  EXPECT_EQ(html, "<p>[壹佰元][]</p>");
  EXPECT_TRUE(prompter.Log().isEmpty());
}

TEST_F(ReportTest, ValuesPrintByType) {
  // The type of the QVariant picks the format: the double 1234.5 gets two decimals, the int 3000
  // none, and a QDateTime loses its time of day.
  struct Case {
    const char* what;
    QVariant value;
    QString printed;
  } cases[] = {
      {"amount", 1234.5, "1234.50"},
      {"negative amount", -0.5, "-0.50"},
      {"whole number", 3000, "3000"},
      {"date", QDate(2026, 12, 14), "2026-12-14"},
      {"date and time", QDateTime(QDate(2026, 12, 14), QTime(9, 30)), "2026-12-14"},
      {"null", QVariant(), ""},
      {"empty text", QString(), ""},
      {"text is escaped", "<b>A&B</b>", "&lt;b&gt;A&amp;B&lt;/b&gt;"},
      {"line breaks kept", "一行\n二行", "一行<br/>二行"},
      {"template tags in data stay text", "{{TextDX}}", "{{TextDX}}"},
  };
  for (const Case& c : cases) {
    // Besides the value, the template tells whether it counts as set: 1234.5 gives "1234.50|set"
    // and a null gives "|unset".
    const QString html = Fill("{{C.V}}|{{#C.V}}set{{/C.V}}{{^C.V}}unset{{/C.V}}", [&](Report& r) {
      // If data were run through the template again, the last case would print "secret" instead of
      // its braces.
      r.SetText("TextDX", "secret");
      r.SetDataSet("C", QList<QVariantMap>{{{"V", c.value}}});
    });
    const QString expected = c.printed + "|" + (c.printed.isEmpty() ? "unset" : "set");
    EXPECT_EQ(html, expected) << c.what;
  }
}

TEST_F(ReportTest, ConnectionsGiveFirstRowRowsAndCount) {
  ReportDataSet lines(QList<QVariantMap>{{{"GGPCode", "BJ0001"}, {"Total", 10.0}},
                                         {{"GGPCode", "BJ0002"}, {"Total", 20.0}}});
  // Padding raises rows.size() to 4, while DataRowCount and the Count tag keep to the 2 real rows.
  lines.PadTo(4);
  EXPECT_EQ(lines.rows.size(), 4);
  EXPECT_EQ(lines.DataRowCount(), 2);
  // Outside the section, a field name reads the first row; inside Rows, it reads the current one.
  const QString html = Fill(
      "{{L.GGPCode}};{{L.Count}};"
      "{{#L.Rows}}{{RowNo}}{{#IsBlank}}-{{/IsBlank}}:{{GGPCode}}/{{Total}}/{{ClientName}},{{/"
      "L.Rows}}",
      [&](Report& r) {
        r.SetDataSet("L", lines);
        // Blank rows must not show values of the enclosing context.
        r.SetText("GGPCode", "outer");
        r.SetText("ClientName", "客户");
      });
  // In a blank row, "3-://客户" reads as row number 3, the blank mark, then an empty GGPCode and
  // Total. The row's own empty GGPCode hides the outer text "outer". ClientName is a column of no
  // row, so it falls through to the outer value in all four rows. RowNo counts on through the
  // blanks.
  EXPECT_EQ(html, "BJ0001;2;1:BJ0001/10.00/客户,2:BJ0002/20.00/客户,3-://客户,4-://客户,");
}

TEST_F(ReportTest, EmptyConnectionPrintsNoRows) {
  // With no rows the section is skipped and its inverse runs once. A field of the missing first
  // row prints as empty.
  const QString html =
      Fill("{{#S.Rows}}row{{/S.Rows}}{{^S.Rows}}none{{/S.Rows}} {{S.Count}} [{{S.SKDesp}}]",
           [](Report& r) { r.SetDataSet("S", ReportDataSet()); });
  EXPECT_EQ(html, "none 0 []");
}

TEST_F(ReportTest, ClearedDataTextPrintsNothing) {
  // Each date stands in an inverted section named after its data text. While that name is unset
  // the date prints; ClearDataField sets it and so suppresses the date. The ~ lies outside both
  // sections and stays.
  const QString layout =
      "{{^Unbound.DataText6}}{{H.PubStart}}{{/Unbound.DataText6}}~"
      "{{^Unbound.DataText7}}{{H.PubEnd}}{{/Unbound.DataText7}}";
  auto setup = [](bool clearStart) {
    return [clearStart](Report& r) {
      r.SetDataSet("H", QList<QVariantMap>{
                            {{"PubStart", QDate(2027, 1, 1)}, {"PubEnd", QDate(2027, 6, 30)}}});
      if (clearStart) r.ClearDataField("DataText6");
    };
  };
  EXPECT_EQ(Fill(layout, setup(false)), "2027-01-01~2027-06-30");
  EXPECT_EQ(Fill(layout, setup(true)), "~2027-06-30");
}

TEST_F(ReportTest, DataSetFromQueryTurnsDateColumnsIntoDates) {
  // Dates are stored as day numbers: 46370 is 2026-12-14, counted from 1899-12-30, and the .5 is
  // noon, which toDate drops.
  app.Exec("INSERT INTO TContract (BillID, RecDate, PubStart, PubEnd, Total) VALUES (?,?,?,?,?)",
           {"C202612140001", 46370.5, 0.0, 46371.0, 600.0});
  // Covers the two other ways of having no date: a number below 100 and a database NULL.
  app.Exec("INSERT INTO TContract (BillID, RecDate, PubStart, PubEnd, Total) VALUES (?,?,?,?,?)",
           {"C202612140002", 46370.0, 99.0, QVariant(), 0.0});
  QSqlQuery q(app.Db());
  ASSERT_TRUE(q.exec("SELECT BillID, RecDate, PubStart, PubEnd, Total FROM TContract ORDER BY ID"));
  // Conversion goes by the listed names alone. Total is left out and stays the number 600; in the
  // list it would be over the limit of 100 and turn into a date.
  const ReportDataSet set = ReportDataSet::FromQuery(q, {"RecDate", "PubStart", "PubEnd"});
  ASSERT_EQ(set.rows.size(), 2);
  EXPECT_EQ(set.rows[0].value("BillID").toString(), "C202612140001");
  EXPECT_EQ(set.rows[0].value("RecDate").toDate(), QDate(2026, 12, 14));
  EXPECT_TRUE(set.rows[0].value("PubStart").isNull());  // 0: not set
  EXPECT_EQ(set.rows[0].value("PubEnd").toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(set.rows[0].value("Total").toDouble(), 600.0);
  EXPECT_TRUE(set.rows[1].value("PubStart").isNull());  // below 100: not set
  EXPECT_TRUE(set.rows[1].value("PubEnd").isNull());

  // A single record gives a set with one row, and the same date rule applies to the columns named.
  const ReportDataSet para = ReportDataSet::FromRecord(app.Dm().ParameterRow(), {"LastBakDate"});
  ASSERT_EQ(para.rows.size(), 1);
  EXPECT_EQ(para.rows[0].value("ContractTitle").toString(), "广告发布合同");
  EXPECT_TRUE(para.rows[0].value("LastBakDate").isNull());
}

TEST_F(ReportTest, PageSetupComesFromTheLayout) {
  struct Case {
    QString head;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    // The layout lists margins in another order than QMarginsF: "12 15 10 20mm" means top 12,
    // right 15, bottom 10, left 20, hence {20, 12, 15, 10}. One number goes for all four sides. An
    // unknown paper size or unreadable margins fall back to A4 and 15 mm.
    QMarginsF margins;  // left, top, right, bottom
  } cases[] = {
      {"", QPageSize::A4, QPageLayout::Portrait, {15, 15, 15, 15}},
      {R"(<meta name="page-size" content="A5"><meta name="orientation" content="landscape">)"
       R"(<meta name="margins" content="10">)",
       QPageSize::A5,
       QPageLayout::Landscape,
       {10, 10, 10, 10}},
      {R"(<meta name="margins" content="12 15 10 20mm">)",
       QPageSize::A4,
       QPageLayout::Portrait,
       {20, 12, 15, 10}},
      {R"(<meta name="page-size" content="B9"><meta name="margins" content="a b">)",
       QPageSize::A4,
       QPageLayout::Portrait,
       {15, 15, 15, 15}},
  };
  for (const Case& c : cases) {
    WriteLayout("Page.RAV", "<html><head>" + c.head + "</head><body>x</body></html>");
    Report r;
    ASSERT_TRUE(r.Load("Page.RAV"));
    const QPageLayout layout = r.PageLayout();
    EXPECT_EQ(layout.pageSize().id(), c.size) << c.head.toStdString();
    EXPECT_EQ(layout.orientation(), c.orientation) << c.head.toStdString();
    EXPECT_EQ(layout.margins(QPageLayout::Millimeter), c.margins) << c.head.toStdString();
  }
}

TEST_F(ReportTest, PicturesKeepTheirProportionsInsideTheirBox) {
  WriteLayout("Pic.RAV", R"(<p><img src="{{Bitmap1}}" width="200" height="100"/></p>)");
  Report r;
  ASSERT_TRUE(r.Load("Pic.RAV"));
  // The height limits this one: 900 shrinks to the 100 of the box, and the width follows as 300 ×
  // 100 / 900 = 33.
  QImage tall(300, 900, QImage::Format_RGB32);
  tall.fill(Qt::red);
  r.SetPicture("Bitmap1", tall);
  const QString pdf = QDir(app.Path()).filePath("pic.pdf");
  ASSERT_TRUE(r.SavePdf(pdf));
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "no pdftoppm";
  const QString png = QDir(app.Path()).filePath("pic");
  // With -singlefile the tool writes pic.png without a page number, the name read back next.
  QProcess::execute("pdftoppm", {"-png", "-r", "96", "-singlefile", pdf, png});
  const QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  // At 96 dpi a layout pixel is a page pixel: the picture is 33 x 100, not
  // stretched to 200 x 100.
  int redWidth = 0, redHeight = 0;
  for (int y = 0; y < page.height(); ++y) {
    int inRow = 0;
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      // The limits leave out pale pixels at the edges, which the tolerance of 2 below makes up
      // for.
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++inRow;
    }
    // The widest row gives the width of the picture, and the number of rows with red in them its
    // height.
    redWidth = std::max(redWidth, inRow);
    if (inRow) ++redHeight;
  }
  EXPECT_NEAR(redWidth, 33, 2);
  EXPECT_NEAR(redHeight, 100, 2);
}

TEST_F(ReportTest, PictureFilesAreNamedRelativeToTheLayout) {
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  // Saved beside the layout, because the bare name logo.png in it is looked up in the layout's
  // folder.
  ASSERT_TRUE(logo.save(QDir(app.Path()).filePath("DB/logo.png")));
  WriteLayout("Logo.RAV", R"(<p><img src="logo.png" height="20"/>公司</p>)");
  Report r;
  ASSERT_TRUE(r.Load("Logo.RAV"));
  const QString pdf = QDir(app.Path()).filePath("logo.pdf");
  ASSERT_TRUE(r.SavePdf(pdf));
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The logo itself, not Qt's placeholder for a picture it cannot find.
  const QByteArray bytes = f.readAll();
  // A PDF states the pixel size of an embedded image in plain text, so 40 and 20 can be found in
  // the raw bytes although the layout prints the logo at another size.
  EXPECT_TRUE(bytes.contains("/Width 40") && bytes.contains("/Height 20"));
}

// Runs check on the modal dialog that the next call opens, then closes it.
void OnNextDialog(std::function<void(QWidget*)> check) {
  // The modal dialog runs its own event loop, which keeps this timer ticking while the caller is
  // blocked.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, check] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      // Stopped before check runs, since check may open a further dialog whose event loop would
      // fire this timer again. deleteLater is needed because the timer is still sending its
      // signal.
      timer->stop();
      timer->deleteLater();
      check(w);
      // Queued, so the dialog closes after check has returned. reject makes it end as cancelled,
      // and it is called by name because w is a plain QWidget.
      QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    }
  });
  timer->start();
}

TEST_F(ReportTest, PreviewAndPrintDialogsCarryTheirTitles) {
  WriteLayout("Dlg.RAV", "<p>{{TextTitle}}</p>");
  Report r;
  ASSERT_TRUE(r.Load("Dlg.RAV"));
  r.SetText("TextTitle", "送货单");

  QString previewTitle, previewPrintTitle;
  const QString pdf = QDir(app.Path()).filePath("preview.pdf");
  // Queued ahead as the answer to the file question that the PDF button asks.
  prompter.Reply(pdf);
  OnNextDialog([&](QWidget* w) {
    previewTitle = w->windowTitle();
    const QList<QAction*> actions = w->findChild<QToolBar*>()->actions();
    // The preview's own PDF button writes the file the user names.
    for (QAction* a : actions)
      if (a->text() == "输出PDF") a->trigger();
    // Its print button leads to the print dialog, which Qt creates itself.
    OnNextDialog([&](QWidget* d) { previewPrintTitle = d->windowTitle(); });
    // No event loop runs between arming the inner watcher and this trigger, so the watcher meets
    // the print dialog and not the preview. trigger returns once the print dialog is closed, and
    // the preview closes after that.
    for (QAction* a : actions)
      if (a->text() == "Print") a->trigger();
  });
  r.Run(nullptr);
  EXPECT_EQ(previewTitle, "打印预览");
  EXPECT_EQ(previewPrintTitle, "打印设置");
  EXPECT_TRUE(QFileInfo(pdf).size() > 0);
  // The save question is the one entry: the preview and print dialogs do not go through the
  // prompter.
  ASSERT_EQ(prompter.Log().size(), 1);
  EXPECT_EQ(prompter.Log()[0].kind, "save");

  QString printTitle;
  OnNextDialog([&](QWidget* w) { printTitle = w->windowTitle(); });
  // False, because the watcher cancels the dialog.
  EXPECT_FALSE(r.Print(nullptr));
  EXPECT_EQ(printTitle, "打印设置");
}

}  // namespace

/*
 * Drives the billboard and client import windows through their methods and widgets, with scripted
 * objects answering the prompts and choosers and recording what was asked. Each test writes small
 * workbooks into a temporary folder, opens them, imports, and then checks the last message, the
 * stored rows and the report. One window serves a whole test, so each step starts from the state
 * the previous one left.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "common/grid/DataGrid.h"
#include "import/BillboardImportWindow.h"
#include "import/ClientImport.h"
#include "import/ClientImportWindow.h"
#include "import/ImportFixture.h"
#include "import/ImportWidgets.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"
#include "support/WorkbookFiles.h"

namespace {

// Inline strings spare the workbook a shared string table. Cells carry no reference, only their
// order, so an empty text must still be written to hold its column. Escaping keeps characters such
// as & and < from breaking the XML.
QString InlineRow(int row, const QStringList& texts) {
  QString xml = QStringLiteral("<row r=\"%1\">").arg(row);
  for (const QString& t : texts)
    xml += "<c t=\"inlineStr\"><is><t>" + t.toHtmlEscaped() + "</t></is></c>";
  return xml + "</row>";
}

class ImportWindowsTest : public ImportFixture {
 protected:
  // The first list becomes sheet row 1, the headings.
  QString Workbook(const QString& name, const QList<QStringList>& rows) {
    WorkbookFiles::Parts parts;
    for (int r = 0; r < rows.size(); ++r) parts.sheetData += InlineRow(r + 1, rows[r]);
    const QString path = dir.filePath(name);
    EXPECT_EQ(WorkbookFiles::WriteXlsx(path, parts), QString());
    return path;
  }

  QTemporaryDir dir;
  // As fixture members these outlive the window, which is local to the test body.
  ScriptedPrompter prompter;
  ScriptedNavigator navigator;
};

}  // namespace

TEST_F(ImportWindowsTest, BillboardsFromOpeningToTheReport) {
  BillboardImportWindow w;
  EXPECT_FALSE(w.cmdImport->isEnabled()) << "nothing to import before a workbook is open";

  QFile junk(dir.filePath("junk.xlsx"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a workbook");
  junk.close();
  EXPECT_FALSE(w.OpenWorkbookFile(junk.fileName()));
  EXPECT_TRUE(prompter.LastText().startsWith("确认选择的数据文件是正确的数据文件！\n"));

  const QString path = Workbook("boards.xlsx", {{"广告位编码", "详细地址(位置)", "说明"},
                                                {"W1", "学院路", "x"},
                                                {"W2", "建国路", "y"},
                                                {"W3", "人民路", "z"}});
  ASSERT_TRUE(w.OpenWorkbookFile(path));
  EXPECT_EQ(prompter.LastText(),
            "请首先在广告位基本信息中建立好广告位分类，导入之前，要指定广告位所属分类！");
  EXPECT_EQ(w.sheetGrid->RowCount(), 3);
  // Column 5 shows the heading that a field takes its data from; row 0 is the code and row 6 the
  // address.
  EXPECT_EQ(w.mappingGrid->item(0, 5)->text(), "广告位编码") << "mapped by heading";
  EXPECT_EQ(w.mappingGrid->item(6, 5)->text(), "详细地址(位置)");
  EXPECT_TRUE(w.cmdImport->isEnabled());

  // Without the code nothing is imported and no class is asked for.
  w.ResetMapping();
  w.Import();
  EXPECT_EQ(prompter.LastText(), BillboardImport::kCodeNotMapped);
  EXPECT_TRUE(navigator.calls.isEmpty());

  w.mappingGrid->setCurrentCell(0, 0);
  w.MapCurrentRow("广告位编码");
  w.Import();  // the class chooser is cancelled
  // No answer is scripted for the chooser yet; the call is still recorded, and nothing may reach
  // the table.
  EXPECT_EQ(navigator.calls, QStringList{"ChooseBillboardClass(1)"});
  EXPECT_EQ(folder.Value("select count(*) from TGGP"), "0");

  navigator.chooseBillboardClass = [](QString* code, bool) {
    *code = "00020001";
    return true;
  };
  w.Import();
  EXPECT_EQ(prompter.LastText(), "导入数据结束，请在 基本信息-广告位基本信息 查询当前导入的记录！");
  // Code and class are joined, so W1 with 00020001 reads W100020001 and one comparison covers
  // both.
  EXPECT_EQ(folder.Rows("select GGPCode || ClassCode from TGGP order by GGPCode"),
            (QStringList{"W100020001", "W200020001", "W300020001"}));
  EXPECT_EQ(folder.Value("select count(*) from TGGP where Address is null"), "3")
      << "the address was unmapped by 初始化";
  EXPECT_FALSE(w.IsCancel);
  EXPECT_FALSE(w.cmdImport->isEnabled()) << "the same rows again need the workbook opened again";
  EXPECT_TRUE(w.reportPanel->reportText->toPlainText().contains("导入3行"));
  EXPECT_TRUE(w.reportPanel->cmdSaveReport->isEnabled());
}

TEST_F(ImportWindowsTest, ClientsNeedTheTemplatesSheetAndHeadings) {
  ClientImportWindow w;
  w.Import();
  EXPECT_EQ(prompter.LastText(), "没有找到关键字段：顾客编码\n顾客编码");

  const QString other = Workbook("other.xlsx", {{"顾客名称"}, {"甲"}});
  EXPECT_FALSE(w.OpenWorkbookFile(other));
  EXPECT_TRUE(prompter.LastText().startsWith(
      "读取数据表 [竞买人] 发生错误，请确认选择的文件是根据我方提供的模板编辑的！\n"));

  // A sheet named after the template, written by hand: rename the sheet part.
  WorkbookFiles::Parts parts;
  // The headings come from the import itself, so this sheet follows the template when its columns
  // change.
  parts.sheetData = InlineRow(1, ClientImport::Headings()) +
                    InlineRow(2, {"", "甲公司", "", "", "", "", "", "", "赵六"}) +
                    InlineRow(3, {"", "甲公司"});
  // Both sheets refer to one part through rId1, so a single sheetData serves them; the one the
  // import asks for is listed second.
  parts.extra["xl/workbook.xml"] =
      "<?xml version=\"1.0\"?><workbook "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"说明\" sheetId=\"2\" r:id=\"rId1\"/>"
      "<sheet name=\"竞买人\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const QString path = dir.filePath("clients.xlsx");
  ASSERT_EQ(WorkbookFiles::WriteXlsx(path, parts), QString());
  ASSERT_TRUE(w.OpenWorkbookFile(path));
  EXPECT_EQ(w.sheetGrid->RowCount(), 2);
  w.Import();
  EXPECT_EQ(prompter.LastText(), "数据导入完成！");
  EXPECT_FALSE(w.IsCancel);
  // Both rows name 甲公司 without a code: the first is stored, the second is skipped because that
  // name now exists.
  EXPECT_EQ(folder.Value("select count(*) from TBuy"), "1");
  EXPECT_TRUE(w.reportPanel->reportText->toPlainText().contains(
      "名称为：甲公司的顾客已经存在，该资料已经跳过！"));
}

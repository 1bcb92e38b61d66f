/*
 * Checks how ClientImport::Run turns rows of the client template into a TBuy record and a linked
 * TBuyLinker contact. The cases cover a complete row, repeated or missing names, a missing
 * heading, a refused write and workbooks saved by LibreOffice. Unlike the billboard import, a
 * repeated name is skipped and not written with a warning. Issues again count the heading line as
 * row 1.
 */
#include <gtest/gtest.h>

#include "common/text/Pinyin.h"
#include "import/ClientImport.h"
#include "import/ImportFixture.h"
#include "support/WorkbookFiles.h"

namespace {

using Kind = ImportIssue::Kind;

class ClientImportTest : public ImportFixture {
 protected:
  // A template row: name, code, and the rest filled from the name.
  static QStringList Row(const QString& name, const QString& code = {}) {
    // Positions follow ClientImport::Headings(): 1 is the client name and 8 the contact name,
    // which a later test replaces by index. Keep this list in step with the template's column
    // order.
    return {code,
            name,
            "北京市\\北京市\\海淀区",
            name + "路1号",
            "100080",
            "工商银行",
            "6222020200012345678",
            "www.x.cn",
            "张三",
            "110101199003074512",
            "010-62000000",
            "13800138000",
            "a@x.cn"};
  }
  static SheetData Template(const QList<QStringList>& rows) {
    SheetData s = Sheet(ClientImport::Headings(), rows);
    s.name = ClientImport::kSheetName;
    return s;
  }
  int Clients() { return folder.Value("select count(*) from TBuy").toInt(); }
};

}  // namespace

TEST_F(ClientImportTest, EachRowBecomesAFormalClientWithOneContact) {
  const ImportReport r = ClientImport::Run(folder.Dm(), Template({Row("海淀传媒", "HDCM")}));
  ASSERT_TRUE(r.committed) << r.failure.toStdString();
  const QString id = folder.Value("select ID from TBuy where Name = '海淀传媒'");
  // In SQL, joining a null with || gives null, so this comparison also proves that none of the
  // columns is null. The final 100 is ClientType 1, ClientUseFor 0 and UserType 0.
  EXPECT_EQ(folder.Value("select Code || '|' || City || '|' || BankNo || '|' || SFCode || '|' || "
                         "ClientType || ClientUseFor || UserType from TBuy where ID = ?",
                         {id}),
            "HDCM|北京市\\北京市\\海淀区|6222020200012345678|110101199003074512|100");
  EXPECT_EQ(folder.Value("select TrackDate from TBuy where ID = ?", {id}).toDouble(), Now());
  EXPECT_EQ(folder.Value("select Name || '|' || WorkTel || '|' || Mobile || '|' || PostCode from "
                         "TBuyLinker where MainID = ?",
                         {id}),
            "张三|010-62000000|13800138000|100080");
}

TEST_F(ClientImportTest, RepeatedNamesAreSkippedAndBlankCodesTakeTheInitials) {
  folder.Exec("insert into TBuy (Name, Code) values ('老客户', 'LKH')");
  // These are sheet rows 2 to 6. Row 2 is written, row 3 repeats a name from this sheet, row 4
  // repeats a stored one, and row 5 is wholly blank. Row 6 lacks a name but has other cells
  // filled, so it is refused instead of skipped.
  const ImportReport r = ClientImport::Run(
      folder.Dm(), Template({Row("朝阳广告"), Row("朝阳广告", "X"), Row("老客户", "Y"),
                             QStringList(13, QString()), Row("", "Z")}));
  ASSERT_TRUE(r.committed);
  EXPECT_EQ(r.written, 1);
  EXPECT_EQ(Clients(), 2);
  EXPECT_EQ(folder.Value("select Code from TBuy where Name = '朝阳广告'"),
            PinyinInitialsLevel1("朝阳广告"));
  QStringList skipped, refused, warned;
  // The parentheses are needed because << binds tighter than ?:, and without them the text would
  // be streamed into warned alone.
  for (const ImportIssue& i : r.issues)
    (i.kind == Kind::Skipped   ? skipped
     : i.kind == Kind::Refused ? refused
                               : warned)
        << QStringLiteral("%1 %2").arg(i.row).arg(i.text);
  EXPECT_EQ(skipped, (QStringList{"3 名称为：朝阳广告的顾客已经存在，该资料已经跳过！",
                                  "4 名称为：老客户的顾客已经存在，该资料已经跳过！",
                                  "5 没有可导入的内容（空行）"}));
  EXPECT_EQ(refused, QStringList{"6 顾客名称为空"});
  EXPECT_EQ(warned, QStringList{QStringLiteral("2 顾客编码为空，已取名称的拼音首字母“%1”")
                                    .arg(PinyinInitialsLevel1("朝阳广告"))});
}

TEST_F(ClientImportTest, AMissingHeadingOrAFailedWriteWritesNothing) {
  QStringList headings = ClientImport::Headings();
  headings.removeAll("网站");
  SheetData noSite = Sheet(headings, {Row("甲")});
  const ImportReport missing = ClientImport::Run(folder.Dm(), noSite);
  EXPECT_FALSE(missing.committed);
  EXPECT_EQ(missing.failure, "没有找到关键字段：网站\n网站");

  // The refusal is on the contact table and fits the second row alone, so the first client has
  // already been accepted when the import fails.
  folder.Refuse("refuse", "before insert", "TBuyLinker", "refused by the database",
                "new.Name = '李四'");
  QStringList second = Row("乙");
  second[8] = "李四";
  const ImportReport failed = ClientImport::Run(folder.Dm(), Template({Row("甲"), second}));
  EXPECT_FALSE(failed.committed);
  EXPECT_TRUE(failed.failure.contains("refused by the database"));
  EXPECT_EQ(Clients(), 0) << "the first client is not kept either";
  EXPECT_EQ(folder.Value("select count(*) from TBuyLinker").toInt(), 0);
}

TEST_F(ClientImportTest, TheTemplateSavedByLibreOffice) {
  QByteArray csv = ClientImport::Headings().join(',').toUtf8() + "\n";
  csv +=
      ",西城文化,北京市\\北京市\\西城区,西单1号,100032,建设银行,6227000012345678901,,王五,"
      "11010219850101123X,010-66000000,13900139000,w@x.cn\n";
  csv += "XCWH,西城文化,,,,,,,,,,,\n";
  // 帐号 and 身份证号 as text, the telephone numbers as numbers.
  for (const QString format : {"xls", "xlsx"}) {
    SCOPED_TRACE(format.toStdString());
    // Columns 7 and 10 are text because a 19-digit account number is beyond what a double holds
    // exactly. Postcode and mobile become numbers and must come back as plain digits.
    const QString path = WorkbookFiles::FromCsv(csv, ClientImport::kSheetName, format, "7/2/10/2");
    ASSERT_FALSE(path.isEmpty());
    QString error;
    auto book = OpenWorkbook(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const int sheetIndex = ClientImport::FindSheet(book->SheetNames());
    ASSERT_GE(sheetIndex, 0);
    SheetData sheet;
    ASSERT_TRUE(book->ReadSheet(sheetIndex, &sheet, &error));
    // Without this the second format would find 西城文化 already stored, skip both rows and write
    // none.
    folder.Exec("delete from TBuy");
    const ImportReport r = ClientImport::Run(folder.Dm(), sheet);
    ASSERT_TRUE(r.committed) << r.failure.toStdString();
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(folder.Value("select BankNo || '|' || SFCode || '|' || Mobile || '|' || PostCode "
                           "from TBuy"),
              "6227000012345678901|11010219850101123X|13900139000|100032");
    EXPECT_EQ(r.Count(Kind::Skipped), 1);
  }
}

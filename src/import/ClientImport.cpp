/*
 * Checks a sheet against a fixed list of headings and writes its rows as clients in one
 * transaction. Run first resolves each heading to a column, then takes every row through reading,
 * length checks, the name check, the lookup of existing names and the insert. A problem with a row
 * goes into the report and the loop moves on, while a database error or a cancel ends the run
 * before Commit. Heading, kMaxLength and Headings() share one index, so an entry added or moved in
 * one must be changed in all three.
 */
#include "import/ClientImport.h"

#include "common/text/Pinyin.h"
#include "datastore/Dates.h"
#include "datastore/Transaction.h"
#include "import/CellValues.h"
#include "masterdata/ClientStore.h"

namespace ClientImport {

namespace {

using Kind = ImportIssue::Kind;

// Characters each heading's value may have: the column's size, or the
// client window's own limit where it allows more.
constexpr int kMaxLength[] = {50, 150, 50, 100, 10, 50, 50, 50, 150, 30, 150, 150, 150};

enum Heading {
  kCode,
  kName,
  kCity,
  kAddress,
  kPostCode,
  kBank,
  kAccount,
  kHomePage,
  kContact,
  kIdCard,
  kPhone,
  kMobile,
  kEmail,
  kHeadingCount
};

}  // namespace

const QStringList& Headings() {
  static const QStringList headings = {
      QStringLiteral("顾客编码"), QStringLiteral("顾客名称"), QStringLiteral("所在地区"),
      QStringLiteral("联系地址"), QStringLiteral("邮政编码"), QStringLiteral("开户银行"),
      QStringLiteral("帐号"),     QStringLiteral("网站"),     QStringLiteral("联系人姓名"),
      QStringLiteral("身份证号"), QStringLiteral("联系电话"), QStringLiteral("手机号码"),
      QStringLiteral("电子邮件")};
  return headings;
}

int FindSheet(const QStringList& sheetNames) {
  return static_cast<int>(sheetNames.indexOf(QString::fromUtf8(kSheetName)));
}

QString SheetError(const QString& reason) {
  return QStringLiteral(
             "读取数据表 [竞买人] 发生错误，请确认选择的文件是根据我方提供的模板编辑的！\n") +
         reason;
}

// Stops at the first gap in Headings() order, so several missing headings are named one at a time.
QString MissingHeading(const SheetData& sheet) {
  for (const QString& h : Headings())
    if (sheet.ColumnOf(h) < 0) return h;
  return {};
}

ImportReport Run(Database& db, const SheetData& sheet, const Progress& progress) {
  ImportReport report;
  report.sheet = sheet.name;
  const QString missing = MissingHeading(sheet);
  if (!missing.isEmpty()) {
    report.failure = QStringLiteral("没有找到关键字段：") + missing + u'\n' + missing;
    return report;
  }
  int columns[kHeadingCount];
  for (int h = 0; h < kHeadingCount; ++h) columns[h] = sheet.ColumnOf(Headings()[h]);

  // Opened after the heading check, so a wrong sheet starts no transaction. The early returns
  // below rely on it being dropped without Commit.
  Transaction transaction(db);
  if (!transaction.Started()) {
    report.failure = transaction.Error();
    return report;
  }
  const double now = Dates::Now();
  ClientStore clients(db);
  const int total = static_cast<int>(sheet.rows.size());
  report.rowsRead = total;
  for (int r = 0; r < total; ++r) {
    // headingRow counts from 1: with the headings in row 1, r = 0 is sheet row 2, the number the
    // user sees in the spreadsheet.
    const int sheetRow = sheet.headingRow + 1 + r;
    // Asked at r = 0, 200, 400 and so on, so a cancel takes effect at the next multiple of 200.
    if (progress && r % 200 == 0 && !progress(r, total)) {
      report.failure = QStringLiteral("导入已取消");
      return report;
    }
    QString values[kHeadingCount];
    bool blank = true;
    QString refusal;
    QStringList warnings;
    for (int h = 0; h < kHeadingCount; ++h) {
      const SheetCell& cell = sheet.At(static_cast<size_t>(r), columns[h]);
      values[h] = CellValues::ToText(cell);
      blank = blank && values[h].isEmpty();
      // Only the first value that is too long is kept as the reason.
      if (values[h].size() > kMaxLength[h] && refusal.isEmpty())
        refusal = QStringLiteral("%1超过%2个字符").arg(Headings()[h]).arg(kMaxLength[h]);
      if (CellValues::MayHaveLostDigits(cell))
        warnings << QStringLiteral(
                        "%1“%2”是超过15位的数字，末尾数字可能已丢失，"
                        "请在表格中设为文本格式")
                        .arg(Headings()[h], values[h]);
    }
    // Must come before the name check, or an empty row would be refused for its missing name
    // instead of skipped.
    if (blank) {
      report.Add(sheetRow, Kind::Skipped, QStringLiteral("没有可导入的内容（空行）"));
      continue;
    }
    // An empty name replaces a length refusal found above.
    if (values[kName].isEmpty()) refusal = QStringLiteral("顾客名称为空");
    if (!refusal.isEmpty()) {
      report.Add(sheetRow, Kind::Refused, refusal);
      continue;
    }
    int existing = 0;
    QString error;
    if (!clients.FindByName(values[kName], &existing, &error)) {
      report.failure = error;
      return report;
    }
    if (existing > 0) {
      report.Add(sheetRow, Kind::Skipped,
                 QStringLiteral("名称为：") + values[kName] +
                     QStringLiteral("的顾客已经存在，该资料已经跳过！"));
      continue;
    }
    if (values[kCode].isEmpty()) {
      values[kCode] = PinyinInitialsLevel1(values[kName]);
      warnings << QStringLiteral("顾客编码为空，已取名称的拼音首字母“%1”").arg(values[kCode]);
    }
    ClientStore::ImportedClient row;
    ClientRecord& client = row.client;
    client.Name = values[kName];
    client.Code = values[kCode];
    client.City = values[kCity];
    client.Address = values[kAddress];
    client.PostCode = values[kPostCode];
    client.HomePage = values[kHomePage];
    client.LinkName = values[kContact];
    client.Tel = values[kPhone];
    client.Mobile = values[kMobile];
    client.EMail = values[kEmail];
    client.TrackDate = now;
    row.bank = values[kBank];
    row.bankNo = values[kAccount];
    row.idCard = values[kIdCard];
    // The contact person shares the client's telephone, mobile, e-mail, address and postcode, as
    // the sheet has one set for both.
    row.contact.Name = values[kContact];
    row.contact.WorkTel = values[kPhone];
    row.contact.Mobile = values[kMobile];
    row.contact.Email = values[kEmail];
    row.contact.SFCode = values[kIdCard];
    row.contactAddress = values[kAddress];
    row.contactPostCode = values[kPostCode];
    if (!clients.AddImported(row, nullptr, &error)) {
      report.failure = error;
      return report;
    }
    // Held back until the insert succeeded, because the report lists warnings as rows that were
    // imported; a skipped or refused row shows just its own reason.
    for (const QString& w : std::as_const(warnings)) report.Add(sheetRow, Kind::Warning, w);
    ++report.written;
  }
  if (report.written == 0) {
    report.failure = QStringLiteral("没有可以导入的行");
    return report;
  }
  if (!transaction.Commit()) {
    report.failure = transaction.Error();
    // Rows were counted as they were inserted, before the commit that failed.
    report.written = 0;
    return report;
  }
  report.committed = true;
  return report;
}

}  // namespace ClientImport

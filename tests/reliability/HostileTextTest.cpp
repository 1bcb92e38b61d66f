// Text from users and files is hostile by accident or on purpose: quotes,
// LIKE wildcards, SQL fragments, huge texts, NULs, broken UTF-16, marks that
// turn text around. Every list filter must find exactly what an in-memory
// search would find, and every text column must give back what it accepted.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocument>
#include <functional>

#include "billboards/BillboardFilter.h"
#include "billboards/BillboardStore.h"
#include "common/grid/DataGridData.h"
#include "common/reports/Report.h"
#include "common/text/StorableText.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"
#include "leasing/LeaseStore.h"
#include "masterdata/ClientStore.h"
#include "masterdata/SupplierStore.h"
#include "production/ProductionStore.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"
#include "support/HostileStrings.h"
#include "support/TempAppFolder.h"

namespace {

// What a filter searches for: the typed text as the LIKE helpers take it (no
// NULs, at most the engine's pattern limit, storable).
QString Searched(QString typed, bool trims) {
  if (trims) typed = typed.trimmed();
  typed.remove(QChar(u'\0'));
  if (typed.size() > Sql::kLikeTextLimit) {
    qsizetype cut = Sql::kLikeTextLimit;
    if (typed[cut - 1].isHighSurrogate()) --cut;
    typed.truncate(cut);
  }
  return StorableText(typed);
}

// A list filter of a store: a row whose searched column holds the text, and
// the list's query for a typed text.
struct FilterCase {
  const char* what;
  bool trims;  // the filter trims what was typed
  std::function<int(TempAppFolder&, const QString&)> seed;
  std::function<GridQuery(TempAppFolder&, const QString&)> query;
};

// A row written as the stores write theirs.
int Insert(TempAppFolder& f, const QString& table, const QVariantMap& values) {
  ColumnValues row;
  for (auto it = values.begin(); it != values.end(); ++it) row.Set(it.key(), it.value());
  int id = 0;
  QString error;
  EXPECT_TRUE(InsertRow(f.Dm(), table, row, &id, &error)) << error.toStdString();
  return id;
}

const std::vector<FilterCase>& FilterCases() {
  static const std::vector<FilterCase> cases = {
      {"clients by name", true,
       [](TempAppFolder& f, const QString& t) {
         return Insert(f, "TBuy", {{"Name", t}, {"ClientType", 1}, {"UserType", 0}});
       },
       [](TempAppFolder&, const QString& t) { return ClientStore::ListQuery({t}); }},
      {"suppliers by name", true,
       [](TempAppFolder& f, const QString& t) {
         return Insert(f, "TProvider", {{"ClientName", t}});
       },
       [](TempAppFolder&, const QString& t) { return SupplierStore::ListQuery({}, t); }},
      {"billboards by code", false,
       [](TempAppFolder& f, const QString& t) {
         return Insert(f, "TGGP", {{"ClassCode", "0001"}, {"GGPCode", t}, {"UseStu", 1}});
       },
       [](TempAppFolder&, const QString& t) {
         BillboardFilter filter;
         filter.code = t;
         filter.enabledState = 3;
         return BillboardStore::ManagementQuery({}, filter);
       }},
      {"contracts by number", false,
       [](TempAppFolder& f, const QString& t) {
         return Insert(f, "TContract", {{"BillID", t}, {"BillType", 0}});
       },
       [](TempAppFolder& f, const QString& t) {
         ContractListFilter filter;
         filter.billId = t;
         return ContractStore(f.Dm()).ListQuery(filter);
       }},
      {"leases by number", false,
       [](TempAppFolder& f, const QString& t) {
         return Insert(f, "TLoan", {{"BillID", t}});
       },
       [](TempAppFolder& f, const QString& t) {
         LeaseStore::ListFilter filter;
         filter.billId = t;
         return LeaseStore(f.Dm()).ListQuery(filter);
       }},
      {"production orders by number", false,
       [](TempAppFolder& f, const QString& t) {
         return Insert(f, "TContract", {{"BillID", t}, {"BillType", 1}});
       },
       [](TempAppFolder& f, const QString& t) {
         ProductionOrderFilter filter;
         filter.billId = t;
         return ProductionStore(f.Dm()).OrderListQuery(filter);
       }},
      {"receipts by contract number", false,
       [](TempAppFolder& f, const QString& t) {
         return Insert(f, "TContractHK", {{"MainBillID", t}, {"HKTotal", 1}});
       },
       [](TempAppFolder& f, const QString& t) {
         ReceiptHistoryFilter filter;
         filter.contractBillId = t;
         return CollectionStore(f.Dm()).HistoryQuery(filter);
       }},
  };
  return cases;
}

}  // namespace

// Each filter against a table holding every hostile string (and each inside
// other text): what comes back is what an in-memory search finds, and no
// typed text makes a statement fail.
TEST(HostileTextTest, FiltersFindWhatAContainsCheckFinds) {
  int tried = 0, failures = 0;
  for (const FilterCase& c : FilterCases()) {
    SCOPED_TRACE(c.what);
    TempAppFolder f;
    QMap<int, QString> stored;  // ID -> text as stored
    for (const Hostile& h : HostileStrings()) {
      const QString inside = QStringLiteral("前缀") + h.text + QStringLiteral("后缀");
      stored[c.seed(f, h.text)] = StorableText(h.text);
      stored[c.seed(f, inside)] = StorableText(inside);
    }
    stored[c.seed(f, QStringLiteral("普通文字"))] = QStringLiteral("普通文字");

    for (const Hostile& h : HostileStrings()) {
      ++tried;
      const QString searched = Searched(h.text, c.trims);
      QSet<int> expected;
      for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (searched.isEmpty() || it.value().contains(searched, Qt::CaseInsensitive))
          expected.insert(it.key());
      GridDataset rows;
      QString error;
      QSet<int> found;
      if (rows.Load(f.Db(), c.query(f, h.text), &error)) {
        const int id = rows.FieldIndex("ID");
        for (int r = 0; r < rows.RowCount(); ++r) found.insert(rows.At(r, id).toInt());
      }
      if (!error.isEmpty() || found != expected) {
        ++failures;
        ADD_FAILURE() << h.what << ": " << error.toStdString() << " found " << found.size()
                      << " of " << expected.size();
      }
    }
  }
  std::printf("hostile filter texts: %d tried, %d failures\n", tried, failures);
}

// Every text column of every table, written through the row writer every
// store uses, gives back the text as accepted.
TEST(HostileTextTest, EveryTextColumnKeepsWhatItAccepted) {
  TempAppFolder f;
  QStringList tables;
  f.Dm().ColumnTexts(
      "select name from sqlite_master where type = 'table' and name like 'T%' "
      "and name <> 'TPara' order by name",
      tables);
  ASSERT_FALSE(tables.isEmpty());
  // Thousands of rows: one transaction instead of a disk sync for each.
  Transaction batch(f.Dm());
  ASSERT_TRUE(batch.Started());
  int tried = 0, failures = 0;
  for (const QString& table : tables) {
    QSqlQuery info(f.Db());
    ASSERT_TRUE(info.exec("pragma table_info(" + table + ")"));
    QStringList textColumns, requiredColumns;
    while (info.next()) {
      const QString type = info.value("type").toString().toUpper();
      if (type.contains("CHAR") || type.contains("TEXT") || type.contains("MEMO"))
        textColumns << info.value("name").toString();
      if (info.value("notnull").toInt() == 1 && info.value("pk").toInt() == 0)
        requiredColumns << info.value("name").toString();
    }
    for (const QString& column : textColumns) {
      for (const Hostile& h : HostileStrings()) {
        ++tried;
        ColumnValues row;
        for (const QString& required : requiredColumns)
          if (required != column) row.SetText(required, "必填");
        row.SetText(column, h.text);
        int id = 0;
        QString error;
        const bool inserted = InsertRow(f.Dm(), table, row, &id, &error);
        // Some tables are keyed by a code: every table has its rowid.
        const QString back =
            f.Dm().ScalarText("select " + column + " from " + table + " where rowid = ?", {id});
        if (!inserted || back != StorableText(h.text)) {
          ++failures;
          ADD_FAILURE() << table.toStdString() << "." << column.toStdString() << ", " << h.what
                        << ": " << error.toStdString();
        }
      }
    }
  }
  std::printf("hostile texts x text columns: %d tried, %d failures\n", tried, failures);
}

// Printed contracts and receipts carry typed text: it shows as the text it
// is, markup and script included, never as markup.
TEST(HostileTextTest, ReportsShowTextAsText) {
  TempAppFolder f;
  QFile layout(QDir(f.Path()).filePath("DB/Hostile.RAV"));
  ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
  layout.write("<p>{{T}}</p><p>{{#C.Rows}}{{V}}{{/C.Rows}}</p>");
  layout.close();
  int tried = 0, failures = 0;
  for (const Hostile& h : HostileStrings()) {
    ++tried;
    Report r;
    ASSERT_TRUE(r.Load("Hostile.RAV"));
    r.SetText("T", h.text);
    r.SetDataSet("C", QList<QVariantMap>{{{"V", h.text}}});
    QTextDocument doc;
    doc.setHtml(r.Html());
    // The document keeps a paragraph's text; line breaks and blanks are the
    // layout's to wrap.
    // An unpaired surrogate has no glyph: the report prints it as "?".
    auto simple = [](const QString& t) {
      return StorableText(t)
          .replace(QChar::ReplacementCharacter, u'?')
          .remove(QChar(u'\0'))
          .remove(QChar(0xFEFF))
          .simplified();
    };
    const QString printed = simple(doc.toPlainText());
    const QString expected = simple(h.text);
    if (!printed.contains(expected) || doc.toHtml().contains("<script", Qt::CaseInsensitive) ||
        doc.toHtml().contains("<b>", Qt::CaseInsensitive)) {
      ++failures;
      ADD_FAILURE() << h.what << ": " << printed.left(200).toStdString();
    }
  }
  std::printf("hostile texts in reports: %d tried, %d failures\n", tried, failures);
}

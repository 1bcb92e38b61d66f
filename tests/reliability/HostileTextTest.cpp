// Text from users and files is hostile by accident or on purpose: quotes,
// LIKE wildcards, SQL fragments, huge texts, NULs, broken UTF-16, marks that
// turn text around. Every list filter must find exactly what an in-memory
// search would find, and every text column must give back what it accepted.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <optional>

#include "billboards/BillboardFilter.h"
#include "billboards/BillboardStore.h"
#include "common/grid/DataGridData.h"
#include "common/reports/Report.h"
#include "common/text/StorableText.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlEngine.h"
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

bool OnServer(TempAppFolder& f) { return Sql::EngineOf(f.Db()) == Sql::Engine::Postgres; }

// The text as the engine keeps it: a server's texts cannot hold a NUL, which
// stands as U+FFFD there.
QString Kept(TempAppFolder& f, const QString& text) {
  QString kept = StorableText(text);
  if (OnServer(f)) kept.replace(QChar(u'\0'), QChar(0xFFFD));
  return kept;
}

// The server's btree index takes at most 2704 bytes of a row: a longer text in
// an indexed column is refused with the server's words, and nothing is
// stored. The embedded file takes any length.
bool RefusedForItsIndex(TempAppFolder& f, const QString& text, const QString& error) {
  static const QRegularExpression limit(QStringLiteral("index row (size|requires)"));
  return OnServer(f) && text.toUtf8().size() > 2704 && limit.match(error).hasMatch();
}

// A row written as the stores write theirs; 0 when the server refused a text
// too long for its index.
int Insert(TempAppFolder& f, const QString& table, const QVariantMap& values) {
  ColumnValues row;
  for (auto it = values.begin(); it != values.end(); ++it) row.Set(it.key(), it.value());
  int id = 0;
  QString error;
  if (InsertRow(f.Dm(), table, row, &id, &error)) return id;
  EXPECT_TRUE(std::any_of(values.cbegin(), values.cend(), [&](const QVariant& v) {
    return RefusedForItsIndex(f, v.toString(), error);
  })) << error.toStdString();
  return 0;
}

// A table's text columns and the columns a row of it must have, as the
// engine describes them.
struct TextTable {
  QString name;
  QStringList textColumns, requiredColumns;
};

QList<TextTable> TextTables(TempAppFolder& f) {
  QList<TextTable> tables;
  if (OnServer(f)) {
    QSqlQuery q(f.Db());
    EXPECT_TRUE(q.exec(
        "select c.table_name, c.column_name, c.data_type in ('text', 'character varying', "
        "'character'), c.is_nullable = 'NO' and c.column_default is null from "
        "information_schema.columns c join information_schema.tables t on t.table_schema = "
        "c.table_schema and t.table_name = c.table_name where c.table_schema = current_schema() "
        "and t.table_type = 'BASE TABLE' and c.table_name like 't%' and c.table_name <> 'tpara' "
        "order by c.table_name, c.ordinal_position"))
        << q.lastError().text().toStdString();
    while (q.next()) {
      if (tables.isEmpty() || tables.last().name != q.value(0).toString())
        tables.append({q.value(0).toString(), {}, {}});
      if (q.value(2).toBool()) tables.last().textColumns << q.value(1).toString();
      if (q.value(3).toBool()) tables.last().requiredColumns << q.value(1).toString();
    }
    return tables;
  }
  QStringList names;
  f.Dm().ColumnTexts(
      "select name from sqlite_master where type = 'table' and name like 'T%' "
      "and name <> 'TPara' order by name",
      names);
  for (const QString& name : names) {
    TextTable table{name, {}, {}};
    QSqlQuery info(f.Db());
    EXPECT_TRUE(info.exec("pragma table_info(" + name + ")"));
    while (info.next()) {
      const QString type = info.value("type").toString().toUpper();
      if (type.contains("CHAR") || type.contains("TEXT") || type.contains("MEMO"))
        table.textColumns << info.value("name").toString();
      if (info.value("notnull").toInt() == 1 && info.value("pk").toInt() == 0)
        table.requiredColumns << info.value("name").toString();
    }
    tables << table;
  }
  return tables;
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
      if (const int id = c.seed(f, h.text)) stored[id] = Kept(f, h.text);
      if (const int id = c.seed(f, inside)) stored[id] = Kept(f, inside);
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
// store uses, gives back the text as accepted. Each row is the only one of
// its table, so it is read back without an engine's row number.
TEST(HostileTextTest, EveryTextColumnKeepsWhatItAccepted) {
  TempAppFolder f;
  const QList<TextTable> tables = TextTables(f);
  ASSERT_FALSE(tables.isEmpty());
  // Thousands of rows: one transaction instead of a disk sync for each. On the
  // server a refused row would end the transaction; each row goes alone.
  std::optional<Transaction> batch;
  if (!OnServer(f)) {
    batch.emplace(f.Dm());
    ASSERT_TRUE(batch->Started());
  }
  int tried = 0, failures = 0, refused = 0;
  for (const TextTable& table : tables) {
    for (const QString& column : table.textColumns) {
      for (const Hostile& h : HostileStrings()) {
        ++tried;
        ASSERT_TRUE(f.Dm().Execute("delete from " + table.name));
        ColumnValues row;
        for (const QString& required : table.requiredColumns)
          if (required != column) row.SetText(required, "必填");
        row.SetText(column, h.text);
        QString error;
        const bool inserted = InsertRow(f.Dm(), table.name, row, nullptr, &error);
        const QStringList back = f.Rows("select " + column + " from " + table.name);
        if (!inserted && RefusedForItsIndex(f, h.text, error) && back.isEmpty()) {
          ++refused;
          continue;
        }
        if (!inserted || back != QStringList{Kept(f, h.text)}) {
          ++failures;
          ADD_FAILURE() << table.name.toStdString() << "." << column.toStdString() << ", " << h.what
                        << ": " << error.toStdString();
        }
      }
    }
  }
  std::printf("hostile texts x text columns: %d tried, %d failures, %d refused for the index\n",
              tried, failures, refused);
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

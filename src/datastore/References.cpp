/*
 * Answers whether a record is still in use from one fixed table of foreign columns. To picks the
 * entries for a target table and Find queries them one by one, stopping at the first row found or
 * the first failed read. A new column that holds another table's ID needs an entry here, or Find
 * won't see the rows that use it.
 */
#include "datastore/References.h"

#include <QSqlQuery>

#include "datastore/Database.h"

namespace References {

namespace {

struct Entry {
  const char* target;
  Reference reference;
};

// condition is appended after "and" in Find's statement, so it is bare SQL without a leading
// "and". usedBy is read as UTF-8 because it holds Chinese text.
Reference Ref(const char* table, const char* column, const char* usedBy,
              const char* condition = "") {
  return {QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(condition),
          QString::fromUtf8(usedBy)};
}

// Grouped by the subsystem that owns the referencing table.
const std::vector<Entry>& Entries() {
  // Built on first use and kept; the order of the entries for one target decides which user of a
  // record is named first.
  static const std::vector<Entry> entries = {
      // billboards
      {"TEmployee", Ref("TGGP", "SalerID", "广告位")},
      {"TProvider", Ref("TXZDetail", "ProvID", "维护修整记录")},
      // sales
      {"TGGP", Ref("TContractDetail", "GGPID", "合同")},
      {"TBuy", Ref("TContract", "ClientID", "合同")},
      {"TEmployee", Ref("TContract", "SalerID", "合同")},
      {"TBuy", Ref("TContractHK", "ClientID", "回款记录")},
      // sales: follow-up of clients
      {"TBuy", Ref("TPreClientDetail", "MainID", "跟踪记录")},
      {"TBuy", Ref("TPreHoldDetail", "MainID", "预留广告位")},
      // leasing
      {"TProvider", Ref("TLoan", "ProvID", "租赁合同")},
      {"TProvider", Ref("TLoanFK", "ClientID", "租赁付款")},
      // production
      {"TProvider", Ref("TWXDetail", "ProvID", "制作明细")},
      {"TProvider", Ref("TWXDetail", "WJGProvID", "制作明细")},
      {"TEmployee", Ref("TWXDetail", "SJRID", "制作明细")},
      {"TEmployee", Ref("TWXDetail", "GKYZRID", "制作明细")},
      {"TEmployee", Ref("TWXDetail", "JGRID", "制作明细")},
      {"TEmployee", Ref("TWXDetail", "HQZZRID", "制作明细")},
      {"TEmployee", Ref("TWXDetail", "SHRKRID", "制作明细")},
      {"TEmployee", Ref("TWXDetail", "SHAZRID", "制作明细")},
  };
  return entries;
}

}  // namespace

std::vector<Reference> To(const QString& table) {
  std::vector<Reference> out;
  // The name must match exactly, case included; a table without entries gives an empty list, which
  // Find reports as Unused.
  for (const Entry& e : Entries())
    if (table == QLatin1String(e.target)) out.push_back(e.reference);
  return out;
}

// For TProvider this runs up to five queries: TXZDetail, TLoan, TLoanFK, then TWXDetail twice,
// once for each of its two provider columns.
Check Find(Database& db, const QString& table, int id) {
  for (const Reference& r : To(table)) {
    QSqlQuery q(db.Connection());
    const QString sql =
        QStringLiteral("select 1 from %1 where %2=?%3 limit 1")
            .arg(r.table, r.column, r.condition.isEmpty() ? QString() : " and " + r.condition);
    QString error;
    // A failed read is a result of its own, so a caller doesn't take it for Unused and delete a
    // record still referred to.
    if (!RunQuery(q, sql, {id}, &error)) return {Use::ReadError, {}, error};
    if (q.next()) return {Use::Used, r.usedBy, {}};
  }
  return {};
}

}  // namespace References

/*
 * Reads billboard classes and codes and inserts billboard rows. The functions return false with
 * the reason in error when the database fails; answers about the data come back through the out
 * parameters.
 */
#include "import/ImportWrites.h"

#include <QSqlError>
#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/Transaction.h"

namespace ImportWrites {

// A leaf needs exactly one class with this code and none naming it as parent. An unknown code is
// no error: the call returns true with leaf false.
bool IsLeafClass(Database& db, const QString& code, bool* leaf, QString* error) {
  QSqlQuery q(db.Connection());
  if (!RunQuery(q,
                QStringLiteral("select count(*), (select count(*) from TGGPClass where "
                               "ParTypeCode = ?) from TGGPClass where TypeCode = ?"),
                {code, code}, error) ||
      !q.next())
    return false;
  *leaf = q.value(0).toInt() == 1 && q.value(1).toInt() == 0;
  return true;
}

bool BillboardCodes(Database& db, QSet<QString>* codes, QString* error) {
  QSqlQuery q(db.Connection());
  // Codes are added to the set; what it already holds stays.
  if (!RunQuery(q, QStringLiteral("select GGPCode from TGGP"), {}, error)) return false;
  while (q.next()) codes->insert(q.value(0).toString());
  return true;
}

bool InsertBillboards(Database& db, const QStringList& columns,
                      const std::vector<QVariantList>& rows,
                      const std::function<bool(int, int)>& progress, QString* error) {
  Transaction t(db);
  if (!t.Started()) {
    *error = t.Error();
    return false;
  }
  // Three columns give "values (?,?,?)". The names become part of the SQL text and must be real
  // column names; each row needs one value per column, in the same order.
  QSqlQuery q(db.Connection());
  if (!q.prepare(QStringLiteral("insert into TGGP (%1) values (%2)")
                     .arg(columns.join(u','),
                          QStringList(columns.size(), QStringLiteral("?")).join(u',')))) {
    *error = DatabaseErrorText(q.lastError());
    return false;
  }
  const int total = static_cast<int>(rows.size());
  for (int r = 0; r < total; ++r) {
    if (!ExecPrepared(q, rows[static_cast<size_t>(r)], error)) return false;
    if (progress && (r + 1) % 500 == 0 && !progress(r + 1, total)) {
      *error = QStringLiteral("导入已取消");
      return false;
    }
  }
  if (!t.Commit()) {
    *error = t.Error();
    return false;
  }
  return true;
}

}  // namespace ImportWrites

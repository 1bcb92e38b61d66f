#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class Database;

// The billboard import's reads and writes on the billboard table.
namespace ImportWrites {

// Whether code names a billboard class without sub-classes.
bool IsLeafClass(Database& db, const QString& code, bool* leaf, QString* error);
bool BillboardCodes(Database& db, QSet<QString>* codes, QString* error);
// All rows through one prepared insert in one transaction: all or nothing.
// progress (optional) hears every few hundred rows; false cancels.
bool InsertBillboards(Database& db, const QStringList& columns,
                      const std::vector<QVariantList>& rows,
                      const std::function<bool(int, int)>& progress, QString* error);

}  // namespace ImportWrites

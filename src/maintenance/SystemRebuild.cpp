/*
 * Empties a chosen set of tables and removes the attachment files their rows named. Tables() turns
 * the choice into an ordered list; Run() opens a transaction, collects the file names, deletes the
 * rows, commits, and only then touches the disk. An error at any step before the commit returns
 * false with all files still in place.
 */
#include "maintenance/SystemRebuild.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/Transaction.h"
#include "updater/UpdateSignature.h"

namespace SystemRebuild {

namespace {

// Master data first, as the statement list always had it. The reservations
// and map marks point at clients and billboards, so they go with them.
const char* const kMasterTables[] = {"TBuy",      "TBuyLinker",     "TDepart",     "TEmployee",
                                     "TGGP",      "TGGPClass",      "TGGPFJ",      "TProviderClass",
                                     "TProvider", "TPreHoldDetail", "TGGPDetailZB"};
const char* const kBusinessTables[] = {"TContract",       "TContractDetail",   "TContractFJ",
                                       "TContractHK",     "TPreClientDetail",  "NeedGLClient",
                                       "NeedGLClientGGP", "TXZDetail",         "TLoan",
                                       "TLoanDetailGGP",  "TLoanDetailZF",     "TLoanFK",
                                       "TWXDetail",       "TContractDetailSK", "TChgRec",
                                       "TChgRecPic",      "TTSHDetailFPrint"};

// Files named by rows that are about to go: (folder, select of bare names).
struct FileSource {
  bool master;
  const char* folder;  // below DB/
  const char* select;
};
// The last select builds names instead of reading them: ID 12 in TWXDetail gives Design12.JPG.
// Only the TGGPFJ entry is marked master, because that table is kept when business data alone are
// cleared.
const FileSource kFiles[] = {
    {true, "FJImage", "select FileName from TGGPFJ"},
    {false, "", "select FileName from TContractFJ"},
    {false, "FJImage", "select FileName from TChgRecPic"},
    {false, "FJImage", "select 'Design' || ID || '.JPG' from TWXDetail"},
};

}  // namespace

// Basic data bring the business tables along even when businessData is false: {false, true} gives
// 11 + 17 = 28 tables, {true, false} gives 17 and {false, false} none, which Run() treats as
// success without opening a transaction.
QStringList Tables(const Choice& choice) {
  QStringList tables;
  if (choice.masterData)
    for (const char* t : kMasterTables) tables << QString::fromLatin1(t);
  if (choice.businessData || choice.masterData)
    for (const char* t : kBusinessTables) tables << QString::fromLatin1(t);
  return tables;
}

bool Run(Database& db, const Choice& choice, QString* error) {
  const QStringList tables = Tables(choice);
  if (tables.isEmpty()) return true;
  const QDir dbDir(AppFolder::DbDir(db.AppDir()));
  QStringList files;
  Transaction transaction(db);
  if (!transaction.Started()) {
    *error = transaction.Error();
    return false;
  }
  // The names have to be read before the deletes, because the rows that hold them are gone
  // afterwards.
  for (const FileSource& source : kFiles) {
    if (source.master && !choice.masterData) continue;
    QSqlQuery q(db.Connection());
    if (!RunQuery(q, QString::fromLatin1(source.select), {}, error)) return false;
    while (q.next()) {
      // Only plain names: a stored name must never reach outside the folder.
      const QString name = q.value(0).toString().trimmed();
      if (UpdateSignature::IsSafeFileName(name))
        files << QDir(dbDir.filePath(QString::fromLatin1(source.folder))).filePath(name);
    }
  }
  for (const QString& table : tables)
    if (!db.Execute(QStringLiteral("delete from ") + table, {}, error)) return false;
  if (!transaction.Commit()) {
    *error = transaction.Error();
    return false;
  }
  // Files go after the commit, since a removed file cannot be rolled back. The result of remove is
  // ignored, so a file already missing does not turn a finished rebuild into a failure.
  for (const QString& f : std::as_const(files)) QFile::remove(f);
  return true;
}

}  // namespace SystemRebuild

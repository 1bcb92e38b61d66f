#pragma once

#include <QDate>
#include <QString>
#include <functional>

class Database;

// Backup and restore of the data folder DB/ as one ZIP archive (".GGBK").
// Neither needs the program's own connection: they work on files, so they can
// run on a worker thread while the window stays responsive, and from
// korvanctl.
namespace Backup {

// percent 0..100 and what is being done.
using Progress = std::function<void(int percent, const QString& step)>;

struct Result {
  bool ok = false;
  QString error;
  int files = 0;     // entries written or restored
  qint64 bytes = 0;  // their unpacked size
  QString archive;   // the archive written
  QString staged;    // Restore: the checked folder ready to be swapped in
};

// A company kept on a PostgreSQL server has no database file in DB/: the
// server's own tools back it up (pg_dump) and bring it back (pg_restore).
// What the user is told instead of a backup or a restore; empty for a company
// in its embedded file. Create and PrepareRestore refuse such a company with
// these words and touch nothing.
QString ServerBackupNote(const QString& appDir);
QString ServerRestoreNote(const QString& appDir);

// "Bak/yyyyMMdd.GGBK" under the application folder.
QString ProposedPath(const QString& appDir, const QDate& day);

// Writes every file of DB/ into archivePath. The databases go in as
// consistent copies made by SQLite itself (VACUUM INTO), taken while the
// program keeps running; the copy inside carries backupDay as LastBakDate. The
// archive is written beside its final name, read back in full and only then
// renamed into place, so a failure never leaves a half-written file under
// the chosen name. The caller records LastBakDate in the live database only
// when this succeeded.
Result Create(const QString& appDir, const QString& archivePath, double backupDay,
              const Progress& progress = {});

// Records a successful backup in the parameter row (LastBakDate).
bool RecordBackupDate(Database& db, double backupDay, QString* error);

// The first half of a restore, which changes nothing of the current data:
// checks the archive (a ZIP whose entry names stay below DB/, within size
// limits, holding ZYDB.dat) and unpacks it into a new folder beside DB/,
// then checks the database in it (a SQLite file that passes integrity_check,
// has its parameter row and a schema version this program can open or
// upgrade). On success result.staged names that folder.
Result PrepareRestore(const QString& appDir, const QString& archivePath,
                      const Progress& progress = {});
// The second half, with the database closed: DB/ is set aside, the staged
// folder renamed into its place, and the old one removed only after that
// succeeded; on failure DB/ is put back as it was.
bool SwapIn(const QString& appDir, const QString& staged, QString* error);
// A swap cut short between setting DB/ aside and renaming the restored folder
// into place (the program killed, the power gone) leaves no DB/: puts the
// folder set aside back, so that the next start opens the company's data
// rather than installing an empty database. The restore did not happen and
// can be run again. True when a folder was put back.
bool RecoverInterruptedSwap(const QString& appDir);
// Removes a staged folder that will not be swapped in.
void DiscardStaged(const QString& staged);

}  // namespace Backup

#pragma once

class QWidget;

// The backup and restore commands of the main window, with their dialogs and
// progress; the work itself is datastore/Backup.
namespace BackupFlow {

// "备份数据库(&B)": true when an archive was written and recorded.
bool RunBackup(QWidget* parent);

enum class RestoreOutcome {
  Cancelled,  // password wrong or no file chosen
  Refused,    // the archive failed a check, or the company is on a server;
              // the current data are untouched
  Failed,     // the swap failed and DB/ was put back
  Restored,   // the program must end so that it starts on the restored data
};
// "还原数据库(&R)".
RestoreOutcome RunRestore(QWidget* parent);

}  // namespace BackupFlow

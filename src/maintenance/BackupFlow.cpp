/*
 * Runs the backup and restore commands as straight sequences of guards, dialogs and background
 * work, each step leaving early with its own outcome. Both need an open database and stop with a
 * note when Backup supplies one for the application folder. A backup writes the archive first and
 * records its date second. A restore prepares a staged copy while the current data stay in use,
 * and only then closes the database and swaps the copy in.
 */
#include "maintenance/BackupFlow.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>

#include "common/AppState.h"
#include "common/ui/BackgroundWork.h"
#include "common/ui/Prompter.h"
#include "datastore/Backup.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "shell/LoginRules.h"
#include "shell/MainWindow.h"

namespace BackupFlow {

namespace {

const char* const kBackupFailed = "备份文件发生错误，确认目标位置可写入！";
const char* const kRestoreFailed =
    "数据文件还原失败，确认选择的文件是本系统自动升级文件，或该自动升级文件已损坏！";

// The returned callback keeps a reference to p, so it must not be used after the background job
// that owns p has ended.
Backup::Progress Forward(WorkProgress& p) {
  return [&p](int percent, const QString& step) { p.Report(percent, step); };
}

}  // namespace

bool RunBackup(QWidget* parent) {
  if (!Db()) return false;
  const QString appDir = Db()->AppDir();
  if (const QString note = Backup::ServerBackupNote(appDir); !note.isEmpty()) {
    ShowInfo(parent, note);
    return false;
  }
  const QString proposed = Backup::ProposedPath(appDir, Dates::CurrentDate());
  // The proposed folder may not exist yet; it is created even if the user then cancels or picks
  // another place.
  QDir().mkpath(QFileInfo(proposed).absolutePath());
  const QString path = Prompt().SaveFile(parent, QStringLiteral(" 存储户外广告数据库"), proposed,
                                         QStringLiteral("户外广告数据库备份(*.GGBK)|*.GGBK"),
                                         QStringLiteral("GGBK"));
  if (path.isEmpty()) return false;
  // Read once, so that a backup running past midnight is recorded under the same day that was
  // passed to Create.
  const double today = Dates::Today();
  Backup::Result result;
  // The job fills result by reference and the next statement reads it, so this relies on
  // RunInBackground returning only after the job has finished.
  RunInBackground(parent, QStringLiteral("备份数据库"), [&](WorkProgress& p) {
    result = Backup::Create(appDir, path, today, Forward(p));
    return result.ok;
  });
  if (!result.ok) {
    ShowError(parent, QString::fromUtf8(kBackupFailed) + u'\n' + result.error);
    return false;
  }
  QString error;
  // A failure here returns false although the archive exists, hence the message that names its
  // path.
  if (!Backup::RecordBackupDate(*Db(), today, &error)) {
    ShowError(parent, QStringLiteral("数据文件已备份到 %1，但备份日期未能记录：%2")
                          .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  ShowInfo(parent, QStringLiteral("数据文件备份成功！\n") + QDir::toNativeSeparators(path));
  return true;
}

RestoreOutcome RunRestore(QWidget* parent) {
  if (!Db()) return RestoreOutcome::Cancelled;
  const QString appDir = Db()->AppDir();
  // Said before the password is asked for: nothing here could be restored.
  if (const QString note = Backup::ServerRestoreNote(appDir); !note.isEmpty()) {
    ShowInfo(parent, note);
    return RestoreOutcome::Refused;
  }
  if (!LoginRules::ManagementCheck(parent)) return RestoreOutcome::Cancelled;
  const QString path = Prompt().OpenFile(parent, QStringLiteral("选择广告数据备份文件"),
                                         QDir(appDir).filePath(QStringLiteral("Bak")),
                                         QStringLiteral("户外广告系统备份(*.GGBK)|*.GGBK"));
  if (path.isEmpty()) return RestoreOutcome::Cancelled;
  Backup::Result checked;
  RunInBackground(parent, QStringLiteral("还原数据库"), [&](WorkProgress& p) {
    checked = Backup::PrepareRestore(appDir, path, Forward(p));
    return checked.ok;
  });
  if (!checked.ok) {
    // Nothing was touched: the program goes on with the current data.
    ShowError(parent, QString::fromUtf8(kRestoreFailed) + u'\n' + checked.error);
    return RestoreOutcome::Refused;
  }
  // From here on the order matters: child windows close while the database is still open, and the
  // database closes before its files are swapped.
  if (App().mdiArea) App().mdiArea->closeAllSubWindows();
  Db()->Close();
  QString error;
  if (!Backup::SwapIn(appDir, checked.staged, &error)) {
    // The staged copy is dropped and the database reopened before the announcement, so that
    // listeners reading again find an open database.
    Backup::DiscardStaged(checked.staged);
    Db()->Open();
    MainWindow::AnnounceDataReplaced();
    ShowError(parent, QString::fromUtf8(kRestoreFailed) + u'\n' + error);
    return RestoreOutcome::Failed;
  }
  // The file stays closed until the program ends: open windows show nothing of the old data.
  MainWindow::AnnounceDataReplaced();
  ShowInfo(parent, QStringLiteral("还原数据成功，软件将关闭，请手工重新启动系统。"));
  return RestoreOutcome::Restored;
}

}  // namespace BackupFlow

/*
 * Registers four menu captions with the action each runs on the widget it is given. The outcome
 * decides what follows: a recorded backup makes the main window reload its settings, a completed
 * restore ends the program, and the rebuild dialog opens only once the management check has
 * passed.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "maintenance/BackupFlow.h"
#include "maintenance/RebuildWindow.h"
#include "shell/CommandRegistry.h"
#include "shell/LoginRules.h"
#include "shell/MainWindow.h"

// The menu commands of backup, restore, rebuild and the updater.
void RegisterMaintenanceCommands() {
  CommandRegistry::Register(QStringLiteral("备份数据库(&B)"), [](QWidget* w) {
    if (BackupFlow::RunBackup(w))
      if (auto* main = qobject_cast<MainWindow*>(w)) main->ReloadSettings();
  });
  CommandRegistry::Register(QStringLiteral("还原数据库(&R)"), [](QWidget* w) {
    // The program ends so that it starts again on the restored data.
    if (BackupFlow::RunRestore(w) == BackupFlow::RestoreOutcome::Restored) QApplication::exit(0);
  });
  CommandRegistry::Register(QStringLiteral("系统重建"), [](QWidget* w) {
    if (LoginRules::ManagementCheck(w)) OpenModal<RebuildWindow>(w);
  });
  CommandRegistry::Register(QStringLiteral("在线升级"), [](QWidget* w) {
    // Started detached, the updater outlives this program; the message appears only when it could
    // not be started.
    const QString updater =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Nuvrel"));
    if (!QProcess::startDetached(updater, {}, QCoreApplication::applicationDirPath()))
      ShowError(w, QStringLiteral("无法启动升级程序：") + QDir::toNativeSeparators(updater));
  });
}

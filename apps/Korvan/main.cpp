// The desktop application.
#include <unistd.h>
#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include "common/Memory.h"
#include "common/ui/ChineseUi.h"
#include "common/ui/Prompter.h"
#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Installer.h"
#include "navigation/ProgramNavigator.h"
#include "shell/MainWindow.h"

void RegisterCommands();  // Commands.cpp

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && geteuid() == 0)
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvan"));
  UseChineseUi();

  const QString appDir = AppFolder::Resolve();
  // A folder without DB/ is a first start: install it. A DB/ folder that lacks
  // the database is a damaged installation, which the data module reports.
  if (!QFileInfo(AppFolder::DbDir(appDir)).isDir()) {
    const auto r = Installer::Install(appDir);
    if (!r.ok) ShowError(nullptr, QStringLiteral("安装数据文件失败：") + r.error);
  }
  Database dm(appDir, AppSettings::Load(appDir));
  if (!dm.Open()) ShowError(nullptr, QString::fromUtf8(Database::kOpenFailure));

  ProgramNavigator navigator;
  SetNavigator(&navigator);
  RegisterCommands();
  MainWindow main;
  // Without a window manager (virtual displays) maximising does nothing.
  if (const QScreen* screen = QApplication::primaryScreen())
    main.setGeometry(screen->availableGeometry());
  main.showMaximized();
  return QApplication::exec();
}

// The desktop application.
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QScreen>

#include "common/AppState.h"
#include "common/Memory.h"
#include "common/ui/ChineseUi.h"
#include "common/ui/Prompter.h"
#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Installer.h"
#include "map/MapWindow.h"
#include "navigation/ProgramCommands.h"
#include "navigation/ProgramNavigator.h"
#include "sales/DemonstrationBoardsWindow.h"
#include "shell/MainWindow.h"

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && geteuid() == 0)
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The map's web view shares its drawing contexts with the windows.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvan"));
  UseChineseUi();

  const QString appDir = AppFolder::Resolve();
  // Installs what is missing: everything on a first start (also after one that
  // was interrupted), nothing on later ones.
  const auto installed = Installer::Install(appDir);
  if (!installed.ok) {
    ShowError(nullptr, QStringLiteral("安装数据文件失败：") + installed.error);
  } else if (installed.createdMainDatabase && !installed.createdDbFolder) {
    ShowWarning(nullptr, QStringLiteral("找不到数据库文件，已安装一个新的空数据库：") +
                             QDir::toNativeSeparators(AppFolder::MainDatabasePath(appDir)));
  }
  Database dm(appDir, AppSettings::Load(appDir));
  if (!dm.Open()) ShowError(nullptr, dm.OpenErrorText());

  ProgramNavigator navigator;
  SetNavigator(&navigator);
  RegisterProgramCommands();
  MainWindow main;
  // Started for a presentation to one client: the map shows that client's boards.
  if (App().para.demonstrationClientAtStart == 1 && dm.IsOpen()) {
    int clientId = 0;
    if (ChooseDemonstrationClient(nullptr, &clientId, nullptr)) App().demoClientId = clientId;
  }
  // The map stays open as the first child window for the whole run.
  if (dm.IsOpen()) OpenMapWindow();
  // Without a window manager (virtual displays) maximising does nothing.
  if (const QScreen* screen = QApplication::primaryScreen())
    main.setGeometry(screen->availableGeometry());
  main.showMaximized();
  return QApplication::exec();
}

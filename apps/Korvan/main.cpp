// The desktop application.
#include <unistd.h>
#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include "common/ChineseUi.h"
#include "common/Memory.h"
#include "common/Prompter.h"
#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Installer.h"
#include "datastore/TDM.h"
#include "shell/uMain.h"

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
  TDM dm(appDir, AppSettings::Load(appDir));
  if (!dm.Open()) ShowError(nullptr, QString::fromUtf8(TDM::kOpenFailure));

  RegisterCommands();
  TfrmOrvoMain main;
  // Without a window manager (virtual displays) maximising does nothing.
  if (const QScreen* screen = QApplication::primaryScreen())
    main.setGeometry(screen->availableGeometry());
  main.showMaximized();
  return QApplication::exec();
}

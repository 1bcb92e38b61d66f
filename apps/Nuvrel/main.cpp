// The updater: brings an installation up to the newest version the maker
// publishes, or applies an update package chosen by the user.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include "UpdaterWindow.h"
#include "common/ui/ChineseUi.h"
#include "common/ui/Prompter.h"
#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "updater/KorvanProcesses.h"
#include "updater/Updater.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  UseChineseUi();
  const QString appDir = AppFolder::Resolve();
  const QString programDir = QCoreApplication::applicationDirPath();
  // An installation that carries the outdoor-advertising report layout uses
  // that product's name.
  const bool outdoor = QFileInfo::exists(QDir(appDir).filePath(QStringLiteral("DB/TP1.rav")));
  const QString caption =
      outdoor ? QStringLiteral("户外广告升级程序") : QStringLiteral("Tarvex管理系统自动升级");
  QApplication::setApplicationName(caption);

  const AppSettings settings = AppSettings::Load(appDir);
  UpdaterWindow window(caption);
  Updater::Config config;
  config.appDir = appDir;
  config.programDir = programDir;
  config.serverUrl = settings.updateServerUrl;
  config.publicKey = settings.updatePublicKey;
  Updater::Ui ui;
  ui.page = [&](int page) { window.ShowPage(page); };
  ui.status = [&](const QString& text) { window.SetStatus(text); };
  ui.caption = [&](const QString& text) { window.setWindowTitle(text); };
  ui.progress = [&](qint64 received, qint64 total) { window.SetProgress(received, total); };
  ui.message = [&](const QString& text, bool error) {
    Prompt().Message(&window, text, error ? Prompter::Icon::Critical : Prompter::Icon::Information);
  };
  ui.confirm = [&](const QString& question) { return Prompt().Confirm(&window, question); };
  ui.choosePackage = [&] {
    return Prompt().OpenFile(&window, QStringLiteral("选择更新目录文件"),
                             QDir(appDir).filePath(QStringLiteral("UpdateCnt.txt")),
                             QStringLiteral("UpdateCnt.txt|UpdateCnt.txt"));
  };
  const QString korvan = QDir(programDir).filePath(QStringLiteral("Korvan"));
  ui.closePrograms = [korvan] { return KorvanProcesses::AskToClose(korvan, 15000); };
  ui.startProgram = [programDir](const QString& program) {
    return QProcess::startDetached(program, {}, programDir);
  };
  Updater updater(config, ui);

  window.show();
  // The steps start once the window is on screen, and only once.
  QTimer::singleShot(500, &window, [&] {
    updater.Run();
    QApplication::quit();
  });
  return QApplication::exec();
}

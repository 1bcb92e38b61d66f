#include "common/ui/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

void ShellOpenFile(const QString& path, const QString& parameters) {
  const QFileInfo info(path);
  if (info.isFile() && info.isExecutable()) {
    QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(parameters),
                            info.absolutePath());
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void OpenInBrowser(const QString& address) {
  const QUrl url = QFileInfo::exists(address)
                       ? QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath())
                       : QUrl::fromUserInput(address);
  QDesktopServices::openUrl(url);
}

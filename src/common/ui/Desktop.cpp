/*
 * Hands files and addresses to the desktop; true means that the start was accepted, not that the
 * program succeeded.
 */
#include "common/ui/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool ShellOpenFile(const QString& path, const QString& parameters) {
  const QFileInfo info(path);
  if (!info.exists()) return false;
  // Directories can carry the executable flag as well, hence isFile(). Programs start in their own
  // folder; parameters apply to them alone.
  if (info.isFile() && info.isExecutable())
    return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(parameters),
                                   info.absolutePath());
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool OpenInBrowser(const QString& address) {
  // An existing local path wins over reading the text as a web address.
  const QUrl url = QFileInfo::exists(address)
                       ? QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath())
                       : QUrl::fromUserInput(address);
  return QDesktopServices::openUrl(url);
}

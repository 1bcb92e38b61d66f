/*
 * Finds the current user's other processes running a given program through /proc, and asks them to
 * end. Find compares executable paths and owners; AskToClose signals what it finds once and then
 * repeats the search until it is empty or the time is up.
 */
#include "updater/KorvanProcesses.h"

#include <sys/types.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <csignal>

namespace KorvanProcesses {

namespace {

// The uid a /proc status file names as the process's real user.
qint64 OwnerOf(const QString& pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  // The line holds "Uid:" and tab-separated IDs, the real one first; the -1 returned on failure
  // matches no user.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("Uid:")) return line.mid(4).trimmed().split('\t').value(0).toLongLong();
  return -1;
}

}  // namespace

QList<qint64> Find(const QString& programPath) {
  QList<qint64> pids;
  // Links are resolved because /proc names the real file; a path that doesn't exist gives an empty
  // result and so no processes.
  const QString program = QFileInfo(programPath).canonicalFilePath();
  if (program.isEmpty()) return pids;
  const qint64 self = getpid();
  const qint64 uid = getuid();
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& entry : entries) {
    bool numeric = false;
    const qint64 pid = entry.toLongLong(&numeric);
    if (!numeric || pid == self) continue;
    QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry));
    // A program replaced while running still names its old file.
    if (exe.endsWith(QLatin1String(" (deleted)"))) exe.chop(10);
    if (exe == program && OwnerOf(entry) == uid) pids << pid;
  }
  return pids;
}

bool AskToClose(const QString& programPath, int timeoutMs) {
  for (const qint64 pid : Find(programPath)) ::kill(static_cast<pid_t>(pid), SIGTERM);
  QElapsedTimer waited;
  waited.start();
  // A copy started during the wait is counted too, but gets no signal.
  while (!Find(programPath).isEmpty()) {
    if (waited.elapsed() > timeoutMs) return false;
    // The local event loop lets this program handle its events during the 200 ms between searches.
    QEventLoop pause;
    QTimer::singleShot(200, &pause, &QEventLoop::quit);
    pause.exec();
  }
  return true;
}

}  // namespace KorvanProcesses

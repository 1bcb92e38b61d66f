// Command-line companion for administrators: installs and maintains an
// application folder without opening a window.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

#include "datastore/AppFolder.h"
#include "datastore/Installer.h"

namespace {

QTextStream& Out() {
  static QTextStream s(stdout);
  return s;
}
QTextStream& Err() {
  static QTextStream s(stderr);
  return s;
}

int Usage() {
  Err() << "usage: korvanctl init [--dir APPDIR]\n";
  return 2;
}

// The folder named by --dir, else the program's usual application folder.
QString AppDirFrom(QStringList& args) {
  const int i = args.indexOf(QStringLiteral("--dir"));
  if (i < 0) return AppFolder::Resolve();
  if (i + 1 >= args.size()) return {};
  const QString dir = args[i + 1];
  args.remove(i, 2);
  return QDir(dir).absolutePath();
}

int Init(QStringList args) {
  const QString dir = AppDirFrom(args);
  if (dir.isEmpty() || !args.isEmpty()) return Usage();
  const auto r = Installer::Install(dir);
  if (!r.ok) {
    Err() << "korvanctl: installation failed: " << r.error << "\n";
    return 1;
  }
  Out() << (r.createdMainDatabase ? "installed " : "kept existing ")
        << QDir::toNativeSeparators(AppFolder::MainDatabasePath(dir)) << "\n";
  Out() << (r.createdAreaDatabase ? "installed " : "kept existing ")
        << QDir::toNativeSeparators(AppFolder::AreaDatabasePath(dir)) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Korvan"));
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) return Usage();
  const QString command = args.takeFirst();
  if (command == QLatin1String("init")) return Init(args);
  return Usage();
}

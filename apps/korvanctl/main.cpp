// Command-line companion for administrators: installs and maintains an
// application folder without opening a window.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <limits>

#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Installer.h"
#include "demodata/DemoData.h"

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
  Err() << "usage: korvanctl init [--dir APPDIR]\n"
           "       korvanctl demo-data [--dir APPDIR] [--boards N] [--seed S]\n";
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
  // An existing database is kept: it must be one the program can work with.
  Database dm(dir, AppSettings::Load(dir));
  if (!dm.Open()) {
    Err() << "korvanctl: " << dm.OpenErrorText() << "\n";
    return 1;
  }
  Out() << (r.createdMainDatabase ? "installed " : "kept existing ")
        << QDir::toNativeSeparators(AppFolder::MainDatabasePath(dir)) << "\n";
  Out() << (r.createdAreaDatabase ? "installed " : "kept existing ")
        << QDir::toNativeSeparators(AppFolder::AreaDatabasePath(dir)) << "\n";
  return 0;
}

// The value after a numeric option, removed from args; fallback when absent.
// False when the option is there without a number.
template <class T>
bool NumberFrom(QStringList& args, const QString& option, T* value) {
  const int i = args.indexOf(option);
  if (i < 0) return true;
  if (i + 1 >= args.size()) return false;
  bool ok = false;
  const qulonglong v = args[i + 1].toULongLong(&ok);
  args.remove(i, 2);
  if (!ok || v > static_cast<qulonglong>(std::numeric_limits<T>::max())) return false;
  *value = static_cast<T>(v);
  return true;
}

int DemoDataCommand(QStringList args) {
  const QString dir = AppDirFrom(args);
  DemoData::Options options;
  if (dir.isEmpty() || !NumberFrom(args, QStringLiteral("--boards"), &options.boards) ||
      !NumberFrom(args, QStringLiteral("--seed"), &options.seed) || options.boards < 1 ||
      !args.isEmpty())
    return Usage();
  const auto installed = Installer::Install(dir);
  if (!installed.ok) {
    Err() << "korvanctl: installation failed: " << installed.error << "\n";
    return 1;
  }
  Database dm(dir, AppSettings::Load(dir));
  if (!dm.Open()) {
    Err() << "korvanctl: cannot open " << AppFolder::MainDatabasePath(dir) << "\n";
    return 1;
  }
  const auto r = DemoData::Generate(dm, options);
  if (!r.ok) {
    Err() << "korvanctl: demo data not written: " << r.error << "\n";
    return 1;
  }
  Out() << "demo data (seed " << options.seed << "): " << r.summary.Text() << "\n";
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
  if (command == QLatin1String("demo-data")) return DemoDataCommand(args);
  return Usage();
}

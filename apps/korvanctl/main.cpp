// Command-line companion for administrators: installs and maintains an
// application folder without opening a window.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <limits>
#include <memory>

#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Backup.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Installer.h"
#include "datastore/ServerCopy.h"
#include "datastore/ServerDatabase.h"
#include "demodata/DemoData.h"
#include "import/BillboardImport.h"
#include "import/ClientImport.h"
#include "import/ImportWrites.h"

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
  Err() << "usage: korvanctl init [--dir APPDIR] [--postgres URL]\n"
           "       korvanctl copy-to-postgres [--dir APPDIR] URL\n"
           "       korvanctl demo-data [--dir APPDIR] [--boards N] [--seed S]\n"
           "       korvanctl import-billboards [--dir APPDIR] --class CODE [--sheet NAME] FILE\n"
           "       korvanctl import-clients [--dir APPDIR] FILE\n"
           "       korvanctl backup [--dir APPDIR] [FILE]\n"
           "       korvanctl restore [--dir APPDIR] FILE\n";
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

// The value after option, removed from args; empty when absent. False when
// the option is there without a value.
bool TextFrom(QStringList& args, const QString& option, QString* value) {
  const int i = args.indexOf(option);
  if (i < 0) return true;
  if (i + 1 >= args.size()) return false;
  *value = args[i + 1];
  args.remove(i, 2);
  return true;
}

// The server that url names; false after saying why.
// URL: postgresql://user[:password]@host[:port]/database[?schema=name].
bool ServerFrom(const QString& url, ServerSettings* server, QString* password) {
  QString error;
  if (server->SetUrl(url, password, &error)) return true;
  Err() << "korvanctl: " << error << "\n";
  return false;
}

// Where the folder's company lives, for the report.
QString CompanyLocation(const QString& dir) {
  const ServerSettings server = ServerSettings::Load(dir);
  return server.Used() ? server.Description()
                       : QDir::toNativeSeparators(AppFolder::MainDatabasePath(dir));
}

int Init(QStringList args) {
  const QString dir = AppDirFrom(args);
  QString url;
  if (dir.isEmpty() || !TextFrom(args, QStringLiteral("--postgres"), &url) || !args.isEmpty())
    return Usage();
  if (!url.isEmpty()) {
    ServerSettings server;
    QString password;
    if (!ServerFrom(url, &server, &password)) return 1;
    // The folder's other settings keep their defaults.
    if (!QDir().mkpath(dir) ||
        (!QFileInfo::exists(QDir(dir).filePath(AppSettings::FileName())) &&
         !AppSettings().Save(dir)) ||
        !server.Save(dir, password)) {
      Err() << "korvanctl: cannot write " << QDir(dir).filePath(AppSettings::FileName()) << "\n";
      return 1;
    }
  }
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
  Out() << (r.createdMainDatabase ? "installed " : "kept existing ") << CompanyLocation(dir)
        << "\n";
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
    Err() << "korvanctl: " << dm.OpenErrorText() << "\n";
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

// The installed folder's data module, opened; null after saying why not.
std::unique_ptr<Database> OpenDatabase(const QString& dir) {
  auto dm = std::make_unique<Database>(dir, AppSettings::Load(dir));
  if (!dm->Open()) {
    Err() << "korvanctl: " << dm->OpenErrorText() << "\n";
    return nullptr;
  }
  return dm;
}

int CopyToPostgresCommand(QStringList args) {
  const QString dir = AppDirFrom(args);
  if (dir.isEmpty() || args.size() != 1) return Usage();
  ServerSettings target;
  QString password;
  if (!ServerFrom(args.first(), &target, &password)) return 1;
  if (ServerSettings::Load(dir).Used()) {
    Err() << "korvanctl: " << QDir::toNativeSeparators(dir)
          << " already uses a server database; copy-to-postgres moves an embedded one\n";
    return 1;
  }
  auto dm = OpenDatabase(dir);
  if (!dm) return 1;
  const ServerCopy::Result r =
      ServerCopy::Run(*dm, target, password, [](const QString& table, int done, int count) {
        Err() << "copied " << table << " (" << done << "/" << count << ")\n";
        Err().flush();
      });
  Out() << qSetFieldWidth(24) << Qt::left << "table" << qSetFieldWidth(12) << Qt::right << "file"
        << "server" << qSetFieldWidth(0) << "\n";
  for (const ServerCopy::TableCount& t : r.tables)
    Out() << qSetFieldWidth(24) << Qt::left << t.table << qSetFieldWidth(12) << Qt::right
          << t.source << t.target << qSetFieldWidth(0) << Qt::left << "\n";
  if (!r.ok) {
    Err() << "korvanctl: nothing was copied: " << r.error << "\n";
    return 1;
  }
  dm.reset();
  if (!target.Save(dir, password)) {
    Err() << "korvanctl: copied, but cannot write " << QDir(dir).filePath(AppSettings::FileName())
          << "\n";
    return 1;
  }
  Out() << "copied " << r.tables.size() << " tables to " << target.Description() << "; "
        << AppSettings::FileName() << " now names the server, "
        << QDir::toNativeSeparators(AppFolder::MainDatabasePath(dir)) << " is kept unchanged\n";
  return 0;
}

// Reads a sheet of the workbook: the one named, else the first.
bool ReadSheet(const QString& file, const QString& name, SheetData* sheet) {
  QString error;
  const auto book = OpenWorkbook(file, &error);
  if (!book) {
    Err() << "korvanctl: " << file << ": " << error << "\n";
    return false;
  }
  const int index = name.isEmpty() ? 0 : static_cast<int>(book->SheetNames().indexOf(name));
  if (index < 0 || index >= book->SheetNames().size()) {
    Err() << "korvanctl: " << file << ": no sheet " << (name.isEmpty() ? "at all" : name) << "\n";
    return false;
  }
  if (!book->ReadSheet(index, sheet, &error)) {
    Err() << "korvanctl: " << file << ": " << error << "\n";
    return false;
  }
  return true;
}

// The report on standard output; committed or not decides the exit status.
int Finish(ImportReport report, const QString& file) {
  report.file = file;
  Out() << report.Text() << "\n";
  return report.committed ? 0 : 1;
}

int ImportBillboardsCommand(QStringList args) {
  const QString dir = AppDirFrom(args);
  QString classCode, sheetName;
  if (dir.isEmpty() || !TextFrom(args, QStringLiteral("--class"), &classCode) ||
      !TextFrom(args, QStringLiteral("--sheet"), &sheetName) || classCode.isEmpty() ||
      args.size() != 1)
    return Usage();
  const QString file = args.first();
  SheetData sheet;
  if (!ReadSheet(file, sheetName, &sheet)) return 1;
  auto dm = OpenDatabase(dir);
  if (!dm) return 1;
  bool leaf = false;
  QString error;
  if (!ImportWrites::IsLeafClass(*dm, classCode, &leaf, &error) || !leaf) {
    Err() << "korvanctl: "
          << (error.isEmpty() ? QStringLiteral("no billboard class ") + classCode +
                                    QStringLiteral(" without sub-classes")
                              : error)
          << "\n";
    return 1;
  }
  BillboardImport::Mapping mapping = BillboardImport::EmptyMapping();
  BillboardImport::MatchByHeading(&mapping, sheet.headings);
  return Finish(BillboardImport::Run(*dm, sheet, mapping, classCode), file);
}

int ImportClientsCommand(QStringList args) {
  const QString dir = AppDirFrom(args);
  if (dir.isEmpty() || args.size() != 1) return Usage();
  const QString file = args.first();
  SheetData sheet;
  if (!ReadSheet(file, QString::fromUtf8(ClientImport::kSheetName), &sheet)) return 1;
  auto dm = OpenDatabase(dir);
  if (!dm) return 1;
  return Finish(ClientImport::Run(*dm, sheet), file);
}

int BackupCommand(QStringList args) {
  const QString dir = AppDirFrom(args);
  if (dir.isEmpty() || args.size() > 1) return Usage();
  const QString file = args.isEmpty() ? Backup::ProposedPath(dir, Dates::CurrentDate())
                                      : QFileInfo(args.first()).absoluteFilePath();
  auto dm = OpenDatabase(dir);
  if (!dm) return 1;
  const double today = Dates::Today();
  const Backup::Result r = Backup::Create(dir, file, today);
  QString error = r.error;
  if (!r.ok || !Backup::RecordBackupDate(*dm, today, &error)) {
    Err() << "korvanctl: backup failed: " << error << "\n";
    return 1;
  }
  Out() << "backed up " << r.files << " files (" << r.bytes << " bytes) to "
        << QDir::toNativeSeparators(file) << "\n";
  return 0;
}

int RestoreCommand(QStringList args) {
  const QString dir = AppDirFrom(args);
  if (dir.isEmpty() || args.size() != 1) return Usage();
  const Backup::Result r = Backup::PrepareRestore(dir, QFileInfo(args.first()).absoluteFilePath());
  if (!r.ok) {
    Err() << "korvanctl: restore refused, the current data are unchanged: " << r.error << "\n";
    return 1;
  }
  QString error;
  if (!Backup::SwapIn(dir, r.staged, &error)) {
    Backup::DiscardStaged(r.staged);
    Err() << "korvanctl: restore failed, the current data are unchanged: " << error << "\n";
    return 1;
  }
  Out() << "restored " << r.files << " files into "
        << QDir::toNativeSeparators(AppFolder::DbDir(dir)) << "\n";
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
  if (command == QLatin1String("copy-to-postgres")) return CopyToPostgresCommand(args);
  if (command == QLatin1String("demo-data")) return DemoDataCommand(args);
  if (command == QLatin1String("import-billboards")) return ImportBillboardsCommand(args);
  if (command == QLatin1String("import-clients")) return ImportClientsCommand(args);
  if (command == QLatin1String("backup")) return BackupCommand(args);
  if (command == QLatin1String("restore")) return RestoreCommand(args);
  return Usage();
}

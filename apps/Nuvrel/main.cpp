// The updater. Until the update service is in place it only reports the
// installed version, so an administrator can check an installation.
#include <QCoreApplication>
#include <QTextStream>

#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Database.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString appDir = AppFolder::Resolve();
  Database dm(appDir, AppSettings::Load(appDir));
  QTextStream out(stdout);
  if (!dm.Open()) {
    out << Database::kOpenFailure << "\n";
    return 1;
  }
  out << "Installed version: " << dm.ScalarText(QStringLiteral("select ClientVer from TPara"))
      << "\n";
  return 0;
}

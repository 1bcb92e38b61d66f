/*
 * Makes paths and unused file names for stored attachments. The name makers take a time stamp and
 * look in the folder for a clash, but create no file. A name is therefore free only at the moment
 * of the check, and the caller should copy to it straight away.
 */
#include "billboards/AttachmentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "common/ui/UiRoutines.h"
#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"

namespace AttachmentFiles {

namespace {

QString Stamp() { return Dates::CurrentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")); }

// stem + suffix, or stem + a number + suffix when that name is taken.
QString Free(const QString& dir, const QString& stem, const QString& suffix) {
  const QDir d(dir);
  QString name = stem + suffix;
  // If stem.JPG exists, stem1.JPG is tried, then stem2.JPG, until one is free.
  for (int n = 1; d.exists(name); ++n) name = stem + QString::number(n) + suffix;
  return name;
}

}  // namespace

QString Dir(Database* dm) {
  // Without a database argument the shared one is used; if there is none either, the application
  // folder is passed as empty.
  if (!dm) dm = Db();
  const QString dir = AppFolder::AttachmentDir(dm ? dm->AppDir() : QString());
  QDir().mkpath(dir);
  return dir;
}

QString PathOf(const QString& fileName, Database* dm) { return QDir(Dir(dm)).filePath(fileName); }

QString NewPictureName(const QString& dir) { return Free(dir, Stamp(), QStringLiteral(".JPG")); }

QString NewBatchPictureName(const QString& dir) {
  const QDir d(dir);
  // Pictures of one batch often share a second, so a random number tells them apart. After twenty
  // clashes, counting upwards takes over.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const QString name = Stamp() + QString::number(QRandomGenerator::global()->bounded(10000)) +
                         QStringLiteral(".JPG");
    if (!d.exists(name)) return name;
  }
  return Free(dir, Stamp() + u'_', QStringLiteral(".JPG"));
}

QString NewOtherName(const QString& dir, const QString& sourcePath) {
  return Free(dir, Stamp(), u'.' + GetFileExt(sourcePath));
}

QString DisplayName(const QString& sourcePath) { return QFileInfo(sourcePath).fileName(); }

}  // namespace AttachmentFiles

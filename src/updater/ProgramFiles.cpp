/*
 * Installs new program files in steps that share the list files_. Stage adds a record and writes a
 * hidden copy beside the target, and Swap renames the copies into place. The caller then calls
 * Revert to undo the swap or Keep to make it final. The flags hadOld and swapped in each record
 * tell the later steps what there is to undo or delete.
 */
#include "updater/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// std::rename because QFile::rename refuses an existing destination; on POSIX this one replaces it
// in a single step.
bool Rename(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool LooksExecutable(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(4);
  return head ==
             "\x7f"
             "ELF" ||
         head.startsWith("#!");
}

}  // namespace

ProgramFiles::~ProgramFiles() {
  if (kept_) return;
  for (const File& f : files_)
    if (!f.swapped) QFile::remove(f.staged);
}

bool ProgramFiles::Stage(const QString& source, const QString& target, QString* error) {
  const QFileInfo t(target);
  File f;
  f.target = target;
  // Same folder as the target, so the later rename stays on one file system: bin/Korvan is staged
  // as bin/.Korvan.new.
  f.staged = t.dir().filePath(QStringLiteral(".") + t.fileName() + QStringLiteral(".new"));
  f.old = t.dir().filePath(QStringLiteral(".") + t.fileName() + QStringLiteral(".old"));
  // QFile::copy fails when its destination exists, so a leftover copy has to go first.
  QFile::remove(f.staged);
  if (!QFile::copy(source, f.staged)) {
    *error = QStringLiteral("无法写入 ") + QDir::toNativeSeparators(f.staged);
    return false;
  }
  QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther;
  if (t.exists())
    permissions = QFile::permissions(target);
  else if (LooksExecutable(f.staged))
    permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  QFile::setPermissions(f.staged, permissions);
  files_ << f;
  return true;
}

bool ProgramFiles::Swap(QString* error) {
  for (File& f : files_) {
    f.hadOld = QFileInfo::exists(f.target);
    QFile::remove(f.old);
    if ((f.hadOld && !Rename(f.target, f.old)) || !Rename(f.staged, f.target)) {
      // The old file was moved away but the new one did not arrive. This record is not yet marked
      // swapped, so Revert would skip it.
      if (f.hadOld && !QFileInfo::exists(f.target)) Rename(f.old, f.target);
      *error = QStringLiteral("无法替换 ") + QDir::toNativeSeparators(f.target);
      Revert();
      return false;
    }
    f.swapped = true;
  }
  return true;
}

void ProgramFiles::Revert() {
  for (File& f : files_) {
    if (!f.swapped) continue;
    if (f.hadOld)
      Rename(f.old, f.target);
    else
      QFile::remove(f.target);
    f.swapped = false;
  }
}

void ProgramFiles::Keep() {
  kept_ = true;
  for (const File& f : files_)
    if (f.hadOld) QFile::remove(f.old);
}

/*
 * Drops root rights for the object's lifetime and takes them back in the destructor, so that
 * permission tests also work when run as root. OpenToEveryone belongs before the switch, while the
 * process may still change files it will not own afterwards.
 */
#include "support/OrdinaryUser.h"

#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <cstdlib>

namespace {
constexpr uid_t kNobody = 65534;
constexpr QFile::Permissions kFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
// Folders also need the execute bit, without which nobody can enter them.
constexpr QFile::Permissions kFolder = kFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
}  // namespace

OrdinaryUser::OrdinaryUser() {
  if (getuid() != 0) return;
  // The group first: once the user is not root it may not change it.
  switched_ = setresgid(kNobody, kNobody, 0) == 0 && setresuid(kNobody, kNobody, 0) == 0;
  ok_ = switched_;
}

OrdinaryUser::~OrdinaryUser() {
  if (!switched_) return;
  // Aborts, since later tests would otherwise run under the wrong user.
  if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0) std::abort();
}

void OrdinaryUser::OpenToEveryone(const QString& dir) {
  QFile::setPermissions(dir, kFolder);
  QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile::setPermissions(path, it.fileInfo().isDir() ? kFolder : kFile);
  }
}

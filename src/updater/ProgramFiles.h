#pragma once

#include <QList>
#include <QString>

// Replacing the installed program files: each new file is first written
// beside the one it replaces, then all are renamed into place at once, the
// old ones kept until the whole update has succeeded. A running program keeps
// the file it started from; nobody ever sees a half-copied one.
class ProgramFiles {
 public:
  ~ProgramFiles();  // removes whatever was staged but not kept

  // Copies source beside target (target's permissions, or executable for a
  // program). False with the reason.
  bool Stage(const QString& source, const QString& target, QString* error);
  // Renames every staged file over its target, keeping the old one; on a
  // failure everything is put back as it was.
  bool Swap(QString* error);
  // After Swap: puts the old files back (the database part failed).
  void Revert();
  // After Swap: the update stands; the old files go.
  void Keep();

 private:
  struct File {
    QString target, staged, old;
    bool hadOld = false;
    bool swapped = false;
  };
  QList<File> files_;
  bool kept_ = false;
};

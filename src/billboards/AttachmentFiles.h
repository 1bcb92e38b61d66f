#pragma once

#include <QString>

class Database;

// The attachment store DB/FJImage: billboard pictures and other attached
// files, kept under names the program makes from the time. Rows of TGGPFJ
// hold only the names.
namespace AttachmentFiles {

// DB/FJImage of the data module's application folder, created when missing.
QString Dir(Database* dm = nullptr);
QString PathOf(const QString& fileName, Database* dm = nullptr);

// Names for a new stored copy, from the clock (Dates::CurrentDateTime):
// a picture "yyyyMMddhhmmss.JPG", a picture of a batch "yyyyMMddhhmmss" + a
// random number 0-9999 + ".JPG", another file "yyyyMMddhhmmss." + the source's
// extension. A name already taken in dir gets a number added, so that a new
// copy never replaces a stored attachment.
QString NewPictureName(const QString& dir);
QString NewBatchPictureName(const QString& dir);
QString NewOtherName(const QString& dir, const QString& sourcePath);

// The chosen file's name with its extension, as attachment names show it.
QString DisplayName(const QString& sourcePath);

}  // namespace AttachmentFiles

#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The readers under test take files by path: each input is written to a file
// in one scratch folder kept for the whole run.
namespace FuzzInput {

inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline const QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  if (!dir.isValid()) std::abort();
  return dir;
}

inline QString WriteFile(const QString& name, const uint8_t* data, size_t size) {
  const QString path = QDir(Scratch().path()).filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  return path;
}

// Qt's plugins (the SQLite driver, text codecs) want an application object.
inline void StartQt() {
  static int argc = 1;
  static char name[] = "korvan-fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

}  // namespace FuzzInput

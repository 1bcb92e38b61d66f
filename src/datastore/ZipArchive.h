#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <list>

struct zip;

// ZIP archives through libzip: backups, their restore and .xlsx workbooks.
// Archives come from outside, so reading is bounded: the sizes an archive
// declares are not trusted, every read stops at a byte limit of the caller's.

// A name from an archive that may be used below a folder of ours: relative,
// no "." or ".." component, no backslash, no drive, no control characters.
bool IsSafeEntryName(const QString& name);

class ZipReader {
 public:
  struct Entry {
    QString name;
    qint64 size = 0;  // as declared by the archive
    qint64 compressedSize = 0;
    bool isDirectory = false;  // name ends in "/"
    bool isLink = false;       // a symbolic link recorded by a Unix zip
  };

  ZipReader() = default;
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens the archive read-only after checking its directory for consistency.
  // Refuses more than maxEntries entries.
  bool Open(const QString& path, int maxEntries, QString* error);
  void Close();

  const QList<Entry>& Entries() const { return entries_; }
  int Find(const QString& name) const;  // exact name; -1 when absent

  // Streams the entry's bytes in chunks to sink (which may stop by returning
  // false). Fails when more than maxBytes come out or the data is damaged
  // (checksum).
  bool Read(int index, qint64 maxBytes, const std::function<bool(const char*, qint64)>& sink,
            QString* error);
  bool ReadAll(int index, qint64 maxBytes, QByteArray* out, QString* error);
  // Writes the entry to path (which must not exist yet).
  bool Extract(int index, const QString& path, qint64 maxBytes, QString* error);

 private:
  zip* zip_ = nullptr;
  QList<Entry> entries_;
};

class ZipWriter {
 public:
  ZipWriter() = default;
  ~ZipWriter();  // discards an archive that was not closed
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a new archive at path, replacing a file of that name when closed.
  bool Create(const QString& path, QString* error);
  // Files are read when the archive is closed. Level 0 stores, 1..9 deflate.
  bool AddFile(const QString& entryName, const QString& sourcePath, int level, QString* error);
  bool AddData(const QString& entryName, const QByteArray& data, int level, QString* error);
  bool AddDirectory(const QString& entryName, QString* error);
  // Writes the archive; progress runs from 0 to 1 while it does.
  bool Close(const std::function<void(double)>& progress, QString* error);

 private:
  bool SetCompression(long long index, const QString& entryName, int level, QString* error);

  zip* zip_ = nullptr;
  std::list<QByteArray> buffers_;  // AddData's bytes, read when the archive is written
};

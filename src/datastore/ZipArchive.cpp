/*
 * Reads and writes ZIP files through libzip handles owned by ZipReader and ZipWriter. The reader
 * lists the directory into entries_ on opening, and ReadAll and Extract both go through Read,
 * which streams one entry in chunks and enforces the byte limit. The writer only queues entries
 * after Create; the archive is written in Close, so source files and buffers must last until then.
 * Failures come back as false, with any text passed through an optional error pointer.
 */
#include "datastore/ZipArchive.h"

#include <zip.h>

#include <sys/stat.h>
#include <QFile>

namespace {

QString LibzipError(zip_t* z) { return QString::fromUtf8(zip_strerror(z)); }

// A failed zip_open leaves no handle to ask, so the text is made from the bare code. It is copied
// into the QString before zip_error_fini releases the error.
QString OpenError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&e));
  zip_error_fini(&e);
  return text;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

bool IsSafeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
    return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  // "a/b/" splits into three parts and the empty one, at index 2, is last and skipped; "a//b" has
  // its empty part at index 1 and is refused.
  const QStringList parts = name.split(u'/');
  for (int i = 0; i < parts.size(); ++i) {
    const QString& p = parts[i];
    // A trailing "/" marks a folder; any other empty part is a doubled slash.
    if (p.isEmpty() && i == parts.size() - 1 && i > 0) continue;
    if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..")) return false;
  }
  return true;
}

ZipReader::~ZipReader() { Close(); }

// The handle and the list go together, so after closing Read refuses every index. Calling it again
// does nothing.
void ZipReader::Close() {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  entries_.clear();
}

bool ZipReader::Open(const QString& path, int maxEntries, QString* error) {
  Close();
  int code = 0;
  zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip_) {
    SetError(error, code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS
                        ? QStringLiteral("不是有效的ZIP文件（%1）").arg(OpenError(code))
                        : OpenError(code));
    return false;
  }
  const zip_int64_t n = zip_get_num_entries(zip_, 0);
  // Checked before the reserve below, so the archive's own count cannot ask for more memory than
  // maxEntries allows, and the cast to int fits.
  if (n < 0 || n > maxEntries) {
    SetError(error, QStringLiteral("压缩文件中的条目过多（%1）").arg(n));
    Close();
    return false;
  }
  entries_.reserve(static_cast<int>(n));
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      SetError(error, LibzipError(zip_));
      Close();
      return false;
    }
    Entry e;
    e.name = QString::fromUtf8(st.name ? st.name : "");
    // libzip flags which fields it filled in; -1 marks an unknown size, apart from 0 for an empty
    // entry.
    e.size = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : -1;
    e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(st.comp_size) : -1;
    e.isDirectory = e.name.endsWith(u'/');
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Unix archives keep the file mode in the upper 16 bits of the attributes. Other systems give
    // those bits another meaning, so isLink stays false for them.
    if (zip_file_get_external_attributes(zip_, static_cast<zip_uint64_t>(i), 0, &opsys,
                                         &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX)
      e.isLink = S_ISLNK(attributes >> 16);
    entries_ << e;
  }
  return true;
}

int ZipReader::Find(const QString& name) const {
  for (int i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return i;
  return -1;
}

bool ZipReader::Read(int index, qint64 maxBytes,
                     const std::function<bool(const char*, qint64)>& sink, QString* error) {
  if (!zip_ || index < 0 || index >= entries_.size()) {
    SetError(error, QStringLiteral("no such entry"));
    return false;
  }
  zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
  if (!f) {
    SetError(error, LibzipError(zip_));
    return false;
  }
  char buffer[64 * 1024];
  qint64 total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t got = zip_fread(f, buffer, sizeof buffer);
    if (got < 0) {
      SetError(error, QStringLiteral("%1: %2").arg(entries_[index].name,
                                                   QString::fromUtf8(zip_file_strerror(f))));
      ok = false;
      break;
    }
    if (got == 0) break;
    total += got;
    // Counts the bytes that really came out, before the sink sees them. With a limit of 100000, a
    // first chunk of 65536 is passed on; a second full one makes 131072 and is refused whole.
    if (total > maxBytes) {
      SetError(error, QStringLiteral("%1：解压后超过允许的大小").arg(entries_[index].name));
      ok = false;
      break;
    }
    // A sink that stops makes the read fail without an error text; the caller has to supply one,
    // as Extract does.
    if (!sink(buffer, got)) {
      ok = false;
      break;
    }
  }
  zip_fclose(f);
  return ok;
}

// After a failure out may still hold the chunks that arrived before it.
bool ZipReader::ReadAll(int index, qint64 maxBytes, QByteArray* out, QString* error) {
  out->clear();
  return Read(
      index, maxBytes,
      [out](const char* data, qint64 n) {
        out->append(data, n);
        return true;
      },
      error);
}

bool ZipReader::Extract(int index, const QString& path, qint64 maxBytes, QString* error) {
  QFile out(path);
  // NewOnly refuses an existing file, so the removal at the end only ever deletes a file created
  // here.
  if (!out.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
    SetError(error, path + QStringLiteral(": ") + out.errorString());
    return false;
  }
  bool writeFailed = false;
  const bool ok = Read(
      index, maxBytes,
      [&](const char* data, qint64 n) {
        writeFailed = out.write(data, n) != n;
        return !writeFailed;
      },
      error);
  if (writeFailed) SetError(error, path + QStringLiteral(": ") + out.errorString());
  // flush() pushes out what QFile still buffers, so a write failing that late also counts as a
  // failure and the partial file is removed.
  if (ok && !writeFailed && out.flush()) return true;
  out.close();
  QFile::remove(path);
  return false;
}

ZipWriter::~ZipWriter() {
  if (zip_) zip_discard(zip_);
}

bool ZipWriter::Create(const QString& path, QString* error) {
  int code = 0;
  zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip_) SetError(error, OpenError(code));
  return zip_ != nullptr;
}

bool ZipWriter::AddFile(const QString& entryName, const QString& sourcePath, int level,
                        QString* error) {
  zip_source_t* source = zip_source_file(zip_, QFile::encodeName(sourcePath).constData(), 0, -1);
  if (!source) {
    SetError(error, sourcePath + QStringLiteral(": ") + LibzipError(zip_));
    return false;
  }
  const zip_int64_t index =
      zip_file_add(zip_, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  // libzip takes over the source only when the add succeeds, so it is freed here otherwise.
  // SetCompression then gets the negative index and reports the error.
  if (index < 0) zip_source_free(source);
  return SetCompression(index, entryName, level, error);
}

bool ZipWriter::AddData(const QString& entryName, const QByteArray& data, int level,
                        QString* error) {
  // libzip keeps just a pointer to the bytes, and the final 0 below tells it not to free them, so
  // buffers_ holds them until the archive is written.
  buffers_.push_back(data);
  zip_source_t* source = zip_source_buffer(zip_, buffers_.back().constData(),
                                           static_cast<zip_uint64_t>(data.size()), 0);
  if (!source) {
    SetError(error, entryName + QStringLiteral(": ") + LibzipError(zip_));
    return false;
  }
  const zip_int64_t index =
      zip_file_add(zip_, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) zip_source_free(source);
  return SetCompression(index, entryName, level, error);
}

bool ZipWriter::SetCompression(long long index, const QString& entryName, int level,
                               QString* error) {
  if (index < 0) {
    SetError(error, entryName + QStringLiteral(": ") + LibzipError(zip_));
    return false;
  }
  const bool store = level <= 0;
  if (zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index),
                               store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                               store ? 0 : static_cast<zip_uint32_t>(level)) != 0) {
    SetError(error, LibzipError(zip_));
    return false;
  }
  return true;
}

bool ZipWriter::AddDirectory(const QString& entryName, QString* error) {
  if (zip_dir_add(zip_, entryName.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) {
    SetError(error, entryName + QStringLiteral(": ") + LibzipError(zip_));
    return false;
  }
  return true;
}

bool ZipWriter::Close(const std::function<void(double)>& progress, QString* error) {
  if (!zip_) return false;
  // libzip gets the address of this local copy, which outlives the zip_close below that calls it.
  std::function<void(double)> callback = progress;
  if (callback)
    zip_register_progress_callback_with_state(
        zip_, 0.01,
        [](zip_t*, double done, void* state) {
          (*static_cast<std::function<void(double)>*>(state))(done);
        },
        nullptr, &callback);
  // zip_close frees the handle only on success; after a failure it must be discarded. zip_ becomes
  // null either way, so the destructor does not free it twice.
  if (zip_close(zip_) != 0) {
    SetError(error, LibzipError(zip_));
    zip_discard(zip_);
    zip_ = nullptr;
    return false;
  }
  zip_ = nullptr;
  return true;
}

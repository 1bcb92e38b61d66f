/*
 * Makes spreadsheet files in two ways: by running LibreOffice on CSV text, or by putting the XML
 * parts of an .xlsx into a zip directly. FromCsv() looks in a cache shared by the test processes,
 * takes a lock, converts in a private work folder and moves the result into the cache, returning
 * its path. WriteXlsx() collects its parts in a map, lets the caller's extras replace them, then
 * writes the zip. Their results read in opposite ways: an empty string means failure from
 * FromCsv() and success from WriteXlsx().
 */
#include "support/WorkbookFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include "datastore/ZipArchive.h"

namespace WorkbookFiles {

QString FromCsv(const QByteArray& csv, const QString& sheetName, const QString& format,
                const QString& columnFormats) {
  // 44 and 34 are the character codes of the comma and the double quote.
  const QString filter = QStringLiteral("CSV:44,34,76,1,") + columnFormats;
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(csv);
  // Everything that shapes the output goes into the key, the fixed filter text included, so
  // changing it does not bring back old files.
  hash.addData((sheetName + u'|' + format + u'|' + filter).toUtf8());
  const QString cacheDir = QDir::temp().filePath(QStringLiteral("korvan-test-workbooks"));
  QDir().mkpath(cacheDir);
  const QString cached =
      QDir(cacheDir).filePath(QString::fromLatin1(hash.result().toHex()) + u'.' + format);
  if (QFile::exists(cached)) return cached;

  // One LibreOffice at a time: its profile folder is shared.
  QLockFile lock(QDir(cacheDir).filePath(QStringLiteral("soffice.lock")));
  // Zero turns off expiry by age. By default another process could take over the lock after 30
  // seconds, while a conversion may run longer.
  lock.setStaleLockTime(0);
  if (!lock.tryLock(15 * 60 * 1000)) return {};
  // Another process may have made this very file while we waited for the lock.
  if (QFile::exists(cached)) return cached;
  QTemporaryDir work;
  // LibreOffice names the sheet after the CSV file, so sheetName must also be usable as a file
  // name.
  const QString csvPath = work.filePath(sheetName + QStringLiteral(".csv"));
  QFile f(csvPath);
  if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size()) return {};
  // Closing flushes the buffered text before soffice reads the file.
  f.close();
  QProcess soffice;
  soffice.setProcessChannelMode(QProcess::MergedChannels);
  soffice.start(
      QStringLiteral("soffice"),
      {QStringLiteral("-env:UserInstallation=file://") + cacheDir + QStringLiteral("/profile"),
       QStringLiteral("--headless"), QStringLiteral("--norestore"),
       QStringLiteral("--infilter=") + filter, QStringLiteral("--convert-to"), format,
       QStringLiteral("--outdir"), work.path(), csvPath});
  if (!soffice.waitForFinished(10 * 60 * 1000) || soffice.exitCode() != 0) {
    ADD_FAILURE() << "soffice: " << soffice.readAll().toStdString();
    return {};
  }
  const QString out = work.filePath(sheetName + u'.' + format);
  // An exit code of 0 alone does not prove that a file was written.
  if (!QFile::exists(out)) {
    ADD_FAILURE() << "soffice made no file: " << soffice.readAll().toStdString();
    return {};
  }
  // The lookup at the top runs without the lock, so the final name must appear only once the file
  // is complete. A leftover .part is removed first because QFile::copy() does not overwrite.
  const QString part = cached + QStringLiteral(".part");
  QFile::remove(part);
  if (!QFile::copy(out, part) || !QFile::rename(part, cached)) return {};
  return cached;
}

QString WriteXlsx(const QString& path, const Parts& parts) {
  QMap<QString, QByteArray> files;
  const QByteArray ns =
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const QByteArray relNs = "http://schemas.openxmlformats.org/package/2006/relationships";
  const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  files["_rels/.rels"] = "<?xml version=\"1.0\"?><Relationships xmlns=\"" + relNs +
                         "\"><Relationship Id=\"rId1\" Type=\"" + type +
                         "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  files["xl/workbook.xml"] = "<?xml version=\"1.0\"?><workbook " + ns + "><workbookPr" +
                             (parts.date1904 ? QByteArray(" date1904=\"1\"") : QByteArray()) +
                             "/><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                             "</sheets></workbook>";
  QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"" + relNs +
                    "\"><Relationship Id=\"rId1\" Type=\"" + type +
                    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                    "<Relationship Id=\"rId2\" Type=\"" +
                    type + "styles\" Target=\"styles.xml\"/>";
  // Without shared strings, both the part and its relationship are left out. This target starts at
  // the package root, while the other two are relative to xl/.
  if (!parts.sharedStrings.isEmpty()) {
    rels += "<Relationship Id=\"rId3\" Type=\"" + type +
            "sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>";
    files["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\"?><sst " + ns + ">" + parts.sharedStrings.toUtf8() + "</sst>";
  }
  files["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
  // A cell's style index counts within cellXfs. The date format 14 in cellStyleXfs is a separate
  // list and must not shift that count.
  files["xl/styles.xml"] = "<?xml version=\"1.0\"?><styleSheet " + ns + "><numFmts>" +
                           parts.numFmts.toUtf8() +
                           "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                           "<cellXfs>" +
                           parts.cellXfs.toUtf8() + "</cellXfs></styleSheet>";
  files["xl/worksheets/sheet1.xml"] = "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" +
                                      parts.sheetData.toUtf8() + "</sheetData></worksheet>";
  // Added last, so an entry with the name of a standard part replaces it.
  for (auto it = parts.extra.cbegin(); it != parts.extra.cend(); ++it) files[it.key()] = it.value();

  ZipWriter zip;
  QString error;
  if (!zip.Create(path, &error)) return error;
  for (auto it = files.cbegin(); it != files.cend(); ++it)
    if (!zip.AddData(it.key(), it.value(), 6, &error)) return error;
  if (!zip.Close({}, &error)) return error;
  return {};
}

}  // namespace WorkbookFiles

/*
 * Checks the archive reader and writer from the caller's side: which entry names are accepted, and
 * how reading refuses what goes past the limits passed in. One archive is written by ZipWriter
 * into a temporary folder, read back through ZipReader, then copied without its tail to see that
 * opening fails.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "datastore/ZipArchive.h"

TEST(ZipArchiveTest, EntryNamesThatStayBelowTheirFolder) {
  for (const char* ok : {"ZYDB.dat", "FJImage/a.jpg", "FJImage/", "a b/c.txt", "名称.txt"})
    EXPECT_TRUE(IsSafeEntryName(QString::fromUtf8(ok))) << ok;
  for (const char* bad :
       {"", "/etc/passwd", "../x", "a/../../x", "a/./b", "a\\..\\b", "C:x", "a//b", "x\x01y", ".."})
    EXPECT_FALSE(IsSafeEntryName(QString::fromUtf8(bad))) << bad;
}

TEST(ZipArchiveTest, ReadingStopsAtTheCallersLimits) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.zip");
  ZipWriter w;
  QString error;
  ASSERT_TRUE(w.Create(path, &error));
  // Deflated to a few hundred bytes, a megabyte when unpacked.
  ASSERT_TRUE(w.AddData("big.txt", QByteArray(1 << 20, 'a'), 9, &error));
  ASSERT_TRUE(w.AddData("small.txt", "hello", 0, &error));
  ASSERT_TRUE(w.Close({}, &error)) << error.toStdString();

  ZipReader r;
  ASSERT_TRUE(r.Open(path, 10, &error));
  ASSERT_EQ(r.Entries().size(), 2);
  QByteArray data;
  EXPECT_FALSE(r.ReadAll(r.Find("big.txt"), 64 * 1024, &data, &error));
  EXPECT_TRUE(error.contains("big.txt"));
  // The limit is inclusive: five bytes pass a limit of 5.
  EXPECT_TRUE(r.ReadAll(r.Find("small.txt"), 5, &data, &error));
  EXPECT_EQ(data, "hello");
  EXPECT_FALSE(r.Open(path, 1, &error)) << "more entries than allowed";

  QFile bytes(path);
  ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
  const QByteArray whole = bytes.readAll();
  QFile cut(dir.filePath("cut.zip"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // A zip closes with its end-of-central-directory record of at least 22 bytes, so cutting 30
  // destroys it.
  cut.write(whole.left(whole.size() - 30));
  cut.close();
  EXPECT_FALSE(r.Open(cut.fileName(), 10, &error)) << "a truncated archive";
}

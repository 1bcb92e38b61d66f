// Files around the database that a user, a disk or another program broke:
// each is reported or passed over, and nothing the user has is lost.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardEditorLogic.h"
#include "billboards/BillboardStore.h"
#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Installer.h"
#include "support/OrdinaryUser.h"
#include "support/TempAppFolder.h"

namespace {

QByteArray Hash(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly)
             ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
             : QByteArray();
}

void Write(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

}  // namespace

// A settings file that is no settings file: the program starts on the
// defaults, keeps what it can read, and never writes over the user's file.
TEST(BrokenFilesTest, GarbageSettingsGiveDefaultsAndStayAsTheyAre) {
  const AppSettings defaults;
  const struct {
    const char* what;
    QByteArray content;
  } cases[] = {
      {"binary garbage",
       QByteArray::fromHex("00ff13d0cf11e0a1b11ae1000000fffe") + QByteArray(4096, '\x01')},
      {"zero bytes", QByteArray()},
      {"a section never closed", "[General\nmapTileServer=x\n"},
      {"one line of a megabyte", QByteArray(1024 * 1024, 'k')},
      {"invalid UTF-8 and NULs", "[General]\nhomePageUrl=\xff\xfe\x00\x00\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempAppFolder f;
    const QString ini = QDir(f.Path()).filePath(AppSettings::FileName());
    const QByteArray own = [&] {
      QFile file(ini);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    Write(ini, c.content);
    const QByteArray before = Hash(ini);

    const AppSettings read = AppSettings::Load(f.Path());
    EXPECT_EQ(read.versionServiceUrl, defaults.versionServiceUrl);
    EXPECT_EQ(read.factoryLoginPassword, defaults.factoryLoginPassword);
    EXPECT_TRUE(Installer::Install(f.Path()).ok);
    EXPECT_EQ(Hash(ini), before) << "the user's file is theirs to mend";
    // On the defaults: a company that was on a server opens its embedded file.
    f.Dm().Close();
    EXPECT_TRUE(f.Dm().Open()) << f.Dm().OpenErrorText().toStdString();
    // The folder's own settings back: they name the server schema to drop.
    Write(ini, own);
  }
}

// The attachment folder cannot be written (a file stands in its place, or the
// user may only read it): adding an attachment fails before anything is
// stored, the obstacle stays, and the billboard itself still saves.
TEST(BrokenFilesTest, AnAttachmentFolderThatCannotBeWrittenLosesNothing) {
  const struct {
    const char* what;
    std::function<void(const QString& dir)> block;
    std::function<bool(const QString& dir)> stays;
  } cases[] = {
      {"a file in its place",
       [](const QString& dir) {
         QDir(dir).removeRecursively();
         Write(dir, "not a folder");
       },
       [](const QString& dir) { return QFileInfo(dir).isFile(); }},
      {"a folder the user may only read",
       [](const QString& dir) {
         QDir().mkpath(dir);
         QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
       },
       [](const QString& dir) { return QDir(dir).isEmpty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempAppFolder f;
    OrdinaryUser::OpenToEveryone(f.Path());
    const QString dir = AppFolder::AttachmentDir(f.Path());
    c.block(dir);
    const QString source = QDir(f.Path()).filePath("photo.jpg");
    Write(source, QByteArray(2000, 'j'));
    {
      OrdinaryUser user;
      ASSERT_TRUE(user.Ok());
      BillboardRecord r = BillboardEditing::NewRecord("0001");
      r.code = "HZ0001";
      r.address = "文三路";
      PendingAttachments files(AttachmentFiles::Dir(&f.Dm()));
      EXPECT_FALSE(files.AddOtherFile(source));
      EXPECT_EQ(files.AddPictureFiles({source}), 0);
      EXPECT_TRUE(files.Rows().isEmpty());

      QString error;
      ASSERT_TRUE(BillboardStore(f.Dm()).Save(&r, &files, &error)) << error.toStdString();
    }
    EXPECT_EQ(f.Value("select count(*) from TGGPFJ"), "0");
    EXPECT_TRUE(c.stays(dir));
    EXPECT_TRUE(QFile::exists(source)) << "the chosen file is only ever read";
  }
}

// The attachment folder was removed by hand: removing an attachment whose
// file is already gone still saves, and the billboard's other rows stay.
TEST(BrokenFilesTest, AMissingAttachmentFolderDoesNotBlockASave) {
  TempAppFolder f;
  const int id = static_cast<int>(
      f.Insert("insert into TGGP (ClassCode, GGPCode, Address, UseStu) values ('0001', 'HZ1', "
               "'文三路', 1)"));
  f.Exec(
      "insert into TGGPFJ (MainID, FJName, FJType, MapType, FileName) values (?, '正面', 0, "
      "1, 'a.JPG')",
      {id});
  f.Exec(
      "insert into TGGPFJ (MainID, FJName, FJType, MapType, FileName) values (?, '侧面', 0, "
      "1, 'b.JPG')",
      {id});
  QDir(AppFolder::AttachmentDir(f.Path())).removeRecursively();

  BillboardRecord r;
  ASSERT_EQ(BillboardStore(f.Dm()).Read(id, &r), ReadResult::Found);
  PendingAttachments files(AttachmentFiles::Dir(&f.Dm()));
  QString error;
  ASSERT_TRUE(files.Load(f.Dm(), id, &error)) << error.toStdString();
  files.Remove(0);
  ASSERT_TRUE(BillboardStore(f.Dm()).Save(&r, &files, &error)) << error.toStdString();
  EXPECT_EQ(f.Rows("select FileName from TGGPFJ"), QStringList({"b.JPG"}));
}

/*
 * Carries one update from the installed version to the new one. Run opens the database, reads the
 * version and enters Online, which falls back to Offline when the server's name cannot be
 * resolved. Both load a signed catalogue, select the newer entries and end in Apply, which reads
 * the files from a folder of the same layout: downloaded or supplied as a package. The methods
 * share installed_, backup_ and db_, and db_ is set only while Run is active. Nearly every early
 * end goes through Stop, which shows the reason and passes the outcome back.
 */
#include "updater/Updater.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <memory>

#include "datastore/AppSettings.h"
#include "datastore/Backup.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Transaction.h"
#include "updater/ProgramFiles.h"
#include "updater/UpdateScripts.h"

namespace {

const QString kCatalogue = QStringLiteral("UpdateCnt.txt");

// Other kinds are neither downloaded nor applied, yet Select still counts them, so they can raise
// the new version.
bool Applies(const CatalogueEntry& e) {
  return e.kind == QLatin1String("SQL") || e.kind == QLatin1String("CLIENT");
}

// Each segment is encoded by itself, so a "#" or "?" in a name stays part of the path while the
// slashes remain separators. The base needs its final slash because resolved() replaces whatever
// follows the last one: "Pellan" with "SQL/a b.sql" would lose "Pellan", "Pellan/" gives
// "Pellan/SQL/a%20b.sql".
QUrl Resolve(const QString& base, const QString& relative) {
  QString encoded;
  for (const QString& segment : relative.split(u'/'))
    encoded += (encoded.isEmpty() ? QString() : QStringLiteral("/")) +
               QString::fromLatin1(QUrl::toPercentEncoding(segment));
  QString folder = base;
  if (!folder.endsWith(u'/')) folder += u'/';
  return QUrl(folder).resolved(QUrl(encoded));
}

// The size is tested before reading, so an oversized file is never loaded; on failure data keeps
// its old content.
bool ReadFile(const QString& path, qint64 maxBytes, QByteArray* data) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > maxBytes) return false;
  *data = f.readAll();
  return true;
}

}  // namespace

Updater::Updater(Config config, Ui ui, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      ui_(std::move(ui)),
      net_(new QNetworkAccessManager(this)) {}

Updater::~Updater() = default;

QString Updater::DownloadDir(const QString& appDir) {
  return QDir(appDir).filePath(QStringLiteral("NetUpdate"));
}

void Updater::Status(const QString& text) {
  if (ui_.status) ui_.status(text);
}

// Returns the outcome it was given, so callers can report and leave in one statement. Only
// UpToDate is shown as a plain message, not as an error.
Updater::Outcome Updater::Stop(Outcome outcome, const QString& text) {
  if (ui_.message) ui_.message(text, outcome != Outcome::UpToDate);
  return outcome;
}

Updater::Outcome Updater::Run() {
  if (ui_.page) ui_.page(0);
  Status(QStringLiteral("正在连接数据库……"));
  Database db(config_.appDir, AppSettings::Load(config_.appDir));
  if (!db.Open()) {
    Status(QStringLiteral("连接数据库失败."));
    return Stop(Outcome::Failed, QStringLiteral("连接数据库失败，请首先确认软件是否正确安装！"));
  }
  Status(QStringLiteral("数据库连接成功！"));
  QSqlQuery q(db.Connection());
  if (!q.exec(QStringLiteral("Select ClientVer from TPara")) || !q.next())
    return Stop(Outcome::Failed, QStringLiteral("读取数据库参数表发生错误！"));
  installed_ = q.value(0).toString().trimmed();
  // Ends the SELECT, so it holds no read lock on the database during the steps that follow.
  q.finish();
  // Points to a local object, so it is cleared again before Run returns.
  db_ = &db;
  if (ui_.page) ui_.page(1);
  const Outcome outcome = Online();
  db_ = nullptr;
  return outcome;
}

Updater::Outcome Updater::Online() {
  Status(QStringLiteral("正在连接到Internet......"));
  const QString host = QUrl(config_.serverUrl).host();
  bool resolved = false;
  if (!host.isEmpty()) {
    QEventLoop loop;
    // Whichever comes first, the timeout or the answer, ends the loop. The loop is also the
    // context of the callback, so an answer arriving after it is gone is dropped and does not
    // touch the captured locals.
    QTimer::singleShot(config_.lookupTimeoutMs, &loop, &QEventLoop::quit);
    QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
      resolved = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
      loop.quit();
    });
    loop.exec();
  }
  if (!resolved) return Offline();

  Status(QStringLiteral("正在连机获取更新目录！"));
  // The mere presence of this file on the server means a release is being published. Any failure
  // to fetch it, a missing file included, lets the update go on.
  if (HttpFetch::Wait(net_, Resolve(config_.serverUrl, QStringLiteral("NowUpLoad.txt")),
                      config_.catalogueLimits)
          ->Ok())
    return Stop(Outcome::Refused, QStringLiteral("服务器正在发布更新文件，请稍后再更新数据！"));

  const auto text =
      HttpFetch::Wait(net_, Resolve(config_.serverUrl, kCatalogue), config_.catalogueLimits);
  // Its result is not tested here: without a valid signature Load refuses the catalogue.
  const auto signature =
      HttpFetch::Wait(net_, Resolve(config_.serverUrl, kCatalogue + QStringLiteral(".sig")),
                      config_.catalogueLimits);
  if (!text->Ok())
    return Stop(Outcome::Failed,
                QStringLiteral("下载更新目录文件失败！确认您的电脑已经连接到Internet"));
  const QDir downloads(DownloadDir(config_.appDir));
  // SaveFile has already shown its message; Stop would show a second one.
  if (!SaveFile(downloads.filePath(kCatalogue), text->Data())) return Outcome::Failed;
  UpdateCatalogue catalogue;
  QString error;
  if (!catalogue.Load(text->Data(), signature->Data(), config_.publicKey, &error))
    return Stop(Outcome::Refused, QStringLiteral("更新目录文件不能使用：") + error);
  Status(QStringLiteral("获取更新目录成功！正在校验更新信息……"));
  const UpdateCatalogue::Selection selection = catalogue.Select(installed_);
  if (selection.entries.isEmpty())
    return Stop(Outcome::UpToDate, QStringLiteral("没有需要更新的内容，您的版本已经是最新！"));

  if (ui_.caption)
    ui_.caption(QStringLiteral("户外广告管理单机版自动升级  ") + installed_ +
                QStringLiteral(" To ") + selection.newVersion);
  Status(QStringLiteral("开始下载文件……"));
  for (const CatalogueEntry& e : selection.entries) {
    if (!Applies(e)) continue;
    Status(QStringLiteral("开始下载") + e.serverName + QStringLiteral("……"));
    const auto file =
        HttpFetch::Wait(net_, Resolve(config_.serverUrl, e.kind + u'/' + e.serverName),
                        config_.fileLimits, ui_.progress);
    const QString failed = QStringLiteral("下载文件") + e.serverName + QStringLiteral("失败！");
    if (!file->Ok()) return Stop(Outcome::Failed, failed + u'\n' + file->Error());
    if (Sha256Hex(file->Data()) != e.sha256)
      return Stop(Outcome::Refused,
                  failed + QStringLiteral("\n文件与更新目录中的校验值不符，可能已被篡改。"));
    // Fetched by server name but stored as kind/local name, the path under which Apply looks for
    // it.
    if (!SaveFile(downloads.filePath(e.kind + u'/' + e.localName), file->Data()))
      return Outcome::Failed;
  }
  return Apply(downloads.path(), selection);
}

Updater::Outcome Updater::Offline() {
  Status(QStringLiteral("域名解析失败！确认您的电脑已经连接到Internet"));
  // Without a confirm callback nobody can agree, so the update counts as cancelled.
  if (!ui_.confirm || !ui_.confirm(QStringLiteral(
                          "不能联网的情况下，可以通过其他渠道获得更新包文件！可以直接选择更新包\n"
                          "是否选择更新包？")))
    return Outcome::Cancelled;
  const QString path = ui_.choosePackage ? ui_.choosePackage() : QString();
  if (path.isEmpty()) return Outcome::Cancelled;
  QByteArray text, signature;
  // Failed reads need no handling of their own: text or signature stays empty and Load refuses it.
  ReadFile(path, config_.catalogueLimits.maxBytes, &text);
  ReadFile(path + QStringLiteral(".sig"), 4096, &signature);
  UpdateCatalogue catalogue;
  QString error;
  if (!catalogue.Load(text, signature, config_.publicKey, &error))
    return Stop(Outcome::Refused, QStringLiteral("更新目录文件不能使用：") + error);
  Status(QStringLiteral("获取更新目录成功！正在校验更新信息……"));
  const UpdateCatalogue::Selection selection = catalogue.Select(installed_);
  if (selection.entries.isEmpty())
    return Stop(Outcome::UpToDate, QStringLiteral("没有需要更新的内容，您的版本已经是最新！"));
  if (ui_.caption)
    ui_.caption(QStringLiteral("户外广告管理单机版自动升级  ") + installed_ +
                QStringLiteral(" To ") + selection.newVersion);
  // The chosen catalogue's folder is the package, with the files in SQL/ and CLIENT/ below it.
  return Apply(QFileInfo(path).absolutePath(), selection);
}

// Works in an order that keeps each step reversible until the commit: check and stage the files,
// back up, close the programs, run the scripts, swap the files, commit. A return before Swap
// leaves the installed files alone, and the destructor of programs deletes the staged copies.
Updater::Outcome Updater::Apply(const QString& packageDir,
                                const UpdateCatalogue::Selection& selection) {
  const QDir package(packageDir);
  // Every file is checked against the signed catalogue before anything changes.
  QList<QPair<CatalogueEntry, QByteArray>> scripts;
  ProgramFiles programs;
  QString error;
  for (const CatalogueEntry& e : selection.entries) {
    if (!Applies(e)) continue;
    const QString path = package.filePath(e.kind + u'/' + e.localName);
    QByteArray data;
    // Online has checked its downloads already, but for a package from Offline this is the first
    // check of the files. The scripts are kept in memory, so the bytes that run are the bytes that
    // were hashed.
    if (!ReadFile(path, config_.fileLimits.maxBytes, &data) || Sha256Hex(data) != e.sha256)
      return Stop(Outcome::Refused, QStringLiteral("更新文件%1缺失或与更新目录中的校验值不符，"
                                                   "升级已停止，没有做任何更改。")
                                        .arg(e.localName));
    if (e.kind == QLatin1String("SQL")) {
      scripts << qMakePair(e, data);
    } else if (!programs.Stage(path, QDir(config_.programDir).filePath(e.localName), &error)) {
      return Stop(Outcome::Failed, QStringLiteral("升级已停止，没有做任何更改：") + error);
    }
  }

  Status(QStringLiteral("正在备份数据库……"));
  // Named by the time, for example Bak/20250307102030-升级前.GGBK, and kept in a member for the
  // failure message and BackupFile().
  backup_ = QDir(config_.appDir)
                .filePath(QStringLiteral("Bak/") +
                          Dates::CurrentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
                          QStringLiteral("-升级前.GGBK"));
  const Backup::Result saved = Backup::Create(config_.appDir, backup_, Dates::Today());
  if (!saved.ok)
    return Stop(Outcome::Failed,
                QStringLiteral("升级前备份数据库失败，升级已停止，没有做任何更改：") + saved.error);

  Status(QStringLiteral("正在关闭正在运行的Korvan……"));
  // Without a callback this step is skipped.
  if (ui_.closePrograms && !ui_.closePrograms())
    return Stop(Outcome::Failed,
                QStringLiteral("Korvan仍在运行，请先关闭它再升级。升级已停止，没有做任何更改。"));

  Status(QStringLiteral("文件下载完成，正在更新数据库结构……"));
  Transaction transaction(*db_);
  if (!transaction.Started())
    return Stop(Outcome::Failed, QStringLiteral("无法开始更新数据库：") + transaction.Error());
  for (const auto& [entry, data] : scripts) {
    Status(QStringLiteral("正在更新脚本：") + entry.localName);
    if (!UpdateScripts::Run(db_->Connection(), QString::fromUtf8(data), &error))
      return Stop(Outcome::Failed,
                  QStringLiteral("更新脚本：%1失败：%2\n数据库没有改变，升级已停止。"
                                 "升级前的备份：%3")
                      .arg(entry.localName, error, QDir::toNativeSeparators(backup_)));
    Status(QStringLiteral("更新脚本：") + entry.localName + QStringLiteral("完成"));
  }
  // Written in the same transaction as the scripts, so the recorded version and the database
  // structure change together.
  if (!db_->Execute(QStringLiteral("Update TPara Set ClientVer = ?"), {selection.newVersion},
                    &error))
    return Stop(Outcome::Failed, QStringLiteral("无法记录新版本，升级已停止：") + error);
  for (const CatalogueEntry& e : selection.entries)
    if (e.kind == QLatin1String("CLIENT"))
      Status(QStringLiteral("正在更新客户端更新文件：") + e.localName);
  // Before the commit, because renames can be undone by Revert and a commit cannot.
  if (!programs.Swap(&error))
    return Stop(Outcome::Failed, QStringLiteral("升级已停止，没有做任何更改：") + error);
  if (!transaction.Commit()) {
    programs.Revert();
    return Stop(
        Outcome::Failed,
        QStringLiteral("数据库更新无法保存，升级已停止，没有做任何更改：") + transaction.Error());
  }
  // Only now, as Keep deletes the old files that Revert would need.
  programs.Keep();

  Status(QStringLiteral("升级已完成！"));
  if (ui_.message) ui_.message(QStringLiteral("升级已完成！"), false);
  const QString korvan = QDir(config_.programDir).filePath(QStringLiteral("Korvan"));
  // Called for its message alone: the update stands even if the program does not start.
  if (ui_.startProgram && !ui_.startProgram(korvan))
    Stop(Outcome::Updated, QStringLiteral("无法启动 ") + QDir::toNativeSeparators(korvan));
  return Outcome::Updated;
}

bool Updater::SaveFile(const QString& path, const QByteArray& data) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    Stop(Outcome::Failed, QStringLiteral("创建本地文件夹失败，请以管理员身份登陆操作系统！"));
    return false;
  }
  // QSaveFile writes to a temporary file and renames it in commit(), so a failed or short write
  // leaves an earlier file of that name untouched.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
    Stop(Outcome::Failed, QStringLiteral("创建本地文件失败，请以管理员身份登陆操作系统！"));
    return false;
  }
  return true;
}

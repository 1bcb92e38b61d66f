// Drives every save that writes a record together with its dependent rows or
// files, in an endless loop, so that scripts/reliability.sh can kill it with
// SIGKILL at random moments; "check" then tells whether a kill left anything
// half-written.
//
//   kill_driver prepare <appDir>     install, seed the company, make the archive
//   kill_driver run <appDir> <seed>  save until killed
//   kill_driver check <appDir>       exit 0 intact, 1 torn (printed), 2 unusable
//
// Every record the driver writes states in a text column how many dependent
// rows it was saved with ("kill:lines=3;schedule=2"): whatever the moment of
// the kill, the stored rows must match that count exactly.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <random>

#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardEditorLogic.h"
#include "billboards/BillboardStore.h"
#include "datastore/AppFolder.h"
#include "datastore/AppSettings.h"
#include "datastore/Backup.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/Installer.h"
#include "import/ClientImport.h"
#include "leasing/LeaseStore.h"
#include "masterdata/ClientStore.h"
#include "production/ProductionStore.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"
#include "sales/PictureChangeStore.h"

namespace {

QTextStream& Out() {
  // One stream for the whole process, so lines from all functions share one buffer and keep their
  // order. The buffer is written out when the static object is destroyed at normal exit; a process
  // killed by SIGKILL loses what is still in it.
  static QTextStream out(stdout);
  return out;
}

// Starts with the marker prefix but holds no "=", so ParseMarker gives an empty map and
// CheckCounts compares no rows for this client. The seed SQL in Prepare spells the same text out
// and must stay equal to it.
const QString kSentinel = QStringLiteral("kill:sentinel");
const QString kTemplate = QStringLiteral("C[YYYY][MM][DD][IIII]");
// Written by ImportWorkbook and expected by Check: if it changes between a run and the check of
// the same folder, intact imports are reported as torn.
constexpr int kImportRows = 5;

QString ArchivePath(const QString& appDir) {
  return QDir(appDir).filePath(QStringLiteral("kill-restore.GGBK"));
}

// {{"lines", 3}, {"schedule", 2}} becomes "kill:lines=3;schedule=2". Names must hold neither "="
// nor ";", and must match the keys Check passes to CheckCounts, because a key missing from the
// marker is skipped there without a message.
QString Marker(const QList<std::pair<const char*, int>>& counts) {
  QStringList parts;
  for (const auto& [name, n] : counts) parts << QStringLiteral("%1=%2").arg(name).arg(n);
  return QStringLiteral("kill:") + parts.join(u';');
}

// "kill:lines=3;schedule=2" -> {lines: 3, schedule: 2}; empty when no marker.
QMap<QString, int> ParseMarker(const QString& text) {
  // mid(5) drops the five characters of "kill:". Parts that are not exactly name=value are
  // ignored, and a value that is not a number counts as 0.
  QMap<QString, int> counts;
  if (!text.startsWith(QStringLiteral("kill:"))) return counts;
  for (const QString& part : text.mid(5).split(u';')) {
    const QStringList kv = part.split(u'=');
    if (kv.size() == 2) counts[kv[0]] = kv[1].toInt();
  }
  return counts;
}

class Driver {
 public:
  // Numbers and codes go on from the clock's milliseconds, so that each run's
  // differ from those of the runs before it.
  Driver(Database& db, quint64 seed)
      : db_(db), rng_(seed), serial_(QDateTime::currentMSecsSinceEpoch()) {}

  // Both ends are included, so Int(0, 1) is a coin toss and Int(1, 3) can give 3. lo must not
  // exceed hi.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // Half the time edits the client this driver saved last, otherwise adds one. An edit removes one
  // contact and adds one to three in the same save, so a save that landed only in part leaves a
  // row count that differs from the marker.
  bool SaveClient() {
    ClientStore store(db_);
    ClientRecord c;
    QList<ContactRecord> contacts;
    QList<int> removed;
    if (Int(0, 1) == 1 && lastClient_ > 0 &&
        store.Read(lastClient_, &c, &contacts) == ReadResult::Found && !contacts.isEmpty()) {
      // The ID is noted as the contact leaves the list: Save gets the remaining contacts and the
      // removed IDs separately.
      removed << contacts.takeFirst().ID;  // an edit: one contact out, two in
    } else {
      // Read may already have filled both objects, as when the client was found without contacts,
      // so they are emptied before a new record is built.
      c = ClientRecord{};
      contacts.clear();
      c.Name = QStringLiteral("顾客%1").arg(++serial_);
      c.Code = QStringLiteral("GK%1").arg(serial_);
    }
    for (int i = 0, n = Int(1, 3); i < n; ++i) {
      ContactRecord k;
      k.Name = QStringLiteral("联系人%1").arg(i);
      k.Mobile = QStringLiteral("1390000%1").arg(Int(1000, 9999));
      contacts << k;
    }
    // Counted after the removal and the additions: with three contacts stored, one removed and two
    // added, the marker says contacts=4, which is what the table must hold once the save is
    // committed.
    c.Desp = Marker({{"contacts", static_cast<int>(contacts.size())}});
    QString error;
    if (!store.Save(&c, &contacts, removed, &error)) return Failed("client", error);
    // Set only after a successful save, so later edits start from a record known to be stored. The
    // seeded sentinel client never gets here and keeps its text.
    lastClient_ = c.ID;
    return true;
  }

  bool SaveBillboard() {
    BillboardStore store(db_);
    const QString dir = AttachmentFiles::Dir(&db_);
    BillboardRecord r;
    PendingAttachments files(dir);
    QString error;
    // The same toss between editing and adding as for clients. An edit loads the stored
    // attachments first, so that the marker can count those that stay as well as the new ones.
    if (Int(0, 1) == 1 && lastBoard_ > 0 && store.Read(lastBoard_, &r) == ReadResult::Found) {
      if (!files.Load(db_, r.id, &error)) return Failed("billboard read", error);
      if (!files.Rows().isEmpty()) files.Remove(0);
    } else {
      r = BillboardEditing::NewRecord(QStringLiteral("0001"));
      // Six digits is only the minimum width; a serial taken from the clock in milliseconds is
      // longer and is written in full.
      r.code = QStringLiteral("KB%1").arg(++serial_, 6, 10, QLatin1Char('0'));
      r.address = QStringLiteral("文三路%1号").arg(serial_);
      r.price = 1000;
    }
    const int added = Int(1, 3);
    QStringList sources;
    // The same picture is listed up to three times, and each entry must become an attachment of
    // its own: any other count than the one asked for ends the save.
    for (int i = 0; i < added; ++i) sources << picture_;
    if (files.AddPictureFiles(sources) != added)
      return Failed("billboard", QStringLiteral("cannot copy pictures"));
    r.desp = Marker({{"attachments", static_cast<int>(files.Rows().size())}});
    if (!store.Save(&r, &files, &error)) {
      // The pending attachments have to be told that the save did not happen, since their pictures
      // were added before it.
      files.Cancelled();
      return Failed("billboard", error);
    }
    lastBoard_ = r.id;
    return true;
  }

  // An edit takes out the first line and the first schedule item and adds new ones to the rest, so
  // one save deletes, keeps and inserts rows in two dependent tables.
  bool SaveContract() {
    ContractStore store(db_);
    ContractContent c;
    if (Int(0, 1) == 1 && lastContract_ > 0 &&
        store.Read(lastContract_, &c.header) == ReadResult::Found) {
      QString error;
      if (!store.ReadLines(c.header.id, &c.lines, &error) ||
          !store.ReadSchedule(c.header.id, &c.schedule, &error))
        return Failed("contract read", error);
      if (!c.lines.empty()) {
        // The id has to be copied before the erase, which destroys the line that holds it.
        c.removedLines << c.lines.front().id;
        c.lines.erase(c.lines.begin());
      }
      if (!c.schedule.empty()) {
        c.removedSchedule << c.schedule.front().id;
        c.schedule.erase(c.schedule.begin());
      }
    } else {
      c.header.signedAt = Dates::FromDateTime(Dates::CurrentDateTime());
      c.header.clientId = client_;
      c.header.salespersonId = staff_;
      c.header.pubStart = c.header.signedAt + 1;
      c.header.pubEnd = c.header.signedAt + 30;
      c.header.content = QStringLiteral("春季广告");
    }
    double total = 0;
    for (int i = 0, n = Int(1, 4); i < n; ++i) {
      ContractLine l;
      l.billboardId = board_;
      l.code = QStringLiteral("KB000000");
      l.unit = 1;
      l.listPrice = l.price = 1000;
      l.quantity = 1;
      l.publishFee = l.total = 1000;
      c.lines.push_back(l);
    }
    // Adds up the kept lines as well as the new ones. Four stored lines, less one, plus two new
    // ones make five lines of 1000 and a total of 5000, the sum Check later compares with the
    // receipts.
    for (const ContractLine& l : c.lines) total += l.total;
    for (int i = 0, n = Int(1, 3); i < n; ++i) {
      ScheduleItem s;
      s.desp = QStringLiteral("第%1期").arg(i + 1);
      s.date = c.header.signedAt + i;
      s.amount = 100;
      c.schedule.push_back(s);
    }
    c.header.receivable = c.header.total = total;
    c.header.remarks = Marker({{"lines", static_cast<int>(c.lines.size())},
                               {"schedule", static_cast<int>(c.schedule.size())}});
    // Every contract books the same board, which soon leaves no room: the
    // user accepts the overbooking, as the editor asks them to.
    c.overbookingAccepted = true;
    const ContractStore::SaveResult saved = store.Save(&c, kTemplate);
    if (!saved.ok) return Failed("contract", saved.error);
    lastContract_ = c.header.id;
    // The driver sets no number on a new contract; it passes the template to Save and reads the
    // number back here. Receipts and picture changes refer to the contract by this number, not by
    // its id.
    lastContractBill_ = c.header.billId;
    return true;
  }

  // A receipt that may finish its contract: the contract's state must follow.
  bool SaveReceipt() {
    // Without a contract to pay, or with less than a cent left on it, a contract is saved instead,
    // so the turn still writes something.
    if (lastContractBill_.isEmpty()) return SaveContract();
    CollectionStore store(db_);
    double outstanding = 0;
    QString error;
    if (!store.Outstanding(lastContractBill_, -1, &outstanding, &error))
      return Failed("receipt read", error);
    if (outstanding < 0.01) return SaveContract();
    ReceiptRecord r;
    r.contractBillId = lastContractBill_;
    r.receivedAt = Dates::FromDateTime(Dates::CurrentDateTime());
    // Pays all or half, so contracts end up both finished and partly paid. From 4000 outstanding,
    // two halves leave 2000 and then 1000; the lower bound of 0.01 keeps a half from falling below
    // one cent.
    r.amount = Int(0, 1) == 1 ? outstanding : std::max(0.01, outstanding / 2);
    const CollectionStore::ReceiptSave saved = store.SaveReceipt(&r);
    if (!saved.ok()) return Failed("receipt", saved.error);
    // An edit may raise the total of a paid contract, which a finished state
    // kept from before would then contradict: receipted contracts stay as
    // they are.
    lastContract_ = 0;
    return true;
  }

  // Adds a new lease each time and never edits one, so its marker simply counts the lines and
  // instalments built here.
  bool SaveLease() {
    LeaseStore store(db_);
    LeaseContent c;
    c.header.billId = QStringLiteral("L%1").arg(++serial_);
    c.header.signedAt = Dates::FromDateTime(Dates::CurrentDateTime());
    c.header.supplierId = supplier_;
    c.header.handlerId = staff_;
    c.header.start = c.header.signedAt;
    c.header.end = c.header.signedAt + 365;
    for (int i = 0, n = Int(1, 4); i < n; ++i) {
      LeaseLine l;
      l.billboardId = board_;
      l.code = QStringLiteral("KB000000");
      l.unit = 2;
      l.price = l.total = 500;
      l.quantity = 1;
      c.lines.push_back(l);
      c.header.payable += l.total;
    }
    c.header.total = c.header.payable;
    for (int i = 0, n = Int(1, 4); i < n; ++i) {
      LeaseInstalment s;
      s.desp = QStringLiteral("第%1期").arg(i + 1);
      // With at most four instalments the last falls at start + 270, still before the end at start
      // + 365.
      s.date = c.header.start + 90 * i;
      s.amount = 100;
      c.schedule.push_back(s);
    }
    c.header.remarks = Marker({{"lines", static_cast<int>(c.lines.size())},
                               {"schedule", static_cast<int>(c.schedule.size())}});
    const LeaseStore::SaveResult saved = store.Save(&c);
    if (!saved.ok) return Failed("lease", saved.error);
    return true;
  }

  // Production orders are checked in the same table as contracts, TContract, and share its
  // schedule table. Their marker says "items" where a contract's says "lines", which tells
  // CheckCounts which detail table to count.
  bool SaveProductionOrder() {
    ProductionStore store(db_);
    ProductionOrderContent c;
    c.header.billId = QStringLiteral("P%1").arg(++serial_);
    c.header.clientId = client_;
    c.header.handlerId = staff_;
    c.header.orderedAt = Dates::FromDateTime(Dates::CurrentDateTime());
    c.header.deliveryAt = c.header.orderedAt + 7;
    for (int i = 0, n = Int(1, 4); i < n; ++i) {
      ProductionItem item;
      item.typeName = QStringLiteral("门头");
      item.unit = static_cast<int>(ItemUnit::Set);
      item.quantity = item.pieces = 1;
      item.price = item.amount = item.charged = 200;
      c.items.push_back(item);
      c.header.receivable += 200;
    }
    c.header.total = c.header.receivable;
    // May add no item at all. The marker then says schedule=0, which is still checked: a single
    // schedule row stored for the order would count as torn.
    for (int i = 0, n = Int(0, 2); i < n; ++i) {
      ScheduleItem s;
      s.desp = QStringLiteral("第%1期").arg(i + 1);
      s.date = c.header.orderedAt + i;
      s.amount = 100;
      c.schedule.push_back(s);
    }
    c.header.remarks = Marker({{"items", static_cast<int>(c.items.size())},
                               {"schedule", static_cast<int>(c.schedule.size())}});
    const ProductionStore::SaveResult saved = store.Save(&c);
    if (!saved.ok) return Failed("production order", saved.error);
    return true;
  }

  // The caller's half of a picture change: photos copied in before the save,
  // as the editor does.
  bool SavePictureChange() {
    if (lastContractBill_.isEmpty()) return SaveContract();
    PictureChangeStore store(db_);
    const QString dir = AttachmentFiles::Dir(&db_);
    PictureChange change;
    change.billId = lastContractBill_;
    change.registered = Dates::FromDateTime(Dates::CurrentDateTime());
    change.agreedDate = change.registered + 3;
    QList<PictureChangePhoto> photos;
    QStringList copied;
    for (int i = 0, n = Int(1, 3); i < n; ++i) {
      const QString name = AttachmentFiles::NewBatchPictureName(dir);
      // The file comes before the row that names it: a kill in between leaves only a file without
      // a row, which Check counts as an orphan, while the reverse order could leave a row without
      // its file, which is torn.
      if (!QFile::copy(picture_, QDir(dir).filePath(name)))
        return Failed("picture change", QStringLiteral("cannot copy a photo"));
      copied << QDir(dir).filePath(name);
      photos.append({0, QStringLiteral("照片%1").arg(i), name});
    }
    change.content = Marker({{"photos", static_cast<int>(photos.size())}});
    QString error;
    if (!store.Save(&change, &photos, {}, &error)) {
      // The save failed but the process lives on, so the copies made for it are removed here;
      // otherwise they would be counted as orphans.
      for (const QString& path : copied) QFile::remove(path);
      return Failed("picture change", error);
    }
    return true;
  }

  // Builds the sheet in memory and runs the client import on it. The rows share one batch text and
  // differ in the second cell, and Check groups clients by that batch text in Code, expecting
  // kImportRows in each group.
  bool ImportWorkbook() {
    SheetData sheet;
    sheet.name = QString::fromUtf8(ClientImport::kSheetName);
    sheet.headings = ClientImport::Headings();
    const QString batch = QStringLiteral("IMP%1").arg(++serial_);
    for (int i = 0; i < kImportRows; ++i) {
      // Cells are filled by position, so the headings must number at least nine and keep their
      // order; a change to ClientImport::Headings has to be followed here.
      std::vector<SheetCell> row(static_cast<size_t>(sheet.headings.size()));
      row[0] = SheetCell::Of(batch);
      row[1] = SheetCell::Of(QStringLiteral("%1-%2").arg(batch).arg(i));
      row[8] = SheetCell::Of(QStringLiteral("联系人"));
      sheet.rows.push_back(row);
    }
    const ImportReport report = ClientImport::Run(db_, sheet);
    if (!report.failure.isEmpty()) return Failed("import", report.failure);
    return true;
  }

  // The archive is staged while the database is still open; the database is closed only for the
  // swap. A failure in staging therefore leaves the running database untouched.
  bool Restore() {
    const QString appDir = db_.AppDir();
    const Backup::Result staged = Backup::PrepareRestore(appDir, ArchivePath(appDir));
    if (!staged.ok) return Failed("restore", staged.error);
    db_.Close();
    QString error;
    const bool swapped = Backup::SwapIn(appDir, staged.staged, &error);
    if (!swapped) Backup::DiscardStaged(staged.staged);
    // Reopened whether or not the swap worked, and before its failure is reported, because db_ is
    // shared with the caller and must not be left closed by a failed swap alone.
    if (!db_.Open()) return Failed("restore reopen", db_.OpenErrorText());
    if (!swapped) return Failed("restore", error);
    // These ids and the contract number belong to the database just replaced and may name nothing,
    // or another record, in the restored one. serial_ is not reset, so new codes still go on
    // upwards.
    lastClient_ = lastBoard_ = lastContract_ = 0;
    lastContractBill_.clear();
    return FindFixtures();
  }

  // The sentinel client, a billboard, a staff member and a supplier that
  // every record refers to; prepare made them, a restore brings them back.
  bool FindFixtures() {
    // A missing row or an empty table reads as 0, which the last line takes as not found. Ids are
    // looked up again after each restore rather than kept.
    client_ =
        db_.ScalarText(QStringLiteral("select ID from TBuy where Desp = ?"), {kSentinel}).toInt();
    board_ = db_.ScalarText(QStringLiteral("select min(ID) from TGGP")).toInt();
    staff_ = db_.ScalarText(QStringLiteral("select min(ID) from TEmployee")).toInt();
    supplier_ = db_.ScalarText(QStringLiteral("select min(ID) from TProvider")).toInt();
    return client_ > 0 && board_ > 0 && staff_ > 0 && supplier_ > 0;
  }

  void SetPicture(const QString& path) { picture_ = path; }
  int Failures() const { return failures_; }

 private:
  // Returns false so that a save can report and leave in one statement. The count is what makes
  // Run give up; the messages go to stderr, apart from the results on stdout.
  bool Failed(const char* what, const QString& error) {
    ++failures_;
    QTextStream(stderr) << "kill_driver: " << what << ": " << error << "\n";
    return false;
  }

  Database& db_;
  // Seeded from the command line, so the seed sets the sequence of random choices; the serials
  // still differ, as they come from the clock.
  std::mt19937_64 rng_;
  QString picture_;
  qint64 serial_ = 0;
  int failures_ = 0;
  int client_ = 0, board_ = 0, staff_ = 0, supplier_ = 0;
  // 0 means there is nothing to edit and the next save adds a record. After a receipt
  // lastContract_ goes back to 0 while lastContractBill_ stays, so the contract can take further
  // receipts and picture changes but no edits.
  int lastClient_ = 0, lastBoard_ = 0, lastContract_ = 0;
  QString lastContractBill_;
};

QString PicturePath(const QString& appDir) {
  return QDir(appDir).filePath(QStringLiteral("kill-picture.jpg"));
}

int Prepare(const QString& appDir) {
  const Installer::Result installed = Installer::Install(appDir);
  if (!installed.ok) {
    Out() << "install failed: " << installed.error << "\n";
    return 2;
  }
  {
    // Database and picture file live in an inner block, so both are destroyed, and the picture's
    // buffer written out, before the backup is made.
    Database db(appDir, AppSettings::Load(appDir));
    if (!db.Open()) {
      Out() << db.OpenErrorText() << "\n";
      return 2;
    }
    // Makes the four rows FindFixtures looks for. They are inserted before the archive is created,
    // so every restore brings them back.
    const QStringList seed = {
        QStringLiteral("insert into TBuy (Name, ClientType, UserType, Desp) values ('哨兵顾客', 1, "
                       "0, 'kill:sentinel')"),
        QStringLiteral("insert into TGGP (ClassCode, GGPCode, Address, UseStu, SonPosCount, Price, "
                       "Unit) values ('0001', 'KB000000', '人民路1号', 1, 1, 1000, 1)"),
        QStringLiteral("insert into TEmployee (Name, Code, WorkStu) values ('王建国', 'WJG', 1)"),
        QStringLiteral(
            "insert into TProvider (ClientName, ClientCode) values ('城东物业', 'CDWY')"),
    };
    for (const QString& sql : seed) {
      QString error;
      if (!db.Execute(sql, {}, &error)) {
        Out() << error << "\n";
        return 2;
      }
    }
    QFile picture(PicturePath(appDir));
    // 49152 bytes of one letter, a picture by file name only: the driver needs a file to copy, not
    // an image to show.
    if (!picture.open(QIODevice::WriteOnly) || picture.write(QByteArray(48 * 1024, 'p')) < 0)
      return 2;
  }
  const Backup::Result archive =
      Backup::Create(appDir, ArchivePath(appDir), Dates::FromDate(Dates::CurrentDate()));
  if (!archive.ok) {
    Out() << "backup failed: " << archive.error << "\n";
    return 2;
  }
  return 0;
}

int Run(const QString& appDir, quint64 seed) {
  // As the program starts: the installer finishes or undoes what an earlier
  // run left behind before the database is opened.
  const Installer::Result installed = Installer::Install(appDir);
  if (!installed.ok) return 2;
  Database db(appDir, AppSettings::Load(appDir));
  if (!db.Open()) {
    Out() << db.OpenErrorText() << "\n";
    return 2;
  }
  Driver driver(db, seed);
  driver.SetPicture(PicturePath(appDir));
  // Without all four fixtures the records would refer to nothing, so the folder counts as
  // unusable.
  if (!driver.FindFixtures()) return 2;
  const std::vector<std::function<bool()>> saves = {
      [&] { return driver.SaveClient(); },        [&] { return driver.SaveBillboard(); },
      [&] { return driver.SaveContract(); },      [&] { return driver.SaveReceipt(); },
      [&] { return driver.SaveLease(); },         [&] { return driver.SaveProductionOrder(); },
      [&] { return driver.SavePictureChange(); }, [&] { return driver.ImportWorkbook(); },
  };
  for (quint64 round = 0;; ++round) {
    // A restore brings back the archive's state; rarely, or nothing would
    // pile up for the other checks.
    if (driver.Int(0, 200) == 0) {
      // Int includes both ends, so this is one turn in 201. A failed restore ends the run at once,
      // while failed saves are only counted.
      if (!driver.Restore()) return 1;
      continue;
    }
    // The result is ignored on purpose of the loop: Failed has already counted and printed it, and
    // the next turn picks again.
    saves[static_cast<size_t>(driver.Int(0, static_cast<int>(saves.size()) - 1))]();
    if (driver.Failures() > 20) return 1;  // something is broken, not killed
  }
}

// ---------------------------------------------------------------- check

struct Findings {
  // Only this list decides the exit code; orphan files and the number of records are merely
  // printed.
  QStringList torn;
  int orphanFiles = 0;
  int records = 0;

  void Torn(const QString& what) { torn << what; }
};

// Each marked record of table (marker in markerColumn) against the count of
// its dependent rows in each child table.
void CheckCounts(Database& db, const QString& table, const QString& markerColumn,
                 const QList<std::pair<QString, QString>>& children, Findings* f) {
  QSqlQuery q(db.Connection());
  if (!q.exec(QStringLiteral("select ID, %1 from %2 where %1 like 'kill:%'")
                  .arg(markerColumn, table))) {
    // A query that cannot run is reported as torn, so a missing table or column does not pass as a
    // table without records.
    f->Torn(table + QStringLiteral(": ") + q.lastError().text());
    return;
  }
  while (q.next()) {
    ++f->records;
    const int id = q.value(0).toInt();
    const QMap<QString, int> expected = ParseMarker(q.value(1).toString());
    for (const auto& [key, childTable] : children) {
      // A marker names only what its record was saved with: a production order has no "lines", so
      // its rows in TContractDetail are not compared.
      if (!expected.contains(key)) continue;
      const int stored =
          db.ScalarText(QStringLiteral("select count(*) from %1 where MainID = ?").arg(childTable),
                        {id})
              .toInt();
      // Both directions count. A marker with lines=3 is torn with two rows stored, and with four,
      // as when an edit added its lines but did not update the marker.
      if (stored != expected.value(key))
        f->Torn(QStringLiteral("%1 %2: %3 %4 rows, saved with %5")
                    .arg(table)
                    .arg(id)
                    .arg(childTable)
                    .arg(stored)
                    .arg(expected.value(key)));
    }
  }
}

int Check(const QString& appDir) {
  // Installing first lets a restore cut short by the kill be finished or undone, so the check
  // judges the state the program would start with, not the one in between.
  const Installer::Result installed = Installer::Install(appDir);
  if (!installed.ok) {
    Out() << "unusable: " << installed.error << "\n";
    return 2;
  }
  Database db(appDir, AppSettings::Load(appDir));
  if (!db.Open()) {
    Out() << "unusable: " << db.OpenErrorText() << "\n";
    return 2;
  }
  Findings f;
  // SQLite answers with the single text "ok" when it finds no damage, and with a description of it
  // otherwise.
  const QString integrity = db.ScalarText(QStringLiteral("pragma integrity_check"));
  if (integrity != QStringLiteral("ok")) f.Torn(QStringLiteral("integrity_check: ") + integrity);
  // Catches what the other checks cannot: an empty new database has no marked records and would
  // otherwise look intact.
  if (db.ScalarText(QStringLiteral("select count(*) from TBuy where Desp = ?"), {kSentinel}) !=
      QStringLiteral("1"))
    f.Torn(QStringLiteral("the company's data is gone (a fresh database in its place)"));

  CheckCounts(db, QStringLiteral("TBuy"), QStringLiteral("Desp"),
              {{QStringLiteral("contacts"), QStringLiteral("TBuyLinker")}}, &f);
  CheckCounts(db, QStringLiteral("TGGP"), QStringLiteral("Desp"),
              {{QStringLiteral("attachments"), QStringLiteral("TGGPFJ")}}, &f);
  CheckCounts(db, QStringLiteral("TContract"), QStringLiteral("Desp"),
              {{QStringLiteral("lines"), QStringLiteral("TContractDetail")},
               {QStringLiteral("items"), QStringLiteral("TWXDetail")},
               {QStringLiteral("schedule"), QStringLiteral("TContractDetailSK")}},
              &f);
  CheckCounts(db, QStringLiteral("TLoan"), QStringLiteral("Desp"),
              {{QStringLiteral("lines"), QStringLiteral("TLoanDetailGGP")},
               {QStringLiteral("schedule"), QStringLiteral("TLoanDetailZF")}},
              &f);
  CheckCounts(db, QStringLiteral("TChgRec"), QStringLiteral("ChgContent"),
              {{QStringLiteral("photos"), QStringLiteral("TChgRecPic")}}, &f);

  // A contract's finished state follows its receipts, reckoned in cents.
  QSqlQuery q(db.Connection());
  // Each amount is rounded to whole cents before adding, so fractions cannot tip the comparison:
  // receipts of 2000 and 2000 give 400000, equal to a total of 4000. The sum is null when there
  // are no receipts. BillType 0 leaves production orders out.
  q.exec(
      QStringLiteral("select c.BillID, ifnull(c.FinStu, 0), cast(round(c.Total * 100) as integer), "
                     "(select sum(cast(round(h.HKTotal * 100) as integer)) from TContractHK h "
                     "where h.MainBillID = c.BillID) from TContract c where c.BillType = 0"));
  while (q.next()) {
    // Keeps a contract with total 0 and no receipts from counting as paid, although 0 would reach
    // its total.
    const bool anyReceipt = !q.value(3).isNull();
    const bool paid = anyReceipt && q.value(3).toLongLong() >= q.value(2).toLongLong();
    if ((q.value(1).toInt() == 1) != paid)
      f.Torn(QStringLiteral("contract %1: finished state %2 against its receipts")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toInt()));
  }
  // An import writes all its rows or none.
  q.exec(QStringLiteral("select Code, count(*) from TBuy where Code like 'IMP%' group by Code"));
  // A batch that was rolled back whole has no group here and so raises nothing; only a group of
  // another size is torn.
  while (q.next()) {
    ++f.records;
    if (q.value(1).toInt() != kImportRows)
      f.Torn(QStringLiteral("import %1: %2 of %3 clients")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toInt())
                 .arg(kImportRows));
  }

  // Attachment rows and their files: a row without its file is lost data; a
  // file without a row is a copy whose save never committed, or a removed
  // attachment whose file was still to be deleted: counted, not torn.
  const QString dir = AttachmentFiles::Dir(&db);
  QSet<QString> named;
  q.exec(QStringLiteral("select FileName from TGGPFJ union all select FileName from TChgRecPic"));
  while (q.next()) {
    const QString name = q.value(0).toString();
    named.insert(name);
    if (!QFileInfo::exists(QDir(dir).filePath(name)))
      f.Torn(QStringLiteral("attachment row without its file: ") + name);
  }
  // Subfolders are not listed, and names are compared exactly as stored in the rows.
  for (const QString& file : QDir(dir).entryList(QDir::Files))
    if (!named.contains(file)) ++f.orphanFiles;

  for (const QString& t : f.torn) Out() << "TORN " << t << "\n";
  Out() << "records " << f.records << " torn " << f.torn.size() << " orphan-files " << f.orphanFiles
        << "\n";
  return f.torn.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  // Too few arguments or an unknown command fall through to the usage text. A seed that is not a
  // number becomes 0.
  if (args.size() >= 2 && args[0] == QStringLiteral("prepare")) return Prepare(args[1]);
  if (args.size() >= 3 && args[0] == QStringLiteral("run"))
    return Run(args[1], args[2].toULongLong());
  if (args.size() >= 2 && args[0] == QStringLiteral("check")) return Check(args[1]);
  std::fputs("usage: kill_driver prepare|run|check <appDir> [seed]\n", stderr);
  // Differs from the 0, 1 and 2 of the commands, so a calling script can tell a wrong call from a
  // torn folder.
  return 64;
}

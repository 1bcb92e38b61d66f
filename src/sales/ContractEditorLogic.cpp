/*
 * Keeps one sales contract in memory from opening to saving, apart from the widgets that show it.
 * Open fills content_ from the database, a copied contract or a list of billboards. The line,
 * schedule and attachment commands then change content_ and note which rows and files are to go,
 * and Save validates it, checks occupancy and hands it to ContractStore. Header totals are derived
 * from the lines, so a command that changes lines ends in Recalculate. Attachment files are copied
 * to disk at once, so an editing session has to end in Save or Cancel to settle them.
 */
#include "sales/ContractEditorLogic.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <map>

#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardStore.h"
#include "billboards/ChosenBoardsFile.h"
#include "common/AppState.h"
#include "common/reports/Report.h"
#include "common/text/BillNumbers.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/ScheduleEditing.h"
#include "common/ui/ScheduleItemDialog.h"
#include "common/ui/UiRoutines.h"
#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "masterdata/ClientStore.h"
#include "sales/ContractLineDialog.h"
#include "sales/ContractStore.h"
#include "sales/LineAmounts.h"

namespace {

const char* const kReadError = "读取数据发生错误！";
const char* const kReadDatabaseError = "读取数据库发生错误！";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QDateTime DateTimeOf(double dayNumber) { return Dates::ToDateTime(dayNumber); }

// A date box's value for a stored date: the date when set, else today (what
// ticking the box shows).
ContractEditorLogic::PeriodField FieldOf(double dayNumber) {
  if (Dates::IsSet(dayNumber)) return {DateTimeOf(dayNumber), true};
  return {QDateTime(Dates::CurrentDate(), QTime(0, 0)), false};
}

// The stored copy's file never runs: it is a document handed to a viewer.
void DropExecutePermission(const QString& path) {
  QFile file(path);
  file.setPermissions(file.permissions() & ~(QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                             QFileDevice::ExeGroup | QFileDevice::ExeOther));
}

}  // namespace

// The dialogs and the file viewer are reached through function members filled in here, so a caller
// can put other functions in their place without touching the commands that use them. The header
// date and period set below hold until Open replaces them.
ContractEditorLogic::ContractEditorLogic(Database& db) : db_(db) {
  editLine = [](QWidget* parent, LineEntry* entry, int defaultDays) {
    return EditContractLine(parent, entry, defaultDays);
  };
  editScheduleItem = [](QWidget* parent, QString& desp, QDateTime& date, double& amount,
                        double remaining) {
    return EditCollectionItem(desp, date, amount, remaining, parent);
  };
  openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  const QDateTime now = Dates::CurrentDateTime();
  content_.header.signedAt = Dates::FromDateTime(now);
  start_ = {now, true};
  end_ = {now.addDays(30), true};
}

// ---------------------------------------------------------------- opening

bool ContractEditorLogic::Open(QWidget* parent, const OpenRequest& request) {
  // Starts from empty content each time, then takes one of two paths: an id above zero reads a
  // stored contract, anything else builds a new one. A false result means the window must not
  // open. A copy or a reserved-billboard step that fails only shows its message, and the window
  // still opens.
  viewOnly_ = request.viewOnly;
  content_ = ContractContent{};
  ContractStore store(db_);
  ContractHeader& h = content_.header;
  if (request.id > 0) {
    switch (store.Read(request.id, &h)) {
      case ReadResult::ReadError:
        ShowError(parent, Utf8(kReadError));
        return false;
      case ReadResult::NotFound:
        ShowError(parent, Utf8(kRecordGone));
        return false;
      case ReadResult::Found:
        break;
    }
    // The store can hand back bills of other types under the same id range, so the type is tested
    // before the lines are read and nothing of a foreign bill is edited here.
    if (h.billType != ContractHeader::kSalesContract) {
      ShowError(parent, QStringLiteral("该单据不是广告发布合同，不能在合同编辑中打开！"));
      return false;
    }
    if (!store.ReadLines(h.id, &content_.lines)) {
      ShowError(parent, Utf8(kReadError));
      return false;
    }
    // The period lives in start_ and end_ while the contract is being edited; the header's own
    // pubStart and pubEnd are written again only in Save. Code that needs the current period has
    // to read the two fields, not the header.
    start_ = FieldOf(h.pubStart);
    end_ = FieldOf(h.pubEnd);
    // The stored totals are shown as stored; only the shown discount total
    // is worked out.
    const double receivable = h.receivable, total = h.total;
    Recalculate();
    h.receivable = receivable;
    h.total = total;
    store.ReadSchedule(h.id, &content_.schedule);
    store.ReadAttachments(h.id, &content_.attachments);
  } else {
    h.signedAt = Dates::Now();
    h.billId = NewContractBillID();
    // A new contract starts on "不开票": the list then always holds a choice.
    h.invoice = 0;
    const QDateTime now = Dates::CurrentDateTime();
    start_ = {now, true};
    end_ = {now.addDays(30), true};

    if (request.fromCart) {
      // Billboards of the cart may have been deleted since they were put there, so the answer can
      // be shorter than the request. Ids without a row are named in one warning, and the contract
      // goes on with the rest.
      std::vector<BoardForLine> boards;
      if (!BillboardStore(db_).BoardsForLines(request.cartBoards, &boards)) {
        ShowError(parent, Utf8(kReadError));
        return false;
      }
      QStringList gone;
      for (const int id : request.cartBoards)
        if (std::none_of(boards.begin(), boards.end(),
                         [id](const BoardForLine& b) { return b.id == id; }))
          gone << request.cartNames.value(id, QStringLiteral("编号%1").arg(id));
      if (!gone.isEmpty()) {
        // The cart may list the same id twice, and a missing one would then be named twice.
        gone.removeDuplicates();
        ShowWarning(parent, QStringLiteral("以下广告位已经被删除，不能加入合同：\n") +
                                gone.join(QStringLiteral("、")));
        // With at least one billboard left the contract is still worth opening; with none there is
        // nothing to start from.
        if (boards.empty()) return false;
      }
      std::vector<ContractLine> lines;
      // Lines are collected in a local vector and reach content_ only after the occupancy check,
      // so a refusal leaves no half-built contract. A billboard listed twice gives one line.
      for (const BoardForLine& b : boards) {
        if (std::any_of(lines.begin(), lines.end(),
                        [&](const ContractLine& l) { return l.billboardId == b.id; }))
          continue;
        ContractLine l = LineFromBoard(b);
        // Every line has a price from the start: the quantity of the period.
        l.quantity = LineAmounts::PeriodQuantity(PeriodDays(), l.unit);
        l.total = LineAmounts::Amount(l.price, l.quantity, l.subPositions, 0, 0);
        lines.push_back(std::move(l));
      }
      // The pointers refer into lines, so they are taken only once the vector has stopped growing;
      // a later push_back could move the elements and leave them dangling.
      std::vector<const ContractLine*> check;
      for (const ContractLine& l : lines) check.push_back(&l);
      // A failed read and a declined conflict end the same way here: the window does not open.
      // AddLinesChecked is milder and drops just the declined billboards.
      if (CheckLines(parent, check, start_.value.date(), end_.value.date()) != Verdict::Accepted)
        return false;
      content_.lines = std::move(lines);
      Recalculate();
      ShowInfo(parent, QStringLiteral("自动添加的广告位，请选择发布期限后，点结束时间右边的按钮"
                                      "【数量全部重算】重算费用！"));
    }
    // The record is read here for its name; ChooseClient then reads it again to fill in contact
    // and phone. A client that cannot be read leaves the new contract without one, and Validate
    // will ask for it.
    if (request.presetClient > 0) {
      ClientRecord client;
      QList<ContactRecord> contacts;
      if (ClientStore(db_).Read(request.presetClient, &client, &contacts) == ReadResult::Found)
        ChooseClient(client.ID, client.Name);
    }
    // Runs after the preset client, so the client of the copied contract wins when both are given.
    // It also replaces lines built from a cart. CopyFrom works out no totals itself, which is why
    // Recalculate follows.
    if (!request.copyFrom.isEmpty()) CopyFrom(parent, request.copyFrom);
    Recalculate();
  }
  // Has to come last: it looks up reservations by the client in the header, which the steps above
  // have set, and it skips billboards that are already among the lines.
  if (request.reservedBoards) AddReservedBoards(parent);
  return true;
}

// Copies into the new contract and leaves its bill number, signing date, schedule and attachments
// as Open set them. Both reads go into locals first, so a failure leaves content_ untouched.
bool ContractEditorLogic::CopyFrom(QWidget* parent, const QString& billId) {
  ContractStore store(db_);
  ContractHeader source;
  std::vector<ContractLine> lines;
  if (store.ReadByBillId(billId, &source) != ReadResult::Found ||
      !store.ReadLines(source.id, &lines)) {
    ShowError(parent, Utf8(kReadError));
    return false;
  }
  ContractHeader& h = content_.header;
  h.clientId = source.clientId;
  h.clientName = source.clientName;
  h.contactName = source.contactName;
  h.phone = source.phone;
  h.approvalNo = source.approvalNo;
  h.salespersonId = source.salespersonId;
  h.salespersonName = source.salespersonName;
  start_ = FieldOf(source.pubStart);
  end_ = FieldOf(source.pubEnd);
  h.invoice = source.invoice;
  h.storedAt = source.storedAt;
  h.content = source.content;
  h.otherFees = source.otherFees;
  h.discount = source.discount;
  h.remarks = source.remarks;
  h.trade = source.trade;
  h.region = source.region;
  // The lines are copied whole: a line without its sub-positions or list
  // price would no longer add up to the amount it carries.
  for (ContractLine& l : lines) {
    // An id of zero marks a line as not yet stored. If the source's ids were kept, the copy's
    // lines would be taken for rows of the other contract, and deleting one would put that
    // contract's row on the removal list.
    l.id = 0;
    l.changed = false;
  }
  content_.lines = std::move(lines);
  return true;
}

// ---------------------------------------------------------------- the contract as shown

int ContractEditorLogic::PeriodDays() const {
  // Uses both dates whether or not their boxes are ticked. An unticked box holds today's date
  // after FieldOf, so the result is a number of days even for an open period.
  return LineAmounts::PeriodDays(start_.value.date(), end_.value.date());
}

// Id and name are taken as given, while contact and phone are replaced by those of the client
// record, including anything typed there before. Without a valid id or a readable record both
// become empty, so the contact of the previous client never stays behind.
void ContractEditorLogic::ChooseClient(int id, const QString& name) {
  ContractHeader& h = content_.header;
  h.clientId = id;
  h.clientName = name;
  ClientRecord client;
  QList<ContactRecord> contacts;
  // The record is cleared because a read that did not succeed may have left something in it.
  if (id <= 0 || ClientStore(db_).Read(id, &client, &contacts) != ReadResult::Found)
    client = ClientRecord{};
  h.contactName = client.LinkName;
  const QString tel = client.Tel.trimmed(), mobile = client.Mobile.trimmed();
  // Both numbers are joined by a space, a single one stands alone, and with neither the phone is
  // empty.
  h.phone = tel.isEmpty() ? mobile : mobile.isEmpty() ? tel : tel + u' ' + mobile;
}

void ContractEditorLogic::ChooseSalesperson(int id, const QString& name) {
  content_.header.salespersonId = id;
  content_.header.salespersonName = name;
}

// Derives the header totals from the lines and overwrites what was there. Example: one line with
// total 1600, ratio 0.8, quantity 2 and list price 1000, with other fees 100 and a contract
// discount of 50, gives receivable 1600, total 100 + 1600 - 50 = 1650, and a discount total of (1
// - 0.8) * 2 * 1000 + 50 = 450.
void ContractEditorLogic::Recalculate() {
  double receivable = 0;
  double givenAway = 0;
  for (const ContractLine& l : content_.lines) {
    receivable += l.total;
    givenAway += (1 - l.ratio) * l.quantity * l.listPrice;
  }
  ContractHeader& h = content_.header;
  // The receivable is brought to cents before it enters the total, so the total agrees with the
  // receivable that is shown and not with an unrounded sum.
  h.receivable = LineAmounts::Cents(receivable);
  h.total = LineAmounts::Cents(h.otherFees + h.receivable - h.discount);
  discountTotal_ = LineAmounts::Cents(givenAway + h.discount);
}

// ---------------------------------------------------------------- lines

ContractLine ContractEditorLogic::LineFromBoard(const BoardForLine& b) const {
  // A fresh line is one unit and one sub-position at the billboard's own price: ratio 1, no fees,
  // total equal to the price. It ignores the contract period, so a caller that wants the period's
  // quantity has to set quantity and total itself, as the cart path in Open does.
  ContractLine l;
  l.billboardId = b.id;
  l.code = b.code;
  l.address = b.address;
  l.name = b.name;
  l.type = b.type;
  l.style = b.style;
  l.areaClass = b.areaClass;
  l.unit = b.unit;
  l.listPrice = b.price;
  l.price = b.price;
  l.ratio = 1;
  l.quantity = 1;
  l.subPositions = 1;
  l.total = b.price;
  l.size = b.size;
  l.position = b.position;
  l.route = b.route;
  return l;
}

// Returns the index of the first line for this billboard, or -1. ModifyLine passes its own index
// as exceptIndex so that the line being edited does not count as its own duplicate.
int ContractEditorLogic::FindBoard(int billboardId, int exceptIndex) const {
  for (int i = 0; i < static_cast<int>(content_.lines.size()); ++i)
    if (i != exceptIndex && content_.lines[i].billboardId == billboardId) return i;
  return -1;
}

QString ContractEditorLogic::DuplicateText(const QString& code, const QString& address) const {
  return QStringLiteral("您选择的广告位：[") + code + u':' + address +
         QStringLiteral("]已经添加！") + u'\n';
}

void ContractEditorLogic::Touch(int index) { content_.lines[index].changed = true; }

namespace {

// One billboard's part of the conflict question.
QString ConflictText(const QString& code, const Occupancy::ConflictResult& r) {
  // Used both for the check before saving and for conflicts the store reports during the save, so
  // the user reads the same wording in both places. The texts of several billboards are strung
  // together, and kConflictQuestionEnd closes the question once.
  return QStringLiteral("选定广告位[ ") + code +
         QStringLiteral(" ]的已签定档期与当前合同的期间有冲突，有冲突的合同号为：") + u'\n' +
         r.ListText() + u'\n';
}

const char* const kConflictQuestionEnd = "是否允许冲突存在，并继续保存合同？";

}  // namespace

// Records each accepted pair of billboard and other contract. The pairs go to ContractStore::Save
// inside content_. Acceptance is per contract, not per billboard, so a booking by a further
// contract is not covered by it. CheckLines does not read the set, so it can ask about the same
// pair again.
void ContractEditorLogic::AcceptConflicts(int billboardId, const Occupancy::ConflictResult& r) {
  for (const Occupancy::Booking& b : r.conflicts)
    content_.acceptedConflicts.insert({billboardId, b.contractId});
}

// Tests the given lines, and no others, against bookings between first and last. Failed means the
// check could not be made and the user has seen the error; Declined means the user refused the
// conflicts. On Declined the optional declinedBoards receives the billboards in conflict, which
// lets a caller keep the rest.
ContractEditorLogic::Verdict ContractEditorLogic::CheckLines(
    QWidget* parent, const std::vector<const ContractLine*>& lines, const QDate& first,
    const QDate& last, QList<int>* declinedBoards) {
  // One demand per billboard: what all of this contract's lines for it take.
  std::map<int, int> wanted;
  // Keeps the billboards in order of first appearance. Demands are built in this order and the
  // report is read back by the same index, so the two must not be reordered separately.
  std::vector<const ContractLine*> firstLineOf;
  for (const ContractLine* l : lines) {
    if (!wanted.count(l->billboardId)) firstLineOf.push_back(l);
    // A count below one is taken as one, since a line occupies at least one place. Two lines for
    // the same billboard with 2 and 0 sub-positions demand 2 + 1 = 3 together; checked one by one,
    // each might fit although both do not.
    wanted[l->billboardId] += std::max(1, l->subPositions);
  }
  std::vector<Occupancy::BoardDemand> demands;
  for (const ContractLine* l : firstLineOf)
    demands.push_back({l->billboardId, wanted[l->billboardId]});
  // The contract's own id is passed along with the demands, with zero standing in for any negative
  // one.
  const Occupancy::ConflictReport report = Occupancy::CheckUseAll(
      db_.Connection(), first, last, std::max(0, content_.header.id), demands);
  if (!report.ok) {
    ShowError(parent, Utf8(kReadError) + u'\n' + report.error);
    return Verdict::Failed;
  }

  QStringList unchecked;
  QString question;
  QList<int> conflicting;
  for (size_t i = 0; i < firstLineOf.size(); ++i) {
    const Occupancy::ConflictResult& r = report.boards[i];
    const ContractLine& l = *firstLineOf[i];
    if (!r.ok) {
      unchecked << QStringLiteral("广告位[%1]：%2").arg(l.code, r.error);
    } else if (r.HasConflict()) {
      conflicting << l.billboardId;
      question += ConflictText(l.code, r);
    }
  }
  // One billboard that could not be checked makes the whole check fail, even when others have
  // conflicts. Asking about the known conflicts first would let the user agree to a contract whose
  // state is only partly known.
  if (!unchecked.isEmpty()) {
    ShowError(parent, unchecked.join(u'\n'));
    return Verdict::Failed;
  }
  if (conflicting.isEmpty()) return Verdict::Accepted;
  if (Prompt().Confirm(parent, question + QString::fromUtf8(kConflictQuestionEnd))) {
    // Goes over all billboards, not just the conflicting ones; a result with an empty conflict
    // list adds nothing.
    for (size_t i = 0; i < firstLineOf.size(); ++i)
      AcceptConflicts(firstLineOf[i]->billboardId, report.boards[i]);
    return Verdict::Accepted;
  }
  if (declinedBoards) *declinedBoards = conflicting;
  return Verdict::Declined;
}

namespace {

// A line as the line dialog hands it back, with what the billboard adds.
ContractLine LineFromEntry(const LineEntry& e, const BoardForLine& board) {
  // Code, address, prices, quantities and fees come from the dialog; name, area class, size,
  // position and route come from the billboard row. The id is not set here, so ModifyLine has to
  // carry it over.
  ContractLine l;
  l.billboardId = e.billboardId;
  l.code = e.code;
  l.address = e.address;
  l.name = board.name;
  l.type = e.type;
  l.style = e.style;
  l.areaClass = board.areaClass;
  l.unit = e.unit;
  // A billboard without a price takes the entered price as its list price. With 500 entered and no
  // billboard price, list and actual price are both 500, so no discount arises from a missing
  // price; with a billboard price of 800 the list price is 800.
  l.listPrice = board.price != 0 ? board.price : e.price;
  l.price = e.price;
  l.ratio = LineAmounts::Ratio(l.price, l.listPrice);
  l.quantity = e.quantity;
  l.subPositions = e.subPositions;
  l.publishFee = e.publishFee;
  l.makeFee = LineAmounts::WholeFee(e.makeFee);
  l.total = e.total;
  l.gift = e.gift != 0;
  l.size = board.size;
  l.position = board.position;
  l.route = board.route;
  return l;
}

}  // namespace

// Lets the user fill in one line and adds it only after three hurdles: the billboard is not in the
// contract yet, its row can be read, and its occupancy is accepted. Content and totals change only
// when all are passed.
bool ContractEditorLogic::AddLine(QWidget* parent) {
  LineEntry e;
  if (!editLine(parent, &e, PeriodDays()) || e.billboardId <= 0) return false;
  if (FindBoard(e.billboardId) >= 0) {
    ShowWarning(parent, DuplicateText(e.code, e.address));
    return false;
  }
  std::vector<BoardForLine> boards;
  if (!BillboardStore(db_).BoardsForLines({e.billboardId}, &boards) || boards.empty()) {
    ShowError(parent, Utf8(kReadDatabaseError));
    return false;
  }
  const ContractLine line = LineFromEntry(e, boards.front());
  if (CheckLines(parent, {&line}, start_.value.date(), end_.value.date()) != Verdict::Accepted)
    return false;
  content_.lines.push_back(line);
  Recalculate();
  return true;
}

// Edits a copy of the line and puts it back at the same index, so cancelling the dialog, a
// duplicate or a declined conflict leaves the original as it was.
bool ContractEditorLogic::ModifyLine(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.lines.size())) return false;
  const ContractLine& old = content_.lines[index];
  LineEntry e;
  e.billboardId = old.billboardId;
  e.code = old.code;
  e.address = old.address;
  e.type = old.type;
  e.style = old.style;
  e.unit = old.unit;
  e.gift = old.gift ? 1 : 0;
  e.subPositions = old.subPositions;
  e.price = old.price;
  e.quantity = old.quantity;
  e.publishFee = old.publishFee;
  e.makeFee = old.makeFee;
  e.total = old.total;
  if (!editLine(parent, &e, 1) || e.billboardId <= 0) return false;
  // The duplicate test applies only when the billboard was changed. Editing the price of a line
  // must stay possible even if a stored contract already holds the same billboard twice.
  if (e.billboardId != old.billboardId && FindBoard(e.billboardId, index) >= 0) {
    ShowWarning(parent, DuplicateText(e.code, e.address));
    return false;
  }
  std::vector<BoardForLine> boards;
  if (!BillboardStore(db_).BoardsForLines({e.billboardId}, &boards) || boards.empty()) {
    ShowError(parent, Utf8(kReadDatabaseError));
    return false;
  }
  ContractLine line = LineFromEntry(e, boards.front());
  // The old id is what makes this an update of the stored row. It is read through a reference into
  // content_.lines, so it has to be taken before the element is overwritten below.
  line.id = old.id;
  line.changed = true;
  if (CheckLines(parent, {&line}, start_.value.date(), end_.value.date()) != Verdict::Accepted)
    return false;
  content_.lines[index] = std::move(line);
  Recalculate();
  return true;
}

bool ContractEditorLogic::DeleteLine(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.lines.size())) return false;
  if (!Prompt().Confirm(parent, QStringLiteral("您确认取消对指定广告牌的发布吗？"))) return false;
  // Just a line with a stored row is put on the removal list; one added in this session disappears
  // with the erase. The id must be read first, because after the erase the index means the next
  // line.
  if (content_.lines[index].id > 0) content_.removedLines << content_.lines[index].id;
  content_.lines.erase(content_.lines.begin() + index);
  Recalculate();
  return true;
}

// The common way in for billboards that arrive in bulk. Duplicates are dropped with one warning,
// the rest are checked together, and billboards whose conflict is declined are left out while the
// others are added. Returns true when at least one line was added.
bool ContractEditorLogic::AddLinesChecked(QWidget* parent, std::vector<ContractLine> lines,
                                          bool skippedByName) {
  QStringList skipped;
  std::vector<ContractLine> fresh;
  for (ContractLine& l : lines) {
    // FindBoard sees just the contract's lines, so repeats within the batch need their own test.
    // With billboard 8 already in the contract, a batch of 3, 3, 8 keeps one 3 and reports two
    // skipped.
    const bool twice = std::any_of(fresh.begin(), fresh.end(), [&](const ContractLine& f) {
      return f.billboardId == l.billboardId;
    });
    if (FindBoard(l.billboardId) >= 0 || twice) {
      skipped << (skippedByName ? l.name + QStringLiteral("已添加，已跳过！")
                                : DuplicateText(l.code, l.address).trimmed());
      continue;
    }
    fresh.push_back(std::move(l));
  }
  if (!skipped.isEmpty()) ShowWarning(parent, skipped.join(u'\n'));
  if (fresh.empty()) return false;

  std::vector<const ContractLine*> check;
  for (const ContractLine& l : fresh) check.push_back(&l);
  QList<int> declined;
  // Only a failed check stops the batch. A declined one goes on, with declined naming the
  // billboards to leave out.
  if (CheckLines(parent, check, start_.value.date(), end_.value.date(), &declined) ==
      Verdict::Failed)
    return false;
  bool added = false;
  for (ContractLine& l : fresh) {
    if (declined.contains(l.billboardId)) continue;
    content_.lines.push_back(std::move(l));
    added = true;
  }
  Recalculate();
  return added;
}

bool ContractEditorLogic::ImportClass(QWidget* parent) {
  QString classCode;
  if (!Nav().ChooseBillboardClass(parent, &classCode, true)) return false;
  return AddClassBoards(parent, classCode);
}

bool ContractEditorLogic::AddClassBoards(QWidget* parent, const QString& classCode) {
  std::vector<BoardForLine> boards;
  if (!BillboardStore(db_).BoardsOfClassForLines(classCode, &boards)) {
    ShowError(parent, Utf8(kReadDatabaseError));
    return false;
  }
  std::vector<ContractLine> lines;
  lines.reserve(boards.size());
  // These lines keep the quantity of one unit that LineFromBoard gives them; the period enters
  // their amounts only when the quantities are recomputed.
  for (const BoardForLine& b : boards) lines.push_back(LineFromBoard(b));
  return AddLinesChecked(parent, std::move(lines), true);
}

// Takes lines over from the chooser with the codes, prices and sub-positions chosen there. The
// database is read just for size, position and route, and a billboard without a row still becomes
// a line with those left at their defaults.
bool ContractEditorLogic::BatchAdd(QWidget* parent) {
  std::vector<ChosenBoardLine> chosen;
  if (!Nav().ChooseBillboardLines(parent, &chosen)) return false;
  // A chooser that hands its choice over only through the file.
  if (chosen.empty() && !ChosenBoardsFile::Load(ChosenBoardsFile::PathIn(db_.AppDir()), &chosen)) {
    ShowError(parent, Utf8(kReadDatabaseError));
    return false;
  }
  QList<int> ids;
  for (const ChosenBoardLine& c : chosen) ids << c.billboardId;
  std::vector<BoardForLine> boards;
  if (!BillboardStore(db_).BoardsForLines(ids, &boards)) {
    ShowError(parent, Utf8(kReadDatabaseError));
    return false;
  }
  const int days = PeriodDays();
  std::vector<ContractLine> lines;
  for (const ChosenBoardLine& c : chosen) {
    ContractLine l;
    l.billboardId = c.billboardId;
    l.code = c.code;
    l.address = c.address;
    l.name = c.name;
    l.type = c.type;
    l.style = c.style;
    l.areaClass = c.areaClass;
    l.unit = c.unit;
    l.subPositions = std::max(1, c.subPositions);
    l.price = c.price;
    l.listPrice = c.listPrice;
    l.ratio = LineAmounts::Ratio(l.price, l.listPrice);
    // The quantity follows the contract's period and each line's own unit, and the total is worked
    // out from it without fees, since the chooser supplies none.
    l.quantity = LineAmounts::PeriodQuantity(days, l.unit);
    l.total = LineAmounts::Amount(l.price, l.quantity, l.subPositions, 0, 0);
    for (const BoardForLine& b : boards)
      if (b.id == c.billboardId) {
        l.size = b.size;
        l.position = b.position;
        l.route = b.route;
      }
    lines.push_back(std::move(l));
  }
  return AddLinesChecked(parent, std::move(lines), false);
}

QString ContractEditorLogic::BatchPrompt(BatchField field) {
  switch (field) {
    case BatchField::SubPositions:
      return QStringLiteral("批量修改子位置数");
    case BatchField::Price:
      return QStringLiteral("批量修改单价");
    case BatchField::Quantity:
      return QStringLiteral("批量修改发布周期数");
    case BatchField::PublishFee:
      return QStringLiteral("批量修改发布费");
    case BatchField::MakeFee:
      return QStringLiteral("批量修改制作费");
  }
  return {};
}

// Sets one field to the same value on several lines and recomputes their totals. The indexes must
// be valid, as they are not range-checked. Reads and refusals come before the loop, so a refused
// value changes no line. Occupancy is not checked here; Save does that with the new sub-position
// counts.
bool ContractEditorLogic::BatchModify(QWidget* parent, BatchField field,
                                      const QList<int>& indexes) {
  const std::optional<double> value =
      Prompt().Number(parent, BatchPrompt(field), QStringLiteral("9999999.99"), 0.0);
  if (!value || indexes.isEmpty()) return false;
  std::vector<BoardForLine> boards;
  // Sub-positions need the number the billboard offers and prices need its list price. For the
  // other fields nothing is read, and boardOf finds nothing.
  if (field == BatchField::SubPositions || field == BatchField::Price) {
    QList<int> ids;
    for (const int i : indexes) ids << content_.lines[i].billboardId;
    if (!BillboardStore(db_).BoardsForLines(ids, &boards)) {
      ShowError(parent, Utf8(kReadDatabaseError));
      return false;
    }
  }
  auto boardOf = [&](int billboardId) -> const BoardForLine* {
    for (const BoardForLine& b : boards)
      if (b.id == billboardId) return &b;
    return nullptr;
  };
  // Sub-positions are whole, so decimals are cut off: 2.9 becomes 2, while 0.5 becomes 0 and is
  // refused below.
  const int wholeValue = static_cast<int>(std::trunc(*value));
  if (field == BatchField::SubPositions && wholeValue < 1) {
    ShowWarning(parent, QStringLiteral("子位置数至少为1！"));
    return false;
  }
  QStringList limited;
  for (const int i : indexes) {
    ContractLine& l = content_.lines[i];
    const BoardForLine* board = boardOf(l.billboardId);
    switch (field) {
      case BatchField::SubPositions: {
        // A line takes no more sub-positions than its billboard offers.
        const int offered = board ? std::max(1, board->subPositionCount) : 1;
        l.subPositions = std::min(wholeValue, offered);
        if (l.subPositions < wholeValue) limited << l.code;
        break;
      }
      case BatchField::Price:
        l.price = *value;
        // A new price also renews the list price from the billboard, so the ratio compares the
        // entered price with the current one. Without a billboard price the entered value serves
        // as both.
        l.listPrice = board && board->price != 0 ? board->price : *value;
        l.ratio = LineAmounts::Ratio(l.price, l.listPrice);
        break;
      case BatchField::Quantity:
        l.quantity = *value;
        break;
      case BatchField::PublishFee:
        l.publishFee = *value;
        break;
      case BatchField::MakeFee:
        l.makeFee = LineAmounts::WholeFee(*value);
        break;
    }
    l.total = LineAmounts::Amount(l.price, l.quantity, l.subPositions, l.publishFee, l.makeFee);
    Touch(i);
  }
  Recalculate();
  if (!limited.isEmpty())
    ShowWarning(parent, QStringLiteral("以下广告位没有这么多子位置，已改为其全部子位置数：\n") +
                            limited.join(u'\n'));
  return true;
}

// The indexes must be valid and distinct, since each one erases whatever line stands there at that
// moment.
bool ContractEditorLogic::BatchDelete(QWidget* parent, const QList<int>& indexes) {
  if (indexes.isEmpty()) return false;
  if (!Prompt().Confirm(parent, QStringLiteral("您确认删除选定的广告位发布明细记录吗？") + u'\n'))
    return false;
  QList<int> sorted = indexes;
  std::sort(sorted.begin(), sorted.end(), std::greater<int>());
  for (const int i : sorted) {
    if (content_.lines[i].id > 0) content_.removedLines << content_.lines[i].id;
    content_.lines.erase(content_.lines.begin() + i);
  }
  Recalculate();
  return true;
}

// Changes just the mark. Neither the line's total nor Recalculate looks at it, so a gift line
// keeps its amounts in the contract's totals.
bool ContractEditorLogic::SetGift(const QList<int>& indexes, bool gift) {
  for (const int i : indexes) {
    content_.lines[i].gift = gift;
    Touch(i);
  }
  Recalculate();
  return !indexes.isEmpty();
}

// Works on the selected lines, or on the current one when none is selected.
bool ContractEditorLogic::PriceDiscount(QWidget* parent, const QList<int>& selected, int current) {
  QList<int> targets = selected;
  if (targets.isEmpty() && current >= 0 && current < static_cast<int>(content_.lines.size()))
    targets << current;
  const std::optional<double> rate =
      Prompt().Number(parent, QStringLiteral("请输入单价折扣率：(新单价=原单价*单价折扣率)"),
                      QStringLiteral("9.99"), 1.0);
  if (!rate || targets.isEmpty()) return false;
  // The rate applies to the line's own list price; only a line without one
  // takes the billboard's current price.
  QList<int> withoutListPrice;
  for (const int i : targets)
    if (content_.lines[i].listPrice == 0) withoutListPrice << content_.lines[i].billboardId;
  std::vector<BoardForLine> boards;
  if (!withoutListPrice.isEmpty() &&
      !BillboardStore(db_).BoardsForLines(withoutListPrice, &boards)) {
    ShowError(parent, Utf8(kReadDatabaseError));
    return false;
  }
  for (const int i : targets) {
    ContractLine& l = content_.lines[i];
    if (l.listPrice == 0)
      for (const BoardForLine& b : boards)
        if (b.id == l.billboardId) l.listPrice = b.price;
    // The new price starts from the list price and not from the present price, so repeated
    // discounts do not pile up. With a list price of 200, a rate of 0.85 gives 170, and a later
    // rate of 0.9 gives 180, not 153.
    l.price = LineAmounts::Cents(l.listPrice * *rate);
    l.ratio = LineAmounts::Ratio(l.price, l.listPrice);
    l.total = LineAmounts::Amount(l.price, l.quantity, l.subPositions, l.publishFee, l.makeFee);
    Touch(i);
  }
  Recalculate();
  return true;
}

// Brings every line's quantity in step with the contract period, replacing quantities typed by
// hand. Prices and fees stay.
bool ContractEditorLogic::RecomputeQuantities(QWidget* parent) {
  const int days = PeriodDays();
  // Answering no does not cancel the command; it only keeps fractional months and years. Lines
  // counted by the day are not rounded in either case.
  const bool whole =
      Prompt().Confirm(parent, QStringLiteral("如果单位为 月/年，是否四舍五入归整？"));
  for (int i = 0; i < static_cast<int>(content_.lines.size()); ++i) {
    ContractLine& l = content_.lines[i];
    l.quantity = LineAmounts::PeriodQuantity(days, l.unit);
    if (whole && l.unit != LineAmounts::Day) l.quantity = LineAmounts::WholeUnits(l.quantity);
    // The same rule as every other path: the sub-positions count.
    l.total = LineAmounts::Amount(l.price, l.quantity, l.subPositions, l.publishFee, l.makeFee);
    Touch(i);
  }
  Recalculate();
  return !content_.lines.empty();
}

// The client must already be in the header. Its reservations go through the same duplicate and
// conflict handling as an imported class, and start with a quantity of one unit.
bool ContractEditorLogic::AddReservedBoards(QWidget* parent) {
  QList<int> ids;
  std::vector<BoardForLine> boards;
  if (!ContractStore(db_).ReservedBoards(content_.header.clientId, &ids) ||
      !BillboardStore(db_).BoardsForLines(ids, &boards)) {
    ShowError(parent, Utf8(kReadDatabaseError));
    return false;
  }
  std::vector<ContractLine> lines;
  for (const BoardForLine& b : boards) lines.push_back(LineFromBoard(b));
  return AddLinesChecked(parent, std::move(lines), true);
}

// ---------------------------------------------------------------- schedule

bool ContractEditorLogic::AddScheduleItem(QWidget* parent) {
  // The contract total is passed in so the new item can be set against what is still to be
  // collected. It must be current, which holds as long as the line commands end in Recalculate.
  return ScheduleEditing::Add(parent, &content_.schedule, content_.header.total,
                              ScheduleEditing::kCollections, editScheduleItem);
}

bool ContractEditorLogic::ModifyScheduleItem(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.schedule.size())) return false;
  // What was collected is settled by its receipt, not here.
  if (content_.schedule[index].IsCollected()) {
    ShowWarning(parent, QStringLiteral("该收款约定已经回款，不能修改！"));
    return false;
  }
  return ScheduleEditing::Modify(parent, &content_.schedule, index, editScheduleItem);
}

bool ContractEditorLogic::DeleteScheduleItem(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.schedule.size())) return false;
  if (content_.schedule[index].IsCollected()) {
    ShowWarning(parent, QStringLiteral("该收款约定已经回款，不能删除！"));
    return false;
  }
  // The removal list is handed over together with the schedule, so the deletion can be carried out
  // in the database at the next save.
  return ScheduleEditing::Delete(parent, &content_.schedule, &content_.removedSchedule, index,
                                 ScheduleEditing::kCollections);
}

// ---------------------------------------------------------------- attachments

QString ContractEditorLogic::AttachmentPath(const QString& fileName) const {
  return ContractStore::AttachmentPath(db_.AppDir(), fileName);
}

// Copies the chosen file into the database folder under a new name straight away, while the row
// that refers to it waits in content_. The display name and extension come from the source file,
// as the stored name is generated.
bool ContractEditorLogic::AddAttachment(QWidget* parent) {
  const QString source = Prompt().OpenFile(parent, QStringLiteral("选择附件文件"), QString(),
                                           QStringLiteral("所有文件(*.*)|*.*"));
  if (source.isEmpty()) return false;
  const QString dir = AppFolder::DbDir(db_.AppDir());
  const QString stored = AttachmentFiles::NewOtherName(dir, source);
  const QString target = QDir(dir).filePath(stored);
  if (!CopyFileData(source, target)) {
    ShowError(parent, QStringLiteral("复制选定的文件失败！"));
    return false;
  }
  DropExecutePermission(target);
  // Noted only after the copy has succeeded. Cancel deletes the files on this list, which would
  // otherwise stay in the folder with no contract referring to them.
  addedFiles_ << target;
  content_.attachments.push_back(
      ContractAttachment{0, AttachmentFiles::DisplayName(source), GetFileExt(source), stored});
  return true;
}

void ContractEditorLogic::OpenAttachment(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.attachments.size())) return;
  const QString path = AttachmentPath(content_.attachments[index].fileName);
  // An empty path stands for a file name that cannot be turned into a path. It is tested before
  // the disk is asked.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    ShowError(parent, QStringLiteral("附件文件不存在或文件名无效，不能打开！"));
    return;
  }
  // Done again at opening because the file of a contract read from the database was not
  // necessarily copied by AddAttachment. It has to come before the file is handed over.
  DropExecutePermission(path);
  openFile(path);
}

// Takes the attachment off the list but leaves its file on disk until the save has succeeded, so
// closing without saving leaves a stored attachment intact.
bool ContractEditorLogic::DeleteAttachment(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.attachments.size())) return false;
  if (!Prompt().Confirm(parent, QStringLiteral("您确认删除选定的附件吗？"))) return false;
  const ContractAttachment& a = content_.attachments[index];
  const QString path = AttachmentPath(a.fileName);
  // A file added in this session is then on both lists, and it is removed whether the user saves
  // or cancels.
  if (!path.isEmpty()) removedFiles_ << path;
  if (a.id > 0) content_.removedAttachments << a.id;
  content_.attachments.erase(content_.attachments.begin() + index);
  return true;
}

// ---------------------------------------------------------------- saving

ContractEditorLogic::Problem ContractEditorLogic::Validate() const {
  // Returns the first problem with the field to focus, in a fixed order, or an empty Problem when
  // the contract may be saved. A period with neither end is accepted; in that case Save skips its
  // occupancy check.
  const ContractHeader& h = content_.header;
  if (h.clientId <= 0) return {Field::Client, QStringLiteral("请选择客户名称！")};
  if (h.salespersonId <= 0) return {Field::Salesperson, QStringLiteral("请选择业务员名称！")};
  // Compares dates without the time of day, so a contract that starts and ends on the same day
  // passes.
  if (start_.set && end_.set && start_.value.date() > end_.value.date())
    return {Field::End, QStringLiteral("结束时间必须在发布时间之后！")};
  // A period with one end books the billboards on no day at all: the
  // occupancy views would show them free and they could be sold twice.
  if (start_.set && !end_.set) return {Field::End, QStringLiteral("请设置结束时间！")};
  if (!start_.set && end_.set) return {Field::Start, QStringLiteral("请设置发布时间！")};
  if (h.invoice != 0 && h.invoice != 1)
    return {Field::Invoice, QStringLiteral("请选择是否需要开票！")};
  if (content_.lines.empty()) return {Field::Lines, QStringLiteral("您需要选择至少一个广告位！")};
  return {};
}

// Returns true only after the store has written the contract. On each false return the window can
// stay open with its content, and the attachment files on disk have not been touched.
bool ContractEditorLogic::Save(QWidget* parent) {
  if (viewOnly_) return false;
  const Problem problem = Validate();
  if (problem.field != Field::None) {
    ShowWarning(parent, problem.message);
    return false;
  }
  // Every line again over the final period: lines taken from a copy, the
  // cart, a class or the chooser, and lines added before the period was
  // changed, were never checked against it.
  if (start_.set && end_.set) {
    std::vector<const ContractLine*> lines;
    for (const ContractLine& l : content_.lines) lines.push_back(&l);
    if (CheckLines(parent, lines, start_.value.date(), end_.value.date()) != Verdict::Accepted)
      return false;
  }
  ContractHeader& h = content_.header;
  // An end that is not set is written as zero. The date its box happens to hold must not be
  // stored, or the contract would seem to have a period.
  h.pubStart = start_.set ? Dates::FromDateTime(start_.value) : 0;
  h.pubEnd = end_.set ? Dates::FromDateTime(end_.value) : 0;
  // Replaces the stored totals that Open had kept for display, so what is written agrees with the
  // lines.
  Recalculate();
  ContractStore::SaveResult saved;
  // Each round either saves, fails for good, or returns conflicts. Conflicts accepted by the user
  // are added to content_ before the next try, so the store can tell them from new ones; a booking
  // made in the meantime leads to another question.
  for (;;) {
    saved = ContractStore(db_).Save(&content_, App().para.billNumberTemplate);
    if (saved.ok) break;
    if (saved.conflicts.empty()) {
      ShowSaveFailure(parent, QStringLiteral("存储数据库发生错误！"), saved.error);
      return false;
    }
    // Another seat booked these billboards since the check above.
    QString question;
    for (const ContractStore::SaveResult::Conflict& c : saved.conflicts)
      question += ConflictText(c.code, c.result);
    if (!Prompt().Confirm(parent, question + QString::fromUtf8(kConflictQuestionEnd))) return false;
    for (const ContractStore::SaveResult::Conflict& c : saved.conflicts)
      AcceptConflicts(c.billboardId, c.result);
  }
  // The user may already have noted or passed on the old number, so a change is announced. No
  // message appears when there was no earlier number.
  if (saved.renumbered && !saved.previousBillId.isEmpty())
    ShowInfo(parent, QStringLiteral("业务号%1已被其他合同使用，本合同已保存为%2。")
                         .arg(saved.previousBillId, h.billId));
  // Files go only now that the database no longer refers to them. Deleting them before the save
  // would leave rows pointing at missing files if it failed.
  for (const QString& path : removedFiles_) QFile::remove(path);
  removedFiles_.clear();
  // The copies now belong to the saved contract. If they stayed on the list, a later Cancel would
  // delete them.
  addedFiles_.clear();
  return true;
}

// Undoes the one thing editing does outside memory, the copied attachment files. Files marked for
// removal are left alone, because the stored contract still refers to them.
void ContractEditorLogic::Cancel() {
  for (const QString& path : addedFiles_) QFile::remove(path);
  addedFiles_.clear();
}

// ---------------------------------------------------------------- printing

bool ContractEditorLogic::PrepareReport(QWidget* parent, Report* report) const {
  // Fills the report from what the window shows, unsaved changes included, but only for a contract
  // that already has a stored row. Nothing in content_ is altered.
  if (IsNew()) {
    ShowWarning(parent, QStringLiteral("打印之前，请首先保存当前单据！"));
    return false;
  }
  if (!report->Load(QStringLiteral("Contract.RAV"), parent)) return false;
  const ContractHeader& h = content_.header;

  // The stored row gives the columns the window does not show; what the
  // window shows goes over them.
  QSqlRecord stored;
  QVariantMap head;
  // If the row cannot be read, head stays empty and the report is still built from the values
  // below.
  if (ContractStore(db_).ReadRow(h.id, &stored))
    head = ReportDataSet::FromRecord(stored, {QStringLiteral("RecDate"), QStringLiteral("FinDate")})
               .rows.value(0);
  // A date that is not set becomes an empty variant, so the report does not print the day that
  // zero would stand for.
  auto date = [](double day) {
    return Dates::IsSet(day) ? QVariant(Dates::ToDate(day)) : QVariant();
  };
  head[QStringLiteral("BillID")] = h.billId;
  head[QStringLiteral("TrueContractNo")] = h.approvalNo;
  head[QStringLiteral("RecDate")] = date(h.signedAt);
  head[QStringLiteral("ClientID")] = h.clientId;
  head[QStringLiteral("ClientName")] = h.clientName;
  head[QStringLiteral("LinkName")] = h.contactName;
  head[QStringLiteral("Tele")] = h.phone;
  head[QStringLiteral("SalerID")] = h.salespersonId;
  head[QStringLiteral("SalerName")] = h.salespersonName;
  // Taken from start_ and end_ because the header's pubStart and pubEnd follow the date boxes only
  // in Save.
  head[QStringLiteral("PubStart")] = start_.set ? QVariant(start_.value.date()) : QVariant();
  head[QStringLiteral("PubEnd")] = end_.set ? QVariant(end_.value.date()) : QVariant();
  head[QStringLiteral("PubContent")] = h.content;
  head[QStringLiteral("COrdArea")] = h.region;
  head[QStringLiteral("COrdTrade")] = h.trade;
  head[QStringLiteral("PreTotal")] = h.receivable;
  head[QStringLiteral("OtherCust")] = h.otherFees;
  head[QStringLiteral("ZK")] = h.discount;
  head[QStringLiteral("Total")] = h.total;
  head[QStringLiteral("Desp")] = h.remarks;
  head[QStringLiteral("StoreAdd")] = h.storedAt;
  head[QStringLiteral("NeedFP")] = h.invoice;
  // The data set names, like the column names, tie the values to the loaded report form and have
  // to match it exactly.
  report->SetDataSet(QStringLiteral("RvDataSetConnection1"), ReportDataSet({head}));

  ReportDataSet lines;
  for (const ContractLine& l : content_.lines) {
    lines.rows << QVariantMap{{QStringLiteral("ID"), l.id},
                              {QStringLiteral("MainID"), h.id},
                              {QStringLiteral("GGPID"), l.billboardId},
                              {QStringLiteral("GGPCode"), l.code},
                              {QStringLiteral("GGPName"), l.address},
                              {QStringLiteral("GGPNameNew"), l.name},
                              {QStringLiteral("GGPType"), l.type},
                              {QStringLiteral("GGPStyle"), l.style},
                              {QStringLiteral("AreaClass"), l.areaClass},
                              {QStringLiteral("Unit"), l.unit},
                              {QStringLiteral("UnitName"), LineAmounts::UnitName(l.unit)},
                              {QStringLiteral("SouPrice"), l.listPrice},
                              {QStringLiteral("PriceZK"), l.ratio},
                              {QStringLiteral("Price"), l.price},
                              {QStringLiteral("Qty"), l.quantity},
                              {QStringLiteral("UseSonPos"), l.subPositions},
                              {QStringLiteral("PubCust"), l.publishFee},
                              {QStringLiteral("MakeCust"), l.makeFee},
                              {QStringLiteral("Total"), l.total},
                              {QStringLiteral("IsZS"), l.gift ? 1 : 0},
                              {QStringLiteral("SizeA"), l.size},
                              {QStringLiteral("DPosition"), l.position},
                              {QStringLiteral("DRoute"), l.route}};
  }
  // Blank rows fill the form's table in the report's copy only.
  if (lines.rows.size() < kPrintedRows - 1) lines.PadTo(kPrintedRows);
  report->SetDataSet(QStringLiteral("RvDataSetConnection2"), lines);
  report->SetDataSet(QStringLiteral("RvDataSetConnection3"),
                     ReportDataSet::FromRecord(db_.ParameterRow()));
  ReportDataSet schedule;
  for (const ScheduleItem& s : content_.schedule)
    schedule.rows << QVariantMap{{QStringLiteral("BillID"), h.billId},
                                 {QStringLiteral("SKDesp"), s.desp},
                                 {QStringLiteral("SKDate"), date(s.date)},
                                 {QStringLiteral("SKTotal"), s.amount},
                                 {QStringLiteral("DealStu"), s.collected}};
  report->SetDataSet(QStringLiteral("RvDataSetConnection4"), schedule);
  if (!start_.set) report->ClearDataField(QStringLiteral("DataText6"));
  if (!end_.set) report->ClearDataField(QStringLiteral("DataText7"));
  // The amount is turned into text with two decimals first, so the words match the printed figure.
  QString words = ReceiptAmountInWords(QString::number(h.total, 'f', 2));
  // An amount in words that stops at 元, with no smaller unit after it, is customarily closed with
  // 整 so that nothing can be added behind it.
  if (words.endsWith(u'元')) words += u'整';
  report->SetText(QStringLiteral("TextDX"), words);
  return true;
}

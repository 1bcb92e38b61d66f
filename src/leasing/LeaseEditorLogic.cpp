/*
 * Holds one lease in memory, with its header, billboard lines and instalments, and changes it
 * through commands that report false when nothing came of them. Open has to run first: it resets
 * that state and fills it from the store, from another bill number or with defaults. The line
 * commands edit the lines and then recompute the header amounts, while the schedule commands hand
 * the instalments to shared helpers. Deleted lines that were already stored are remembered by id,
 * so that Save can pass the whole content to LeaseStore in one go. The delete command at the end
 * works straight on the database and uses none of this state.
 */
#include "leasing/LeaseEditorLogic.h"

#include <algorithm>
#include <cmath>

#include "billboards/BillboardStore.h"
#include "common/text/BillNumbers.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/ScheduleEditing.h"
#include "common/ui/ScheduleItemDialog.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "leasing/LeaseLineDialog.h"
#include "leasing/LeaseStore.h"
#include "sales/LineAmounts.h"

namespace {

// A period box's value for a stored date: the date when set, else today (what
// ticking the box shows).
LeaseEditorLogic::PeriodField FieldOf(double dayNumber) {
  if (Dates::IsSet(dayNumber)) return {Dates::ToDateTime(dayNumber), true};
  return {QDateTime(Dates::CurrentDate(), QTime(0, 0)), false};
}

// Rounds to the nearest cent instead of truncating: 0.29 * 100 is 28.999999999999996 in binary
// floating point, which a plain cast would turn into 28.
long long CentsOf(double amount) { return std::llround(amount * 100); }

}  // namespace

LeaseEditorLogic::LeaseEditorLogic(Database& db) : db_(db) {
  editLine = [](QWidget* parent, LeaseLine* line, int defaultDays) {
    return EditLeaseLine(parent, line, defaultDays);
  };
  // The schedule helpers pass the parent first and EditPaymentItem takes it last, so the lambda
  // also reorders the arguments.
  editScheduleItem = [](QWidget* parent, QString& desp, QDateTime& date, double& amount,
                        double remaining) {
    return EditPaymentItem(desp, date, amount, remaining, parent);
  };
}

// ---------------------------------------------------------------- opening

bool LeaseEditorLogic::Open(QWidget* parent, int id, const QString& copyFrom) {
  // Starting from empty content also drops the removal lists of a lease opened earlier in the same
  // object.
  content_ = LeaseContent{};
  LeaseHeader& h = content_.header;
  LeaseStore store(db_);
  if (id > 0) {
    switch (store.Read(id, &h)) {
      case ReadResult::ReadError:
        ShowError(parent, QStringLiteral("读取数据发生错误！"));
        return false;
      case ReadResult::NotFound:
        ShowError(parent, QString::fromUtf8(kRecordGone));
        return false;
      case ReadResult::Found:
        break;
    }
    if (!store.ReadLines(h.id, &content_.lines) || !store.ReadSchedule(h.id, &content_.schedule)) {
      ShowError(parent, QStringLiteral("读取数据发生错误！"));
      return false;
    }
    // A remark of a single space counts as no remark, here and in CopyFrom.
    if (h.remarks == QLatin1String(" ")) h.remarks.clear();
    start_ = FieldOf(h.start);
    end_ = FieldOf(h.end);
    // The stored totals are shown as stored.
    return true;
  }
  const QDateTime now = Dates::CurrentDateTime();
  h.signedAt = Dates::FromDateTime(now);
  h.billId = NewLeaseBillID(parent);
  start_ = {now, true};
  // Both ends count, so this default period comes to 31 lease days.
  end_ = {now.addDays(30), true};
  // Copying comes after the defaults because it replaces the period but leaves the new bill number
  // and signing time alone. Recalculate then derives the totals from what was really copied, which
  // may be the header without its lines.
  if (!copyFrom.isEmpty()) CopyFrom(copyFrom);
  Recalculate();
  return true;
}

void LeaseEditorLogic::CopyFrom(const QString& billId) {
  // What cannot be read is simply not copied: the new lease stays editable.
  LeaseStore store(db_);
  LeaseHeader source;
  if (store.ReadByBillId(billId, &source) != ReadResult::Found) return;
  LeaseHeader& h = content_.header;
  h.supplierId = source.supplierId;
  h.supplierName = source.supplierName;
  h.handlerId = source.handlerId;
  h.handlerName = source.handlerName;
  start_ = FieldOf(source.start);
  end_ = FieldOf(source.end);
  h.otherFees = source.otherFees;
  h.discount = source.discount;
  h.remarks = source.remarks == QLatin1String(" ") ? QString() : source.remarks;
  // Read into a local vector first, so a read that fails halfway leaves no partial lines in the
  // new lease.
  std::vector<LeaseLine> lines;
  if (store.ReadLines(source.id, &lines)) {
    for (LeaseLine& l : lines) {
      // Id 0 marks a line with no stored row. If the source's id stayed, deleting the copied line
      // would put the source lease's row on the removal list.
      l.id = 0;
      l.changed = false;
    }
    content_.lines = std::move(lines);
  }
  std::vector<LeaseInstalment> items;
  if (store.ReadSchedule(source.id, &items)) {
    // A copied instalment is a new agreement: nothing is paid on it yet.
    for (LeaseInstalment& s : items) {
      s.id = 0;
      s.paid = 0;
      s.changed = false;
    }
    content_.schedule = std::move(items);
  }
}

// ---------------------------------------------------------------- the lease as shown

int LeaseEditorLogic::LeaseDays() const {
  // Uses the dates even when a box is unticked; for an unset stored date that is today, as filled
  // in by FieldOf.
  return LineAmounts::PeriodDays(start_.value.date(), end_.value.date());
}

bool LeaseEditorLogic::ChooseSupplier(QWidget* parent) {
  int id = 0;
  QString name;
  // The header is touched only after a positive id came back, so cancelling the chooser keeps the
  // previous supplier.
  if (!Nav().ChooseSupplier(parent, &id, &name) || id <= 0) return false;
  content_.header.supplierId = id;
  content_.header.supplierName = name;
  return true;
}

bool LeaseEditorLogic::ChooseHandler(QWidget* parent) {
  int id = 0;
  QString name;
  if (!Nav().ChooseStaff(parent, &id, &name) || id <= 0) return false;
  content_.header.handlerId = id;
  content_.header.handlerName = name;
  return true;
}

void LeaseEditorLogic::Recalculate() {
  long long payable = 0;
  for (const LeaseLine& l : content_.lines) payable += CentsOf(l.total);
  LeaseHeader& h = content_.header;
  h.payable = static_cast<double>(payable) / 100;
  h.total = static_cast<double>(payable + CentsOf(h.otherFees) - CentsOf(h.discount)) / 100;
}

// ---------------------------------------------------------------- lines

LeaseLine LeaseEditorLogic::LineForBoard(int billboardId, const QString& code,
                                         const QString& address, const QString& type,
                                         const QString& style, const QString& areaClass, int unit,
                                         double costPrice, int days) {
  LeaseLine l;
  l.billboardId = billboardId;
  l.code = code;
  l.address = address;
  l.type = type;
  l.style = style;
  l.areaClass = areaClass;
  l.unit = unit;
  l.price = costPrice;
  // Without a period (days of 0 or less) the quantity falls back to 1; the line dialog passes 0
  // and then puts in its own quantity.
  l.quantity = days > 0 ? LineAmounts::PeriodQuantity(days, unit) : 1;
  l.total = LineAmounts::Cents(l.price * l.quantity);
  return l;
}

// Index of the line that holds this billboard, or -1. A lease may hold a billboard once;
// exceptIndex lets a line being modified keep its own billboard without being reported as its own
// duplicate.
int LeaseEditorLogic::FindBoard(int billboardId, int exceptIndex) const {
  for (int i = 0; i < static_cast<int>(content_.lines.size()); ++i)
    if (i != exceptIndex && content_.lines[i].billboardId == billboardId) return i;
  return -1;
}

// The closing line break lets BatchAdd string several of these together into one message.
QString LeaseEditorLogic::DuplicateText(const QString& code, const QString& address) {
  return QStringLiteral("您选择的广告位：[") + code + u':' + address +
         QStringLiteral("]已经添加！") + u'\n';
}

bool LeaseEditorLogic::AddLine(QWidget* parent) {
  LeaseLine line;
  line.quantity = 1;
  // The dialog works on a local line, so cancelling it or picking a billboard already in the lease
  // leaves the lease as it was.
  if (!editLine(parent, &line, LeaseDays()) || line.billboardId <= 0) return false;
  if (FindBoard(line.billboardId) >= 0) {
    ShowWarning(parent, DuplicateText(line.code, line.address));
    return false;
  }
  line.id = 0;
  content_.lines.push_back(line);
  Recalculate();
  return true;
}

bool LeaseEditorLogic::ModifyLine(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.lines.size())) return false;
  LeaseLine line = content_.lines[index];
  // The day count matters only to a line that has no billboard yet, so for a line that has one the
  // 1 does not alter the quantity.
  if (!editLine(parent, &line, 1) || line.billboardId <= 0) return false;
  if (FindBoard(line.billboardId, index) >= 0) {
    ShowWarning(parent, DuplicateText(line.code, line.address));
    return false;
  }
  // Choosing another billboard in the dialog rebuilds the line from scratch and loses its id.
  // Taking the id from the original keeps the edit tied to the stored row.
  line.id = content_.lines[index].id;
  line.changed = true;
  content_.lines[index] = line;
  Recalculate();
  return true;
}

bool LeaseEditorLogic::DeleteLine(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.lines.size())) return false;
  if (!Prompt().Confirm(parent, QStringLiteral("您确认取消对指定广告牌的租赁登记吗？")))
    return false;
  // Only a line with a stored row (id above 0) needs remembering for Save; one added since opening
  // just disappears. The id has to be taken before the erase.
  if (content_.lines[index].id > 0) content_.removedLines << content_.lines[index].id;
  content_.lines.erase(content_.lines.begin() + index);
  Recalculate();
  return true;
}

bool LeaseEditorLogic::BatchAdd(QWidget* parent) {
  // The choice comes back as a list of IDs: no billboard row is marked for it.
  QList<int> ids;
  if (!Nav().ChooseBillboards(parent, &ids) || ids.isEmpty()) return false;
  std::vector<BoardForLine> boards;
  if (!BillboardStore(db_).BoardsForLines(ids, &boards)) {
    ShowError(parent, QStringLiteral("读取数据库发生错误！"));
    return false;
  }
  // Appends the new lines in order of billboard code, whatever order the store returned them in.
  std::sort(boards.begin(), boards.end(),
            [](const BoardForLine& a, const BoardForLine& b) { return a.code < b.code; });
  const int days = LeaseDays();
  QString duplicates;
  bool added = false;
  for (const BoardForLine& b : boards) {
    // The search also covers lines added earlier in this loop. Duplicates are skipped and gathered
    // into one warning, while the other billboards still go in; if all were duplicates, the result
    // is false.
    if (FindBoard(b.id) >= 0) {
      duplicates += DuplicateText(b.code, b.address);
      continue;
    }
    content_.lines.push_back(LineForBoard(b.id, b.code, b.address, b.type, b.style, b.areaClass,
                                          b.unit, b.costPrice, days));
    added = true;
  }
  if (!duplicates.isEmpty()) ShowWarning(parent, duplicates);
  Recalculate();
  return added;
}

QString LeaseEditorLogic::BatchCaption(BatchField field) {
  return field == BatchField::Price ? QStringLiteral("批量修改单价")
                                    : QStringLiteral("批量修改数量");
}

bool LeaseEditorLogic::BatchModify(QWidget* parent, BatchField field, const QList<int>& indexes) {
  const std::optional<double> value =
      Prompt().Number(parent, BatchCaption(field), QStringLiteral("9999999.99"), 0.0);
  if (!value || indexes.isEmpty()) return false;
  for (const int i : indexes) {
    if (i < 0 || i >= static_cast<int>(content_.lines.size())) continue;
    LeaseLine& l = content_.lines[i];
    (field == BatchField::Price ? l.price : l.quantity) = *value;
    // The line total follows from price and quantity, so it is recomputed whichever of the two was
    // replaced: a quantity set to 3 on a price of 150.50 gives 451.50.
    l.total = LineAmounts::Cents(l.price * l.quantity);
    l.changed = true;
  }
  Recalculate();
  return true;
}

bool LeaseEditorLogic::BatchDelete(QWidget* parent, const QList<int>& indexes) {
  if (indexes.isEmpty()) return false;
  if (!Prompt().Confirm(parent, QStringLiteral("您确认批量删除选定的广告位信息吗？"))) return false;
  QList<int> sorted = indexes;
  std::sort(sorted.begin(), sorted.end(), std::greater<int>());
  for (const int i : sorted) {
    if (i < 0 || i >= static_cast<int>(content_.lines.size())) continue;
    if (content_.lines[i].id > 0) content_.removedLines << content_.lines[i].id;
    content_.lines.erase(content_.lines.begin() + i);
  }
  Recalculate();
  return true;
}

// ---------------------------------------------------------------- schedule

bool LeaseEditorLogic::AddScheduleItem(QWidget* parent) {
  // Adding takes the current lease total, which modifying and deleting do not need, so the header
  // amounts must be up to date by now.
  return ScheduleEditing::Add(parent, &content_.schedule, content_.header.total,
                              ScheduleEditing::kPayments, editScheduleItem);
}

// Its paid state stays: only confirming a payment settles an instalment.
bool LeaseEditorLogic::ModifyScheduleItem(QWidget* parent, int index) {
  return ScheduleEditing::Modify(parent, &content_.schedule, index, editScheduleItem);
}

bool LeaseEditorLogic::DeleteScheduleItem(QWidget* parent, int index) {
  return ScheduleEditing::Delete(parent, &content_.schedule, &content_.removedSchedule, index,
                                 ScheduleEditing::kPayments);
}

// ---------------------------------------------------------------- saving

LeaseEditorLogic::Problem LeaseEditorLogic::Validate() const {
  const LeaseHeader& h = content_.header;
  if (h.supplierId <= 0) return {Field::Supplier, QStringLiteral("请选择供应商名称！")};
  if (h.handlerId <= 0) return {Field::Handler, QStringLiteral("请选择经办人名称！")};
  // Compares dates without times, so a lease that starts and ends on the same day passes even if
  // the start time is later. Unticked boxes take part with the date they hold.
  if (start_.value.date() > end_.value.date())
    return {Field::End, QStringLiteral("结束时间必须在发布时间之后！")};
  if (content_.lines.empty()) return {Field::Lines, QStringLiteral("您需要选择至少一个广告位！")};
  return {};
}

bool LeaseEditorLogic::Save(QWidget* parent) {
  const Problem problem = Validate();
  if (problem.field != Field::None) {
    ShowWarning(parent, problem.message);
    return false;
  }
  LeaseHeader& h = content_.header;
  // An unticked box is stored as 0, although the date it holds was used for the checks and the
  // lease days.
  h.start = start_.set ? Dates::FromDateTime(start_.value) : 0;
  h.end = end_.set ? Dates::FromDateTime(end_.value) : 0;
  const LeaseStore::SaveResult saved = LeaseStore(db_).Save(&content_);
  if (!saved.ok) {
    ShowSaveFailure(parent, QStringLiteral("存储数据库发生错误！"), saved.error);
    return false;
  }
  // The store works on content_ itself, so h.billId is already the number the lease was saved
  // under, and the old one comes from the result.
  if (saved.renumbered && !saved.previousBillId.isEmpty())
    ShowInfo(parent, QStringLiteral("业务号%1已被其他租赁合同使用，本合同已保存为%2。")
                         .arg(saved.previousBillId, h.billId));
  return true;
}

bool DeleteLeaseAsking(QWidget* parent, Database& db, int leaseId, bool shownFinished,
                       const QString& question) {
  const QString finished = QStringLiteral("已经完成的合同不能删除！");
  // Refuses on what the caller's window shows, before asking. That may be out of date, so the
  // store can still answer Finished after the question.
  if (shownFinished) {
    ShowWarning(parent, finished);
    return false;
  }
  if (!Prompt().Confirm(parent, question)) return false;
  QString error;
  switch (LeaseStore(db).Delete(leaseId, &error)) {
    case LeaseStore::DeleteOutcome::Deleted:
      return true;
    case LeaseStore::DeleteOutcome::Finished:
      ShowWarning(parent, finished);
      return false;
    case LeaseStore::DeleteOutcome::Gone:
      ShowWarning(parent, QString::fromUtf8(kRecordGone));
      // A lease that no longer exists counts as deleted: the user is told, and the caller gets
      // true just as after a real deletion.
      return true;
    case LeaseStore::DeleteOutcome::Failed:
      break;
  }
  ShowError(parent, QStringLiteral("删除数据失败！") + u'\n' + error);
  return false;
}

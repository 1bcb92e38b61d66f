/*
 * Keeps one production order in memory and applies every change to that copy until Save hands it
 * to the store. Open replaces the content with a stored order or a fresh one; the choosers, item
 * commands and schedule commands then alter it, each returning true only when something was
 * changed. Item and discount changes end in Recalculate, so the header amounts follow them.
 * Deleted rows that exist in the database are remembered in separate lists within the content,
 * since the store could not otherwise tell that they are gone.
 */
#include "production/ProductionOrderLogic.h"

#include <algorithm>
#include <cmath>

#include "common/text/BillNumbers.h"
#include "common/ui/Navigator.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/ScheduleEditing.h"
#include "common/ui/ScheduleItemDialog.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "production/ProductionItemDialog.h"
#include "production/ProductionStore.h"
#include "sales/ContractStore.h"

namespace {

// Rounds instead of truncating because amounts are binary doubles: 0.29 * 100 comes out slightly
// below 29, and a plain cast would give 28.
long long CentsOf(double amount) { return std::llround(amount * 100); }

}  // namespace

// Sets the real dialogs as the defaults of the two replaceable functions. The schedule wrapper
// also reorders the arguments, as that dialog takes its parent last.
ProductionOrderLogic::ProductionOrderLogic(Database& db) : db_(db) {
  editItem = [](QWidget* parent, ProductionItem* item) { return EditProductionItem(parent, item); };
  editScheduleItem = [](QWidget* parent, QString& desp, QDateTime& date, double& amount,
                        double remaining) {
    return EditCollectionItem(desp, date, amount, remaining, parent);
  };
}

// ---------------------------------------------------------------- opening

bool ProductionOrderLogic::Open(QWidget* parent, int id, Mode mode) {
  // Starts from empty content, so removal lists and rows from an earlier Open cannot leak into
  // this order.
  content_ = ProductionOrderContent{};
  mode_ = mode;
  ProductionOrderHeader& h = content_.header;
  ProductionStore store(db_);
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
    if (!store.ReadItems(h.id, &content_.items)) {
      ShowError(parent, QStringLiteral("读取数据发生错误！"));
      return false;
    }
  } else {
    // A new order starts with delivery equal to the order time and with a proposed bill number;
    // Save may still store it under another number if that one has been taken meanwhile.
    h.orderedAt = Dates::Now();
    h.deliveryAt = h.orderedAt;
    h.billId = NewProductionOrderBillID(parent);
  }
  // A schedule that cannot be read shows empty; the order opens all the same.
  if (id > 0) store.ReadSchedule(id, &content_.schedule);
  return true;
}

// ---------------------------------------------------------------- header

bool ProductionOrderLogic::ChooseClient(QWidget* parent) {
  int id = 0;
  QString name;
  // A chooser that returns true without a usable id counts as cancelled, and the header stays as
  // it was.
  if (!Nav().ChooseClient(parent, &id, &name) || id <= 0) return false;
  content_.header.clientId = id;
  content_.header.clientName = name;
  return true;
}

bool ProductionOrderLogic::ChooseHandler(QWidget* parent) {
  int id = 0;
  QString name;
  if (!Nav().ChooseStaff(parent, &id, &name) || id <= 0) return false;
  content_.header.handlerId = id;
  content_.header.handlerName = name;
  return true;
}

// Overwrites the client and handler with those of the contract, even if they were chosen before.
// The header is touched only after the contract has been read, so a failed read leaves the order
// unchanged.
bool ProductionOrderLogic::ChooseContract(QWidget* parent) {
  QString billId;
  if (!Nav().ChooseContract(parent, &billId) || billId.isEmpty()) return false;
  ContractHeader contract;
  if (ContractStore(db_).ReadByBillId(billId, &contract) != ReadResult::Found) {
    ShowError(parent, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  ProductionOrderHeader& h = content_.header;
  h.contractNo = billId;
  h.clientId = contract.clientId;
  h.clientName = contract.clientName;
  h.handlerId = contract.salespersonId;
  h.handlerName = contract.salespersonName;
  return true;
}

// Sums in whole cents so that rounding errors do not build up. Items charged 100.10 and 50.20 give
// 15030 cents, a receivable of 150.30; a discount of 10.30 takes off 1030 and leaves a total of
// 140.00.
void ProductionOrderLogic::Recalculate() {
  long long receivable = 0;
  for (const ProductionItem& i : content_.items) receivable += CentsOf(i.charged);
  ProductionOrderHeader& h = content_.header;
  h.receivable = static_cast<double>(receivable) / 100;
  h.total = static_cast<double>(receivable - CentsOf(h.discount)) / 100;
}

void ProductionOrderLogic::SetDiscount(double discount) {
  content_.header.discount = discount;
  Recalculate();
}

// ---------------------------------------------------------------- items

bool ProductionOrderLogic::AddItem(QWidget* parent) {
  ProductionItem item;
  item.pieces = 1;
  item.unit = static_cast<int>(ItemUnit::SquareMetre);
  if (!editItem(parent, &item)) return false;
  // Whatever the dialog returned, the item starts as not stored (id 0) and with neither stage
  // reached. DeleteItem relies on the id to tell stored rows from new ones.
  item.id = 0;
  item.designAccepted = item.installed = 0;
  content_.items.push_back(item);
  Recalculate();
  return true;
}

// The dialog works on a copy, so cancelling leaves the item untouched. Confirming marks it as
// changed even if no value differs.
bool ProductionOrderLogic::ModifyItem(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.items.size())) return false;
  ProductionItem item = content_.items[index];
  if (!editItem(parent, &item)) return false;
  // The stages are the overview's to change.
  const ProductionItem& stored = content_.items[index];
  item.id = stored.id;
  item.designAccepted = stored.designAccepted;
  item.installed = stored.installed;
  item.changed = true;
  content_.items[index] = item;
  Recalculate();
  return true;
}

bool ProductionOrderLogic::DeleteItem(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(content_.items.size())) return false;
  if (content_.items[index].InProduction()) {
    ShowWarning(parent, QStringLiteral("选定项目已经进入后续生产流程，不能删除！"));
    return false;
  }
  if (!Prompt().Confirm(parent, QStringLiteral("您确认删除选定的设计加工明细吗？"))) return false;
  // Only rows with a database id need deleting there; an item added in this session simply
  // disappears. The id has to be noted before erase removes the item.
  if (content_.items[index].id > 0) content_.removedItems << content_.items[index].id;
  content_.items.erase(content_.items.begin() + index);
  Recalculate();
  return true;
}

// ---------------------------------------------------------------- schedule

bool ProductionOrderLogic::AddScheduleItem(QWidget* parent) {
  // Passes the order's current total, so the discount and items entered so far count even before
  // saving.
  return ScheduleEditing::Add(parent, &content_.schedule, content_.header.total,
                              ScheduleEditing::kCollections, editScheduleItem);
}

bool ProductionOrderLogic::ModifyScheduleItem(QWidget* parent, int index) {
  if (!CanChangeScheduleItem(parent, index, QStringLiteral("该收款约定已经回款，不能修改！")))
    return false;
  return ScheduleEditing::Modify(parent, &content_.schedule, index, editScheduleItem);
}

bool ProductionOrderLogic::DeleteScheduleItem(QWidget* parent, int index) {
  if (!CanChangeScheduleItem(parent, index, QStringLiteral("该收款约定已经回款，不能删除！")))
    return false;
  return ScheduleEditing::Delete(parent, &content_.schedule, &content_.removedSchedule, index,
                                 ScheduleEditing::kCollections);
}

// What was collected is settled by its receipt, not here.
bool ProductionOrderLogic::CanChangeScheduleItem(QWidget* parent, int index,
                                                 const QString& refusal) const {
  // Covers -1, which the editor sends when no row is current; that case is refused without a
  // message.
  if (index < 0 || index >= static_cast<int>(content_.schedule.size())) return false;
  if (!content_.schedule[static_cast<size_t>(index)].IsCollected()) return true;
  ShowWarning(parent, refusal);
  return false;
}

// ---------------------------------------------------------------- saving

ProductionOrderLogic::Problem ProductionOrderLogic::Validate() const {
  // Reports the first problem only, client before items. A default Problem carries Field::None,
  // which means the order can be saved.
  if (content_.header.clientId < 0) return {Field::Client, QStringLiteral("请选择客户名称！")};
  if (content_.items.empty())
    return {Field::Items, QStringLiteral("您需要录入至少一条设计制作记录！")};
  return {};
}

bool ProductionOrderLogic::Save(QWidget* parent) {
  const Problem problem = Validate();
  if (problem.field != Field::None) {
    ShowWarning(parent, problem.message);
    return false;
  }
  // Works on a copy so that a declined question or failed write leaves content_ as it was, still
  // unsettled and with its removal lists intact for another attempt.
  ProductionOrderContent saving = content_;
  if (mode_ == Mode::Settle) {
    QString open;
    // Collects one sentence for each item not yet installed. They only lead to a question; the
    // user may settle all the same.
    for (const ProductionItem& i : content_.items)
      if (i.installed == 0)
        open += QStringLiteral("项目:") + i.typeName + QStringLiteral(" 未完成送货安装！");
    if (!open.isEmpty() &&
        !Prompt().Confirm(parent, open + u'\r' + QStringLiteral("是否继续结算？")))
      return false;
    saving.header.settlement = ProductionOrderHeader::kSettled;
  }
  const ProductionStore::SaveResult saved = ProductionStore(db_).Save(&saving);
  if (!saved.ok) {
    ShowSaveFailure(parent, QStringLiteral("存储数据库发生错误！"), saved.error);
    return false;
  }
  // Adopts the saved copy before the message below, which reads the new bill number from content_.
  content_ = std::move(saving);
  if (saved.renumbered && !saved.previousBillId.isEmpty())
    ShowInfo(parent, QStringLiteral("单号%1已被其他单据使用，本制作单已保存为%2。")
                         .arg(saved.previousBillId, content_.header.billId));
  return true;
}

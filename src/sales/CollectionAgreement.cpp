/*
 * Keeps a working copy of one contract's instalments between Open and Save. Open fills the copy,
 * the edit methods change it in memory, and Save hands it to CollectionStore together with the ids
 * of removed rows. Modify, Delete and Confirm pass through CanChange first, and a false result
 * from them or from Add means there is nothing new to show.
 */
#include "sales/CollectionAgreement.h"

#include <algorithm>

#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/ScheduleEditing.h"
#include "common/ui/ScheduleItemDialog.h"
#include "datastore/Dates.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"

CollectionAgreement::CollectionAgreement(Database& db) : db_(db) {
  // Only adapts the argument order: the parent comes first here and last in the dialog function.
  editItem = [](QWidget* parent, QString& desp, QDateTime& date, double& amount, double remaining) {
    return EditCollectionItem(desp, date, amount, remaining, parent);
  };
}

bool CollectionAgreement::Open(QWidget* parent, int contractId) {
  ContractStore store(db_);
  if (store.Read(contractId, &contract_) != ReadResult::Found) {
    ShowError(parent, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  store.ReadSchedule(contractId, &items_);  // a list that cannot be read shows empty
  // Removals pending from an earlier Open must not carry over into this contract's Save.
  removed_.clear();
  return true;
}

bool CollectionAgreement::CanChange(int index) const {
  // The bounds are tested before the item is read, so the -1 the window passes when no row is
  // current is simply refused.
  return index >= 0 && index < static_cast<int>(items_.size()) && !items_[index].IsCollected();
}

bool CollectionAgreement::Add(QWidget* parent) {
  return ScheduleEditing::Add(parent, &items_, contract_.total, ScheduleEditing::kCollections,
                              editItem);
}

bool CollectionAgreement::Modify(QWidget* parent, int index) {
  return CanChange(index) && ScheduleEditing::Modify(parent, &items_, index, editItem);
}

bool CollectionAgreement::Delete(QWidget* parent, int index) {
  return CanChange(index) &&
         ScheduleEditing::Delete(parent, &items_, &removed_, index, ScheduleEditing::kCollections);
}

bool CollectionAgreement::Confirm(QWidget* parent, int index) {
  if (!CanChange(index)) return false;
  if (!Prompt().Confirm(parent,
                        QStringLiteral("你确认选定的收款约定的款项已经收完吗？\n回款确认后，"
                                       "当前约定项将不再纳入提醒，也不可再修改！")))
    return false;
  // Only memory changes here. The changed flag is what makes SaveAgreement update an instalment
  // that already has a row.
  items_[index].collected = 1;
  items_[index].changed = true;
  return true;
}

bool CollectionAgreement::Save(QWidget* parent) {
  QString error;
  // On failure the store leaves the stamp, the items and the removals as they were, so the same
  // edits can be saved again.
  if (!CollectionStore(db_).SaveAgreement(contract_.id, &contract_.stamp, &items_, &removed_,
                                          &error)) {
    ShowSaveFailure(parent, QStringLiteral("存储数据库发生错误！"), error);
    return false;
  }
  return true;
}

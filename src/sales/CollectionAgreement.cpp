#include "sales/CollectionAgreement.h"

#include <algorithm>

#include "common/ui/Prompter.h"
#include "common/ui/ScheduleItemDialog.h"
#include "datastore/Dates.h"
#include "sales/CollectionStore.h"
#include "sales/ContractStore.h"

namespace {

void SortByDate(std::vector<ScheduleItem>* items) {
  std::stable_sort(items->begin(), items->end(),
                   [](const ScheduleItem& a, const ScheduleItem& b) { return a.date < b.date; });
}

}  // namespace

CollectionAgreement::CollectionAgreement(Database& db) : db_(db) {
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
  removed_.clear();
  return true;
}

bool CollectionAgreement::CanChange(int index) const {
  return index >= 0 && index < static_cast<int>(items_.size()) && !items_[index].IsCollected();
}

bool CollectionAgreement::Add(QWidget* parent) {
  long long agreed = 0;
  for (const ScheduleItem& s : items_) agreed += ToCents(s.amount);
  const long long remaining = ToCents(contract_.total) - agreed;
  if (remaining < 1) {
    ShowWarning(parent, QStringLiteral("各个收款约定的合计已经大于等于实收费用，请仔细检验！"));
    return false;
  }
  QString desp;
  QDateTime date = Dates::CurrentDateTime();
  double amount = 0;
  if (!editItem(parent, desp, date, amount, static_cast<double>(remaining) / 100.0)) return false;
  ScheduleItem item;
  item.desp = desp;
  item.date = Dates::FromDateTime(date);
  item.amount = amount;
  items_.push_back(item);
  SortByDate(&items_);
  return true;
}

bool CollectionAgreement::Modify(QWidget* parent, int index) {
  if (!CanChange(index)) return false;
  ScheduleItem& item = items_[index];
  QString desp = item.desp;
  QDateTime date = Dates::IsSet(item.date) ? Dates::ToDateTime(item.date) : QDateTime();
  double amount = item.amount;
  if (!editItem(parent, desp, date, amount, 0.0)) return false;
  item.desp = desp;
  item.date = date.isValid() ? Dates::FromDateTime(date) : 0;
  item.amount = amount;
  item.changed = true;
  SortByDate(&items_);
  return true;
}

bool CollectionAgreement::Delete(QWidget* parent, int index) {
  if (!CanChange(index)) return false;
  if (!Prompt().Confirm(parent, QStringLiteral("您确认取删除选定的收款约定吗？"))) return false;
  if (items_[index].id > 0) removed_ << items_[index].id;
  items_.erase(items_.begin() + index);
  return true;
}

bool CollectionAgreement::Confirm(QWidget* parent, int index) {
  if (!CanChange(index)) return false;
  if (!Prompt().Confirm(parent,
                        QStringLiteral("你确认选定的收款约定的款项已经收完吗？\n回款确认后，"
                                       "当前约定项将不再纳入提醒，也不可再修改！")))
    return false;
  items_[index].collected = 1;
  items_[index].changed = true;
  return true;
}

bool CollectionAgreement::Save(QWidget* parent) {
  QString error;
  if (!CollectionStore(db_).SaveAgreement(contract_.id, &items_, &removed_, &error)) {
    ShowError(parent, QStringLiteral("存储数据库发生错误！\n") + error);
    return false;
  }
  return true;
}

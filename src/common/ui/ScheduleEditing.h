#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/ui/Prompter.h"
#include "datastore/Dates.h"

// Adding, changing and removing the instalments of a schedule being edited:
// a contract's or production order's collections, a lease's payments. The
// item type has id, desp, date (a day number with the time of day), amount
// and changed. Nothing is written here: stored items removed are remembered
// for the save, which writes the whole schedule in one transaction.
namespace ScheduleEditing {

// The schedule item dialog (or a test's answer): false when cancelled. The
// last value is the amount still open, offered to the user.
using EditItem =
    std::function<bool(QWidget*, QString& desp, QDateTime& date, double& amount, double open)>;

struct Wording {
  const char* full;           // the schedule already reaches the total
  const char* confirmDelete;  // asked before an item goes
};
inline constexpr Wording kCollections{"各个收款约定的合计已经大于等于实收费用，请仔细检验！",
                                      "您确认取删除选定的收款约定吗？"};
inline constexpr Wording kPayments{"各个支付约定的合计已经大于等于实付费用，请仔细检验！",
                                   "您确认取删除选定的支付约定吗？"};

inline long long Cents(double amount) { return std::llround(amount * 100.0); }

// Items stay in date order; equal dates keep the order they were entered in.
template <typename Item>
void SortByDate(std::vector<Item>* items) {
  std::stable_sort(items->begin(), items->end(),
                   [](const Item& a, const Item& b) { return a.date < b.date; });
}

// A new item, offered what the items leave open of the total (in cents, so
// amounts that add up exactly leave nothing open).
template <typename Item>
bool Add(QWidget* parent, std::vector<Item>* items, double total, const Wording& wording,
         const EditItem& edit) {
  long long agreed = 0;
  for (const Item& s : *items) agreed += Cents(s.amount);
  const long long open = Cents(total) - agreed;
  if (open < 1) {
    ShowWarning(parent, QString::fromUtf8(wording.full));
    return false;
  }
  QString desp;
  QDateTime date = Dates::CurrentDateTime();
  double amount = 0;
  if (!edit(parent, desp, date, amount, static_cast<double>(open) / 100.0)) return false;
  Item item;
  item.desp = desp;
  item.date = date.isValid() ? Dates::FromDateTime(date) : 0;
  item.amount = amount;
  items->push_back(item);
  SortByDate(items);
  return true;
}

// The item at index edited in place; its settled state is not the editor's
// to change (only a receipt or a confirmed payment settles an instalment).
template <typename Item>
bool Modify(QWidget* parent, std::vector<Item>* items, int index, const EditItem& edit) {
  if (index < 0 || index >= static_cast<int>(items->size())) return false;
  Item& item = (*items)[static_cast<size_t>(index)];
  QString desp = item.desp;
  QDateTime date = Dates::IsSet(item.date) ? Dates::ToDateTime(item.date) : QDateTime();
  double amount = item.amount;
  if (!edit(parent, desp, date, amount, 0.0)) return false;
  item.desp = desp;
  item.date = date.isValid() ? Dates::FromDateTime(date) : 0;
  item.amount = amount;
  item.changed = true;
  SortByDate(items);
  return true;
}

// The item at index removed after the user confirms; a stored one's ID goes
// to removed for the save.
template <typename Item>
bool Delete(QWidget* parent, std::vector<Item>* items, QList<int>* removed, int index,
            const Wording& wording) {
  if (index < 0 || index >= static_cast<int>(items->size())) return false;
  if (!Prompt().Confirm(parent, QString::fromUtf8(wording.confirmDelete))) return false;
  const Item& item = (*items)[static_cast<size_t>(index)];
  if (item.id > 0) *removed << item.id;
  items->erase(items->begin() + index);
  return true;
}

}  // namespace ScheduleEditing

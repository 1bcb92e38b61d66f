#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "sales/ContractRecords.h"

class Database;
class QWidget;

// What "合同收款约定变更与确认" edits: the agreed instalments of one contract,
// held here until "保存(&S)" writes them in one transaction.
class CollectionAgreement {
 public:
  explicit CollectionAgreement(Database& db);

  // Reads the contract and its instalments; false (reported) when the
  // contract cannot be read.
  bool Open(QWidget* parent, int contractId);

  const ContractHeader& Contract() const { return contract_; }
  const std::vector<ScheduleItem>& Items() const { return items_; }
  // A collected instalment is settled: it cannot be changed, deleted or confirmed.
  bool CanChange(int index) const;

  bool Add(QWidget* parent);                 // "增加"
  bool Modify(QWidget* parent, int index);   // "修改"
  bool Delete(QWidget* parent, int index);   // "删除"
  bool Confirm(QWidget* parent, int index);  // "回款确认"
  bool Save(QWidget* parent);                // "保存(&S)"

  // The schedule item dialog in its collection wording; tests answer instead.
  std::function<bool(QWidget*, QString&, QDateTime&, double&, double)> editItem;

 private:
  Database& db_;
  ContractHeader contract_;
  std::vector<ScheduleItem> items_;
  QList<int> removed_;
};

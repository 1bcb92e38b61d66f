#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "production/ProductionRecords.h"

class Database;
class QWidget;

// The widget-free half of the order editor: the order with its items and
// collection schedule held in memory until it is saved, and every command
// that changes them. Messages go through Prompt(), choosers through Nav(),
// the item dialog and the schedule item dialog through replaceable functions.
class ProductionOrderLogic {
 public:
  enum class Mode { Edit, Settle };

  explicit ProductionOrderLogic(Database& db);

  // Reads a stored order or starts a new one (number proposed, dated now).
  // False when the editor must not open (reported).
  bool Open(QWidget* parent, int id, Mode mode = Mode::Edit);
  bool IsNew() const { return content_.header.id < 0; }
  Mode GetMode() const { return mode_; }
  // A settled order is only shown.
  bool ReadOnly() const { return content_.header.settlement == ProductionOrderHeader::kSettled; }

  ProductionOrderHeader& Header() { return content_.header; }
  const ProductionOrderHeader& Header() const { return content_.header; }
  const std::vector<ProductionItem>& Items() const { return content_.items; }
  const std::vector<ScheduleItem>& Schedule() const { return content_.schedule; }

  bool ChooseClient(QWidget* parent);
  bool ChooseHandler(QWidget* parent);
  // The publishing contract: its number, client and salesperson.
  bool ChooseContract(QWidget* parent);

  // 应收金额 = the items' charged amounts, 实收金额 = that − the discount, in
  // cents. Run after every item change and discount change; a stored order
  // shows its stored amounts until then.
  void Recalculate();
  void SetDiscount(double discount);

  // ---- items (indexes into Items())
  bool AddItem(QWidget* parent);
  bool ModifyItem(QWidget* parent, int index);
  bool DeleteItem(QWidget* parent, int index);

  // ---- schedule
  bool AddScheduleItem(QWidget* parent);
  bool ModifyScheduleItem(QWidget* parent, int index);
  bool DeleteScheduleItem(QWidget* parent, int index);

  // ---- saving
  enum class Field { None, Client, Items };
  struct Problem {
    Field field = Field::None;
    QString message;
  };
  Problem Validate() const;
  // Validates (settling asks about items not yet installed) and writes
  // everything in one transaction. False when nothing was saved.
  bool Save(QWidget* parent);

  // ---- what the commands open (replaceable in tests)
  std::function<bool(QWidget*, ProductionItem*)> editItem;
  std::function<bool(QWidget*, QString& desp, QDateTime& date, double& amount, double remaining)>
      editScheduleItem;

 private:
  bool CanChangeScheduleItem(QWidget* parent, int index, const QString& refusal) const;
  Database& db_;
  ProductionOrderContent content_;
  Mode mode_ = Mode::Edit;
};

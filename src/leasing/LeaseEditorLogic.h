#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "leasing/LeaseRecords.h"

class Database;
class QWidget;

// The widget-free half of the lease editor: the lease with its lines and
// payment schedule held in memory until it is saved, and every command that
// changes them. Messages go through Prompt(), choosers through Nav(); the
// line dialog and the schedule item dialog through replaceable functions, so
// that all of it runs in tests on a real database.
class LeaseEditorLogic {
 public:
  explicit LeaseEditorLogic(Database& db);

  // Reads a stored lease, or starts a new one (number proposed, signed now,
  // period today to today + 30 days) copied from copyFrom when given. False
  // when the window must not open (a read error, reported).
  bool Open(QWidget* parent, int id, const QString& copyFrom = {});
  bool IsNew() const { return content_.header.id < 0; }

  LeaseHeader& Header() { return content_.header; }
  const LeaseHeader& Header() const { return content_.header; }
  const std::vector<LeaseLine>& Lines() const { return content_.lines; }
  const std::vector<LeaseInstalment>& Schedule() const { return content_.schedule; }

  // A period box: its date and whether it is ticked. An unticked box still
  // holds a date, which the lease days and the order check use.
  struct PeriodField {
    QDateTime value;
    bool set = true;
  };
  PeriodField Start() const { return start_; }
  PeriodField End() const { return end_; }
  void SetStart(const PeriodField& f) { start_ = f; }
  void SetEnd(const PeriodField& f) { end_ = f; }
  // The lease period in whole days, both ends counted, at least 1.
  int LeaseDays() const;

  bool ChooseSupplier(QWidget* parent);
  bool ChooseHandler(QWidget* parent);

  // 应付费用 and 实付费用, after every change to the lines, the other fees or
  // the discount.
  void Recalculate();

  // ---- line commands (indexes into Lines())
  bool AddLine(QWidget* parent);
  bool ModifyLine(QWidget* parent, int index);
  bool DeleteLine(QWidget* parent, int index);
  bool BatchAdd(QWidget* parent);
  enum class BatchField { Price, Quantity };
  static QString BatchCaption(BatchField field);  // "批量修改单价", "批量修改数量"
  bool BatchModify(QWidget* parent, BatchField field, const QList<int>& indexes);
  bool BatchDelete(QWidget* parent, const QList<int>& indexes);

  // A billboard as a lease line: its cost price (CBPrice, the rent the site
  // costs) per its unit, for as many units as the lease lasts. Single and
  // batch add both price lines this way.
  static LeaseLine LineForBoard(int billboardId, const QString& code, const QString& address,
                                const QString& type, const QString& style, const QString& areaClass,
                                int unit, double costPrice, int days);

  // ---- schedule commands
  bool AddScheduleItem(QWidget* parent);
  bool ModifyScheduleItem(QWidget* parent, int index);
  bool DeleteScheduleItem(QWidget* parent, int index);

  // ---- saving
  enum class Field { None, Supplier, Handler, End, Lines };
  struct Problem {
    Field field = Field::None;
    QString message;
  };
  Problem Validate() const;
  // Validates and writes everything in one transaction. False when nothing
  // was saved (the user was told why).
  bool Save(QWidget* parent);

  // ---- what the commands open (replaceable in tests)
  std::function<bool(QWidget*, LeaseLine*, int defaultDays)> editLine;
  std::function<bool(QWidget*, QString& desp, QDateTime& date, double& amount, double remaining)>
      editScheduleItem;

 private:
  int FindBoard(int billboardId, int exceptIndex = -1) const;
  static QString DuplicateText(const QString& code, const QString& address);
  void CopyFrom(const QString& billId);

  Database& db_;
  LeaseContent content_;
  PeriodField start_, end_;
};

// The delete command of the lease list and of the payment window, one flow
// for both: a lease shown as finished stays ("已经完成的合同不能删除！"),
// otherwise the question, then LeaseStore::Delete, which removes the lines,
// the schedule and the payments with the lease. True when it is gone.
bool DeleteLeaseAsking(QWidget* parent, Database& db, int leaseId, bool shownFinished,
                       const QString& question);

#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "leasing/LeaseEditorLogic.h"

class DataGrid;
class PeriodBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// "新增/修改租赁合同": a lease with its leased billboards and its payment
// schedule. Nothing reaches the database before "保存(&S)"; everything but
// the widgets is in LeaseEditorLogic.
class LeaseEditor : public QDialog {
  Q_OBJECT
 public:
  explicit LeaseEditor(QWidget* parent = nullptr);

  // Inputs, set before ReadyData.
  int SelID = -1;    // the lease; -1 for a new one
  QString FZBillID;  // a new lease copied from this bill number
  bool IsCancel = true;

  bool ReadyData();  // false when the lease cannot be read (reported)
  bool SaveData();   // validates and writes; false when refused or failed
  LeaseEditorLogic& Logic() { return logic_; }

  // The highlighted lines as indexes into the logic's lines.
  QList<int> SelectedLines() const;
  int CurrentLine() const;
  int CurrentItem() const;

  // ---- controls
  QLineEdit *editBillId, *editSupplier, *editHandler;
  QDateEdit* dtSigned;
  PeriodBox *dtStart, *dtEnd;
  QToolButton *cmdChooseSupplier, *cmdChooseHandler;
  QLineEdit *editPayable, *editOtherFees, *editDiscount, *editTotal, *editRemarks;
  DataGrid *linesGrid, *scheduleGrid;
  QPushButton *cmdAddLine, *cmdModifyLine, *cmdDeleteLine, *cmdBatchAdd, *cmdBatchMenu;
  QMenu* batchMenu;
  QPushButton *cmdAddItem, *cmdModifyItem, *cmdDeleteItem;
  QPushButton *cmdEnsure, *cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildHeader(QWidget* box);
  void BuildLines(QWidget* box);
  void BuildSchedule(QWidget* box);

  // Widgets into the logic before every command; the logic into the widgets after it.
  void Collect();
  void ShowHeader();
  void ShowTotals();
  void ShowLines();
  void ShowSchedule();
  void RunLineCommand(const std::function<bool()>& command);
  void RunScheduleCommand(const std::function<bool()>& command);
  void Focus(LeaseEditorLogic::Field field);

  LeaseEditorLogic logic_;
  bool showing_ = false;  // widgets being filled: their signals change nothing
};

// The entry points; each returns true when the user saved.
bool EditLease(QWidget* parent, int id);  // -1: a new lease
bool CopyLease(QWidget* parent, const QString& billId);

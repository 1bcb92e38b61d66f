#pragma once

#include <QDialog>
#include <functional>

#include "production/ProductionOrderLogic.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// "新增/修改制作单": a production order with its items and its collection
// schedule. Nothing reaches the database before "保存(&S)" ("结算(&S)" when
// settling); everything but the widgets is in ProductionOrderLogic.
class ProductionOrderEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ProductionOrderEditor(QWidget* parent = nullptr);

  // Inputs, set before ReadyData.
  int SelID = -1;  // the order; -1 for a new one
  ProductionOrderLogic::Mode mode = ProductionOrderLogic::Mode::Edit;
  bool viewOnly = false;  // shown without the save button
  bool IsCancel = true;

  bool ReadyData();  // false when the order cannot be read (reported)
  bool SaveData();
  ProductionOrderLogic& Logic() { return logic_; }

  int CurrentItem() const;
  int CurrentScheduleItem() const;

  // ---- controls
  QLineEdit *editBillId, *editClient, *editContractNo, *editHandler;
  QDateEdit *dtOrdered, *dtDelivery;
  QToolButton *cmdChooseClient, *cmdChooseContract, *cmdChooseHandler;
  QLineEdit *editReceivable, *editDiscount, *editTotal, *editRemarks;
  QComboBox *cmbDeliveryNotes, *cmbInstallNotes, *cmbSettlement;
  DataGrid *itemsGrid, *scheduleGrid;
  QPushButton *cmdAddItem, *cmdModifyItem, *cmdDeleteItem;
  QPushButton *cmdAddSchedule, *cmdModifySchedule, *cmdDeleteSchedule;
  QPushButton *cmdEnsure, *cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildHeader(QWidget* box);
  void BuildItems(QWidget* box);
  void BuildSchedule(QWidget* box);
  void Collect();
  void ShowHeader();
  void ShowTotals();
  void ShowItems();
  void ShowSchedule();
  void RunItemCommand(const std::function<bool()>& command);
  void RunScheduleCommand(const std::function<bool()>& command);

  ProductionOrderLogic logic_;
  bool showing_ = false;
};

// The entry points; each returns true when the user saved.
bool EditProductionOrder(QWidget* parent, int id);  // -1: a new order
bool SettleProductionOrder(QWidget* parent, int id);
void ViewProductionOrder(QWidget* parent, int id);

#pragma once

#include <QWidget>

#include "billboards/BillboardFilter.h"
#include "common/grid/ListWindow.h"

class BillboardFilterBar;
class ChooserEdit;
class QComboBox;
class QLineEdit;
class QPushButton;

// "广告位空闲报警提示" (menu and toolbar "空闲报警"): the enabled billboards
// with unsold capacity right now (BillboardStore::LoadIdleAlarms).
class IdleAlarmsWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit IdleAlarmsWindow(QWidget* parent = nullptr);

  // Loads the filter suggestions and runs the query without filters. A read
  // error leaves the list empty, without a message; the window opens.
  bool ReadyData();
  BillboardFilter CurrentFilters() const;

  void ShowDetail();          // "广告位详情"
  void ShowSchedule();        // "广告位发布排期状态", double-click on a row
  void ShowLatestContract();  // "广告位最新合同"
  void AddToCart();           // "+购物车": the current billboard

  // ---- controls: the filter bar and, by name, its boxes
  BillboardFilterBar* filterBar;
  QLineEdit* EditCode;
  QComboBox *cmbPlace, *cmbType, *cmbStyle, *cmbSize, *cmbPosition, *cmbRoute;
  ChooserEdit* EditSalesperson;
  QComboBox* cmbReserve;
  QPushButton *cmdDetail, *cmdContract, *cmdSchedule, *cmdCart;

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;
  QSize sizeHint() const override;
};

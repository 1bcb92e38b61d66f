#pragma once

#include <QWidget>

#include "billboards/BillboardStatusLogic.h"
#include "common/grid/ListWindow.h"
#include "common/ui/Navigator.h"

class BillboardClassTree;
class BillboardFilterBar;
class ChooserEdit;
class QLineEdit;
class QCheckBox;
class QComboBox;
class QPushButton;

// The filter pieces the billboard lists share.
// A child window's opening size: wanted, shrunk to the main window's child
// area (the MDI frame takes its size from the child's size hint).
QSize ChildSize(const QSize& wanted);
// A command leading to another window through the navigator: enabled when the
// program offers that window and the command applies (a row is current);
// while the window is not part of the program, a hint says so.
void EnableIfOffered(QPushButton* command, Navigator::Destination destination, bool applicable);

// "广告牌状态" (menu "广告位状态查询", toolbar 广告位状态): the enabled
// billboards of a class with their current state, newest contract and newest
// repair. The logic is in billboards/BillboardStatusLogic.h.
class BillboardStatusWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit BillboardStatusWindow(QWidget* parent = nullptr);

  // Loads the filter suggestions and the class tree, selects the first class
  // and runs the query. False after a read error of the classes (shown); a
  // read error of the list is shown and the window opens.
  bool ReadyTree();
  bool ReadyData() { return ReadyTree(); }

  // The query for the selected node and the filter boxes; nothing happens
  // without a selected node. A read error shows a line break and the
  // database's text; the list keeps what it showed.
  bool ReadyClassData();
  bool HasScope() const;
  BillboardStatus::ClassScope CurrentScope() const;
  BillboardStatus::Filters CurrentFilters() const;

  // ---- commands on the current row
  void ShowDetail();          // "广告位详情"
  void ShowClient();          // "顾客资料"
  void ShowSchedule();        // "广告位发布排期状态", double-click on a row
  void ShowRepairs();         // "休整情况": the current code, or every repair without a row
  void ShowLatestContract();  // "广告位最新合同"
  // "+购物车" and "地图定位": the highlighted billboards, or the current one.
  void AddToCart();
  void LocateOnMap();
  void ShowBillboard();  // "展示": the dynamic display of the current row

  // ---- controls
  BillboardClassTree* classTree;
  QCheckBox* chkSub;  // "含下级"
  // The filter boxes; the names below are the bar's boxes. A double-click on
  // "顾客" runs the client chooser.
  BillboardFilterBar* filterBar;
  QLineEdit* EditCode;
  QComboBox *cmbAddress, *cmbType, *cmbStyle, *cmbPosition, *cmbRoute, *cmbSize;
  ChooserEdit* EditSalesperson;
  ChooserEdit* EditClientName;
  QComboBox *cmbReserve, *cmbState;
  QPushButton *cmdDetail, *cmdContract, *cmdSchedule, *cmdCart, *cmdMap, *cmdClient;
  QPushButton *cmdRepair, *cmdShow;

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;
  QSize sizeHint() const override { return ChildSize({1560, 820}); }

 private:
  void DeclareColumns();
  void UpdateCommands();
  QList<int> ChosenIds() const;

  QList<int> customShown_;  // the SelfDField<n> the list shows
  bool treeReady_ = false;
};

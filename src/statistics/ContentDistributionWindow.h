#pragma once

#include <QWidget>

#include "common/grid/ListWindow.h"

class DataGrid;
class QDateEdit;
class QPushButton;
class QTabWidget;

// "广告发布内容地区/行业分布统计": how many contracts registered in a period
// advertise for each region and each trade.
class ContentDistributionWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ContentDistributionWindow(QWidget* parent = nullptr);

  bool ReadyData();  // a grid that cannot be read stays empty; always true
  DataGrid* ActiveGrid() const;

  QDateEdit *dtStart, *dtEnd;
  QPushButton *cmdCount, *cmdExcel, *cmdExit;
  QTabWidget* tabs;
  DataGrid *regionGrid, *tradeGrid;

 protected:
  // The child window opens at this size, fitted to the main window.
  QSize sizeHint() const override;
};

void ShowContentDistribution();

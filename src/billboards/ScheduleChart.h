#pragma once

#include <QDialog>

#include "billboards/SchedulePlan.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// ---------------------------------------------------------------------------
// "合同排期状况表" of one billboard, opened modally from the billboard windows
// ("排期状态", "广告位发布排期状态", a double-click in the status lists):
//
//   ShowScheduleChart(this, billboardId);
//
// It shows the billboard's code, address and area, a chart of 365 days (180
// back, today, 184 ahead) with one green row per contract that reaches within
// 180 days of now, and every contract that ever booked the billboard. It
// writes nothing. A billboard that cannot be read is reported and the window
// opens with an empty chart.
// ---------------------------------------------------------------------------
void ShowScheduleChart(QWidget* parent, int billboardId);

class ScheduleChart : public QDialog {
  Q_OBJECT
 public:
  explicit ScheduleChart(QWidget* parent = nullptr);

  int SelID = 0;  // the billboard; set before ReadyData
  int MaxSonCount = 1;
  bool IsCancel = true;

  // The column headers, the billboard's fields, then ReadyContract. Always
  // true: after a read error (shown) the window still opens.
  bool ReadyData();
  // The contract list and the chart.
  void ReadyContract();
  void ScrollToToday();  // column 180 in the middle of the chart

  const SchedulePlan::Schedule& Schedule() const { return schedule_; }

  // ---- controls
  QLineEdit *EditCode, *EditAddress, *EditArea;
  QTableWidget* sgChart;
  DataGrid* listGrid;  // "历史合同列表"
  QLabel* lblStatus;
  QPushButton *cmdView, *cmdExit;

  static const QColor& ContractColor();
  static const QColor& TodayColor();

 protected:
  bool event(QEvent* e) override;

 private:
  void Draw();  // the list and the chart from schedule_

  Occupancy::Moment at_;
  SchedulePlan::Schedule schedule_;
};

#pragma once

#include <QWidget>

#include "statistics/PublishingRates.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QPushButton;

// "发布率统计-按广告位分类": for one period, every class with the area and
// boards booked, its stock and both rates.
class RateByClassWindow : public QWidget {
  Q_OBJECT
 public:
  explicit RateByClassWindow(QWidget* parent = nullptr);

  bool ReadyData();  // false after a read error

  QDateEdit *dtStart, *dtEnd;
  QPushButton *cmdCount, *cmdExcel, *cmdExit;
  DataGrid* grid;
  QLabel *lblArea, *lblBoards;

 protected:
  // The child window opens at this size, fitted to the main window.
  QSize sizeHint() const override;

 private:
  void ShowFigures(const PublishingRates::ByClass& figures);
};

// The class name as the table shows it, indented by the class's level.
QString IndentedClassName(const QString& name, int level);

void ShowPublishingRateByClass();

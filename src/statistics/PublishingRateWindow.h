#pragma once

#include <QWidget>

#include "statistics/PublishingRates.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class RateTrendChart;

// "发布率统计": the publishing rate per day, month and year of a period, for
// every board or one class, each table with its trend chart.
class PublishingRateWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PublishingRateWindow(QWidget* parent = nullptr);

  // Computes for the period and class shown; false after a read error.
  bool ReadyData();
  // The class whose boards count; empty for every board.
  void SetClass(const QString& code);
  const PublishingRates::ByTime& Figures() const { return figures_; }

  QDateEdit *dtStart, *dtEnd;
  QLineEdit* editClass;
  QToolButton *cmdChooseClass, *cmdClearClass;
  QPushButton *cmdCount, *cmdExcel, *cmdExit;
  QTabWidget* tabs;
  DataGrid *dayGrid, *monthGrid, *yearGrid;
  RateTrendChart *dayChart, *monthChart, *yearChart;
  QLabel *lblArea, *lblBoards;

 protected:
  // The child window opens at this size, fitted to the main window.
  QSize sizeHint() const override;

 private:
  QWidget* BuildTab(const QString& unitCaption, const QString& chartTitle, DataGrid** grid,
                    RateTrendChart** chart);
  void ChooseClass();
  void ShowFigures();
  void ExportActiveTab();

  QString classCode_;
  PublishingRates::ByTime figures_;
};

void ShowPublishingRateByTime();

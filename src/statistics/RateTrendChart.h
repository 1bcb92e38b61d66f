#pragma once

#include <QChartView>
#include <QStringList>
#include <vector>

class QCategoryAxis;
class QLineSeries;

// The trend chart of the publishing rates: "面积发布率" (green, wide) and
// "块数发布率" (red) in percent from 0 to 100, one point per table row,
// labelled with the row's period.
class RateTrendChart : public QChartView {
  Q_OBJECT
 public:
  RateTrendChart(const QString& title, QWidget* parent = nullptr);

  void SetPoints(const QStringList& labels, const std::vector<double>& areaRates,
                 const std::vector<double>& boardRates);
  QLineSeries* AreaSeries() const { return area_; }
  QLineSeries* BoardSeries() const { return boards_; }

 private:
  QLineSeries* area_;
  QLineSeries* boards_;
  QCategoryAxis* time_;
};

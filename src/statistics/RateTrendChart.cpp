/*
 * Draws two percentage lines over one shared time axis. The constructor builds the series and both
 * axes once; SetPoints then replaces the values and time labels for a new set of rows. Row i lies
 * at x = i, and the points, the labels and the axis range all rely on that index.
 */
#include "statistics/RateTrendChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

namespace {

// More labels than this overlap on the time axis; the others are left out.
constexpr int kMostTimeLabels = 12;

QLineSeries* Series(const QString& name, const QColor& color, int width) {
  auto* s = new QLineSeries;
  s->setName(name);
  QPen pen(color);
  pen.setWidth(width);
  s->setPen(pen);
  return s;
}

}  // namespace

RateTrendChart::RateTrendChart(const QString& title, QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart;
  chart->setTitle(title);
  area_ = Series(QStringLiteral("面积发布率"), QColor(0, 128, 0), 5);
  boards_ = Series(QStringLiteral("块数发布率"), Qt::red, 2);
  chart->addSeries(area_);
  chart->addSeries(boards_);

  time_ = new QCategoryAxis;
  time_->setTitleText(QStringLiteral("时间"));
  time_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  auto* rate = new QValueAxis;
  rate->setTitleText(QStringLiteral("发布率(㎡)"));
  rate->setRange(0, 100);
  rate->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(time_, Qt::AlignBottom);
  chart->addAxis(rate, Qt::AlignLeft);
  for (QLineSeries* s : {area_, boards_}) {
    s->attachAxis(time_);
    s->attachAxis(rate);
  }
  chart->legend()->setAlignment(Qt::AlignBottom);
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  setMinimumHeight(180);
}

// Both vectors need at least as many values as there are labels, as they are read at each label's
// index without a check.
void RateTrendChart::SetPoints(const QStringList& labels, const std::vector<double>& areaRates,
                               const std::vector<double>& boardRates) {
  QList<QPointF> area, boards;
  for (int i = 0; i < labels.size(); ++i) {
    area << QPointF(i, areaRates[static_cast<size_t>(i)]);
    boards << QPointF(i, boardRates[static_cast<size_t>(i)]);
  }
  area_->replace(area);
  boards_->replace(boards);
  // A few rows (months, years) read better as marked points.
  const bool marks = labels.size() <= 40;
  area_->setPointsVisible(marks);
  boards_->setPointsVisible(marks);

  // Old categories stay on the axis until removed, and it accepts a label only once.
  for (const QString& old : time_->categoriesLabels()) time_->remove(old);
  // Rounding up keeps to the limit: 31 rows give (31 + 11) / 12 = 3, so rows 0, 3, ... 30 carry 11
  // labels.
  const int step =
      std::max(1, static_cast<int>((labels.size() + kMostTimeLabels - 1) / kMostTimeLabels));
  for (int i = 0; i < labels.size(); i += step) time_->append(labels[i], i);
  time_->setStartValue(0);
  // The upper end is at least 1, so no rows or a single row still give a range with some width.
  time_->setRange(0, std::max(1, static_cast<int>(labels.size()) - 1));
}

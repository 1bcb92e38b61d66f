#pragma once

#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QDateEdit;

// A date box with a tick: ticked it shows its date as yyyy-MM-dd, unticked
// it shows a blank yet keeps its date. The time of day it was given stays
// with the date.
class PeriodBox : public QWidget {
  Q_OBJECT
 public:
  explicit PeriodBox(QWidget* parent = nullptr);

  void SetValue(const QDateTime& value, bool ticked);
  QDateTime Value() const { return value_; }
  bool IsTicked() const;
  void SetTicked(bool ticked);      // as the user ticks it
  void SetDate(const QDate& date);  // as the user picks it
  void SetReadOnly(bool readOnly);

  QCheckBox* tick;
  QDateEdit* date;

 Q_SIGNALS:
  void Changed();

 private:
  void ShowValue();

  QDateTime value_;
  bool showing_ = false;
};

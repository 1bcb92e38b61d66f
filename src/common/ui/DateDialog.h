#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QPushButton;

// The date dialog: a month calendar; the date is handed back whichever button
// closes it, IsCancel tells which.
class DateDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DateDialog(QWidget* parent = nullptr);

  bool ReadyData() { return true; }
  void SetDate(const QDate& date);
  QDate Date() const;

  bool IsCancel = true;

  QCalendarWidget* MonthCalendar1;
  QPushButton* cmdEnsure;
  QPushButton* cmdCancel;
};

// Shows the date dialog preset with date; date receives the calendar's date in
// either case. True when confirmed.
bool SelectDate(QWidget* parent, QDate& date);

#pragma once

#include <QWidget>

#include "statistics/DaySchedule.h"

class DayEntriesDialog;
class QComboBox;
class QMenu;
class QPushButton;
class QTableWidget;

// "日程表": a month calendar whose days list what falls due; a click on a
// day's entries offers them in a menu, and choosing one opens its record.
class DayScheduleWindow : public QWidget {
  Q_OBJECT
 public:
  explicit DayScheduleWindow(QWidget* parent = nullptr);

  // Builds the month chosen in the two lists; false after a read error.
  bool ReadyData();
  void ShowMonth(int year, int month);
  const DaySchedule::Month& Entries() const { return month_; }
  // The row and column of a day's entries cell (its date cell is one to the left).
  static QPoint EntriesCell(const QDate& day);
  // Opens the record of an entry through the navigator; true when it was saved.
  bool OpenEntry(const DaySchedule::Entry& entry);
  // The menu a click on the day's entries cell offers: one action per listed
  // entry, which opens it, and one per group line, which opens its list. The
  // caller owns the menu.
  QMenu* EntriesMenu(const QDate& day);
  // The list behind a day's group line of kind; the caller loads, runs and
  // owns it.
  DayEntriesDialog* EntriesList(const QDate& day, DaySchedule::Kind kind);

  QComboBox *cmbYear, *cmbMonth;
  QPushButton *cmdPrevious, *cmdNext, *cmdThisMonth, *cmdRefresh, *cmdExit;
  QTableWidget* calendar;

 protected:
  QSize sizeHint() const override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void StepMonth(int months);
  void FitCells();
  QDate CellDay(int row, int column) const;

  int year_ = 0;
  int monthNumber_ = 0;
  DaySchedule::Month month_;
  bool watchingActivation_ = false;
  bool leftSinceLoad_ = false;  // deactivated since the month was built
};

void ShowDaySchedule();

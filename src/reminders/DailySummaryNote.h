#pragma once

#include <QWidget>

#include "reminders/DailySummary.h"

class QLabel;
class QPushButton;

// "当日事务提醒": a small note at the lower right of the screen, above the
// main window, with one line per topic that needs attention today and a
// button per topic that opens its window through the menu command.
class DailySummaryNote : public QWidget {
  Q_OBJECT
 public:
  explicit DailySummaryNote(QWidget* parent = nullptr);

  // Shows the counts; a topic's button is enabled when something is due and
  // its window exists.
  void Show(const DailySummary::Counts& counts);

  QLabel* lblMessage;
  QPushButton* buttons[DailySummary::kTopicCount];
  QPushButton *cmdSchedule, *cmdClose;
};

// The menu's "弹出综合提醒" and the start of the program: reads the counts and
// shows the note when something is due. False when nothing is due or a count
// could not be read (then nothing is shown).
bool ShowDailySummary(QWidget* parent);

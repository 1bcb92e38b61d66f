/*
 * Lets the user pick a day in a month calendar. SelectDate wraps the whole course: preset the
 * date, run the dialog, read the calendar, report whether it was confirmed.
 */
#include "common/ui/DateDialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/Icons.h"

DateDialog::DateDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelectDate"));
  setWindowTitle(QStringLiteral("选择日期"));
  MonthCalendar1 = new QCalendarWidget(this);
  MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
  MonthCalendar1->setGridVisible(true);
  MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

  cmdEnsure = new QPushButton(QStringLiteral("确认(&E)"), this);
  cmdEnsure->setObjectName(QStringLiteral("cmdEnsure"));
  cmdEnsure->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  SetCommandIcon(cmdEnsure);
  SetCommandIcon(cmdCancel);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // The only place that clears IsCancel. It starts as true, so Escape and the window's close
  // button count as cancelled without code of their own.
  connect(cmdEnsure, &QPushButton::clicked, this, [this] {
    IsCancel = false;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdEnsure);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MonthCalendar1);
  layout->addLayout(buttons);
  // The dialog keeps the size its contents ask for and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void DateDialog::SetDate(const QDate& date) {
  // An invalid date leaves the calendar on its own selection, which is today in a new dialog.
  if (date.isValid()) MonthCalendar1->setSelectedDate(date);
}

QDate DateDialog::Date() const { return MonthCalendar1->selectedDate(); }

bool SelectDate(QWidget* parent, QDate& date) {
  DateDialog w(parent);
  w.SetDate(date);
  w.exec();
  // Written after a cancel too, so a caller that wants to keep its old date must look at the
  // result first.
  date = w.Date();
  return !w.IsCancel;
}

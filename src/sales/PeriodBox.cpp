/*
 * Pairs a check box with a date edit and keeps the real value in value_, apart from what the edit
 * displays. User actions arrive through the two signal handlers, go to SetTicked or SetDate, and
 * end in ShowValue and Changed. Code that moves the controls itself raises showing_ first, so the
 * handlers ignore the signals it causes.
 */
#include "sales/PeriodBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

#include "datastore/Dates.h"

namespace {
// Also the minimum date of the edit, because QDateEdit shows its special value text only at the
// minimum.
const QDate kBlank(1899, 12, 30);  // shown as a blank
}

PeriodBox::PeriodBox(QWidget* parent) : QWidget(parent) {
  tick = new QCheckBox(this);
  tick->setObjectName(QStringLiteral("tick"));
  date = new QDateEdit(this);
  date->setObjectName(QStringLiteral("date"));
  date->setCalendarPopup(true);
  date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  date->setMinimumDate(kBlank);
  date->setSpecialValueText(QStringLiteral(" "));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  h->addWidget(tick);
  h->addWidget(date, 1);
  connect(tick, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) SetTicked(on);
  });
  connect(date, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (!showing_ && d != kBlank) SetDate(d);
  });
}

// Loads a value without emitting Changed, unlike SetTicked and SetDate.
void PeriodBox::SetValue(const QDateTime& value, bool ticked) {
  value_ = value;
  showing_ = true;
  tick->setChecked(ticked);
  showing_ = false;
  ShowValue();
}

bool PeriodBox::IsTicked() const { return tick->isChecked(); }

void PeriodBox::SetTicked(bool ticked) {
  showing_ = true;
  tick->setChecked(ticked);
  showing_ = false;
  // A box ticked without a date of its own starts at today.
  if (ticked && (!value_.isValid() || !Dates::IsSet(Dates::FromDateTime(value_))))
    value_ = QDateTime(Dates::CurrentDate(), QTime(0, 0));
  ShowValue();
  Q_EMIT Changed();
}

void PeriodBox::SetDate(const QDate& day) {
  // Picking a day replaces the date part only: 14:30 on the 3rd becomes 14:30 on the 5th.
  value_ = QDateTime(day, value_.isValid() ? value_.time() : QTime(0, 0));
  ShowValue();
  Q_EMIT Changed();
}

void PeriodBox::SetReadOnly(bool readOnly) {
  tick->setEnabled(!readOnly);
  date->setReadOnly(readOnly);
}

void PeriodBox::ShowValue() {
  showing_ = true;
  date->setDate(IsTicked() && value_.isValid() ? value_.date() : kBlank);
  date->setEnabled(IsTicked());
  showing_ = false;
}

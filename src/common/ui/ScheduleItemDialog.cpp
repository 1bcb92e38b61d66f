/*
 * Edits one instalment in a modal dialog and passes description, date and amount back through the
 * caller's references. Both entry points run the same helper and differ only in the wording. The
 * helper fills the dialog, waits for it to close and then reads the fields, whichever button was
 * used. The date field shows no time, so the time of day is kept beside it and joined on again
 * when the date is read.
 */
#include "common/ui/ScheduleItemDialog.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/ui/UiRoutines.h"

#include "common/ui/Icons.h"

namespace {

// Day zero of the stored dates: an instalment without a date reads back unset.
const QDateTime kNoDate(QDate(1899, 12, 30), QTime(0, 0));

bool RunItemDialog(bool collection, QString& desp, QDateTime& date, double& amount,
                   double remaining, QWidget* parent) {
  ScheduleItemDialog w(parent);
  // The wording must be chosen before SetItem, which builds the hint from hintText_; the other way
  // round the remaining amount would be wiped from the label.
  if (collection) w.UseCollectionWording();
  w.SetItem(desp, date, amount, remaining);
  w.exec();
  // The references are overwritten even after a cancel, so a caller that wants its old values must
  // pass copies or check the result first.
  desp = w.Desp();
  date = w.PayDate();
  amount = w.Amount();
  return !w.IsCancel;
}

}  // namespace

ScheduleItemDialog::ScheduleItemDialog(QWidget* parent)
    : QDialog(parent), hintText_(QStringLiteral("剩余待分解支付金额：")) {
  setObjectName(QStringLiteral("frmLoanPayEdit"));
  setWindowTitle(QStringLiteral("新增/修改支付约定"));

  cmbPayDesp = new QComboBox(this);
  cmbPayDesp->setObjectName(QStringLiteral("cmbPayDesp"));
  cmbPayDesp->setEditable(true);
  // Free text is accepted as a description, but Enter does not add it to the list of suggestions.
  cmbPayDesp->setInsertPolicy(QComboBox::NoInsert);
  cmbPayDesp->addItems({QStringLiteral("全款"), QStringLiteral("定金"), QStringLiteral("首期款"),
                        QStringLiteral("中期款"), QStringLiteral("尾款"), QStringLiteral("第一期"),
                        QStringLiteral("第二期"), QStringLiteral("第三期"),
                        QStringLiteral("第四期"), QStringLiteral("第五期"),
                        QStringLiteral("第六期")});
  // Without this the first suggestion would stand in the field as if it had been chosen.
  cmbPayDesp->setCurrentIndex(-1);
  dtPay = new QDateTimeEdit(this);
  dtPay->setObjectName(QStringLiteral("dtPay"));
  dtPay->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dtPay->setCalendarPopup(true);
  EditPayTotal = new QLineEdit(this);
  EditPayTotal->setObjectName(QStringLiteral("EditPayTotal"));
  // Eight digits before the point and two behind it, so 99999999.99 is the largest amount that
  // fits; a minus sign is not accepted.
  SetEditMask(EditPayTotal, QStringLiteral("99999999.99"));
  lblOpenAmount = new QLabel(this);
  lblOpenAmount->setObjectName(QStringLiteral("lblOpenAmount"));

  lblPayDesp = new QLabel(QStringLiteral("支付说明"), this);
  lblPayDate = new QLabel(QStringLiteral("支付日期"), this);
  lblPayTotal = new QLabel(QStringLiteral("支付金额"), this);
  lblPayDesp->setBuddy(cmbPayDesp);
  lblPayDate->setBuddy(dtPay);
  lblPayTotal->setBuddy(EditPayTotal);

  cmdEnsure = new QPushButton(QStringLiteral("保存(&S)"), this);
  cmdEnsure->setObjectName(QStringLiteral("cmdEnsure"));
  cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  SetCommandIcon(cmdEnsure);
  SetCommandIcon(cmdCancel);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdEnsure, &QPushButton::clicked, this, [this] {
    // Cleared before the dialog closes and only here, so Cancel, Escape and the window's close
    // button all leave it true.
    IsCancel = false;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(lblPayDesp, cmbPayDesp);
  form->addRow(lblPayDate, dtPay);
  form->addRow(lblPayTotal, EditPayTotal);
  form->addRow(QString(), lblOpenAmount);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdEnsure);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  // This order also decides where Enter leads, because InstallEnterAsTab follows the same focus
  // chain. On a button Enter is not turned into Tab.
  setTabOrder(cmbPayDesp, dtPay);
  setTabOrder(dtPay, EditPayTotal);
  setTabOrder(EditPayTotal, cmdEnsure);
  setTabOrder(cmdEnsure, cmdCancel);
  cmbPayDesp->setFocus();
  InstallEnterAsTab(this);
}

void ScheduleItemDialog::UseCollectionWording() {
  setWindowTitle(QString());
  lblPayDesp->setText(QStringLiteral("收款说明"));
  lblPayDate->setText(QStringLiteral("收款日期"));
  lblPayTotal->setText(QStringLiteral("收款金额"));
  hintText_ = QStringLiteral("剩余待分解收款金额：");
  lblOpenAmount->setText(hintText_);
}

void ScheduleItemDialog::SetItem(const QString& desp, const QDateTime& date, double amount,
                                 double remaining) {
  cmbPayDesp->setEditText(desp);
  // An invalid date is replaced by day zero at midnight, so PayDate then returns a valid
  // 1899-12-30 00:00 unless the user picks another day.
  const QDateTime shown = date.isValid() ? date : kNoDate;
  dtPay->setDateTime(shown);
  time_ = shown.time();
  // An amount the mask cannot hold, such as 123456789, leaves the field empty, and Amount then
  // reads 0.
  SetMaskedNumber(EditPayTotal, amount);
  lblOpenAmount->setText(hintText_ + QString::number(remaining, 'f', 2));
}

QString ScheduleItemDialog::Desp() const { return cmbPayDesp->currentText(); }

// Given 2024-05-10 14:30 and a picked day of 2024-05-20, this returns 2024-05-20 14:30.
QDateTime ScheduleItemDialog::PayDate() const { return QDateTime(dtPay->date(), time_); }

double ScheduleItemDialog::Amount() const { return MaskedNumber(*EditPayTotal); }

void ScheduleItemDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centres on the screen area free of task bars: a centre of (959, 519) and a 360 by 200 dialog,
  // whose own centre is (179, 99), give the corner (780, 420).
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

bool EditPaymentItem(QString& desp, QDateTime& date, double& amount, double remaining,
                     QWidget* parent) {
  return RunItemDialog(false, desp, date, amount, remaining, parent);
}

bool EditCollectionItem(QString& desp, QDateTime& date, double& amount, double remaining,
                        QWidget* parent) {
  return RunItemDialog(true, desp, date, amount, remaining, parent);
}

#pragma once

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The schedule item dialog: one instalment (description, date, amount) of a
// collection or payment schedule. It writes nothing; the caller keeps the row.
// Nothing is checked: the remaining amount is only shown.
class ScheduleItemDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ScheduleItemDialog(QWidget* parent = nullptr);

  bool ReadyData() { return true; }
  // Designed in the payment wording; this switches to the collection wording.
  void UseCollectionWording();
  void SetItem(const QString& desp, const QDateTime& date, double amount, double remaining);
  QString Desp() const;
  QDateTime PayDate() const;  // keeps the time of day it was given
  double Amount() const;

  bool IsCancel = true;

  QLabel* lblPayDesp;
  QComboBox* cmbPayDesp;
  QLabel* lblPayDate;
  QDateTimeEdit* dtPay;
  QLabel* lblPayTotal;
  QLineEdit* EditPayTotal;
  QLabel* lblOpenAmount;
  QPushButton* cmdEnsure;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString hintText_;
  QTime time_;
};

// The two entry points. desp, date and amount go in and come back whichever
// button closed the dialog; remaining is shown in the hint. True when saved.
bool EditPaymentItem(QString& desp, QDateTime& date, double& amount, double remaining,
                     QWidget* parent = nullptr);
bool EditCollectionItem(QString& desp, QDateTime& date, double& amount, double remaining,
                        QWidget* parent = nullptr);

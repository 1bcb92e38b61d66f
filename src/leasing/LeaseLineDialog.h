#pragma once

#include <QDialog>

#include "leasing/LeaseRecords.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "新增/修改租赁广告位明细记录": one leased billboard of a lease. It writes
// nothing; the lease editor keeps the line. A chosen billboard brings its
// type, style, unit and cost price (CBPrice, what its site costs).
class LeaseLineDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LeaseLineDialog(QWidget* parent = nullptr);

  // The line and the lease's length in days, before ReadyData.
  void SetLine(const LeaseLine& line, int defaultDays);
  // A new line (no billboard yet) opens the billboard chooser first and takes
  // its quantity from the lease days. Always true.
  bool ReadyData();
  LeaseLine Line() const { return line_; }

  bool IsCancel = true;

  void ChooseBillboard();
  void Recompute();  // 总租金 from 单价 and 数量

  QLineEdit *editCode, *editAddress, *editType, *editStyle, *editPrice, *editQuantity, *editTotal;
  QComboBox* cmbUnit;
  QToolButton* cmdChooseBillboard;
  QPushButton *cmdEnsure, *cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowLine();
  bool Save();

  LeaseLine line_;
  int defaultDays_ = 0;
};

// Runs the dialog; *line goes in and, when saved, comes back. True when saved.
bool EditLeaseLine(QWidget* parent, LeaseLine* line, int defaultDays);

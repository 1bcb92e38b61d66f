#pragma once

#include <QObject>

#include "common/grid/ListWindow.h"
#include "sales/ContractStore.h"

class ChooserEdit;
class QLineEdit;

// The filters every contract list shares: 登记时间, 业务员 (typed, or chosen
// with the button beside it or a double-click), 业务号, 客户名称 and, where
// the list shows it, 工商批号. Enter in a field, ticking the period and a
// chosen salesperson run the panel's query.
class ContractFilterBar : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString billLabel = QStringLiteral("业务号");
    bool approvalNo = true;  // the 工商批号 field
    bool periodCheckable = true;
  };
  ContractFilterBar(ListPanel* panel, const Options& options);

  ContractListFilter Filter() const;

  ChooserEdit* editSalesperson;
  QLineEdit* editBillId;
  QLineEdit* editClient;
  QLineEdit* editApprovalNo = nullptr;
  DateRangeFilter period;

 private:
  void ChooseSalesperson();

  ListPanel* panel_;
};

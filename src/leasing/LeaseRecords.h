#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "datastore/RecordStamp.h"

// A lease as the editor holds it: the TLoan row with the names shown beside
// its links, its leased billboards (TLoanDetailGGP) and its agreed payment
// schedule (TLoanDetailZF); and one payment made on a lease (TLoanFK). Dates
// are day numbers; below 100 means not set.

struct LeaseHeader {
  static constexpr int kInProgress = 0;  // FinStu 执行中
  static constexpr int kFinished = 1;    // FinStu 已完成

  int id = -1;  // -1: never saved
  QString billId;
  double signedAt = 0;  // RecDate, with the time of day
  int supplierId = 0;   // ProvID; 0: none chosen
  QString supplierName;
  int handlerId = 0;  // JBRID, 经办人; 0: none chosen
  QString handlerName;
  double start = 0, end = 0;   // LoanStart, LoanEnd; 0 = not set
  double payable = 0;          // NeedTotal, 应付费用: the lines' totals
  double otherFees = 0;        // OtherCust, 其他费用
  double discount = 0;         // ZKTotal, 折扣金额
  double total = 0;            // Total, 实付费用
  QString remarks;             // Desp
  int finished = kInProgress;  // FinStu: set by payments only
  RecordStamp stamp;           // the lease with its lines and schedule as read
};

struct LeaseLine {
  int id = 0;  // 0: not stored yet
  int billboardId = 0;
  QString code;       // GGPCode
  QString address;    // GGPName: the billboard's address
  QString type;       // GGPType
  QString style;      // GGPStyle
  QString areaClass;  // AreaClass
  int unit = 0;       // 0 天, 1 月, 2 年
  double price = 0;   // rent per unit
  double quantity = 0;
  double total = 0;      // price x quantity
  bool changed = false;  // a stored line edited since it was read
};

struct LeaseInstalment {
  static constexpr int kPaid = 1;  // DealStu; anything else is unpaid

  int id = 0;            // 0: not stored yet
  QString desp;          // ZFDesp, 支付说明
  double date = 0;       // ZFDate, with the time of day
  double amount = 0;     // ZFTotal
  int paid = 0;          // DealStu; set by confirming a payment, never by the editor
  bool changed = false;  // a stored item edited since it was read

  bool IsPaid() const { return paid == kPaid; }
};

// Everything one save writes, with the stored rows the edit removed.
struct LeaseContent {
  LeaseHeader header;
  std::vector<LeaseLine> lines;
  std::vector<LeaseInstalment> schedule;
  QList<int> removedLines, removedSchedule;
};

struct LeasePayment {
  static constexpr int kBillType = 1;  // BillType, always 应收回款

  int id = -1;         // -1: never saved
  QString billId;      // "P" + date + serial
  int supplierId = 0;  // ClientID: the lease's supplier
  QString supplierName;
  QString leaseBillId;  // MainBillID
  double paidAt = 0;    // OcrTime, with the time of day
  double amount = 0;    // HKTotal
  QString remarks;      // Desp
  RecordStamp stamp;    // the payment as read
};

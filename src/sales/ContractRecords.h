#pragma once

#include <QList>
#include <QString>
#include <set>
#include <utility>
#include <vector>

#include "datastore/RecordStamp.h"

// A sales contract as the editor holds it: the TContract row with the names
// shown beside its links, its billboard lines (TContractDetail), its agreed
// collection schedule (TContractDetailSK) and its attached files
// (TContractFJ). Dates are day numbers; below 100 means not set.

struct ContractHeader {
  static constexpr int kSalesContract = 0;  // BillType
  static constexpr int kProductionOrder = 1;

  int id = -1;  // -1: never saved
  QString billId;
  int billType = kSalesContract;
  QString approvalNo;                      // TrueContractNo, 工商批号
  double signedAt = 0;                     // RecDate, with the time of day
  int clientId = 0;                        // 0: none chosen
  QString clientName, contactName, phone;  // shown with the client, never stored here
  int salespersonId = 0;                   // SalerID; 0: none chosen
  QString salespersonName;
  double pubStart = 0, pubEnd = 0;  // the publication period; 0 = not set
  QString content;                  // PubContent, 发布内容简述
  QString region;                   // COrdArea, 所属地区
  QString trade;                    // COrdTrade, 所属行业
  double receivable = 0;            // PreTotal, 应收费用: the lines' amounts
  double otherFees = 0;             // OtherCust, 其他费用
  double discount = 0;              // ZK, 优惠金额
  double total = 0;                 // Total, 营业额
  QString remarks;                  // Desp
  QString storedAt;                 // StoreAdd, 合同存放点
  int invoice = 0;                  // NeedFP: 0 不开票, 1 需开票; -1 none chosen (older rows)
  int finished = 0;                 // FinStu: set by receipts, kept here
  int picturesUp = 0;               // SHHintBZ: the up-picture reminder's flag, kept here
  RecordStamp stamp;                // the contract with its rows as read; saving checks it
};

struct ContractLine {
  int id = 0;  // 0: not stored yet
  int billboardId = 0;
  QString code;           // GGPCode
  QString address;        // GGPName: the billboard's address
  QString name;           // GGPNameNew: the billboard's name
  QString type;           // GGPType
  QString style;          // GGPStyle
  QString areaClass;      // AreaClass
  int unit = 0;           // 0 天, 1 月, 2 年
  double listPrice = 0;   // SouPrice, 原价
  double ratio = 1;       // PriceZK, 折扣 = price / list price, full precision
  double price = 0;       // 单价, per unit period and sub-position
  double quantity = 0;    // Qty, 周期
  int subPositions = 1;   // UseSonPos
  double publishFee = 0;  // PubCust
  int makeFee = 0;        // MakeCust, whole yuan
  double total = 0;       // 总金额
  bool gift = false;      // IsZS

  // Printed beside the line (TGGP.Size, DPosition, DRoute); not stored with it.
  QString size, position, route;
  bool changed = false;  // a stored line edited since it was read
};

struct ScheduleItem {
  int id = 0;            // 0: not stored yet
  QString desp;          // SKDesp, 收款说明
  double date = 0;       // SKDate, with the time of day
  double amount = 0;     // SKTotal
  int collected = 0;     // DealStu: 0 未回款, 1 已回款
  bool changed = false;  // a stored item edited since it was read

  bool IsCollected() const { return collected == 1; }
};

struct ContractAttachment {
  int id = 0;        // 0: not stored yet
  QString name;      // FJName, the chosen file's name
  QString type;      // ExdNAME, its extension
  QString fileName;  // FileName, the stored copy in DB/
};

// Everything one save writes, with the stored rows the edit removed.
struct ContractContent {
  ContractHeader header;
  std::vector<ContractLine> lines;
  std::vector<ScheduleItem> schedule;
  std::vector<ContractAttachment> attachments;
  QList<int> removedLines, removedSchedule, removedAttachments;
  // The bookings the user agreed to share a billboard with (billboard ID,
  // other contract's ID), answering the conflict question.
  std::set<std::pair<int, int>> acceptedConflicts;
  // Saved over any booking conflict without asking: a writer that planned
  // the occupancy itself (the demonstration company's knowing overbookings).
  bool overbookingAccepted = false;
};

#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "sales/ContractRecords.h"

// A production order as the editor holds it: its TContract row (BillType 1),
// its items (TWXDetail) and its agreed collection schedule
// (TContractDetailSK, shared with sales contracts). Dates are day numbers;
// below 100 means not set.

struct ProductionOrderHeader {
  // CheckStu
  static constexpr int kUnsettled = 0;  // 未结算
  static constexpr int kSettled = 1;    // 已结算

  int id = -1;  // -1: never saved
  QString billId;
  int clientId = -1;  // -1: none chosen
  QString clientName;
  int handlerId = 0;  // SalerID, 业务经办; 0: none chosen
  QString handlerName;
  double orderedAt = 0;         // RecDate, 制作日期
  double deliveryAt = 0;        // FinDate, 交货日期
  QString contractNo;           // ContractNo, 对应合同: the publishing contract's number
  double receivable = 0;        // PreTotal, 应收金额: the items' charged amounts
  double discount = 0;          // ZK, 整单折扣
  double total = 0;             // Total, 实收金额
  QString deliveryNotes;        // FinDesp, 交货要求
  QString installNotes;         // SetupDesp, 安装要求
  QString remarks;              // Desp
  int settlement = kUnsettled;  // CheckStu: 0 未结算, 1 已结算, 2 已结费
  int discarded = 0;            // WasteStu
  RecordStamp stamp;            // the order with its items and schedule as read
};

// Units of an item's price (Unit).
enum class ItemUnit { SquareMetre = 0, Metre = 1, Set = 2 };

struct ProductionItem {
  int id = 0;           // 0: not stored yet
  QString typeCode;     // ItemTypeCode, passed through
  QString typeName;     // ItemTypeName, 项目类型
  QString material;     // ItemQuality, 成品/材质
  QString format;       // ItemStyle, 规格
  QString content;      // FinGoods, 成品内容
  QString requirement;  // MakeRequest, 制作要求
  int unit = 0;         // ItemUnit
  double width = 0, height = 0;
  double quantity = 0;  // Qty, 单件数量: area, length or count of one piece
  double pieces = 1;    // QtyJ, 件数
  double price = 0;     // 单价
  double amount = 0;    // Total, 金额 = quantity × pieces × price
  double charged = 0;   // TrueTotal, 实收金额
  // Stage flags read with the item; an order save never writes them.
  int designAccepted = 0;  // SJSLStu
  int installed = 0;       // SHAZStu
  bool changed = false;    // a stored item edited since it was read

  // An item that design or installation has taken up stays on its order.
  bool InProduction() const { return designAccepted == 1 || installed == 1; }
};

// Everything one save writes, with the stored rows the edit removed.
struct ProductionOrderContent {
  ProductionOrderHeader header;
  std::vector<ProductionItem> items;
  std::vector<ScheduleItem> schedule;
  QList<int> removedItems, removedSchedule;
};

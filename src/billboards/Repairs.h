#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

#include "billboards/BillboardStore.h"
#include "datastore/RecordStamp.h"

// Repair records (TXZDetail) as the repair list "修整情况表" and its editor
// "新增/修改休整信息" handle them; RepairStore reads and writes them. A repair
// never changes a billboard's occupancy.
namespace Repairs {

// SGType and SGStu as the lists show them; the stored value is the index.
const QStringList& WorkTypes();  // 维护, 新建, 大修, 翻新重建, 维修, 应急维修, 其它
const QStringList& ProgressStates();  // 未开工, 施工中, 已完成

// Lengths the editor accepts.
constexpr int kMemoLength = 250;  // 休整内容, 发布内容, 备注
constexpr int kShortText = 50;    // 登记人, 施工合同号

// The list's filters; text matches are contains matches on typed text.
struct ListFilters {
  QString boardCode;     // the billboard's GGPCode
  QString boardAddress;  // "广告位名称": the billboard's Address
  QString provider;      // the contractor's ClientCode or ClientName
  QString content;       // XZContent
  int workType = -1;     // -1: "不限"
  bool periodOn = true;  // "登记期间": from <= OcrTime < the day after to
  QDate from, to;
};
// A billboard as the editor shows it beside a repair.
using Board = BillboardRef;

// One repair as the editor handles it. Day numbers below 100 mean "no date".
struct Record {
  int id = -1;  // -1: not yet stored
  Board board;
  double ocrTime = 0;    // registration, the moment the record was created
  QString registeredBy;  // 登记人, free text
  QString repairWork;
  double repairedOn = 0;
  int contractorId = 0;
  QString contractorName;
  double total = 0;  // as typed; stored as a whole number (WholeCost)
  std::array<double, 4> fk{};
  int executorId = 0;
  QString executorName;
  double finishedOn = 0, acceptedOn = 0, contractSignedOn = 0;
  int workType = 0, progress = 0;
  QString workContractNo, publishedContent, desp;
  RecordStamp stamp;  // the row as read; saving checks it

  double PaidTotal() const { return fk[0] + fk[1] + fk[2] + fk[3]; }  // 已付合计
};

// The cost as stored: the nearest whole number, halves away from zero.
qint64 WholeCost(double total);

enum class Field { None, Board, Content };
struct Problem {
  Field field = Field::None;
  QString message;
};
// The first reason the record cannot be saved.
Problem Validate(const Record& record);

}  // namespace Repairs

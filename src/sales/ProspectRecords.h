#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "datastore/RecordStamp.h"

// The follow-up states of a client (TBuy.TrackStu) and the steps of a
// follow-up record (TPreClientDetail.TrackResult): a record's step becomes
// the client's state, 继续跟踪 -> 正在跟踪, 已成交 -> 已成交, 放弃跟踪 -> 已放弃.
namespace FollowUp {
enum State { kTracking = 0, kDealt = 1, kGivenUp = 2 };
QStringList StateNames();  // "正在跟踪", "已成交", "已放弃"
QStringList StepNames();   // "继续跟踪", "已成交", "放弃跟踪"
QString StepText(int step);  // what TrackResultDesp stores: "继续跟踪", "已到店", "放弃跟踪"
}  // namespace FollowUp

// The intention levels: one name per line of the parameter YXClass. A client
// stores the index of its level (TBuy.YXClass), so the list's order is the
// key: renaming a level keeps its clients, inserting or removing one shifts
// those below it.
namespace IntentionLevels {
QStringList Parse(const QString& stored);  // trailing empty lines dropped
QStringList Current();                     // of the program's settings
}  // namespace IntentionLevels

// A client as the follow-up file shows it (TBuy). ID -1: new.
struct ProspectRecord {
  int id = -1;
  QString name, code, tel, mobile, fax, address, postCode, email, taxCode, bank, bankNo, desp;
  QString idCard;   // SFSn
  QString orgCode;  // JGSn
  QString linkName, linkTel;
  int sex = 0;  // 0 男, 1 女, 2 组织
  int salespersonId = 0;
  QString salespersonName;            // read only
  int clientType = 0;                 // 0 意向客户, 1 正式客户
  int level = 0;                      // YXClass: index into the intention levels
  int state = FollowUp::kTracking;    // TrackStu
  double nextTrack = 0;               // TrackDate: 下次跟踪时间
  double received = 0;                // RecordDate: 接待日期
  double holdStart = 0, holdEnd = 0;  // PreHoldStart, PreHoldEnd: the reservation period
  RecordStamp stamp;                  // the client with its follow-ups and reservations as read
};

// One follow-up record (TPreClientDetail). ID 0: not stored yet.
struct FollowUpRecord {
  int id = 0;
  QString tracker;  // TrackerName
  double date = 0;  // TrackDate
  QString note;     // TrackDesp
  int step = 0;     // TrackResult
};

// One reserved billboard (TPreHoldDetail). ID 0: not stored yet.
struct ReservationRecord {
  enum Deal { kReserved = 0, kDealt = 1, kCancelled = 3 };
  int id = 0;
  int boardId = 0;
  QString code, address, name, type, style, areaClass;
  int unit = 0;
  double price = 0;
  double quantity = 1;
  double total = 0;
  int deal = kReserved;
  double start = 0, end = 0;
  QString desp;
};

// The follow-up list's filters.
struct ProspectFilter {
  static constexpr int kAllStates = 3;
  int state = FollowUp::kTracking;  // kAllStates: any
  int level = -1;                   // -1: any
  bool dueNow = false;              // 需立即跟踪: tracking and next contact before tomorrow
  QDate receivedFrom, receivedTo;   // 登记期间; invalid: none
  QString salesperson;              // the salesperson's name
  QString client;                   // the client's name or short code
};

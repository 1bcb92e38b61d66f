#pragma once

#include <QString>

#include "datastore/RecordStamp.h"

// A formal client (TBuy row with ClientType 1, UserType 0). ID -1: new.
struct ClientRecord {
  int ID = -1;
  QString Name, Code, City, Address, PostCode, HomePage, LinkName, Tel, Mobile, EMail, Desp;
  int AreaClass = 0;     // 0 本省市, 1 其他省市, 2 境外(含港、澳、台)
  int ClientUseFor = 0;  // 0 一般顾客, 1 广告公司
  double TrackDate = 0;  // written for new clients only
  RecordStamp stamp;     // the client and its contacts as read; saving checks it
};

// One contact person of a client (a TBuyLinker row). ID 0: not stored yet.
struct ContactRecord {
  int ID = 0;
  int MainID = 0;
  QString Name, Duty, WorkTel, Mobile, Email, Fax, SFCode;
};

#pragma once

#include <QSqlRecord>
#include <QString>

// The parameter row (TPara). A member not stored, or stored empty (NULL),
// holds the schema's default.
struct Parameters {
  static constexpr const char* kDefaultTitle = "Tarvex管理系统";
  static constexpr const char* kDefaultBillTemplate = "C[YYYY][MM][DD][IIII]";

  QString entName, entAddress, entTele, contractTitle;
  double lastBakDate = 0;
  QString clientVer;
  int ggpgl = 0;
  QString logPass;
  int shHintDays = 10;
  int skHintDays = 10;
  int fkHintDays = 10;
  int chgHintDays = 10;
  int dqHintDays = 10;
  int ggpShowMapType = 0;
  int mapVer = 0;
  QString yxClass;
  QString sysTitle = QString::fromUtf8(kDefaultTitle);
  QString getBillID = QString::fromUtf8(kDefaultBillTemplate);
  int bzFontColor = 0;
  int bzBackColor = 16777215;

  // The row as stored (what the parameter window shows); an empty record
  // keeps the defaults.
  static Parameters Stored(const QSqlRecord& para);
  // The settings the program runs with: as stored, but a blank title or
  // contract template means the default one.
  static Parameters FromRecord(const QSqlRecord& para);
};

#pragma once

#include <QSqlRecord>
#include <QString>

// The program-wide settings read from the parameter row, with the program's
// defaults for a row that is missing or unreadable.
struct Parameters {
  static constexpr const char* kDefaultTitle = "Tarvex管理系统";
  static constexpr const char* kDefaultBillTemplate = "C[YYYY][MM][DD][IIII]";

  double lastBakDate = 0;
  QString clientVer;
  int ggpgl = 0;
  QString logPass;
  int shHintDays = 10;
  int skHintDays = 0;
  int fkHintDays = 0;
  int chgHintDays = 0;
  int dqHintDays = 10;
  int ggpShowMapType = 0;
  int mapVer = 0;
  QString yxClass;
  QString sysTitle = QString::fromUtf8(kDefaultTitle);
  QString getBillID = QString::fromUtf8(kDefaultBillTemplate);
  int bzFontColor = 0;
  int bzBackColor = 16777215;

  // Reads the fields in the program's order; an empty record keeps the defaults.
  static Parameters FromRecord(const QSqlRecord& para);
};

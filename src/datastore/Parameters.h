#pragma once

#include <QSqlRecord>
#include <QString>

// The parameter row (TPara). A member not stored, or stored empty (NULL),
// holds the schema's default.
struct Parameters {
  static constexpr const char* kDefaultTitle = "Tarvex管理系统";
  static constexpr const char* kDefaultBillTemplate = "C[YYYY][MM][DD][IIII]";

  QString companyName, companyAddress, companyPhone, contractTitle;
  double lastBackupDate = 0;
  QString installedVersion;
  int demonstrationClientAtStart = 0;
  QString loginPassword;
  int upPictureHintDays = 10;
  int collectionHintDays = 10;
  int rentHintDays = 10;
  int pictureChangeHintDays = 10;
  int expiryHintDays = 10;
  int mapLabelKind = 0;
  int mapVersion = 0;
  QString intentionLevels;
  QString systemTitle = QString::fromUtf8(kDefaultTitle);
  QString billNumberTemplate = QString::fromUtf8(kDefaultBillTemplate);
  int mapLabelTextColor = 0;
  int mapLabelBackColor = 16777215;

  // The row as stored (what the parameter window shows); an empty record
  // keeps the defaults.
  static Parameters Stored(const QSqlRecord& para);
  // The settings the program runs with: as stored, but a blank title or
  // contract template means the default one.
  static Parameters FromRecord(const QSqlRecord& para);
};

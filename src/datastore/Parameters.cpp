/*
 * Turns a TPara record into settings, laying the stored columns over the defaults that the
 * struct's members start with.
 */
#include "datastore/Parameters.h"

#include <QVariant>

namespace {

template <typename T>
void Read(const QSqlRecord& r, const char* field, T& target) {
  const int i = r.indexOf(QLatin1String(field));
  // An absent column or a NULL leaves target untouched, which is how the default survives:
  // SKHintDays as NULL keeps 10, while a stored 0 replaces it with 0.
  if (i < 0 || r.isNull(i)) return;
  if constexpr (std::is_same_v<T, QString>)
    target = r.value(i).toString();
  else if constexpr (std::is_same_v<T, int>)
    target = r.value(i).toInt();
  else
    target = r.value(i).toDouble();
}

}  // namespace

// An empty string is a stored value here, not a missing one, so a title the user cleared comes
// back empty.
Parameters Parameters::Stored(const QSqlRecord& para) {
  Parameters s;
  if (para.isEmpty()) return s;
  Read(para, "EntName", s.companyName);
  Read(para, "EntAddress", s.companyAddress);
  Read(para, "EntTele", s.companyPhone);
  Read(para, "ContractTitle", s.contractTitle);
  Read(para, "LastBakDate", s.lastBackupDate);
  Read(para, "ClientVer", s.installedVersion);
  Read(para, "GGPGL", s.demonstrationClientAtStart);
  Read(para, "LogPass", s.loginPassword);
  Read(para, "SHHintDays", s.upPictureHintDays);
  Read(para, "SKHintDays", s.collectionHintDays);
  Read(para, "FKHintDays", s.rentHintDays);
  Read(para, "ChgHintDays", s.pictureChangeHintDays);
  Read(para, "DQHintDays", s.expiryHintDays);
  Read(para, "GGPShowMapType", s.mapLabelKind);
  Read(para, "MapVer", s.mapVersion);
  Read(para, "YXClass", s.intentionLevels);
  Read(para, "SysTitle", s.systemTitle);
  Read(para, "GetBillID", s.billNumberTemplate);
  Read(para, "BZFontColor", s.mapLabelTextColor);
  Read(para, "BZBackColor", s.mapLabelBackColor);
  return s;
}

Parameters Parameters::FromRecord(const QSqlRecord& para) {
  Parameters s = Stored(para);
  // Trimming makes a template of spaces alone count as blank too. The replacement is made in the
  // returned copy, so the stored row keeps its blank.
  if (s.billNumberTemplate.trimmed().isEmpty())
    s.billNumberTemplate = QString::fromUtf8(kDefaultBillTemplate);
  // A blank title would leave the main window without a caption.
  if (s.systemTitle.trimmed().isEmpty()) s.systemTitle = QString::fromUtf8(kDefaultTitle);
  return s;
}

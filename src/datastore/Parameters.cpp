#include "datastore/Parameters.h"

#include <QVariant>

namespace {

template <typename T>
void Read(const QSqlRecord& r, const char* field, T& target) {
  const int i = r.indexOf(QLatin1String(field));
  if (i < 0 || r.isNull(i)) return;
  if constexpr (std::is_same_v<T, QString>)
    target = r.value(i).toString();
  else if constexpr (std::is_same_v<T, int>)
    target = r.value(i).toInt();
  else
    target = r.value(i).toDouble();
}

}  // namespace

Parameters Parameters::Stored(const QSqlRecord& para) {
  Parameters s;
  if (para.isEmpty()) return s;
  Read(para, "EntName", s.entName);
  Read(para, "EntAddress", s.entAddress);
  Read(para, "EntTele", s.entTele);
  Read(para, "ContractTitle", s.contractTitle);
  Read(para, "LastBakDate", s.lastBakDate);
  Read(para, "ClientVer", s.clientVer);
  Read(para, "GGPGL", s.ggpgl);
  Read(para, "LogPass", s.logPass);
  Read(para, "SHHintDays", s.shHintDays);
  Read(para, "SKHintDays", s.skHintDays);
  Read(para, "FKHintDays", s.fkHintDays);
  Read(para, "ChgHintDays", s.chgHintDays);
  Read(para, "DQHintDays", s.dqHintDays);
  Read(para, "GGPShowMapType", s.ggpShowMapType);
  Read(para, "MapVer", s.mapVer);
  Read(para, "YXClass", s.yxClass);
  Read(para, "SysTitle", s.sysTitle);
  Read(para, "GetBillID", s.getBillID);
  Read(para, "BZFontColor", s.bzFontColor);
  Read(para, "BZBackColor", s.bzBackColor);
  return s;
}

Parameters Parameters::FromRecord(const QSqlRecord& para) {
  Parameters s = Stored(para);
  if (s.getBillID.trimmed().isEmpty()) s.getBillID = QString::fromUtf8(kDefaultBillTemplate);
  // A blank title would leave the main window without a caption.
  if (s.sysTitle.trimmed().isEmpty()) s.sysTitle = QString::fromUtf8(kDefaultTitle);
  return s;
}

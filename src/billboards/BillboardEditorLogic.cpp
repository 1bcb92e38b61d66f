#include "billboards/BillboardEditorLogic.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "billboards/AttachmentFiles.h"
#include "billboards/CustomColumns.h"
#include "common/text/Pinyin.h"
#include "common/ui/UiRoutines.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"

namespace {

using TextMember = QString BillboardRecord::*;

// The text columns of TGGP the editor reads and writes, and whether an empty
// value is stored as one blank.
struct TextColumn {
  const char* column;
  TextMember member;
  bool blankWhenEmpty;
};
const TextColumn kTextColumns[] = {
    {"GGPCode", &BillboardRecord::code, false},
    {"GGPName", &BillboardRecord::name, false},
    {"Address", &BillboardRecord::address, false},
    {"AreaClass", &BillboardRecord::areaClass, false},
    {"MideaType", &BillboardRecord::mideaType, false},
    {"MideaStyle", &BillboardRecord::mideaStyle, false},
    {"Province", &BillboardRecord::province, false},
    {"City", &BillboardRecord::city, false},
    {"Area", &BillboardRecord::area, false},
    {"Size", &BillboardRecord::size, false},
    {"Desp", &BillboardRecord::desp, false},
    {"JJHttp", &BillboardRecord::jjHttp, false},
    {"JS", &BillboardRecord::js, false},
    {"DPosition", &BillboardRecord::dPosition, true},
    {"DRoute", &BillboardRecord::dRoute, true},
    {"SQ", &BillboardRecord::sq, true},
    {"RLL", &BillboardRecord::peopleFlow, true},
    {"CLL", &BillboardRecord::carFlow, true},
    {"ZSTime", &BillboardRecord::zsTime, true},
    {"ViewStep", &BillboardRecord::viewStep, true},
    {"ZMStyle", &BillboardRecord::zmStyle, true},
    {"MultiPrice", &BillboardRecord::multiPrice, true},
};

const QString kBlank = QStringLiteral(" ");

QString Unblank(const QString& stored) { return stored == kBlank ? QString() : stored; }

QString Col(const char* name) { return QString::fromLatin1(name); }

void Fill(const QSqlQuery& q, BillboardRecord* r) {
  const QSqlRecord rec = q.record();
  auto value = [&](const QString& column) { return q.value(rec.indexOf(column)); };
  for (const TextColumn& c : kTextColumns) r->*c.member = Unblank(value(Col(c.column)).toString());
  for (int n = 1; n <= CustomColumns::kCount; ++n)
    r->selfField[n - 1] = Unblank(value(CustomColumns::FieldName(n)).toString());
  r->classCode = value(QStringLiteral("ClassCode")).toString();
  r->sonPosCount = value(QStringLiteral("SonPosCount")).toInt();
  r->width = value(QStringLiteral("GWidth")).toDouble();
  r->height = value(QStringLiteral("GHeight")).toDouble();
  r->areaCount = value(QStringLiteral("AreaCount")).toDouble();
  r->price = value(QStringLiteral("Price")).toDouble();
  r->cbPrice = value(QStringLiteral("CBPrice")).toDouble();
  r->unit = value(QStringLiteral("Unit")).toInt();
  r->useStu = value(QStringLiteral("UseStu")).toInt();
  r->salerId = value(QStringLiteral("SalerID")).toInt();
  r->salerName = value(QStringLiteral("SalerName")).toString();
  r->yxStart = value(QStringLiteral("YXStart")).toDouble();
  r->yxEnd = value(QStringLiteral("YXEnd")).toDouble();
  r->jsDate = value(QStringLiteral("JSDate")).toDouble();
  r->posBandId = value(QStringLiteral("PosBandID")).toInt();
}

// Writes the TGGP row; a new one gets its ID in *id.
bool WriteRecord(const QSqlDatabase& db, const BillboardRecord& r, int* id, QString* error) {
  QStringList columns;
  QVariantList values;
  auto add = [&](const QString& column, const QVariant& value) {
    columns << column;
    values << value;
  };
  // Empty texts are stored as empty, not as missing values.
  auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
  for (const TextColumn& c : kTextColumns) add(Col(c.column), text(r.*c.member));
  for (int n = 1; n <= CustomColumns::kCount; ++n)
    add(CustomColumns::FieldName(n), text(r.selfField[n - 1]));
  add(QStringLiteral("AddressPY"), PinyinInitialsLevel1(r.address));
  add(QStringLiteral("AreaClassPY"), PinyinInitialsLevel1(r.areaClass));
  add(QStringLiteral("ClassCode"), r.classCode);
  add(QStringLiteral("SonPosCount"), r.sonPosCount);
  add(QStringLiteral("GWidth"), r.width);
  add(QStringLiteral("GHeight"), r.height);
  add(QStringLiteral("AreaCount"), r.areaCount);
  add(QStringLiteral("Price"), r.price);
  add(QStringLiteral("CBPrice"), r.cbPrice);
  add(QStringLiteral("Unit"), r.unit);
  add(QStringLiteral("UseStu"), r.useStu);
  add(QStringLiteral("SalerID"), r.salerId);
  add(QStringLiteral("YXStart"), r.yxStart);
  add(QStringLiteral("YXEnd"), r.yxEnd);
  add(QStringLiteral("JSDate"), Dates::IsSet(r.jsDate) ? r.jsDate : 0.0);
  add(QStringLiteral("PosBandID"), r.posBandId);

  QSqlQuery q(db);
  if (r.id < 0) {
    q.prepare(
        QStringLiteral("insert into TGGP (%1) values (%2)")
            .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')));
  } else {
    q.prepare(QStringLiteral("update TGGP set %1=? where ID=?")
                  .arg(columns.join(QStringLiteral("=?, "))));
    values << r.id;
  }
  if (!ExecPrepared(q, values, error)) return false;
  *id = r.id < 0 ? q.lastInsertId().toInt() : r.id;
  return true;
}

}  // namespace

BillboardRecord::BillboardRecord() : selfField(CustomColumns::kCount) {}

// ------------------------------------------------------------- attachments

PendingAttachments::PendingAttachments(QString storeDir) : dir_(std::move(storeDir)) {}

QString PendingAttachments::PathOf(const QString& fileName) const {
  return QDir(dir_).filePath(fileName);
}

bool PendingAttachments::Load(Database& dm, int mainId, QString* error) {
  QSqlQuery q(dm.Connection());
  q.prepare(QStringLiteral(
      "select ID, FJName, FJType, MapType, FileName from TGGPFJ where MainID=? order by ID"));
  if (!ExecPrepared(q, {mainId}, error)) return false;
  rows_.clear();
  removedIds_.clear();
  while (q.next()) {
    BillboardAttachment a;
    a.id = q.value(0).toInt();
    a.name = q.value(1).toString();
    a.type = q.value(2).toInt();
    a.mapType = q.value(3).toInt();
    a.fileName = q.value(4).toString();
    rows_ << a;
  }
  return true;
}

int PendingAttachments::AddPicture(const QString& name, const QString& fileName, int mapType) {
  BillboardAttachment a;
  a.name = name;
  a.type = BillboardAttachment::Picture;
  a.mapType = mapType;
  a.fileName = fileName;
  added_ << PathOf(fileName);
  rows_ << a;
  return static_cast<int>(rows_.size()) - 1;
}

void PendingAttachments::ChangePicture(int row, const QString& name, const QString& fileName,
                                       int mapType) {
  if (row < 0 || row >= rows_.size()) return;
  BillboardAttachment& a = rows_[row];
  if (fileName != a.fileName) {
    added_ << PathOf(fileName);
    if (!a.fileName.isEmpty()) deleted_ << PathOf(a.fileName);
  }
  a.name = name;
  a.fileName = fileName;
  a.mapType = mapType;
  a.changed = true;
}

void PendingAttachments::Remove(int row) {
  if (row < 0 || row >= rows_.size()) return;
  const BillboardAttachment a = rows_.takeAt(row);
  if (!a.fileName.isEmpty()) deleted_ << PathOf(a.fileName);
  if (a.id > 0) removedIds_ << a.id;
}

int PendingAttachments::AddPictureFiles(const QStringList& sources) {
  QDir().mkpath(dir_);
  int added = 0;
  for (const QString& source : sources) {
    const QString fileName = AttachmentFiles::NewBatchPictureName(dir_);
    if (!CopyFileData(source, PathOf(fileName))) continue;
    AddPicture(AttachmentFiles::DisplayName(source), fileName, 1);
    ++added;
  }
  return added;
}

bool PendingAttachments::AddOtherFile(const QString& source) {
  QDir().mkpath(dir_);
  const QString fileName = AttachmentFiles::NewOtherName(dir_, source);
  if (!CopyFileData(source, PathOf(fileName))) return false;
  BillboardAttachment a;
  a.name = AttachmentFiles::DisplayName(source);
  a.type = BillboardAttachment::Other;
  a.mapType = 0;
  a.fileName = fileName;
  added_ << PathOf(fileName);
  rows_ << a;
  return true;
}

bool PendingAttachments::Write(const QSqlDatabase& db, int mainId, QList<int>* newIds,
                               QString* error) const {
  QSqlQuery q(db);
  for (int id : removedIds_) {
    q.prepare(QStringLiteral("delete from TGGPFJ where ID=?"));
    if (!ExecPrepared(q, {id}, error)) return false;
  }
  newIds->clear();
  for (const BillboardAttachment& a : rows_) {
    if (a.id > 0 && !a.changed) continue;
    if (a.id > 0) {
      q.prepare(QStringLiteral(
          "update TGGPFJ set MainID=?, FJName=?, FJType=?, MapType=?, FileName=? where ID=?"));
      if (!ExecPrepared(q, {mainId, a.name, a.type, a.mapType, a.fileName, a.id}, error))
        return false;
    } else {
      q.prepare(QStringLiteral(
          "insert into TGGPFJ (MainID, FJName, FJType, MapType, FileName) values (?,?,?,?,?)"));
      if (!ExecPrepared(q, {mainId, a.name, a.type, a.mapType, a.fileName}, error)) return false;
      *newIds << q.lastInsertId().toInt();
    }
  }
  return true;
}

void PendingAttachments::Saved(const QList<int>& newIds) {
  for (const QString& path : deleted_) QFile::remove(path);
  int next = 0;
  for (BillboardAttachment& a : rows_) {
    if (a.id <= 0 && next < newIds.size()) a.id = newIds[next++];
    a.changed = false;
  }
  removedIds_.clear();
  added_.clear();
  deleted_.clear();
}

void PendingAttachments::Cancelled() {
  for (const QString& path : added_) QFile::remove(path);
  added_.clear();
}

// ------------------------------------------------------------------ editor

namespace BillboardEditing {

ReadResult Read(Database& dm, int id, BillboardRecord* record) {
  QSqlQuery q(dm.Connection());
  q.prepare(
      QStringLiteral("select TGGP.*, (select Name from TEmployee where "
                     "TEmployee.ID=TGGP.SalerID) as SalerName from TGGP where ID=?"));
  if (!ExecPrepared(q, {id}, nullptr)) return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  BillboardRecord r;
  Fill(q, &r);
  r.id = id;
  *record = r;
  return ReadResult::Found;
}

BillboardRecord NewRecord(const QString& classCode) {
  BillboardRecord r;
  r.classCode = classCode;
  // Texts the user completes: the number goes in front of the unit.
  r.peopleFlow = QStringLiteral(" 万(人次)/天");
  r.carFlow = QStringLiteral(" 万(车次)/天");
  r.viewStep = QStringLiteral(" 米到 米");
  r.yxStart = r.yxEnd = Dates::FromDate(QDate(2012, 2, 23));
  return r;
}

bool CopyFrom(Database& dm, int sourceId, BillboardRecord* record) {
  BillboardRecord source;
  if (Read(dm, sourceId, &source) != ReadResult::Found) return false;
  source.id = record->id;
  *record = source;
  return true;
}

QString NextCode(Database& dm, const QString& typed) {
  const QString prefix = typed.trimmed();
  QSqlQuery q(dm.Connection());
  q.prepare(QStringLiteral("select max(substr(GGPCode, %1, 4)) from TGGP where GGPCode")
                .arg(prefix.size() + 1) +
            Sql::LikeClause());
  if (!ExecPrepared(q, {Sql::LikePrefix(prefix)}, nullptr)) return typed;
  const QString tail = q.next() ? q.value(0).toString().trimmed() : QString();
  if (!tail.isEmpty() && IsIntText(tail))
    return prefix + PadLeftZeros(QString::number(tail.toLongLong() + 1), 4);
  return prefix + QStringLiteral("0001");
}

Suggestions LoadSuggestions(Database& dm) {
  Suggestions s;
  s.mideaType = QStringList{
      QStringLiteral("楼顶大牌"),  QStringLiteral("墙面大牌"),   QStringLiteral("三面翻"),
      QStringLiteral("墙面灯箱"),  QStringLiteral("玻璃墙面"),   QStringLiteral("全彩LED大屏幕"),
      QStringLiteral("LCD显示屏"), QStringLiteral("灯箱"),       QStringLiteral("公交车"),
      QStringLiteral("候车亭"),    QStringLiteral("单车棚灯箱"), QStringLiteral("路边灯箱"),
      QStringLiteral("灯杆"),      QStringLiteral("高立柱"),     QStringLiteral("楼宇电梯"),
      QStringLiteral("地铁车身"),  QStringLiteral("车载电视"),   QStringLiteral("户外电视墙"),
      QStringLiteral("电子刷屏"),  QStringLiteral("滚动灯箱"),   QStringLiteral("灯杆道旗")};
  s.mideaStyle = QStringList{
      QStringLiteral("电脑喷绘"),  QStringLiteral("霓虹灯"),  QStringLiteral("写真灯片"),
      QStringLiteral("丝网印刷"),  QStringLiteral("车身贴"),  QStringLiteral("墙贴"),
      QStringLiteral("LCD显示屏"), QStringLiteral("DCP显示"), QStringLiteral("LED显示"),
      QStringLiteral("写真PP纸"),  QStringLiteral("网格布"),  QStringLiteral("电视"),
      QStringLiteral("语音广播"),  QStringLiteral("异型"),    QStringLiteral("投影")};
  s.dPosition = QStringList{QStringLiteral("正东"), QStringLiteral("正南"), QStringLiteral("正北"),
                            QStringLiteral("正西"), QStringLiteral("东南"), QStringLiteral("东北"),
                            QStringLiteral("西北"), QStringLiteral("西南"), QStringLiteral("南北"),
                            QStringLiteral("东西"), QStringLiteral("朝上"), QStringLiteral("朝下"),
                            QStringLiteral("环形")};
  s.zsTime = QStringList{QStringLiteral("全天"), QStringLiteral("9-21点"),
                         QStringLiteral("春夏7-22点"), QStringLiteral("秋冬9-21点")};
  s.zmStyle =
      QStringList{QStringLiteral("外打光"), QStringLiteral("霓虹灯"), QStringLiteral("LED"),
                  QStringLiteral("内打光"), QStringLiteral("电视"),   QStringLiteral("DCP")};
  auto stored = [&dm](const char* column, QStringList& list) {
    // Column names are the program's own; blanks stand for empty texts.
    dm.AppendColumnTexts(QStringLiteral("select distinct %1 from TGGP where trim(ifnull(%1,''))"
                                        "<>'' order by %1")
                             .arg(QLatin1String(column)),
                         list, false);
  };
  stored("MideaType", s.mideaType);
  stored("MideaStyle", s.mideaStyle);
  stored("DPosition", s.dPosition);
  stored("ZSTime", s.zsTime);
  stored("ZMStyle", s.zmStyle);
  stored("AreaClass", s.areaClass);
  stored("Size", s.size);
  stored("DRoute", s.dRoute);
  stored("SQ", s.sq);
  return s;
}

void SplitRegion(const QString& region, QString* province, QString* city, QString* area) {
  const QStringList parts = region.split(u'\\');
  *province = parts.value(0);
  *city = parts.value(1);
  *area = parts.value(2);
}

QUrl StreetViewUrl(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return {};
  const bool hasScheme = text.contains(QStringLiteral("://"));
  const QUrl url(hasScheme ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
  return url;
}

Problem Validate(const BillboardRecord& r) {
  if (QString(r.code).remove(u' ').isEmpty())
    return {Field::Code, QStringLiteral("请输入广告牌编码，以方便查询！")};
  if (r.address.trimmed().isEmpty())
    return {Field::Address, QStringLiteral("请输入广告牌详细地址，以方便查询！")};
  if (r.price == 0) return {Field::Price, QStringLiteral("请输入基本报价！")};
  return {};
}

void BlankEmptyTexts(BillboardRecord* r) {
  for (const TextColumn& c : kTextColumns)
    if (c.blankWhenEmpty && (r->*c.member).isEmpty()) r->*c.member = kBlank;
  for (QString& v : r->selfField)
    if (v.isEmpty()) v = kBlank;
}

bool Save(Database& dm, BillboardRecord* record, PendingAttachments* attachments, QString* error) {
  BillboardRecord r = *record;
  BlankEmptyTexts(&r);
  r.code.remove(u' ');

  const QSqlDatabase db = dm.Connection();
  Transaction tx(dm);
  if (!tx.Started()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  int id = 0;
  QList<int> newIds;
  if (!WriteRecord(db, r, &id, error)) return false;
  if (attachments && !attachments->Write(db, id, &newIds, error)) return false;
  // Contract lines show the billboard under the name it has now.
  QSqlQuery q(db);
  q.prepare(QStringLiteral("update TContractDetail set GGPNameNew=? where GGPID=?"));
  if (!ExecPrepared(q, {r.name, id}, error)) return false;
  if (!tx.Commit()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  record->id = id;
  record->code = r.code;
  if (attachments) attachments->Saved(newIds);
  return true;
}

}  // namespace BillboardEditing

#include "billboards/BillboardListLogic.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

#include "billboards/CustomColumns.h"
#include "common/text/Pinyin.h"
#include "datastore/AppFolder.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"

namespace BillboardList {

QStringList UseStuItems() {
  return {QStringLiteral("禁用"), QStringLiteral("启用"), QStringLiteral("暂时停用"),
          QStringLiteral("全部")};
}

QStringList ReserveItems() {
  return {QStringLiteral("包含预留"), QStringLiteral("不含预留"), QStringLiteral("仅预留")};
}

QStringList StateItems() {
  return {QStringLiteral("全部"), QStringLiteral("空闲"), QStringLiteral("预订"),
          QStringLiteral("发布中")};
}

// ---------------------------------------------------------------- the list

namespace {

// The TGGP columns the list and its commands use (the long texts JS and
// MultiPrice stay behind: the editor reads them itself).
QString BoardColumns(const QList<int>& customColumns) {
  QStringList cols{"ID",        "ClassCode", "GGPCode",   "GGPName", "MideaType",   "MideaStyle",
                   "AreaClass", "Address",   "Size",      "GWidth",  "GHeight",     "AreaCount",
                   "Price",     "CBPrice",   "Unit",      "UseStu",  "SonPosCount", "HasBZ",
                   "WD",        "JD",        "PosBandID", "SalerID", "SelectStu",   "Desp",
                   "DPosition", "DRoute",    "SQ",        "RLL",     "CLL",         "Province",
                   "City",      "Area",      "YXEnd",     "JSDate"};
  for (const int n : customColumns)
    if (n >= 1 && n <= CustomColumns::kCount) cols << CustomColumns::FieldName(n);
  for (QString& c : cols) c.prepend(QStringLiteral("g."));
  return cols.join(QStringLiteral(", "));
}

}  // namespace

QStringList CountFields() {
  return {QStringLiteral("FBCount"), QStringLiteral("KXCount"), QStringLiteral("YDCount")};
}

GridQuery ListQuery(const ClassScope& scope, const Filters& f, const QList<int>& customColumns) {
  using BillboardStatus::AddAddressOrName;
  using BillboardStatus::AddContains;
  GridQuery q(QStringLiteral("select ") + BoardColumns(customColumns) +
              QStringLiteral(", e.Name as SalerName, b.Address as PosBandName, "
                             "0 as FBCount, 0 as KXCount, 0 as YDCount "
                             "from TGGP g left join TEmployee e on e.ID = g.SalerID "
                             "left join TGGP b on b.ID = g.PosBandID where 1=1"));
  if (!scope.all)
    q.Add(QStringLiteral(" and g.ClassCode") + Sql::LikeClause(), {Sql::LikePrefix(scope.code)});
  AddContains(q, QStringLiteral("g.GGPCode"), f.code);
  AddContains(q, QStringLiteral("g.MideaType"), f.type);
  AddContains(q, QStringLiteral("g.MideaStyle"), f.style);
  AddAddressOrName(q, QStringLiteral("g"), f.addressOrName);
  AddContains(q, QStringLiteral("g.Size"), f.size);
  AddContains(q, QStringLiteral("g.DPosition"), f.position);
  AddContains(q, QStringLiteral("g.DRoute"), f.route);
  AddContains(q, QStringLiteral("g.AreaClass"), f.area);
  if (f.useStu >= UseDisabled && f.useStu <= UseSuspended)
    q.Add(QStringLiteral(" and g.UseStu = ?"), {f.useStu});
  return q;
}

bool LoadList(const QSqlDatabase& db, const ClassScope& scope, const Filters& filters,
              const QList<int>& customColumns, GridDataset* rows, QString* error) {
  return BillboardStatus::LoadWithCounts(
      db, ListQuery(scope, filters, customColumns),
      BillboardStatus::ListFilter(filters.reserve, filters.state), BillboardStatus::ListOrder(),
      rows, error);
}

namespace {

QStringList DistinctValues(Database& dm, const QString& column, const QString& where = {},
                           const QVariantList& params = {}) {
  QStringList out;
  QSqlQuery q(dm.Connection());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("select distinct %1 from TGGP where trim(ifnull(%1, '')) <> ''%2 "
                           "order by %1")
                .arg(column, where));
  for (const QVariant& p : params) q.addBindValue(p);
  if (!q.exec()) return out;
  while (q.next()) out << q.value(0).toString();
  return out;
}

}  // namespace

Suggestions LoadSuggestions(Database& dm) {
  Suggestions s;
  s.types = DistinctValues(dm, QStringLiteral("MideaType"));
  s.styles = DistinctValues(dm, QStringLiteral("MideaStyle"));
  s.areas = DistinctValues(dm, QStringLiteral("AreaClass"));
  s.sizes = DistinctValues(dm, QStringLiteral("Size"));
  s.positions = DistinctValues(dm, QStringLiteral("DPosition"));
  s.routes = DistinctValues(dm, QStringLiteral("DRoute"));
  return s;
}

QStringList AreaList(Database& dm, const ClassScope& scope) {
  if (scope.all) return DistinctValues(dm, QStringLiteral("AreaClass"));
  return DistinctValues(dm, QStringLiteral("AreaClass"), QStringLiteral(" and ClassCode = ?"),
                        {scope.code});
}

// ---------------------------------------------------------------- settings

QString RememberedPath(const QString& appDir) {
  return QDir(AppFolder::DbDir(appDir)).filePath(QStringLiteral("GGPMainRem.txt"));
}

std::optional<Remembered> LoadRemembered(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // The code page the program's text files have always been written in.
  QStringDecoder gbk("GBK");
  QString text = gbk.decode(f.readAll());
  text.remove(u'\r');
  const QStringList lines = text.split(u'\n');
  Remembered r;
  auto index = [&](int line, int count, int fallback) {
    bool ok = false;
    const int v = lines.value(line).trimmed().toInt(&ok);
    return ok && v >= 0 && v < count ? v : fallback;
  };
  r.state = index(0, static_cast<int>(StateItems().size()), r.state);
  r.useStu = index(1, static_cast<int>(UseStuItems().size()), r.useStu);
  r.area = lines.value(2);
  bool ok = false;
  const int height = lines.value(3).trimmed().toInt(&ok);
  r.rowHeight = ok && height >= 12 && height <= 200 ? height : 0;
  return r;
}

bool SaveRemembered(const QString& path, const Remembered& r) {
  const QString text = QString::number(r.state) + QStringLiteral("\r\n") +
                       QString::number(r.useStu) + QStringLiteral("\r\n") + r.area +
                       QStringLiteral("\r\n") + QString::number(r.rowHeight) +
                       QStringLiteral("\r\n");
  QStringEncoder gbk("GBK");
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(gbk.encode(text));
  return f.commit();
}

// ---------------------------------------------------------------- writes

namespace {

QString ErrorOf(const QSqlQuery& q) { return q.lastError().text(); }

// Runs sql once per billboard with the leading values and the ID bound last,
// stopping at the first failure; the rows before it are kept. Affected rows
// are counted.
WriteResult EachRow(Database& dm, const QList<int>& ids, const QString& sql,
                    const QVariantList& leading = {}, bool idTwice = false) {
  WriteResult r;
  if (ids.isEmpty()) return r;
  QSqlDatabase db = dm.Connection();
  Transaction t(dm);
  QSqlQuery q(db);
  if (!q.prepare(sql)) {
    r.failed = true;
    r.error = ErrorOf(q);
    return r;
  }
  for (const int id : ids) {
    for (int i = 0; i < leading.size(); ++i) q.bindValue(i, leading[i]);
    q.bindValue(static_cast<int>(leading.size()), id);
    if (idTwice) q.bindValue(static_cast<int>(leading.size()) + 1, id);
    if (!q.exec()) {
      r.failed = true;
      r.error = ErrorOf(q);
      break;
    }
    r.written += q.numRowsAffected();
  }
  if (t.Started() && !t.Commit()) {
    r.failed = true;
    r.written = 0;
    r.error = db.lastError().text();
  }
  return r;
}

const char* const kNotInContracts =
    " and not exists (select 1 from TContractDetail where GGPID = ?)";

}  // namespace

DeleteCheck CheckDelete(Database& dm, int ggpId, QString* error) {
  QSqlQuery q(dm.Connection());
  q.prepare(QStringLiteral("select count(*) from TContractDetail where GGPID = ?"));
  q.addBindValue(ggpId);
  if (!q.exec() || !q.next()) {
    if (error) *error = ErrorOf(q);
    return DeleteCheck::ReadError;
  }
  return q.value(0).toInt() > 0 ? DeleteCheck::UsedInContracts : DeleteCheck::Allowed;
}

bool DeleteBoard(Database& dm, int ggpId, QString* error) {
  const WriteResult r = EachRow(
      dm, {ggpId}, QStringLiteral("delete from TGGP where ID = ?") + QLatin1String(kNotInContracts),
      {}, true);
  if (error) *error = r.error;
  return r.Ok() && r.written == 1;
}

WriteResult BatchDelete(Database& dm, const QList<int>& ids) {
  return EachRow(dm, ids,
                 QStringLiteral("delete from TGGP where ID = ?") + QLatin1String(kNotInContracts),
                 {}, true);
}

WriteResult SetClass(Database& dm, const QList<int>& ids, const QString& classCode) {
  return EachRow(dm, ids, QStringLiteral("update TGGP set ClassCode = ? where ID = ?"),
                 {classCode});
}

WriteResult SetSaler(Database& dm, const QList<int>& ids, int salerId) {
  return EachRow(dm, ids, QStringLiteral("update TGGP set SalerID = ? where ID = ?"), {salerId});
}

bool SetPositionBinding(Database& dm, int ggpId, int boundToId) {
  return dm.Execute(QStringLiteral("update TGGP set PosBandID = ? where ID = ?"),
                    {boundToId, ggpId});
}

bool SetSelectStu(Database& dm, int ggpId, bool on) {
  return dm.Execute(QStringLiteral("update TGGP set SelectStu = ? where ID = ?"),
                    {on ? 1 : 0, ggpId});
}

WriteResult MarkSelected(Database& dm, const QList<int>& ids) {
  return EachRow(dm, ids, QStringLiteral("update TGGP set SelectStu = 1 where ID = ?"));
}

bool ResetSelectStu(Database& dm) {
  return dm.Execute(
      QStringLiteral("update TGGP set SelectStu = 0 where ifnull(SelectStu, 0) <> 0"));
}

QList<int> MarkedBoards(Database& dm, bool* ok) {
  QList<int> ids;
  QSqlQuery q(dm.Connection());
  q.setForwardOnly(true);
  const bool done =
      q.exec(QStringLiteral("select ID from TGGP where SelectStu = 1 order by GGPCode"));
  if (ok) *ok = done;
  while (done && q.next()) ids << q.value(0).toInt();
  return ids;
}

WriteResult RepairCodes(Database& dm, const QList<int>& ids) {
  WriteResult r;
  QSqlDatabase db = dm.Connection();
  Transaction t(dm);
  QSqlQuery q(db);
  if (!q.prepare(QStringLiteral(
          "update TGGP set GGPCode = ifnull(GGPCode, '') || cast(ID as text) where ID = ?"))) {
    r.failed = true;
    r.error = ErrorOf(q);
    return r;
  }
  for (const int id : ids) {
    q.bindValue(0, id);
    if (!q.exec()) {
      r.failed = true;
      r.error = ErrorOf(q);
      r.written = 0;
      return r;  // rolled back
    }
    r.written += q.numRowsAffected();
  }
  if (!t.Commit()) {
    r.failed = true;
    r.written = 0;
    r.error = db.lastError().text();
  }
  return r;
}

// ---------------------------------------------------------------- batch changes

const std::vector<BatchEntry>& BatchEntries() {
  static const std::vector<BatchEntry> entries = [] {
    const QString money = QStringLiteral("999999.99");
    std::vector<BatchEntry> e{
        {QStringLiteral("批量删除"), BatchInput::Delete, {}, {}, {}},
        {QStringLiteral("批量指定所属区县"), BatchInput::Region, {}, {}, {}},
        {QStringLiteral("批量修改区域"),
         BatchInput::Text,
         QStringLiteral("请输入新的区域信息"),
         {},
         QStringLiteral("AreaClass")},
        {QStringLiteral("批量修改方位"),
         BatchInput::Text,
         QStringLiteral("请输入新的方位信息"),
         {},
         QStringLiteral("DPosition")},
        {QStringLiteral("批量修改价格"), BatchInput::Number, QStringLiteral("请输入新的销售价格"),
         money, QStringLiteral("Price")},
        {QStringLiteral("批量修改成本"), BatchInput::Number, QStringLiteral("请输入新的成本价格"),
         money, QStringLiteral("CBPrice")},
        {QStringLiteral("批量修改宽度"), BatchInput::Number, QStringLiteral("请输入新的宽度"),
         money, QStringLiteral("GWidth")},
        {QStringLiteral("批量修改高度"), BatchInput::Number, QStringLiteral("请输入新的高度"),
         money, QStringLiteral("GHeight")},
        {QStringLiteral("批量指定所属商圈"),
         BatchInput::Text,
         QStringLiteral("请输入新的商圈信息"),
         {},
         QStringLiteral("SQ")},
        {QStringLiteral("批量修改线路"),
         BatchInput::Text,
         QStringLiteral("请输入新的线路信息"),
         {},
         QStringLiteral("DRoute")},
        {QStringLiteral("批量修改建设时间"),
         BatchInput::Date,
         QStringLiteral("选择日期"),
         {},
         QStringLiteral("JSDate")},
        {QStringLiteral("批量修改子位置数"), BatchInput::Number,
         QStringLiteral("请输入新的子位置数"), QStringLiteral("99999"),
         QStringLiteral("SonPosCount")},
        {QStringLiteral("批量修改单位"), BatchInput::Number,
         QStringLiteral("请输入新的单位(0：天 1：月 2：年)"), QStringLiteral("9"),
         QStringLiteral("Unit")},
        {QStringLiteral("批量修改备注"),
         BatchInput::Text,
         QStringLiteral("请输入新的备注信息"),
         {},
         QStringLiteral("Desp")},
    };
    for (int n = 1; n <= CustomColumns::kCount; ++n) {
      const QString caption = QStringLiteral("批量修改自定义列%1").arg(n);
      e.push_back({caption, BatchInput::Text, caption, {}, CustomColumns::FieldName(n), n});
    }
    return e;
  }();
  return entries;
}

const BatchEntry* FindBatchEntry(const QString& caption) {
  for (const BatchEntry& e : BatchEntries())
    if (e.caption == caption) return &e;
  return nullptr;
}

QString BatchWarning() {
  return QStringLiteral(
             "注意：本功能仅用于期初导入数据的情况，正常使用的情况下，请勿使用本功能！") +
         u'\n' + QStringLiteral("用法：先鼠标拖选需要修改的广告位信息，然后批量修改！");
}

QString BatchDeleteWarning() {
  return QStringLiteral(
             "注意：本功能仅用于期初导入数据的情况，正常使用的情况下，请勿使用本功能！") +
         u'\n' + QStringLiteral("      如果选定广告位已经在合同中使用，该广告位将不会被删除！") +
         u'\n' + QStringLiteral("用法：先鼠标拖选需要删除的广告位信息，然后批量删除！");
}

double BatchInitialNumber(const BatchEntry&, const QVariant& current) { return current.toDouble(); }

QDate BatchInitialDate(const QVariant& currentJSDate) {
  const double d = currentJSDate.toDouble();
  return Dates::IsSet(d) ? Dates::ToDate(d) : Dates::CurrentDate();
}

WriteResult WriteBatch(Database& dm, const BatchEntry& e, const QList<int>& ids,
                       const QVariant& value) {
  switch (e.input) {
    case BatchInput::Delete:
      return BatchDelete(dm, ids);
    case BatchInput::Region: {
      const QString text = value.toString();
      if (text.isEmpty()) return {};
      const QStringList parts = text.split(u'\\');
      return EachRow(
          dm, ids, QStringLiteral("update TGGP set Province = ?, City = ?, Area = ? where ID = ?"),
          {parts.value(0), parts.value(1), parts.value(2)});
    }
    case BatchInput::Text: {
      const QString text = value.toString();
      if (text.isEmpty()) return {};
      // The pinyin column must follow its area, or initials find the old one.
      if (e.field == QLatin1String("AreaClass"))
        return EachRow(
            dm, ids, QStringLiteral("update TGGP set AreaClass = ?, AreaClassPY = ? where ID = ?"),
            {text, PinyinInitialsLevel1(text)});
      return EachRow(dm, ids, QStringLiteral("update TGGP set %1 = ? where ID = ?").arg(e.field),
                     {text});
    }
    case BatchInput::Date: {
      const QDate d = value.toDate();
      if (!d.isValid()) return {};
      return EachRow(dm, ids, QStringLiteral("update TGGP set JSDate = ? where ID = ?"),
                     {Dates::FromDate(d)});
    }
    case BatchInput::Number:
      break;
  }
  const double v = value.toDouble();
  if (e.field == QLatin1String("GWidth"))
    return EachRow(
        dm, ids,
        QStringLiteral(
            "update TGGP set GWidth = ?, AreaCount = ? * ifnull(GHeight, 0) where ID = ?"),
        {v, v});
  if (e.field == QLatin1String("GHeight"))
    return EachRow(
        dm, ids,
        QStringLiteral(
            "update TGGP set GHeight = ?, AreaCount = ifnull(GWidth, 0) * ? where ID = ?"),
        {v, v});
  if (e.field == QLatin1String("SonPosCount") || e.field == QLatin1String("Unit")) {
    const int whole = static_cast<int>(std::lround(v));
    if (e.field == QLatin1String("Unit") && (whole < 0 || whole > 2)) return {};
    return EachRow(dm, ids, QStringLiteral("update TGGP set %1 = ? where ID = ?").arg(e.field),
                   {whole});
  }
  return EachRow(dm, ids, QStringLiteral("update TGGP set %1 = ? where ID = ?").arg(e.field), {v});
}

// ---------------------------------------------------------------- collected list

ChosenBoardLine LineFromBoard(const QVariantMap& b) {
  ChosenBoardLine l;
  l.billboardId = b.value(QStringLiteral("ID")).toInt();
  l.areaClass = b.value(QStringLiteral("AreaClass")).toString();
  l.code = b.value(QStringLiteral("GGPCode")).toString();
  l.address = b.value(QStringLiteral("Address")).toString();
  l.name = b.value(QStringLiteral("GGPName")).toString();
  l.type = b.value(QStringLiteral("MideaType")).toString();
  l.style = b.value(QStringLiteral("MideaStyle")).toString();
  l.subPositions = 1;
  l.unit = b.value(QStringLiteral("Unit")).toInt();
  l.listPrice = b.value(QStringLiteral("Price")).toDouble();
  l.discount = 1;
  l.price = l.listPrice;
  return l;
}

QStringList CollectedFields() {
  return {QStringLiteral("GGPID"),      QStringLiteral("AreaClass"), QStringLiteral("GGPCode"),
          QStringLiteral("GGPNameNew"), QStringLiteral("GGPName"),   QStringLiteral("GGPType"),
          QStringLiteral("GGPStyle"),   QStringLiteral("UseSonPos"), QStringLiteral("Unit"),
          QStringLiteral("SouPrice"),   QStringLiteral("PriceZK"),   QStringLiteral("Price")};
}

QVariantMap LineValues(const ChosenBoardLine& l) {
  return {{QStringLiteral("GGPID"), l.billboardId},       {QStringLiteral("AreaClass"), l.areaClass},
          {QStringLiteral("GGPCode"), l.code},   {QStringLiteral("GGPNameNew"), l.name},
          {QStringLiteral("GGPName"), l.address},   {QStringLiteral("GGPType"), l.type},
          {QStringLiteral("GGPStyle"), l.style}, {QStringLiteral("UseSonPos"), l.subPositions},
          {QStringLiteral("Unit"), l.unit},         {QStringLiteral("SouPrice"), l.listPrice},
          {QStringLiteral("PriceZK"), l.discount},   {QStringLiteral("Price"), l.price}};
}

ChosenBoardLine LineFromValues(const QVariantMap& v) {
  ChosenBoardLine l;
  l.billboardId = v.value(QStringLiteral("GGPID")).toInt();
  l.areaClass = v.value(QStringLiteral("AreaClass")).toString();
  l.code = v.value(QStringLiteral("GGPCode")).toString();
  l.name = v.value(QStringLiteral("GGPNameNew")).toString();
  l.address = v.value(QStringLiteral("GGPName")).toString();
  l.type = v.value(QStringLiteral("GGPType")).toString();
  l.style = v.value(QStringLiteral("GGPStyle")).toString();
  l.subPositions = v.value(QStringLiteral("UseSonPos")).toInt();
  l.unit = v.value(QStringLiteral("Unit")).toInt();
  l.listPrice = v.value(QStringLiteral("SouPrice")).toDouble();
  l.discount = v.value(QStringLiteral("PriceZK")).toDouble();
  l.price = v.value(QStringLiteral("Price")).toDouble();
  return l;
}

bool ApplyLineEdit(ChosenBoardLine* line, const QString& field, const QVariant& value) {
  if (field == QLatin1String("GGPNameNew")) {
    line->name = value.toString();
    return true;
  }
  bool ok = false;
  const double v = value.toString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  if (field == QLatin1String("UseSonPos")) {
    if (v < 1 || v != std::floor(v)) return false;
    line->subPositions = static_cast<int>(v);
    return true;
  }
  if (field == QLatin1String("PriceZK")) {
    line->discount = v;
    if (line->listPrice != 0) line->price = v * line->listPrice;
    return true;
  }
  if (field == QLatin1String("Price")) {
    line->price = v;
    if (line->listPrice != 0) line->discount = v / line->listPrice;
    return true;
  }
  return false;
}

}  // namespace BillboardList

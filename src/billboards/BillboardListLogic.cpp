/*
 * Provides fixed tables and conversions that work on their arguments alone, apart from one small
 * settings file. Filter choices are kept as positions in the item lists, and LoadRemembered checks
 * saved positions against the length of those lists. The batch table is built on first use, stays
 * unchanged and is searched by caption. For the collected list, LineFromBoard starts a contract
 * line from a billboard row, LineValues and LineFromValues carry it to and from the grid's field
 * names, and ApplyLineEdit keeps price and discount in step after an edit.
 */
#include "billboards/BillboardListLogic.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

#include "billboards/CustomColumns.h"
#include "datastore/AppFolder.h"
#include "datastore/Dates.h"

namespace BillboardList {

QStringList EnabledStateItems() {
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

QStringList CountFields() {
  return {QStringLiteral("FBCount"), QStringLiteral("KXCount"), QStringLiteral("YDCount")};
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
  // The area line is used untrimmed, so a carriage return left here would become part of the
  // filter text.
  text.remove(u'\r');
  const QStringList lines = text.split(u'\n');
  Remembered r;
  auto index = [&](int line, int count, int fallback) {
    bool ok = false;
    const int v = lines.value(line).trimmed().toInt(&ok);
    return ok && v >= 0 && v < count ? v : fallback;
  };
  r.state = index(0, static_cast<int>(StateItems().size()), r.state);
  r.enabledState = index(1, static_cast<int>(EnabledStateItems().size()), r.enabledState);
  r.area = lines.value(2);
  bool ok = false;
  const int height = lines.value(3).trimmed().toInt(&ok);
  r.rowHeight = ok && height >= 12 && height <= 200 ? height : 0;
  return r;
}

// The area must not contain a line break, or the row height would no longer be on the fourth line
// when read back.
bool SaveRemembered(const QString& path, const Remembered& r) {
  const QString text = QString::number(r.state) + QStringLiteral("\r\n") +
                       QString::number(r.enabledState) + QStringLiteral("\r\n") + r.area +
                       QStringLiteral("\r\n") + QString::number(r.rowHeight) +
                       QStringLiteral("\r\n");
  QStringEncoder gbk("GBK");
  // QSaveFile writes to a temporary file and replaces the old one only in commit(), which also
  // reports an earlier write error. A failed save therefore keeps the previous settings.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(gbk.encode(text));
  return f.commit();
}

// ---------------------------------------------------------------- batch changes

const std::vector<BatchEntry>& BatchEntries() {
  // Built once and const afterwards, so the reference returned here and the pointers from
  // FindBatchEntry stay valid while the program runs.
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
    // Columns are numbered from 1, and the caption doubles as the prompt: n = 1 gives 批量修改自定义列1
    // with custom 1. Captions must stay unique, as FindBatchEntry returns the first match.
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

QDate BatchInitialDate(const QVariant& currentBuiltOn) {
  // An empty value converts to 0, which counts as no date, so the dialog then starts at today.
  const double d = currentBuiltOn.toDouble();
  return Dates::IsSet(d) ? Dates::ToDate(d) : Dates::CurrentDate();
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
  // A new line starts undiscounted: a list price of 1200 gives discount 1 and price 1200, which
  // already satisfies price = discount x list price.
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

// The field names differ from those of a TGGP row: here GGPName holds the address and GGPNameNew
// the name, while LineFromBoard reads the name from GGPName. The keys must stay the same as in
// CollectedFields and LineFromValues.
QVariantMap LineValues(const ChosenBoardLine& l) {
  return {{QStringLiteral("GGPID"), l.billboardId}, {QStringLiteral("AreaClass"), l.areaClass},
          {QStringLiteral("GGPCode"), l.code},      {QStringLiteral("GGPNameNew"), l.name},
          {QStringLiteral("GGPName"), l.address},   {QStringLiteral("GGPType"), l.type},
          {QStringLiteral("GGPStyle"), l.style},    {QStringLiteral("UseSonPos"), l.subPositions},
          {QStringLiteral("Unit"), l.unit},         {QStringLiteral("SouPrice"), l.listPrice},
          {QStringLiteral("PriceZK"), l.discount},  {QStringLiteral("Price"), l.price}};
}

// Reverses LineValues and expects all of its fields: a missing PriceZK would give discount 0, not
// 1. A TGGP row does not fit here, as its id is under ID and its names are laid out differently.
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
    // Refuses 0 and 2.5 but takes 3.0 as 3.
    if (v < 1 || v != std::floor(v)) return false;
    line->subPositions = static_cast<int>(v);
    return true;
  }
  if (field == QLatin1String("PriceZK")) {
    line->discount = v;
    // With list price 1000, a discount of 0.85 gives price 850. Without a list price the product
    // would wipe out a typed price with 0.
    if (line->listPrice != 0) line->price = v * line->listPrice;
    return true;
  }
  if (field == QLatin1String("Price")) {
    line->price = v;
    // Price 900 on a list price of 1200 gives discount 0.75; the test avoids dividing by zero.
    if (line->listPrice != 0) line->discount = v / line->listPrice;
    return true;
  }
  // The remaining fields, such as code and address, cannot be edited in the collected list.
  return false;
}

}  // namespace BillboardList

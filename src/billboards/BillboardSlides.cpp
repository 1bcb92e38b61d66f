/*
 * Turns a page number into the content of a slide: heading, labelled text lines, picture paths,
 * hints and footer. Page asks the store for the billboard first and its attachments second, and
 * each failure returns early with what was gathered so far. The result holds plain values and no
 * drawing, so the window can keep it until the next page.
 */
#include "billboards/BillboardSlides.h"

#include <QDir>
#include <QFileInfo>

#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardStore.h"
#include "datastore/Database.h"
#include "updater/UpdateSignature.h"

namespace {

QString Blank() { return QStringLiteral(" "); }

}  // namespace

// An unknown unit gives an empty text, so the price line then ends with its slash.
QString BillboardSlides::UnitText(int unit) {
  switch (unit) {
    case 0:
      return QStringLiteral("天");
    case 1:
      return QStringLiteral("月");
    case 2:
      return QStringLiteral("年");
    default:
      return {};
  }
}

// The time stamp is only exact to the second, so further pictures within that second get _2, _3
// and so on. The check looks at files on disk, so each picture must be saved before the next name
// is requested.
QString BillboardSlides::CaptureFileName(const QString& folder, const QDateTime& at) {
  const QDir dir(folder);
  const QString stem = at.toString(QStringLiteral("yyyyMMddhhmmss"));
  QString name = stem + QStringLiteral(".jpg");
  for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
    name = stem + QStringLiteral("_%1.jpg").arg(n);
  return dir.filePath(name);
}

SlidePage BillboardSlides::Page(int number) const {
  SlidePage page;
  // Numbers count from 1, so every number outside 1..Count() yields a message page and ids_ is
  // never indexed out of range.
  if (number <= 0 || number > Count()) {
    page.kind = number <= 0 ? SlidePage::Kind::Before : SlidePage::Kind::After;
    page.title = number <= 0 ? QStringLiteral("已到开头") : QStringLiteral("已到末尾");
    page.code = Blank();
    page.footer = Blank();
    return page;
  }
  page.kind = SlidePage::Kind::Board;
  page.billboardId = ids_[number - 1];
  page.leftHint = QStringLiteral("在广告位基本信息中添加类型为[实景图]的图片用于展示");
  page.rightHint = QStringLiteral("在广告位基本信息中添加类型为[位置图]的图片用于展示");
  BillboardStore store(db_);
  BillboardRecord r;
  if (store.Read(page.billboardId, &r) != ReadResult::Found) {
    // The page keeps its board kind and id, so paging continues past a billboard that cannot be
    // read.
    page.readFailed = true;
    page.title = Blank();
    return page;
  }
  page.title = r.address;
  page.code = r.code;
  // The order matters to the window: it puts the first six lines left and the rest right, and only
  // the last, the introduction, may wrap.
  page.lines = {
      {QStringLiteral("媒体位置："), r.address},
      {QStringLiteral("媒体类型："), r.boardType + u' ' + r.boardStyle + u' ' + r.lighting},
      {QStringLiteral("线路："), r.route},
      {QStringLiteral("媒体规格："),
       r.size + u' ' + QString::number(r.areaCount, 'f', 2) + QStringLiteral("㎡")},
      {QStringLiteral("视野距离："), r.viewStep},
      {QStringLiteral("运营时间："), r.showingHours},
      {QStringLiteral("媒体价格："), QString::number(r.price, 'f', 2) + u'/' + UnitText(r.unit)},
      {QStringLiteral("多价格："), r.multiPrice},
      {QStringLiteral("人流量："), r.peopleFlow + QStringLiteral("   ") + r.carFlow},
      {QStringLiteral("媒体介绍："), r.introduction},
  };
  QList<BillboardAttachment> attachments;
  QString error;
  if (!store.ReadAttachments(page.billboardId, &attachments, &error)) {
    // The texts are already filled in and remain; only pictures and footer are lacking.
    page.readFailed = true;
    return page;
  }
  QString photo, location;
  QStringList all;
  for (const BillboardAttachment& a : attachments) {
    if (a.type != BillboardAttachment::Picture) continue;
    // A stored name that would leave the attachment folder is not followed.
    if (!UpdateSignature::IsSafeFileName(a.fileName)) continue;
    const QString path = AttachmentFiles::PathOf(a.fileName, &db_);
    if (!QFileInfo::exists(path)) continue;  // a missing file is skipped
    all << path;
    // The first existing file of each kind wins; later ones are still reachable through the full
    // list.
    if (a.mapType == 1 && photo.isEmpty()) photo = path;
    if (a.mapType == 2 && location.isEmpty()) location = path;
  }
  // Photo and map hold the first two places even when empty, because the window takes them by
  // position. With a map but no photo the list begins with an empty entry and the map stays on the
  // right.
  page.pictures = QStringList{photo, location} + all;
  page.footer = all.isEmpty() ? QStringLiteral("本广告位没有其他的介绍图片了")
                              : QStringLiteral("本广告位还有 ") + QString::number(all.size()) +
                                    QStringLiteral(" 张其他的介绍图片，请按 Enter(回车)切换");
  return page;
}

/*
 * Fills the class tree, the billboard table and the picture table, in that order. The class step
 * leaves the third-level codes of each kind in leaves_, and the board step draws every board's
 * class from them. Each finished board stays in boards_, with its index filed by kind in
 * boardsByKind_, and the pictures and contracts made later work from these two. The random values
 * come from one shared generator, so adding, dropping or moving a draw changes what the later
 * draws yield for the same seed.
 */
#include "demodata/DemoGenerator.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include "billboards/AttachmentFiles.h"
#include "billboards/BillboardClasses.h"

namespace DemoData::internal {

// A code is its parent's code followed by the 1-based position padded to four, so four characters
// at level 0 become twelve at level 2 and a parent's code is a prefix of the codes beneath it.
// Parents are inserted before their children.
void Generator::BoardClasses() {
  BillboardClassStore store(dm_);
  QString error;
  auto add = [&](const QString& code, const char* name, const QString& parent, int level) {
    ClassRecord c;
    c.Code = code;
    c.ParentCode = parent;
    c.Name = Chars(name);
    c.Level = level;
    if (!store.Insert(c, &error)) throw Failure(error.toStdString());
    ++s_.classes;
  };
  const auto& kinds = Kinds();
  leaves_.resize(kinds.size());
  for (size_t k = 0; k < kinds.size(); ++k) {
    const QString root = Pad(static_cast<int>(k) + 1, 4);
    add(root, kinds[k].root, QString(), 0);
    for (size_t c = 0; c < kinds[k].children.size(); ++c) {
      const QString child = root + Pad(static_cast<int>(c) + 1, 4);
      add(child, kinds[k].children[c].first, root, 1);
      const auto& grand = kinds[k].children[c].second;
      for (size_t g = 0; g < grand.size(); ++g) {
        const QString leaf = child + Pad(static_cast<int>(g) + 1, 4);
        add(leaf, grand[g], child, 2);
        // Only the third level is collected. A kind needs at least one class there, or Boards has
        // nothing to pick from.
        leaves_[k].push_back(leaf);
      }
    }
  }
}

void Generator::Boards() {
  QStringList columns = {"ClassCode", "GGPCode",     "GGPName",   "MideaType", "MideaStyle",
                         "AreaClass", "AreaClassPY", "Address",   "AddressPY", "Size",
                         "GWidth",    "GHeight",     "AreaCount", "Price",     "CBPrice",
                         "Unit",      "MultiPrice",  "UseStu",    "ActStu",    "SonPosCount",
                         "HasBZ",     "WD",          "JD",        "PosBandID", "SalerID",
                         "SelectStu", "Desp",        "DPosition", "DRoute",    "SQ",
                         "RLL",       "CLL",         "ZSTime",    "ViewStep",  "ZMStyle",
                         "Province",  "City",        "Area",      "JS",        "JJHttp",
                         "YXStart",   "YXEnd",       "JSDate"};
  for (int i = 1; i <= 24; ++i) columns << QStringLiteral("SelfDField%1").arg(i);
  Inserter boards(db_, "TGGP", columns);

  const auto& kinds = Kinds();
  std::vector<int> kindWeights, districtWeights;
  for (const Kind& k : kinds) kindWeights.push_back(k.weight);
  for (const District& d : Districts()) districtWeights.push_back(d.weight);
  // Each kind counts its own boards from 1: the third board of a kind gets number 3, however many
  // boards of other kinds were made in between.
  std::vector<int> serial(kinds.size(), 0);
  const double permanentFrom = Dates::FromDate(QDate(2000, 1, 1));
  const double permanentTo = Dates::FromDate(QDate(2099, 1, 1));
  boardsByKind_.resize(kinds.size());

  for (int i = 0; i < boardsWanted_; ++i) {
    Board b;
    b.kind = rng_.Weighted(kindWeights);
    const Kind& k = kinds[b.kind];
    const District& d = Districts()[rng_.Weighted(districtWeights)];
    const QString street = Chars(rng_.Pick(d.streets));
    QString cross;
    // Drawn again until the crossing names two different streets. With a single street in the
    // district that could never end, hence the size test.
    do {
      cross = Chars(rng_.Pick(d.streets));
    } while (cross == street && d.streets.size() > 1);
    const QString mall = Chars(rng_.Pick(d.malls));
    const QString corner = Chars(PickOf(rng_, kCorners));
    const int number = rng_.Int(1, 680);
    b.address = street + QString::number(number) + QStringLiteral("号") + corner;
    switch (b.kind) {
      case 0:
        b.name = street + QStringLiteral("与") + cross + QStringLiteral("交叉口") + corner +
                 QStringLiteral("大牌");
        break;
      // A shelter is placed by its crossing, so the address with a house number set above is
      // replaced.
      case 1:
        b.name = street + cross + QStringLiteral("口站候车亭");
        b.address = street + cross + QStringLiteral("口公交站");
        break;
      case 2:
        b.name = street + QStringLiteral("道旗灯箱（") + QString::number(rng_.Int(1, 120)) +
                 QStringLiteral("号杆）");
        break;
      // The last two characters of the mall's name are cut off before the suffix is added.
      case 3:
        b.name = mall.left(mall.size() - 2) + QStringLiteral("LED大屏");
        break;
      default:
        b.name = Brand(rng_) +
                 (rng_.Chance(0.5) ? QStringLiteral("家园") : QStringLiteral("大厦")) +
                 QStringLiteral("电梯框架（") + QString::number(rng_.Int(1, 30)) +
                 QStringLiteral("号楼）");
        break;
    }
    const size_t index = static_cast<size_t>(i);
    b.code = Chars(k.prefix) + Pad(++serial[b.kind], 4);
    b.mediaType = Chars(k.root);
    b.style = Chars(rng_.Pick(k.styles));
    b.areaClass = Chars(d.name);
    b.unit = rng_.Weighted(k.unitWeights);
    // The price is rounded to a step that fits its unit: 1000 for a year, 100 for a month, 10 for
    // a day. A monthly 23460 becomes 23500, a daily 1234 becomes 1230.
    b.price = std::round(rng_.Real(k.priceLo[b.unit], k.priceHi[b.unit]) / (b.unit == 2   ? 1000
                                                                            : b.unit == 1 ? 100
                                                                                          : 10)) *
              (b.unit == 2   ? 1000
               : b.unit == 1 ? 100
                             : 10);
    // The weighted draw is a zero-based index, so one is added and a board has at least one
    // sub-position.
    b.sonPos = rng_.Weighted(k.sonPosWeights) + 1;
    // One roll decides among three states: 92% get 1, 4% get 0 and 4% get 2. Contracts treats only
    // 1 as in use, and state 2 gets a note about road works in the row below.
    const double useRoll = rng_.Real();
    b.enabledState = useRoll < 0.92 ? 1 : useRoll < 0.96 ? 0 : 2;
    const Size size = rng_.Pick(k.sizes);
    b.area = size.w * size.h;
    // One entry per sub-position, the day from which it is free. The zeros are placeholders that
    // Contracts overwrites before it books anything.
    b.freeFrom.assign(static_cast<size_t>(b.sonPos), 0);

    // A few light boxes share the map position of the board before them.
    int band = 0;
    double lat = d.lat + rng_.Real(-0.025, 0.025);
    double lon = d.lon + rng_.Real(-0.03, 0.03);
    // The board before is the latest of kind 2, not the first of its group, and its id goes into
    // the row as the band. The reference into boards_ is good only until the push_back at the end
    // of the loop.
    if (b.kind == 2 && !boardsByKind_[2].empty() && rng_.Chance(0.03)) {
      const Board& neighbour = boards_[boardsByKind_[2].back()];
      band = neighbour.id;
      b.address = neighbour.address;
      lat = neighbour.lat;
      lon = neighbour.lon;
    }
    b.lat = lat;
    b.lon = lon;
    // A board that shares a position must be on the map, so it skips the 95% draw. An unmarked
    // board is written with coordinates 0, though the Board in memory keeps its real ones.
    const bool marked = band > 0 || rng_.Chance(0.95);
    // Lease plans are keyed by the board's index, not its id, which does not exist yet. They must
    // therefore be drawn up before this method runs. A leased board is valid for the term of its
    // lease, the others from 2000 to 2099.
    const auto lease = leaseOf_.find(index);
    const bool leased = lease != leaseOf_.end();
    const QString unitName = b.unit == 0   ? QStringLiteral("天")
                             : b.unit == 1 ? QStringLiteral("月")
                                           : QStringLiteral("年");
    // These 43 values stand in the order of the columns named at the top, so a column added there
    // needs its value at the same place here. A braced list is evaluated from left to right, which
    // keeps the order of the draws in it fixed.
    QVariantList v = {
        rng_.Pick(leaves_[b.kind]),
        b.code,
        b.name,
        b.mediaType,
        b.style,
        b.areaClass,
        PinyinInitialsLevel1(b.areaClass),
        b.address,
        PinyinInitialsLevel1(b.address),
        QStringLiteral("%1m×%2m").arg(size.w).arg(size.h),
        size.w,
        size.h,
        b.area,
        b.price,
        std::round(b.price * rng_.Real(0.35, 0.6)),
        b.unit,
        rng_.Chance(0.3) ? QStringLiteral("%1元/%2，长期投放另议").arg(b.price).arg(unitName)
                         : QStringLiteral(" "),
        b.enabledState,
        0,
        b.sonPos,
        marked ? 1 : 0,
        marked ? std::round(lat * 1e7) / 1e7 : 0.0,
        marked ? std::round(lon * 1e7) / 1e7 : 0.0,
        band,
        rng_.Chance(0.7) ? rng_.Pick(salespeople_) : 0,
        0,
        b.enabledState == 2 ? QStringLiteral("道路施工，暂停发布") : QString(),
        Chars(PickOf(rng_, kPositions)),
        street,
        mall,
        QStringLiteral("日均约%1万人次").arg(rng_.Int(1, 30)),
        QStringLiteral("日均约%1万辆").arg(rng_.Int(1, 12)),
        Chars(PickOf(rng_, kShowTimes)),
        Chars(k.view),
        Chars(rng_.Pick(k.lighting)),
        QStringLiteral("浙江省"),
        QStringLiteral("杭州市"),
        b.areaClass,
        b.name + QStringLiteral("，位于") + b.areaClass + mall + QStringLiteral("，") +
            Chars(PickOf(rng_, kShowTimes)) + QStringLiteral("展示，视野开阔。"),
        QString(),
        leased ? static_cast<double>(leasePlans_[lease->second].start) : permanentFrom,
        leased ? static_cast<double>(leasePlans_[lease->second].end) : permanentTo,
        static_cast<double>(today_ - rng_.Int(400, 6000)),
    };
    // One blank for each of the 24 SelfDField columns, which brings the row to 67 values.
    for (int f = 0; f < 24; ++f) v << QStringLiteral(" ");
    b.id = boards.Add(v);
    // The size before the push_back is the index this board is about to get, so these two lines
    // must keep their order.
    boardsByKind_[b.kind].push_back(boards_.size());
    boards_.push_back(std::move(b));
  }
  s_.boards = boards.Rows();
}

namespace {

// A street scene with the board in it: sky, buildings, the board on its
// pole with a poster of coloured bands. Shapes only, so that it draws
// without a windowing system (korvanctl).
QImage BoardPicture(Rng& rng) {
  // One draw per statement: the order of arguments is not fixed.
  auto hsv = [&rng](int h0, int h1, int s0, int s1, int v0, int v1) {
    const int h = rng.Int(h0, h1);
    const int s = rng.Int(s0, s1);
    const int v = rng.Int(v0, v1);
    return QColor::fromHsv(h, s, v);
  };
  QImage image(480, 320, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 220);
  const QColor sky0 = hsv(195, 220, 90, 160, 225, 245);
  sky.setColorAt(0, sky0);
  sky.setColorAt(1, sky0.lighter(130));
  p.fillRect(image.rect(), sky);
  // Buildings stand on the line y = 230, where the ground begins, with a gap of 4 pixels between
  // them. The last one may run past the right edge and is clipped.
  for (int x = 0; x < 480;) {
    const int w = rng.Int(40, 90);
    const int h = rng.Int(60, 170);
    p.fillRect(x, 230 - h, w - 4, h, hsv(20, 40, 10, 40, 150, 210));
    x += w;
  }
  p.fillRect(0, 230, 480, 90, QColor(110, 112, 118));
  p.fillRect(0, 268, 480, 6, QColor(235, 235, 235));
  // With these ranges the board is 83 to 165 pixels high and its lower edge lies at 215 or above,
  // so the pole down to 250 is at least 35 pixels long. Larger ranges could give it a negative
  // height.
  const int boardW = rng.Int(220, 300);
  const int boardH = boardW * rng.Int(38, 55) / 100;
  const int left = (480 - boardW) / 2;
  const int top = rng.Int(20, 50);
  p.fillRect(left + boardW / 2 - 8, top + boardH, 16, 250 - top - boardH, QColor(80, 80, 86));
  // The frame reaches 6 pixels beyond the board on each side and is painted before the poster,
  // which covers all but that border.
  p.fillRect(left - 6, top - 6, boardW + 12, boardH + 12, QColor(60, 60, 64));
  const QColor poster = hsv(0, 359, 120, 220, 170, 240);
  p.fillRect(left, top, boardW, boardH, poster);
  p.fillRect(left, top + boardH * 2 / 3, boardW, boardH / 3, poster.darker(140));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 200));
  const int d = boardH / 2;
  p.drawEllipse(left + boardW - d - 14, top + 12, d, d);
  p.fillRect(left + 16, top + 18, boardW / 2, boardH / 7, QColor(255, 255, 255, 230));
  p.fillRect(left + 16, top + 18 + boardH / 5, boardW / 3, boardH / 10, QColor(255, 255, 255, 170));
  return image;
}

}  // namespace

void Generator::Photos() {
  // One picture file per board: an editor that removes a board's picture
  // deletes its file, so boards never share one. The first boards only, so
  // that a large company stays quick to make and small on disk.
  const QDir dir(AttachmentFiles::Dir(&dm_));
  // Qt may be running without JPEG support. The extension and the format given to save() both
  // follow this flag, so that name and content agree.
  const bool jpeg = QImageWriter::supportedImageFormats().contains("jpeg");
  const QString extension = jpeg ? QStringLiteral(".JPG") : QStringLiteral(".PNG");
  Inserter rows(db_, "TGGPFJ", {"MainID", "FJName", "FJType", "MapType", "FileName"});
  const size_t count = std::min(boards_.size(), static_cast<size_t>(kPhotoBoards));
  for (size_t i = 0; i < count; ++i) {
    const Board& b = boards_[i];
    // The board's id makes the file name unique within the day, which is why the boards must have
    // been inserted first. The display name in the row is built from the board's code instead.
    const QString file = Ymd(today_) + Pad(b.id, 6) + extension;
    if (!BoardPicture(rng_).save(dir.filePath(file), jpeg ? "JPG" : "PNG", 80))
      throw Failure(("cannot write " + dir.filePath(file)).toStdString());
    rows.Add({b.id, b.code + extension, 0, 1, file});
  }
  s_.photos = rows.Rows();
}

}  // namespace DemoData::internal

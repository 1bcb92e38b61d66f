#include "billboards/BillboardStore.h"

#include <QHash>
#include <QStringList>

#include "datastore/Database.h"
#include "datastore/RowReader.h"

namespace {

const char* const kLineColumns =
    "select ID, GGPCode, Address, GGPName, MideaType, MideaStyle, AreaClass, Size, DPosition, "
    "DRoute, Unit, Price, SonPosCount from TGGP ";

BoardForLine ReadBoard(const RowReader& r) {
  BoardForLine b;
  b.id = static_cast<int>(r.Int(0));
  b.code = r.Value(1).toString();
  b.address = r.Value(2).toString();
  b.name = r.Value(3).toString();
  b.type = r.Value(4).toString();
  b.style = r.Value(5).toString();
  b.areaClass = r.Value(6).toString();
  b.size = r.Value(7).toString();
  b.position = r.Value(8).toString();
  b.route = r.Value(9).toString();
  b.unit = static_cast<int>(r.Int(10));
  b.price = r.Double(11);
  b.sonPosCount = static_cast<int>(r.Int(12));
  return b;
}

}  // namespace

bool BillboardStore::BoardsForLines(const QList<int>& ids, std::vector<BoardForLine>* boards,
                                    QString* error) const {
  boards->clear();
  QHash<int, BoardForLine> found;
  // Bound ID lists in pieces well below the engine's parameter limit.
  constexpr qsizetype kPiece = 500;
  for (qsizetype at = 0; at < ids.size(); at += kPiece) {
    const qsizetype n = std::min(kPiece, ids.size() - at);
    QVariantList params;
    for (qsizetype i = at; i < at + n; ++i) params << ids[i];
    RowReader r(db_.Connection());
    if (!r.Exec(QString::fromLatin1(kLineColumns) +
                    QStringLiteral("where ID in (%1)")
                        .arg(QStringList(n, QStringLiteral("?")).join(u',')),
                params, error))
      return false;
    while (r.Next()) {
      BoardForLine b = ReadBoard(r);
      found.insert(b.id, std::move(b));
    }
    if (!r.Ok()) {
      if (error) *error = r.Error();
      return false;
    }
  }
  boards->reserve(ids.size());
  for (const int id : ids) {
    const auto it = found.constFind(id);
    if (it != found.constEnd()) boards->push_back(*it);
  }
  return true;
}

bool BillboardStore::BoardsOfClassForLines(const QString& classCode,
                                           std::vector<BoardForLine>* boards,
                                           QString* error) const {
  boards->clear();
  RowReader r(db_.Connection());
  if (!r.Exec(QString::fromLatin1(kLineColumns) +
                  QStringLiteral("where ClassCode = ? order by GGPCode, ID"),
              {classCode}, error))
    return false;
  while (r.Next()) boards->push_back(ReadBoard(r));
  if (!r.Ok()) {
    if (error) *error = r.Error();
    return false;
  }
  return true;
}

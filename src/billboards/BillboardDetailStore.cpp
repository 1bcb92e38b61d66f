/*
 * Turns a map marker into billboard rows and removes markings. BoardOfMarker decodes the marker
 * ID, Rows reads the board with its bound neighbours and then adds their occupancy, and Unmark
 * picks the table to change by the sign of the ID.
 */
#include "billboards/BillboardDetailStore.h"

#include <QSqlQuery>
#include <QUrl>

#include "datastore/Database.h"
#include "datastore/RowWriter.h"

namespace BillboardDetailStore {

// For "-12331" the digits are 12331; the one before the last is 3, so the first three give board
// 123. A single digit after the sign is too short to hold a length and yields 0.
int BoardOfMarker(const QString& markerId) {
  const QString text = markerId.trimmed();
  if (!text.startsWith(u'-')) {
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id > 0 ? id : 0;
  }
  const QString digits = text.mid(1);
  if (digits.size() < 2) return 0;
  const int length = digits.at(digits.size() - 2).digitValue();
  if (length <= 0 || length > digits.size()) return 0;
  bool ok = false;
  const int id = digits.left(length).toInt(&ok);
  return ok && id > 0 ? id : 0;
}

bool Rows(Database& db, int boardId, QList<DetailRow>* rows, QString* error) {
  rows->clear();
  if (boardId <= 0) return true;
  QSqlQuery q(db.Connection());
  // "ID <> ?" is 0 for the board itself and 1 for the others, which puts it first.
  if (!RunQuery(q,
                QStringLiteral("select ID, AreaClass, GGPCode, Address, JJHttp from TGGP "
                               "where UseStu = 1 and (ID = ? or PosBandID = ?) "
                               "order by ID <> ?, GGPCode, ID"),
                {boardId, boardId, boardId}, error))
    return false;
  while (q.next()) {
    DetailRow r;
    r.id = q.value(0).toInt();
    r.areaClass = q.value(1).toString();
    r.code = q.value(2).toString();
    r.address = q.value(3).toString();
    r.streetView = q.value(4).toString().trimmed();
    rows->append(r);
  }
  if (rows->isEmpty()) return true;
  const Occupancy::Status status = Occupancy::CurrentStatus(db.Connection());
  if (!status.ok) {
    if (error) *error = status.error;
    return false;
  }
  // A board the occupancy result does not mention keeps the default state, Free.
  for (DetailRow& r : *rows)
    if (const Occupancy::Counts* c = status.Find(r.id)) r.state = c->state;
  return true;
}

bool Unmark(Database& db, const QString& markerId, QString* error) {
  const QString id = markerId.trimmed();
  // Composite markers are matched by their full text, sign included, not by the decoded board.
  if (id.startsWith(u'-'))
    return DeleteRows(db, QStringLiteral("TGGPDetailZB"), QStringLiteral("CalcIDV"), id, error);
  const int board = BoardOfMarker(id);
  if (board <= 0) return false;
  return UpdateRow(db, QStringLiteral("TGGP"), board,
                   ColumnValues().Set(QStringLiteral("HasBZ"), 0), error);
}

bool IsWebAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

}  // namespace BillboardDetailStore

/*
 * Binds one billboard to another's position by writing the target's ID into the board's PosBandID,
 * and words each outcome for the user. One select gathers the facts for the refusals that need the
 * database, and the update follows in the same transaction, so check and write belong together.
 */
#include "billboards/PositionBinding.h"

#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/RowWriter.h"
#include "datastore/Transaction.h"

namespace PositionBinding {

Outcome Bind(Database& db, int boardId, int targetId, QString* error) {
  if (boardId == targetId) return Outcome::Self;
  Transaction t(db);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return Outcome::Failed;
  }
  QSqlQuery q(db.Connection());
  if (!RunQuery(q,
                QStringLiteral("select (select count(*) from TGGP where ID in (?, ?)), "
                               "(select ifnull(PosBandID, 0) from TGGP where ID = ?), "
                               "(select count(*) from TGGP where PosBandID = ?)"),
                {boardId, targetId, targetId, boardId}, error) ||
      !q.next())
    return Outcome::Failed;
  // Two different IDs must count 2 rows; equal ones would count 1 and look missing, hence the Self
  // test above. This test precedes the next because a missing target gives NULL there, which reads
  // as 0, not bound.
  if (q.value(0).toInt() < 2) return Outcome::Missing;
  if (q.value(1).toInt() > 0) return Outcome::TargetIsBound;
  if (q.value(2).toInt() > 0) return Outcome::BoardHasBound;
  // Ends the select before the same connection updates and commits.
  q.finish();
  if (!UpdateRow(db, QStringLiteral("TGGP"), boardId,
                 ColumnValues().Set(QStringLiteral("PosBandID"), targetId), error))
    return Outcome::Failed;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return Outcome::Failed;
  }
  return Outcome::Bound;
}

QString RefusalText(Outcome outcome, const QString& error) {
  switch (outcome) {
    case Outcome::Bound:
      return {};
    case Outcome::Self:
      return QStringLiteral("不能将广告位绑定到它自己的位置！");
    case Outcome::TargetIsBound:
      return QStringLiteral("目标广告位已经绑定到其他广告位的位置，不能再作为绑定位置！");
    case Outcome::BoardHasBound:
      return QStringLiteral("选定广告位的位置还绑定着其他广告位，请先取消它们的绑定！");
    case Outcome::Missing:
      return QString::fromUtf8(kRecordGone);
    case Outcome::Failed:
      return QStringLiteral("存储数据发生错误！") + (error.isEmpty() ? QString() : u'\n' + error);
  }
  return {};
}

}  // namespace PositionBinding

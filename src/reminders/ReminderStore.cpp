#include "reminders/ReminderStore.h"

#include <QSqlQuery>
#include <QStringList>

#include "billboards/BillboardStore.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"

namespace {

// The boards of the idle alarms' filter joined with the one contract each row
// is about: `due` picks, per board, the first of its contracts that the
// window condition selects (ranked by rankBy, the newest contract first on
// equal values). One grouped query, whatever the number of boards.
GridQuery BoardsWithDueContract(const BillboardFilter& filter, const QString& condition,
                                const QString& rankBy) {
  const GridQuery boards = BillboardStore::IdleAlarmQuery(filter);
  GridQuery q(
      QStringLiteral("select b.ID, b.ClassCode, b.GGPCode, b.AreaClass, b.GGPName, b.Address, "
                     "b.DPosition, b.DRoute, b.MideaType, b.MideaStyle, b.Size, b.Price, b.UseStu, "
                     "c.ID as ContractID, c.PubStart, c.PubEnd, c.PubContent, c.BillID, "
                     "cl.Name as ClientName from (") +
          boards.sql +
          QStringLiteral(") b join (select d.GGPID, c.ID as ContractID, row_number() over "
                         "(partition by d.GGPID order by c.%1, c.ID desc) as Rank "
                         "from TContract c join TContractDetail d on d.MainID = c.ID where %2) due "
                         "on due.GGPID = b.ID and due.Rank = 1 "
                         "join TContract c on c.ID = due.ContractID "
                         "left join TBuy cl on cl.ID = c.ClientID "
                         "order by c.%1, b.GGPCode")
              .arg(rankBy, condition),
      boards.params);
  return q;
}

// "field >= today and field < today + days": the stored values carry a time,
// so a contract at any hour today counts and one on the last day does not.
QString WithinDays(const QString& field, int days) {
  const QDate today = Dates::CurrentDate();
  return QStringLiteral("c.%1 >= %2 and c.%1 < %3")
      .arg(field, Sql::Date(today), Sql::Date(today.addDays(days)));
}

}  // namespace

GridQuery ReminderStore::UpPictureQuery(const BillboardFilter& filter, int days) {
  return BoardsWithDueContract(filter,
                               QStringLiteral("ifnull(c.SHHintBZ, 0) <> 1 and ") +
                                   WithinDays(QStringLiteral("PubStart"), days),
                               QStringLiteral("PubStart"));
}

GridQuery ReminderStore::ExpiryQuery(const BillboardFilter& filter, int days) {
  return BoardsWithDueContract(filter, WithinDays(QStringLiteral("PubEnd"), days),
                               QStringLiteral("PubEnd"));
}

bool ReminderStore::SetPicturesUp(int contractId, bool up, QString* error) {
  return UpdateRow(db_, QStringLiteral("TContract"), contractId,
                   ColumnValues().Set(QStringLiteral("SHHintBZ"), up ? 1 : 0), error);
}

bool ReminderStore::PicturesUp(int contractId) const {
  return db_.ScalarText(QStringLiteral("select SHHintBZ from TContract where ID = ?"),
                        {contractId}) == QLatin1String("1");
}

bool ReminderStore::FirstPictures(const QList<int>& boardIds, QHash<int, QString>* fileNames,
                                  QString* error) const {
  fileNames->clear();
  // A bounded number of placeholders per statement.
  constexpr int kChunk = 500;
  for (int from = 0; from < boardIds.size(); from += kChunk) {
    const QList<int> chunk = boardIds.mid(from, kChunk);
    QStringList marks;
    QVariantList params;
    for (const int id : chunk) {
      marks << QStringLiteral("?");
      params << id;
    }
    QSqlQuery q(db_.Connection());
    if (!RunQuery(q,
                  QStringLiteral("select MainID, FileName from TGGPFJ where FJType = 0 and "
                                 "trim(ifnull(FileName, '')) <> '' and MainID in (%1) "
                                 "order by MainID, MapType desc, ID")
                      .arg(marks.join(u',')),
                  params, error))
      return false;
    while (q.next()) {
      const int id = q.value(0).toInt();
      if (!fileNames->contains(id)) fileNames->insert(id, q.value(1).toString());
    }
  }
  return true;
}

/*
 * Builds the list queries on picture changes and reads, saves and deletes single changes with
 * their photo rows. The query functions only assemble SQL and bound values for a grid to run. Read
 * takes a stamp of the record along with its data, and Save compares that stamp before
 * overwriting, then hands back a new one. Writes run in one transaction each, and the caller's
 * objects or the picture files are touched only after the commit.
 */
#include "sales/PictureChangeStore.h"

#include <QFile>
#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"
#include "sales/ContractStore.h"

namespace {

// Empty input adds no condition, so that filter lets everything through. The typed text is bound
// as a value, while column goes into the SQL as it stands and must come from code.
void AddContains(GridQuery& q, const QString& column, const QString& typed) {
  if (!typed.isEmpty())
    q.Add(QStringLiteral(" and ") + column + Sql::LikeClause(), {Sql::LikeContains(typed)});
}

ColumnValues ChangeColumns(const PictureChange& c) {
  return ColumnValues()
      .SetText(QStringLiteral("MainBillID"), c.billId)
      .Set(QStringLiteral("OcrTIme"), c.registered)
      .SetText(QStringLiteral("ChgContent"), c.content)
      .Set(QStringLiteral("ChgDate"), c.agreedDate)
      .Set(QStringLiteral("DealStu"), c.done);
}

}  // namespace

GridQuery PictureChangeStore::ContractListQuery(const PictureChangeFilter& f, int hintDays) {
  // `due` ranks each contract's open changes within the limit, the latest
  // agreed date first: one grouped query for the whole list.
  const QString limit = Sql::Date(Dates::CurrentDate().addDays(hintDays));
  // Joining on Rank 1 keeps one row per contract. With open changes agreed on 3 and 6 May, only
  // the one of 6 May is shown; the higher ID decides a tie. The left joins keep contracts without
  // a due change, client or salesperson, and a null DealStu counts as open.
  GridQuery q(QStringLiteral(
                  "select c.ID, c.BillID, c.TrueContractNo, c.RecDate, c.ClientID, c.SalerID, "
                  "c.FinStu, c.PubContent, e.Name as SalerName, b.Name as ClientName, "
                  "due.ChgContent, due.ChgDate from TContract c "
                  "left join TEmployee e on e.ID = c.SalerID left join TBuy b on b.ID = c.ClientID "
                  "left join (select MainBillID, ChgContent, ChgDate, row_number() over "
                  "(partition by MainBillID order by ChgDate desc, ID desc) as Rank from TChgRec "
                  "where ifnull(DealStu, 0) = 0 and ChgDate < %1) due "
                  "on due.MainBillID = c.BillID and due.Rank = 1 where c.BillType = 0")
                  .arg(limit));
  if (f.registeredFrom.isValid() && f.registeredTo.isValid())
    q.Add(QStringLiteral(" and ") +
          Sql::DateRange(QStringLiteral("c.RecDate"), f.registeredFrom, f.registeredTo));
  AddContains(q, QStringLiteral("c.BillID"), f.billId);
  AddContains(q, QStringLiteral("c.TrueContractNo"), f.contractNo);
  // The subquery's brackets keep the "or" from loosening the other conditions. Its two
  // placeholders take the same text twice.
  if (!f.client.isEmpty())
    q.Add(QStringLiteral(" and c.ClientID in (select ID from TBuy where Name") + Sql::LikeClause() +
              QStringLiteral(" or Code") + Sql::LikeClause() + u')',
          {Sql::LikeContains(f.client), Sql::LikeContains(f.client)});
  // Rows of due have a date by their own condition, so a null here means the contract has no due
  // change.
  if (f.dueOnly) q.Add(QStringLiteral(" and due.ChgDate is not null"));
  return q.Add(QStringLiteral(" order by c.BillID desc"));
}

GridQuery PictureChangeStore::ChangesQuery(const QString& billId) {
  return GridQuery(
      QStringLiteral("select ID, MainBillID, OcrTIme, ChgContent, ChgDate, DealStu "
                     "from TChgRec where MainBillID = ? order by ChgDate desc, ID desc"),
      {billId});
}

GridQuery PictureChangeStore::ScheduleQuery(const PictureChangeScheduleFilter& f) {
  GridQuery q(QStringLiteral(
      "select ID, MainBillID, OcrTIme, ChgContent, ChgDate, DealStu from TChgRec where 1=1"));
  if (f.from.isValid() && f.to.isValid())
    q.Add(QStringLiteral(" and ") + Sql::DateRange(QStringLiteral("ChgDate"), f.from, f.to));
  // Any other state, such as 2 for all, adds no condition.
  if (f.state == 0 || f.state == 1) q.Add(QStringLiteral(" and ifnull(DealStu, 0) = ?"), {f.state});
  AddContains(q, QStringLiteral("MainBillID"), f.billId);
  return q.Add(QStringLiteral(" order by ChgDate, ID"));
}

const RecordRows& PictureChangeStore::Rows() {
  // Names the photo table as a child, so that the stamp also covers the photo rows of a change.
  static const RecordRows rows{QStringLiteral("TChgRec"),
                               QStringLiteral("ID"),
                               {{QStringLiteral("TChgRecPic"), QStringLiteral("MainID")}}};
  return rows;
}

ReadResult PictureChangeStore::Read(int id, PictureChange* change,
                                    QList<PictureChangePhoto>* photos) const {
  QString error;
  // Taken before the data is read: a change by someone else in between leaves an older stamp, and
  // the later Save is refused instead of overwriting it.
  const RecordStamp stamp = RecordStamp::Take(db_, Rows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select MainBillID, OcrTIme, ChgContent, ChgDate, DealStu from "
                               "TChgRec where ID = ?"),
                {id}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  PictureChange c;
  c.id = id;
  c.billId = q.value(0).toString();
  c.registered = q.value(1).toDouble();
  c.content = q.value(2).toString();
  c.agreedDate = q.value(3).toDouble();
  // Everything except 1, including null, is read as not done.
  c.done = q.value(4).toInt() == 1 ? 1 : 0;
  c.stamp = stamp;

  QSqlQuery p(db_.Connection());
  if (!RunQuery(p,
                QStringLiteral("select ID, FJName, FileName from TChgRecPic where MainID = ? "
                               "order by ID"),
                {id}))
    return ReadResult::ReadError;
  // Gathered locally and handed over at the end, so a failed read leaves the caller's change and
  // photos untouched.
  QList<PictureChangePhoto> list;
  while (p.next()) list.append({p.value(0).toInt(), p.value(1).toString(), p.value(2).toString()});
  *change = c;
  *photos = list;
  return ReadResult::Found;
}

bool PictureChangeStore::Save(PictureChange* change, QList<PictureChangePhoto>* photos,
                              const QList<int>& removedPhotoIds, QString* error) {
  QString local;
  // Gives the helpers below a place for their message even when the caller passes none.
  QString* err = error ? error : &local;
  Transaction t(db_);
  if (!t.Started()) {
    *err = t.Error();
    return false;
  }
  int id = change->id;
  if (id > 0) {
    // Checked inside the transaction and before the first write, so a refused save alters nothing.
    if (!CheckUnchanged(db_, Rows(), id, change->stamp, err) ||
        !UpdateRow(db_, QStringLiteral("TChgRec"), id, ChangeColumns(*change), err))
      return false;
  } else if (!InsertRow(db_, QStringLiteral("TChgRec"), ChangeColumns(*change), &id, err)) {
    return false;
  }
  // The MainID condition confines the deletion to photos of this change.
  for (const int photoId : removedPhotoIds)
    if (!db_.Execute(QStringLiteral("delete from TChgRecPic where ID = ? and MainID = ?"),
                     {photoId, id}, err))
      return false;
  // New IDs wait here until the commit. Written to the photos at once, a failed save would leave
  // IDs of rows that do not exist, and the next attempt would update instead of insert.
  QList<int> photoIds;
  for (const PictureChangePhoto& p : *photos) {
    const ColumnValues row = ColumnValues()
                                 .Set(QStringLiteral("MainID"), id)
                                 .SetText(QStringLiteral("MainBillID"), change->billId)
                                 .SetText(QStringLiteral("FJName"), p.name)
                                 .SetText(QStringLiteral("FileName"), p.fileName);
    int photoId = p.id;
    if (photoId > 0 ? !UpdateRow(db_, QStringLiteral("TChgRecPic"), photoId, row, err)
                    : !InsertRow(db_, QStringLiteral("TChgRecPic"), row, &photoId, err))
      return false;
    photoIds << photoId;
  }
  // Taken after the last write and before the commit, so it describes exactly what this save
  // stored, and a second save from the same editor passes the check.
  const RecordStamp saved = RecordStamp::Take(db_, Rows(), id, err);
  if (!saved.IsSet()) return false;
  if (!t.Commit()) {
    *err = t.Error();
    return false;
  }
  change->id = id;
  change->stamp = saved;
  // photoIds was filled in the order of photos, so equal indexes belong together.
  for (int i = 0; i < photos->size(); ++i) (*photos)[i].id = photoIds[i];
  return true;
}

bool PictureChangeStore::Delete(int id, QString* error) {
  // The names have to be read first, because they are gone once the photo rows are deleted.
  QStringList files;
  {
    QSqlQuery q(db_.Connection());
    if (!RunQuery(q, QStringLiteral("select FileName from TChgRecPic where MainID = ?"), {id},
                  error))
      return false;
    while (q.next()) files << q.value(0).toString().trimmed();
  }
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  if (!DeleteRows(db_, QStringLiteral("TChgRecPic"), QStringLiteral("MainID"), id, error) ||
      !DeleteRows(db_, QStringLiteral("TChgRec"), QStringLiteral("ID"), id, error))
    return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  // File deletion cannot be rolled back, so it waits for the commit; a failure before that leaves
  // rows and files together.
  for (const QString& f : files)
    if (const QString path = PhotoPath(f); !path.isEmpty()) QFile::remove(path);
  return true;
}

QString PictureChangeStore::PhotoPath(const QString& fileName) const {
  return ContractStore::PhotoPath(db_.AppDir(), fileName);
}

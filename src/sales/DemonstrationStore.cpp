/*
 * Reads and writes the demonstration clients and the billboards assigned to them, in two tables
 * tied by ClientID. The list queries are static, so a grid can run them on its own connection,
 * while ReadClients and BoardIds run theirs here and return plain lists. Adding checks for the row
 * and inserts it within one transaction, and a client is removed together with its assignments in
 * another. Failures come back as a result value, with the text in *error where the caller gave a
 * pointer.
 */
#include "sales/DemonstrationStore.h"

#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/RowWriter.h"
#include "datastore/Transaction.h"

GridQuery DemonstrationStore::ClientsQuery() {
  // ReadClients() takes ClientID and ClientName by position (1 and 2), so a change to the column
  // order has to be made there too.
  return GridQuery(
      QStringLiteral("select ID, ClientID, ClientName from NeedGLClient order by ClientName"));
}

GridQuery DemonstrationStore::BoardsQuery(int clientId) {
  // The left join keeps an assignment whose billboard is gone, with empty billboard columns, so
  // that it can still be seen and removed. n.ID settles the order of rows with the same GGPID.
  return GridQuery(QStringLiteral("select n.ID, n.ClientID, n.GGPID, g.GGPCode, g.MideaType, "
                                  "g.MideaStyle, g.AreaClass, g.Address, g.Size "
                                  "from NeedGLClientGGP n left join TGGP g on g.ID = n.GGPID "
                                  "where n.ClientID = ? order by n.GGPID, n.ID"),
                   {clientId});
}

bool DemonstrationStore::ReadClients(QList<DemonstrationClient>* clients, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, ClientsQuery().sql, {}, error)) return false;
  // Cleared after the query has succeeded, so a failed read leaves the caller's list as it was.
  clients->clear();
  while (q.next()) clients->append({q.value(1).toInt(), q.value(2).toString()});
  return true;
}

bool DemonstrationStore::BoardIds(int clientId, QList<int>* ids, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select distinct GGPID from NeedGLClientGGP where ClientID = ? "
                               "order by GGPID"),
                {clientId}, error))
    return false;
  ids->clear();
  while (q.next()) ids->append(q.value(0).toInt());
  return true;
}

namespace {

// Whether a row with these values exists, read inside the writing transaction
// so that two windows cannot both add it.
bool Exists(Database& db, const QString& sql, const QVariantList& params, bool* exists,
            QString* error) {
  // The return value tells whether the query ran; whether a row was found is in *exists, which is
  // not written on failure.
  QSqlQuery q(db.Connection());
  if (!RunQuery(q, sql, params, error)) return false;
  *exists = q.next();
  return true;
}

}  // namespace

DemonstrationStore::AddOutcome DemonstrationStore::AddClient(int clientId, const QString& name,
                                                             QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return AddOutcome::Failed;
  }
  bool exists = false;
  if (!Exists(db_, QStringLiteral("select 1 from NeedGLClient where ClientID = ?"), {clientId},
              &exists, error))
    return AddOutcome::Failed;
  // Returning here leaves the transaction without a commit, which loses nothing as there has been
  // only a read.
  if (exists) return AddOutcome::AlreadyListed;
  if (!InsertRow(db_, QStringLiteral("NeedGLClient"),
                 ColumnValues()
                     .Set(QStringLiteral("ClientID"), clientId)
                     .SetText(QStringLiteral("ClientName"), name),
                 nullptr, error))
    return AddOutcome::Failed;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return AddOutcome::Failed;
  }
  return AddOutcome::Added;
}

bool DemonstrationStore::RemoveClient(int clientId, QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  // The assignments go first, and if that fails || skips the client's deletion. Both take effect
  // with the one commit, so no assignment is left without its client.
  if (!DeleteRows(db_, QStringLiteral("NeedGLClientGGP"), QStringLiteral("ClientID"), clientId,
                  error) ||
      !DeleteRows(db_, QStringLiteral("NeedGLClient"), QStringLiteral("ClientID"), clientId, error))
    return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  return true;
}

DemonstrationStore::AddOutcome DemonstrationStore::AddBoard(int clientId, int billboardId,
                                                            QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return AddOutcome::Failed;
  }
  bool exists = false;
  // The pair is what must be unique: the same billboard may be assigned to several clients.
  if (!Exists(db_, QStringLiteral("select 1 from NeedGLClientGGP where ClientID = ? and GGPID = ?"),
              {clientId, billboardId}, &exists, error))
    return AddOutcome::Failed;
  if (exists) return AddOutcome::AlreadyListed;
  if (!InsertRow(db_, QStringLiteral("NeedGLClientGGP"),
                 ColumnValues()
                     .Set(QStringLiteral("ClientID"), clientId)
                     .Set(QStringLiteral("GGPID"), billboardId),
                 nullptr, error))
    return AddOutcome::Failed;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return AddOutcome::Failed;
  }
  return AddOutcome::Added;
}

bool DemonstrationStore::RemoveBoard(int rowId, QString* error) {
  // A single statement is all-or-nothing by itself and needs no transaction around it.
  return DeleteRows(db_, QStringLiteral("NeedGLClientGGP"), QStringLiteral("ID"), rowId, error);
}

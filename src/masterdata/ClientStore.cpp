/*
 * Builds the list query for clients and reads, saves, imports and deletes them with their
 * contacts. Read takes a stamp over the client row and its contact rows, the caller keeps it in
 * the record, and Save compares it inside its transaction before it overwrites anything. Save and
 * AddImported build their rows with the same two column helpers, so both write the same client and
 * contact columns. Save opens its own transaction, while AddImported relies on the caller's.
 */
#include "masterdata/ClientStore.h"

#include <QSqlQuery>

#include "datastore/Database.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"

namespace {

// The columns that every write of a client sets. UserType 0 and ClientType 1 are fixed here and
// match the condition in ListQuery, so a saved client shows up in the list. TrackDate and SFCode
// are left to the callers, which treat them differently.
ColumnValues ClientColumns(const ClientRecord& c) {
  ColumnValues row;
  row.SetText(QStringLiteral("Name"), c.Name)
      .SetText(QStringLiteral("Code"), c.Code)
      .SetText(QStringLiteral("City"), c.City)
      .SetText(QStringLiteral("Address"), c.Address)
      .SetText(QStringLiteral("PostCode"), c.PostCode)
      .Set(QStringLiteral("AreaClass"), c.AreaClass)
      .SetText(QStringLiteral("HomePage"), c.HomePage)
      .SetText(QStringLiteral("LinkName"), c.LinkName)
      .SetText(QStringLiteral("Tel"), c.Tel)
      .SetText(QStringLiteral("Mobile"), c.Mobile)
      .SetText(QStringLiteral("EMail"), c.EMail)
      .SetText(QStringLiteral("Desp"), c.Desp)
      .Set(QStringLiteral("ClientUseFor"), c.ClientUseFor)
      .Set(QStringLiteral("UserType"), 0)
      .Set(QStringLiteral("ClientType"), 1);
  return row;
}

// MainID comes from clientId and not from the record, since a new client's ID is known only after
// its row was inserted.
ColumnValues ContactColumns(const ContactRecord& r, int clientId) {
  ColumnValues row;
  row.SetText(QStringLiteral("Name"), r.Name)
      .SetText(QStringLiteral("Duty"), r.Duty)
      .SetText(QStringLiteral("WorkTel"), r.WorkTel)
      .SetText(QStringLiteral("Mobile"), r.Mobile)
      .SetText(QStringLiteral("Email"), r.Email)
      .SetText(QStringLiteral("Fax"), r.Fax)
      .SetText(QStringLiteral("SFCode"), r.SFCode)
      .Set(QStringLiteral("MainID"), clientId);
  return row;
}

}  // namespace

// Adds a condition for each filter in use, with its values bound in the order of their question
// marks. With areaClass 1 and the other filters at their defaults, only " and AreaClass=?" with
// the value 1 is added.
GridQuery ClientStore::ListQuery(const ClientFilter& filter) {
  GridQuery q(QStringLiteral(
      "select ID, ClientUseFor, Name, Code, LinkName, Tel, Mobile, Address, EMail, HomePage, "
      "City, AreaClass, PostCode, Desp from TBuy where 1=1 and ClientType=1 and UserType=0"));
  // A name of only spaces does not filter.
  const QString name = filter.name.trimmed();
  if (!name.isEmpty()) {
    // One pattern is bound three times, once per column. The brackets keep the or parts together;
    // without them a match on Code or LinkName would bypass the client type conditions.
    const QString like = Sql::LikeContains(name);
    q.Add(QStringLiteral(" and (Name") + Sql::LikeClause() + QStringLiteral(" or Code") +
              Sql::LikeClause() + QStringLiteral(" or LinkName") + Sql::LikeClause() +
              QStringLiteral(")"),
          {like, like, like});
  }
  if (filter.areaClass != ClientFilter::kAllAreas)
    q.Add(QStringLiteral(" and AreaClass=?"), {filter.areaClass});
  if (filter.useFor != ClientFilter::kAllUseFors)
    q.Add(QStringLiteral(" and ClientUseFor=?"), {filter.useFor});
  // The order has to come last, after every condition.
  q.Add(QStringLiteral(" order by Code"));
  return q;
}

// Names what belongs to one client: its TBuy row by ID and its TBuyLinker rows by MainID. Read and
// Save must use the same definition, or their stamps could not be compared.
const RecordRows& ClientStore::Rows() {
  static const RecordRows rows{QStringLiteral("TBuy"),
                               QStringLiteral("ID"),
                               {{QStringLiteral("TBuyLinker"), QStringLiteral("MainID")}}};
  return rows;
}

// Fills *client and *contacts only when it returns Found; on the other results they keep their
// values.
ReadResult ClientStore::Read(int id, ClientRecord* client, QList<ContactRecord>* contacts) const {
  QString error;
  // The stamp is taken before the data. A change that falls in between makes the stamp older than
  // the data, so a later save is refused; the other way round the change could go unnoticed.
  const RecordStamp stamp = RecordStamp::Take(db_, Rows(), id, &error);
  if (!error.isEmpty()) return ReadResult::ReadError;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select Name, Code, City, Address, PostCode, HomePage, LinkName, "
                               "Tel, Mobile, EMail, Desp, AreaClass, ClientUseFor, TrackDate "
                               "from TBuy where ID=?"),
                {id}))
    return ReadResult::ReadError;
  if (!q.next()) return ReadResult::NotFound;
  ClientRecord c;
  c.ID = id;
  c.stamp = stamp;
  // The order must match the first eleven columns of the select, which are read by position;
  // AreaClass, ClientUseFor and TrackDate follow at 11 to 13.
  QString* texts[] = {&c.Name,     &c.Code, &c.City,   &c.Address, &c.PostCode, &c.HomePage,
                      &c.LinkName, &c.Tel,  &c.Mobile, &c.EMail,   &c.Desp};
  for (int i = 0; i < 11; ++i) *texts[i] = q.value(i).toString();
  c.AreaClass = q.value(11).toInt();
  c.ClientUseFor = q.value(12).toInt();
  c.TrackDate = q.value(13).toDouble();

  QSqlQuery l(db_.Connection());
  if (!RunQuery(l,
                QStringLiteral("select ID, Name, Duty, WorkTel, Mobile, Email, Fax, SFCode "
                               "from TBuyLinker where MainID=? order by ID"),
                {id}))
    return ReadResult::ReadError;
  QList<ContactRecord> list;
  // A client without contacts gives an empty list and is still Found.
  while (l.next()) {
    ContactRecord r;
    r.ID = l.value(0).toInt();
    r.MainID = id;
    r.Name = l.value(1).toString();
    r.Duty = l.value(2).toString();
    r.WorkTel = l.value(3).toString();
    r.Mobile = l.value(4).toString();
    r.Email = l.value(5).toString();
    r.Fax = l.value(6).toString();
    r.SFCode = l.value(7).toString();
    list << r;
  }
  *client = c;
  *contacts = list;
  return ReadResult::Found;
}

// Looks through all of TBuy, not only the formal clients. False means the query failed and *id was
// not set; a missing name is a success with 0.
bool ClientStore::FindByName(const QString& name, int* id, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q, QStringLiteral("select ID from TBuy where Name = ?"), {name}, error))
    return false;
  *id = q.next() ? q.value(0).toInt() : 0;
  return true;
}

// Any return before the commit leaves the caller's records as they were, so the same call can be
// repeated.
bool ClientStore::Save(ClientRecord* client, QList<ContactRecord>* contacts,
                       const QList<int>& removedIds, QString* error) {
  Transaction t(db_);
  if (!t.Started()) {
    if (error) *error = t.Error();
    return false;
  }
  ColumnValues row = ClientColumns(*client);
  row.SetText(QStringLiteral("SFCode"), QStringLiteral(" "));
  // A negative ID means a new client; InsertRow replaces it with the stored one, which the
  // contacts below need.
  int id = client->ID;
  if (id < 0) {
    // Set only on insert, so an update keeps the date already stored.
    row.Set(QStringLiteral("TrackDate"), client->TrackDate);
    if (!InsertRow(db_, QStringLiteral("TBuy"), row, &id, error)) return false;
  } else if (!CheckUnchanged(db_, Rows(), id, client->stamp, error) ||
             !UpdateRow(db_, QStringLiteral("TBuy"), id, row, error)) {
    // Changed or deleted meanwhile: nothing of the other user's is overwritten.
    return false;
  }
  for (const int removed : removedIds)
    if (!DeleteRows(db_, QStringLiteral("TBuyLinker"), QStringLiteral("ID"), removed, error))
      return false;
  // Collects the IDs in contact order instead of writing them to the records at once. For contacts
  // with IDs 12 and 0 it might end as 12 and 57. If a later step fails, the second contact still
  // has 0 and is inserted again on the next attempt.
  QList<int> ids;
  for (const ContactRecord& r : *contacts) {
    int contactId = r.ID;
    const bool ok =
        r.ID > 0 ? UpdateRow(db_, QStringLiteral("TBuyLinker"), r.ID, ContactColumns(r, id), error)
                 : InsertRow(db_, QStringLiteral("TBuyLinker"), ContactColumns(r, id), &contactId,
                             error);
    if (!ok) return false;
    ids << contactId;
  }
  // Taken after the last write and before the commit, so it covers the changes made here. After
  // the commit it could also take in another user's change, which the next save would then
  // overwrite.
  const RecordStamp saved = RecordStamp::Take(db_, Rows(), id, error);
  if (!saved.IsSet()) return false;
  if (!t.Commit()) {
    if (error) *error = t.Error();
    return false;
  }
  // From here on the data is stored, and the caller's records may show it.
  client->ID = id;
  client->stamp = saved;
  for (int i = 0; i < contacts->size(); ++i) {
    (*contacts)[i].ID = ids[i];
    (*contacts)[i].MainID = id;
  }
  return true;
}

// Two inserts without a transaction here: if the contact fails, the client row is already written,
// and the caller must roll back on false.
bool ClientStore::AddImported(const ImportedClient& imported, int* id, QString* error) {
  ColumnValues row = ClientColumns(imported.client);
  row.SetText(QStringLiteral("Bank"), imported.bank)
      .SetText(QStringLiteral("BankNo"), imported.bankNo)
      .SetText(QStringLiteral("SFCode"), imported.idCard)
      .Set(QStringLiteral("TrackDate"), imported.client.TrackDate);
  int clientId = 0;
  if (!InsertRow(db_, QStringLiteral("TBuy"), row, &clientId, error)) return false;
  ColumnValues contact = ContactColumns(imported.contact, clientId);
  contact.SetText(QStringLiteral("Address"), imported.contactAddress)
      .SetText(QStringLiteral("PostCode"), imported.contactPostCode);
  if (!InsertRow(db_, QStringLiteral("TBuyLinker"), contact, nullptr, error)) return false;
  // Set only after both inserts worked; callers that do not need the ID pass null.
  if (id) *id = clientId;
  return true;
}

bool ClientStore::MakeFormal(int id, QString* error) {
  // Writes this one column; the client's other data stays as it is.
  return UpdateRow(db_, QStringLiteral("TBuy"), id,
                   ColumnValues().Set(QStringLiteral("ClientType"), 1), error);
}

References::Check ClientStore::CheckDelete(int id) const {
  return References::Find(db_, QStringLiteral("TBuy"), id);
}

// Does not ask CheckDelete itself, so the caller has to do that first.
bool ClientStore::Delete(int id, QString* error) {
  return DeleteRows(db_, QStringLiteral("TBuy"), QStringLiteral("ID"), id, error);
}

#pragma once

#include <QList>
#include <QString>

#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "datastore/References.h"
#include "masterdata/ClientRecords.h"

class Database;

// The client list's filters.
struct ClientFilter {
  static constexpr int kAllAreas = 3;    // 区域类别 "全部"
  static constexpr int kAllUseFors = 2;  // 顾客类别 "全部"

  QString name;               // contained in the name, short code or contact
  int areaClass = kAllAreas;  // 0 本市, 1 国内其他地区, 2 境外(含港、澳、台)
  int useFor = kAllUseFors;   // 0 一般顾客, 1 广告公司
};

// The clients (TBuy) and their contact persons (TBuyLinker): every
// statement on them.
class ClientStore {
 public:
  explicit ClientStore(Database& db) : db_(db) {}

  // ---- reads
  // The formal clients passing the filter, ordered by short code.
  static GridQuery ListQuery(const ClientFilter& filter);
  // The client with its contacts in the order they were added.
  ReadResult Read(int id, ClientRecord* client, QList<ContactRecord>* contacts) const;
  // The ID of a client with exactly this name, 0 when there is none.
  bool FindByName(const QString& name, int* id, QString* error = nullptr) const;

  // ---- writes
  // The client and its contacts in one transaction: the client row, then the
  // removed contacts (removedIds), the changed ones (ID > 0) and the new ones
  // (ID 0, stored under the client's ID). All or nothing; on success a new
  // client's ID is set in *client and the contacts' IDs in *contacts, and its
  // stamp is renewed. A client another user changed since Read (its row or its
  // contacts) fails with kRecordChanged, one deleted meanwhile with
  // kRecordGone.
  bool Save(ClientRecord* client, QList<ContactRecord>* contacts, const QList<int>& removedIds,
            QString* error = nullptr);
  // A client and its one contact as an import writes them (bank details and
  // the contact's address included), inside the caller's transaction.
  struct ImportedClient {
    ClientRecord client;
    QString bank, bankNo, idCard;
    ContactRecord contact;
    QString contactAddress, contactPostCode;
  };
  bool AddImported(const ImportedClient& imported, int* id = nullptr, QString* error = nullptr);
  // A prospective client becomes a formal one (a contract was signed with it).
  bool MakeFormal(int id, QString* error = nullptr);

  // "Still used?": a client named on any contract stays.
  References::Check CheckDelete(int id) const;
  // Deletes the client row; its contacts are kept.
  bool Delete(int id, QString* error = nullptr);

 private:
  // The client's row and its contacts, as a stamp sees them.
  static const RecordRows& Rows();

  Database& db_;
};

#pragma once

#include <QList>
#include <QString>

#include "common/grid/DataGridData.h"

class Database;

// A client for whom the map can be limited to a chosen set of billboards.
struct DemonstrationClient {
  int clientId = 0;
  QString name;  // NeedGLClient.ClientName, copied when the client was added
};

// The demonstration clients (NeedGLClient) and the billboards chosen for each
// (NeedGLClientGGP). A client is listed at most once, and so is a billboard
// for one client; removing a client removes its billboards with it.
class DemonstrationStore {
 public:
  explicit DemonstrationStore(Database& db) : db_(db) {}

  // ---- reads
  // NeedGLClient ordered by ClientName: ID, ClientID, ClientName.
  static GridQuery ClientsQuery();
  // The client's rows ordered by GGPID, each with the billboard's code, type,
  // style, area, address and size (empty when the billboard is gone).
  static GridQuery BoardsQuery(int clientId);
  bool ReadClients(QList<DemonstrationClient>* clients, QString* error = nullptr) const;
  // The billboard IDs chosen for the client, ascending; false on a read error.
  bool BoardIds(int clientId, QList<int>* ids, QString* error = nullptr) const;

  // ---- writes, each all-or-nothing
  enum class AddOutcome { Added, AlreadyListed, Failed };
  AddOutcome AddClient(int clientId, const QString& name, QString* error = nullptr);
  // The client's billboards, then the client.
  bool RemoveClient(int clientId, QString* error = nullptr);
  AddOutcome AddBoard(int clientId, int billboardId, QString* error = nullptr);
  bool RemoveBoard(int rowId, QString* error = nullptr);

 private:
  Database& db_;
};

#pragma once

#include <QList>
#include <QString>

#include "billboards/Occupancy.h"

class Database;

// A row of the billboard detail pop-up: the marker's board or a board bound
// to its position.
struct DetailRow {
  int id = 0;
  QString areaClass, code, address, streetView;
  Occupancy::State state = Occupancy::State::Free;
};

// What the detail pop-up reads and writes.
namespace BillboardDetailStore {

// The board a marker ID names. A negative ID is one of the map's composite
// markers: without its sign, the digit before the last character is the
// length of the board ID at its start. 0 when the ID names no board.
int BoardOfMarker(const QString& markerId);

// The enabled board and the enabled boards bound to its position, the board
// first, each with its state now from the occupancy module.
bool Rows(Database& db, int boardId, QList<DetailRow>* rows, QString* error = nullptr);

// "撤消标注": a composite marker's extra positions (TGGPDetailZB rows with
// its ID), or the board's marking (HasBZ 0).
bool Unmark(Database& db, const QString& markerId, QString* error = nullptr);

// Street-view addresses open only when they are web addresses.
bool IsWebAddress(const QString& address);

}  // namespace BillboardDetailStore

#pragma once

#include <QString>

class Database;

// Binding a billboard to another one's map position (TGGP.PosBandID): the
// bound board is drawn at the other's marker. Bindings are one step deep, so
// a position is always found in one look-up and never loops.
namespace PositionBinding {

enum class Outcome {
  Bound,
  Self,           // a board cannot share its own position
  TargetIsBound,  // the target shares yet another board's position
  BoardHasBound,  // other boards share this board's position
  Missing,        // one of the two boards is gone
  Failed,         // the database refused; see error
};

// Binds board to target's position (a board bound elsewhere is rebound);
// checked and written in one transaction.
Outcome Bind(Database& db, int boardId, int targetId, QString* error = nullptr);
// The message for a refusal; empty for Bound.
QString RefusalText(Outcome outcome, const QString& error = {});

}  // namespace PositionBinding

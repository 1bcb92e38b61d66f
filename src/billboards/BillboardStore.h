#pragma once

#include <QList>
#include <QString>
#include <vector>

class Database;

// What a contract line copies from its billboard, and what the printed
// contract shows beside it.
struct BoardForLine {
  int id = 0;
  QString code;         // GGPCode
  QString address;      // Address
  QString name;         // GGPName
  QString type;         // MideaType
  QString style;        // MideaStyle
  QString areaClass;    // AreaClass
  QString size;         // Size
  QString position;     // DPosition
  QString route;        // DRoute
  int unit = 0;         // 0 天, 1 月, 2 年; empty reads as 0
  double price = 0;     // list price; empty reads as 0
  int sonPosCount = 0;  // empty reads as 0
};

// Reads and writes of TGGP for other subsystems.
class BillboardStore {
 public:
  explicit BillboardStore(Database& db) : db_(db) {}

  // The billboards with these IDs in the order asked; IDs without a row are
  // left out. False with the database's text in *error.
  bool BoardsForLines(const QList<int>& ids, std::vector<BoardForLine>* boards,
                      QString* error = nullptr) const;
  // Every billboard attached to the class itself, ordered by code.
  bool BoardsOfClassForLines(const QString& classCode, std::vector<BoardForLine>* boards,
                             QString* error = nullptr) const;

 private:
  Database& db_;
};

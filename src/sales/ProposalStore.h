#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "billboards/BillboardFilter.h"
#include "billboards/Occupancy.h"
#include "common/grid/DataGridData.h"

class Database;

// What the proposal window filters the enabled billboards by. Texts are
// contains-matches; empty adds nothing.
struct ProposalFilter {
  BillboardScope scope;
  QString code;            // GGPCode
  QString place;           // Address, AreaClass or their pinyin initials
  QString type;            // MideaType
  QString style;           // MideaStyle
  QString position;        // DPosition
  QString route;           // DRoute
  QString businessArea;    // SQ
  QString size;            // Size
  QString salesperson;     // the salesperson's name
  double minimumArea = 0;  // AreaCount >= this, rounded to cents, when above 0
  int reserve = 1;         // "包含预留", "不含预留", "仅预留"
  // "满足发布日期": only boards with a free sub-position on every day of
  // periodStart..periodEnd.
  bool freeThroughPeriod = false;
  QDate periodStart, periodEnd;
};

// One row of a proposal: what the list shows and the display walks through.
struct ProposalBoard {
  int id = 0;
  QString areaClass, businessArea, route, position, code, type, style, address, size, area;
};

// The billboards a sales proposal is made of. The state shown is computed by
// the occupancy module at the moment of the query, never read from the
// stored ActStu.
class ProposalStore {
 public:
  explicit ProposalStore(Database& db) : db_(db) {}

  static GridQuery ListQuery(const ProposalFilter& filter);
  // Runs the query, merges the state of the moment and keeps the rows the
  // reservation and period filters pass, in list order. False with the
  // database's text in *error; *rows is then left as it was.
  bool Load(const ProposalFilter& filter, GridDataset* rows, QString* error = nullptr) const;

  // Whether a board of this capacity (SonPosCount) has a free sub-position
  // on every day of the grid's period: a board no contract books is free
  // throughout when it has a sub-position at all.
  static bool FreeEveryDay(const Occupancy::DayGrid& booked, int billboardId, int capacity);

  // The rows for the proposal list, in the order asked; IDs without a
  // billboard are left out.
  bool Boards(const QList<int>& ids, QList<ProposalBoard>* boards, QString* error = nullptr) const;

  // The distinct stored business areas (SQ) for the "商圈" suggestions.
  QStringList BusinessAreas() const;

 private:
  Database& db_;
};

#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "billboards/BillboardFilter.h"
#include "billboards/Occupancy.h"

class Database;

// The marker states the page draws.
enum class MarkerState {
  Free,        // S01 空闲
  Publishing,  // S02 发布中, no sub-position free
  Reserved,    // S03 预定: nothing publishing now, a later contract booked
  PartlyFree,  // S04 publishing on some sub-positions, others free
};
// "S01" .. "S04".
QString MarkerCode(MarkerState state);
// From the occupancy module's counts of the moment.
MarkerState MarkerStateOf(const Occupancy::Counts& counts);

struct MapMarker {
  int id = 0;
  double lon = 0, lat = 0;  // stored WGS84 (JD, WD)
  QString code;             // GGPCode
  QString caption;
  MarkerState state = MarkerState::Free;
};

// What the map's filter bar asks; state 0 "全部", 1 "空闲", 2 "预定", 3 "发布中".
struct MapFilter {
  QString code, place, type, style, size, position, route, salesperson;
  int state = 0;
  // Not 0: only the boards chosen for this client (-1: for nobody, none).
  int demonstrationClientId = 0;
};

// A board the map locates: its own position, or the one it is bound to.
struct MapLocation {
  int id = 0;           // the board asked for
  int shownId = 0;      // the board whose position is shown
  QString boundToCode;  // the code of that board when it is another one
  double lon = 0, lat = 0;
  bool marked = false;  // the shown board has a position
};

// What the map reads and writes of TGGP.
class MapStore {
 public:
  explicit MapStore(Database& db) : db_(db) {}

  // The marked (HasBZ 1), enabled, unbound boards passing the filter, each
  // with its state from the occupancy module and its caption in the style
  // of GGPShowMapType (0 code>area>address, 1 code, 2 none).
  bool Markers(const MapFilter& filter, int captionStyle, std::vector<MapMarker>* markers,
               QString* error = nullptr) const;
  static QString Caption(int captionStyle, const QString& code, const QString& area,
                         const QString& address);

  bool Locate(int id, MapLocation* location, QString* error = nullptr) const;
  // The first board (lowest ID) whose code or address contains the text; 0 when none.
  int FindByCode(const QString& text) const;
  int FindByAddress(const QString& text) const;

  // "标注广告位": the board's position, HasBZ 1.
  bool Mark(int id, double lon, double lat, QString* error = nullptr);

 private:
  int FindFirst(const QString& column, const QString& text) const;
  Database& db_;
};

#pragma once

#include <QString>

// Positions are stored as WGS84 longitude and latitude (TGGP.JD, TGGP.WD).
// Most tile servers draw WGS84 too; the ones licensed for mainland China draw
// the offset GCJ-02 system, so a position shown on their tiles is moved by the
// same offset and a position read from the map is moved back before storing.
namespace MapCoordinates {

enum class System { Wgs84, Gcj02 };

struct LonLat {
  double lon = 0;
  double lat = 0;
};

// "WGS84" (default) or "GCJ02", case-insensitive; anything else reads as WGS84.
System FromSetting(const QString& text);

LonLat Wgs84ToGcj02(LonLat p);
// The inverse, by iteration: within a few millimetres.
LonLat Gcj02ToWgs84(LonLat p);

// Stored → shown on the tiles, and back.
inline LonLat ToDisplay(System s, LonLat p) { return s == System::Gcj02 ? Wgs84ToGcj02(p) : p; }
inline LonLat FromDisplay(System s, LonLat p) { return s == System::Gcj02 ? Gcj02ToWgs84(p) : p; }

}  // namespace MapCoordinates

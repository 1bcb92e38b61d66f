/*
 * Converts positions between WGS84 and the offset GCJ-02 system. The forward direction computes an
 * offset in metres from two formulas and scales it to degrees on the ellipsoid; the backward
 * direction has no formula of its own and repeats the forward one until it hits the given point.
 * Both return points outside the China rectangle unchanged.
 */
#include "map/MapCoordinates.h"

#include <QByteArray>
#include <cmath>

namespace MapCoordinates {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAxis = 6378245.0;  // Krasovsky 1940 semi-major axis
// Already the square of the eccentricity: it enters as 1 - e² sin²(latitude) and must not be
// squared again.
constexpr double kEccentricity = 0.00669342162296594323;

// Outside mainland China the offset is not applied.
bool OutsideChina(LonLat p) {
  return p.lon < 72.004 || p.lon > 137.8347 || p.lat < 0.8293 || p.lat > 55.8271;
}

// Takes degrees east of 105 and north of 35 and returns metres, as OffsetLon does.
double OffsetLat(double x, double y) {
  double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
  r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
  r += (160.0 * std::sin(y / 12.0 * kPi) + 320 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
  return r;
}

double OffsetLon(double x, double y) {
  double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
  r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
  r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
  return r;
}

}  // namespace

System FromSetting(const QString& text) {
  return text.trimmed().compare(QStringLiteral("GCJ02"), Qt::CaseInsensitive) == 0 ? System::Gcj02
                                                                                   : System::Wgs84;
}

LonLat Wgs84ToGcj02(LonLat p) {
  if (OutsideChina(p)) return p;
  double dLat = OffsetLat(p.lon - 105.0, p.lat - 35.0);
  double dLon = OffsetLon(p.lon - 105.0, p.lat - 35.0);
  const double radLat = p.lat / 180.0 * kPi;
  double magic = std::sin(radLat);
  magic = 1 - kEccentricity * magic * magic;
  const double sqrtMagic = std::sqrt(magic);
  // Metres become degrees through the local radii of curvature. At 105, 35 the offsets are -100 m
  // and 300 m, which gives about -0.0009 degrees of latitude and +0.0033 of longitude.
  dLat = (dLat * 180.0) / ((kAxis * (1 - kEccentricity)) / (magic * sqrtMagic) * kPi);
  dLon = (dLon * 180.0) / (kAxis / sqrtMagic * std::cos(radLat) * kPi);
  return {p.lon + dLon, p.lat + dLat};
}

LonLat Gcj02ToWgs84(LonLat p) {
  if (OutsideChina(p)) return p;
  LonLat guess = p;
  // Each round moves the guess by the distance its shifted position still misses p.
  for (int i = 0; i < 8; ++i) {
    const LonLat shifted = Wgs84ToGcj02(guess);
    guess.lon += p.lon - shifted.lon;
    guess.lat += p.lat - shifted.lat;
  }
  return guess;
}

}  // namespace MapCoordinates

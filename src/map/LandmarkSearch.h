#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

#include "map/MapCoordinates.h"

// The landmark search ("查找地标") through the geocoder set in Korvan.ini.
namespace LandmarkSearch {

// The request for a landmark in a city; the typed texts travel as query
// values only.
QUrl RequestUrl(const QString& geocoder, const QString& landmark, const QString& city);
// The first result's position (WGS84) of a geocoder answer; none when the
// answer holds no usable result.
std::optional<MapCoordinates::LonLat> FirstResult(const QByteArray& answer);

}  // namespace LandmarkSearch

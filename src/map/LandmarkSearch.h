#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "map/MapCoordinates.h"

// The landmark search ("查找地标") through the geocoder set in Korvan.ini.
namespace LandmarkSearch {

// The request for a landmark in a city; the typed texts travel as query
// values only.
QUrl RequestUrl(const QString& geocoder, const QString& landmark, const QString& city);
// The cities the dialog offers: the municipalities and special
// administrative regions first, then the cities of each province, provinces
// in pinyin order, from the packaged national list; "市" is left off.
QStringList Cities();
// The first result's position (WGS84) of a geocoder answer; none when the
// answer holds no usable result.
std::optional<MapCoordinates::LonLat> FirstResult(const QByteArray& answer);

}  // namespace LandmarkSearch

#include "map/LandmarkSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <cmath>

namespace LandmarkSearch {

QUrl RequestUrl(const QString& geocoder, const QString& landmark, const QString& city) {
  QUrl url(geocoder);
  QUrlQuery query(url);
  query.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
  query.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
  query.addQueryItem(QStringLiteral("q"), (landmark.trimmed() + u' ' + city.trimmed()).trimmed());
  url.setQuery(query);
  return url;
}

std::optional<MapCoordinates::LonLat> FirstResult(const QByteArray& answer) {
  const QJsonDocument doc = QJsonDocument::fromJson(answer);
  if (!doc.isArray() || doc.array().isEmpty()) return std::nullopt;
  const QJsonObject first = doc.array().first().toObject();
  // Nominatim answers the numbers as texts.
  bool okLat = false, okLon = false;
  const double lat = first.value(QStringLiteral("lat")).toVariant().toDouble(&okLat);
  const double lon = first.value(QStringLiteral("lon")).toVariant().toDouble(&okLon);
  if (!okLat || !okLon || !std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 ||
      std::fabs(lon) > 180)
    return std::nullopt;
  return MapCoordinates::LonLat{lon, lat};
}

}  // namespace LandmarkSearch

#include "map/LandmarkSearch.h"

#include <QFile>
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

namespace {

// Rows of a packaged tab-separated list after its header line.
QList<QStringList> Rows(const QString& resource) {
  QFile file(resource);
  QList<QStringList> rows;
  if (!file.open(QIODevice::ReadOnly)) return rows;
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (!lines[i].isEmpty()) rows << QString::fromUtf8(lines[i]).split(u'\t');
  return rows;
}

QString Short(const QString& name) {
  return name.size() > 2 && name.endsWith(u'市') ? name.chopped(1) : name;
}

}  // namespace

QStringList Cities() {
  QStringList cities{QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("天津"),
                     QStringLiteral("重庆"), QStringLiteral("香港"), QStringLiteral("澳门")};
  // 安徽, 福建, 甘肃, 广东, 广西, 贵州, 海南, 河北, 河南, 黑龙江, 湖北, 湖南, 吉林,
  // 江苏, 江西, 辽宁, 内蒙古, 宁夏, 青海, 山东, 山西, 陕西, 四川, 西藏, 新疆, 云南, 浙江
  static const char* const kProvinces[] = {"34", "35", "62", "44", "45", "52", "46", "13", "41",
                                           "23", "42", "43", "22", "32", "36", "21", "15", "64",
                                           "63", "37", "14", "61", "51", "54", "65", "53", "33"};
  // cities.tsv: id, cityID, city, father; areas.tsv: id, area, father.
  const QList<QStringList> cityRows = Rows(QStringLiteral(":/areas/cities.tsv"));
  const QList<QStringList> areaRows = Rows(QStringLiteral(":/areas/areas.tsv"));
  for (const char* province : kProvinces) {
    for (const QStringList& city : cityRows) {
      if (city.size() < 4 || city[3] != QLatin1String(province)) continue;
      // Counties and cities directly under the province stand in the list
      // under a stand-in city; they are offered themselves.
      if (city[2].contains(QStringLiteral("直辖"))) {
        for (const QStringList& area : areaRows)
          if (area.size() >= 3 && area[2] == city[1]) cities << Short(area[1]);
        continue;
      }
      cities << Short(city[2]);
    }
  }
  return cities;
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

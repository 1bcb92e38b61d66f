/*
 * Stores a list of chosen billboards as a JSON document and reads it back. Save wraps the rows in
 * an object carrying a format tag and a version, and Load refuses a document in which either
 * differs before it looks at the rows. Both return false on failure and put the reason in error,
 * which may be null.
 */
#include "billboards/ChosenBoardsFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "datastore/AppFolder.h"

namespace ChosenBoardsFile {

QString PathIn(const QString& appDir) {
  return QDir(AppFolder::DbDir(appDir)).filePath(QStringLiteral("SelectGGP.Dat"));
}

bool Save(const QString& path, const std::vector<ChosenBoardLine>& lines, QString* error) {
  QJsonArray rows;
  for (const ChosenBoardLine& l : lines) {
    // The address is stored under GGPName and the name under GGPNameNew; Load mirrors this
    // pairing, so a key changed here must change there too.
    rows.append(QJsonObject{
        {QStringLiteral("GGPID"), l.billboardId},
        {QStringLiteral("AreaClass"), l.areaClass},
        {QStringLiteral("GGPCode"), l.code},
        {QStringLiteral("GGPName"), l.address},
        {QStringLiteral("GGPNameNew"), l.name},
        {QStringLiteral("GGPType"), l.type},
        {QStringLiteral("GGPStyle"), l.style},
        {QStringLiteral("UseSonPos"), l.subPositions},
        {QStringLiteral("Unit"), l.unit},
        {QStringLiteral("SouPrice"), l.listPrice},
        {QStringLiteral("PriceZK"), l.discount},
        {QStringLiteral("Price"), l.price},
    });
  }
  const QJsonObject doc{{QStringLiteral("format"), QString::fromLatin1(kFormat)},
                        {QStringLiteral("version"), kVersion},
                        {QStringLiteral("rows"), rows}};
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
  // save leaves the previous file intact. A failed write() also makes commit() fail, which is why
  // its result is not tested separately.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  f.write(QJsonDocument(doc).toJson(QJsonDocument::Indented));
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

bool Load(const QString& path, std::vector<ChosenBoardLine>* lines, QString* error) {
  // Cleared before any check, so after a failure the caller holds an empty list, not stale lines.
  lines->clear();
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
  if (parse.error != QJsonParseError::NoError) return fail(parse.errorString());
  // If the root is an array, object() yields an empty object and the format test rejects it.
  const QJsonObject root = doc.object();
  if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
    return fail(QStringLiteral("not a billboard selection file"));
  if (root.value(QStringLiteral("version")).toInt() != kVersion)
    return fail(QStringLiteral("unsupported version"));
  const QJsonValue rows = root.value(QStringLiteral("rows"));
  // An empty array passes: saving no lines and loading them again gives true with an empty list.
  if (!rows.isArray()) return fail(QStringLiteral("no rows"));

  std::vector<ChosenBoardLine> out;
  for (const QJsonValue& v : rows.toArray()) {
    // One malformed row rejects the whole file; rows already read stay in out and are dropped.
    if (!v.isObject()) return fail(QStringLiteral("a row is not an object"));
    const QJsonObject o = v.toObject();
    // Supplies the fallback for numbers that are absent or of the wrong type. A fractional Unit
    // such as 2.5 also falls back, since toInt accepts whole numbers only.
    const ChosenBoardLine d;
    ChosenBoardLine l;
    l.billboardId = o.value(QStringLiteral("GGPID")).toInt(d.billboardId);
    l.areaClass = o.value(QStringLiteral("AreaClass")).toString();
    l.code = o.value(QStringLiteral("GGPCode")).toString();
    l.address = o.value(QStringLiteral("GGPName")).toString();
    l.name = o.value(QStringLiteral("GGPNameNew")).toString();
    l.type = o.value(QStringLiteral("GGPType")).toString();
    l.style = o.value(QStringLiteral("GGPStyle")).toString();
    l.subPositions = o.value(QStringLiteral("UseSonPos")).toInt(d.subPositions);
    l.unit = o.value(QStringLiteral("Unit")).toInt(d.unit);
    l.listPrice = o.value(QStringLiteral("SouPrice")).toDouble(d.listPrice);
    l.discount = o.value(QStringLiteral("PriceZK")).toDouble(d.discount);
    l.price = o.value(QStringLiteral("Price")).toDouble(d.price);
    out.push_back(std::move(l));
  }
  *lines = std::move(out);
  return true;
}

}  // namespace ChosenBoardsFile

/*
 * Reads the boards for the map from TGGP and writes their positions back. Markers() narrows the
 * boards in SQL, then joins each row in memory with the occupancy counts, from which the state
 * filter and the marker state are derived. Locate() resolves a board to the position it shares
 * with another, the Find methods turn typed text into an ID, and Mark() stores a position that
 * Markers() can then pick up.
 */
#include "map/MapStore.h"

#include <QSqlQuery>
#include <cmath>

#include "billboards/BillboardConditions.h"
#include "billboards/BillboardStatusLogic.h"
#include "datastore/Database.h"
#include "datastore/RowWriter.h"
#include "datastore/SqlDialect.h"

using namespace BillboardConditions;

QString MarkerCode(MarkerState state) {
  switch (state) {
    case MarkerState::Free:
      return QStringLiteral("S01");
    case MarkerState::Publishing:
      return QStringLiteral("S02");
    case MarkerState::Reserved:
      return QStringLiteral("S03");
    case MarkerState::PartlyFree:
      return QStringLiteral("S04");
  }
  // Reached only by a value outside the enumeration, which is drawn as free.
  return QStringLiteral("S01");
}

// Only a publishing board is split by its sub-positions; a booked one counts as reserved whether
// or not some of them are free.
MarkerState MarkerStateOf(const Occupancy::Counts& c) {
  switch (c.state) {
    case Occupancy::State::Publishing:
      return c.HasFreeSubPosition() ? MarkerState::PartlyFree : MarkerState::Publishing;
    case Occupancy::State::Booked:
      return MarkerState::Reserved;
    case Occupancy::State::Free:
      break;
  }
  return MarkerState::Free;
}

// Style 0 joins the parts as in "A01>East>Main Road 5", style 1 gives "A01", and other values give
// no caption. Line breaks become spaces, so the caption stays on one line; "\r\n" leaves two.
QString MapStore::Caption(int style, const QString& code, const QString& area,
                          const QString& address) {
  QString caption;
  switch (style) {
    case 0:
      caption = code + u'>' + area + u'>' + address;
      break;
    case 1:
      caption = code;
      break;
    default:
      return {};
  }
  caption.replace(u'\n', u' ').replace(u'\r', u' ');
  return caption.trimmed();
}

bool MapStore::Markers(const MapFilter& f, int captionStyle, std::vector<MapMarker>* markers,
                       QString* error) const {
  // A board without a PosBandID counts as unbound, which is why null is read as 0. Bound boards
  // get no marker of their own; Locate() leads from them to the board that carries the position.
  GridQuery q(
      QStringLiteral("select g.ID, g.JD, g.WD, g.GGPCode, g.AreaClass, g.Address "
                     "from TGGP g where g.HasBZ = 1 and g.UseStu = 1 "
                     "and ifnull(g.PosBandID, 0) <= 0"));
  AddContains(q, QStringLiteral("g.GGPCode"), f.code);
  AddAnyContains(q,
                 {QStringLiteral("g.Address"), QStringLiteral("g.AreaClass"),
                  QStringLiteral("g.AreaClassPY"), QStringLiteral("g.AddressPY")},
                 f.place);
  AddContains(q, QStringLiteral("g.MideaType"), f.type);
  AddContains(q, QStringLiteral("g.DPosition"), f.position);
  AddContains(q, QStringLiteral("g.DRoute"), f.route);
  AddContains(q, QStringLiteral("g.MideaStyle"), f.style);
  AddContains(q, QStringLiteral("g.Size"), f.size);
  AddSalesperson(q, f.salesperson);
  // Tested against 0 and not for being positive, so that -1 also reaches the query and narrows the
  // result.
  if (f.demonstrationClientId != 0)
    q.Add(QStringLiteral(" and g.ID in (select GGPID from NeedGLClientGGP where ClientID = ?)"),
          {f.demonstrationClientId});
  q.Add(QStringLiteral(" order by g.ID"));

  const QSqlDatabase db = db_.Connection();
  QSqlQuery rows(db);
  if (!RunQuery(rows, q.sql, q.params, error)) return false;
  const Occupancy::Status status = Occupancy::CurrentStatus(db);
  if (!status.ok) {
    if (error) *error = status.error;
    return false;
  }
  // Cleared only after both the query and the occupancy status have succeeded, so a failure leaves
  // the caller's list as it was.
  markers->clear();
  while (rows.next()) {
    MapMarker m;
    m.id = rows.value(0).toInt();
    m.lon = rows.value(1).toDouble();
    m.lat = rows.value(2).toDouble();
    const Occupancy::Counts* c = status.Find(m.id);
    const Occupancy::Counts none;
    // The state is not a column, so it is filtered here and not in the SQL. A board the status
    // does not know is judged by default counts.
    if (f.state != 0 && !BillboardStatus::PassesState(f.state, c ? *c : none)) continue;
    m.state = MarkerStateOf(c ? *c : none);
    m.code = rows.value(3).toString();
    m.caption = Caption(captionStyle, m.code, rows.value(4).toString(), rows.value(5).toString());
    markers->push_back(std::move(m));
  }
  return true;
}

// The self join supplies the position of the board this one is bound to. If PosBandID is 7 but no
// row 7 exists, the b columns are null, coalesce falls back to the board's own values and shownId
// stays id. An unknown id returns false without an error text set here, and location is written
// only on success.
bool MapStore::Locate(int id, MapLocation* location, QString* error) const {
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select g.ID, g.PosBandID, b.ID, b.GGPCode, "
                               "coalesce(b.JD, g.JD), coalesce(b.WD, g.WD), "
                               "coalesce(b.HasBZ, g.HasBZ) from TGGP g "
                               "left join TGGP b on b.ID = g.PosBandID and g.PosBandID > 0 "
                               "where g.ID = ?"),
                {id}, error))
    return false;
  if (!q.next()) return false;
  MapLocation l;
  l.id = id;
  const bool bound = q.value(1).toInt() > 0 && !q.value(2).isNull();
  l.shownId = bound ? q.value(2).toInt() : id;
  if (bound) l.boundToCode = q.value(3).toString();
  l.lon = q.value(4).toDouble();
  l.lat = q.value(5).toDouble();
  l.marked = q.value(6).toInt() == 1;
  *location = l;
  return true;
}

// The column name goes into the SQL as it is, so callers must pass a fixed name; the text is bound
// as a parameter. A failed query gives 0, just like no match.
int MapStore::FindFirst(const QString& column, const QString& text) const {
  if (text.isEmpty()) return 0;
  QSqlQuery q(db_.Connection());
  if (!RunQuery(q,
                QStringLiteral("select ID from TGGP where ") + column + Sql::LikeClause() +
                    QStringLiteral(" order by ID limit 1"),
                {Sql::LikeContains(text)}) ||
      !q.next())
    return 0;
  return q.value(0).toInt();
}

int MapStore::FindByCode(const QString& text) const {
  return FindFirst(QStringLiteral("GGPCode"), text);
}

int MapStore::FindByAddress(const QString& text) const {
  return FindFirst(QStringLiteral("Address"), text);
}

// Rounds to seven decimals, about a centimetre on the ground: 113.123456789 is stored as
// 113.1234568. The position is expected in WGS84, so one picked on the map has to be converted
// first.
bool MapStore::Mark(int id, double lon, double lat, QString* error) {
  return UpdateRow(db_, QStringLiteral("TGGP"), id,
                   ColumnValues()
                       .Set(QStringLiteral("HasBZ"), 1)
                       .Set(QStringLiteral("JD"), std::round(lon * 1e7) / 1e7)
                       .Set(QStringLiteral("WD"), std::round(lat * 1e7) / 1e7),
                   error);
}

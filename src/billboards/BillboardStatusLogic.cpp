/*
 * Joins the rows of a list query with occupancy counts that are computed apart from it, then
 * filters and sorts them in memory. LoadWithCounts drives the path: the query fills a local
 * dataset, one occupancy computation follows, MergeCounts combines the two, and the result moves
 * to the caller when both reads succeeded. ListFilter turns the two filter indexes into the
 * predicate MergeCounts asks for each row, and ListOrder names the fields it sorts on. Nothing is
 * kept between calls.
 */
#include "billboards/BillboardStatusLogic.h"

#include <algorithm>

namespace BillboardStatus {

// The place of a text in this list is its ReserveFilter value, so the two must be changed
// together.
QStringList ReserveItems() {
  return {QStringLiteral("包含预留"), QStringLiteral("不含预留"), QStringLiteral("仅预留")};
}

QStringList StateItems() {
  return {QStringLiteral("全部"), QStringLiteral("空闲"), QStringLiteral("预定"),
          QStringLiteral("发布中")};
}

bool PassesReserve(int reserveFilter, const Occupancy::Counts& c) {
  // An index that is neither of the two cases filters nothing, so an unexpected value shows more
  // rows rather than an empty list.
  switch (reserveFilter) {
    case ReserveExcluded:
      return !c.reserved;
    case ReserveOnly:
      return c.reserved;
    default:
      return true;
  }
}

bool PassesState(int stateFilter, const Occupancy::Counts& c) {
  // The states overlap: a board with one face publishing, one booked and one free passes all three
  // tests.
  switch (stateFilter) {
    case StateFree:
      return c.HasFreeSubPosition();
    case StateBooked:
      return c.bookedCount >= 1;
    case StatePublishing:
      return c.publishingCount >= 1;
    default:
      return true;
  }
}

void MergeCounts(GridDataset* rows, const Occupancy::Status& status,
                 const std::function<bool(const Occupancy::Counts&)>& keep,
                 const QStringList& orderBy) {
  GridDataset& ds = *rows;
  // A query may leave out the count fields, whose indexes are checked before use, but it must
  // supply ID, which is read without a check.
  const int fId = ds.FieldIndex(QStringLiteral("ID"));
  const int fSon = ds.FieldIndex(QStringLiteral("SonPosCount"));
  const int fAct = ds.FieldIndex(QStringLiteral("ActStu"));
  const int fFB = ds.FieldIndex(QStringLiteral("FBCount"));
  const int fKX = ds.FieldIndex(QStringLiteral("KXCount"));
  const int fYD = ds.FieldIndex(QStringLiteral("YDCount"));
  // Holds row numbers of the unsorted dataset. Sorting and filtering work on these numbers, and
  // the rows themselves move once, in KeepRows.
  std::vector<int> kept;
  kept.reserve(static_cast<size_t>(ds.RowCount()));
  for (int r = 0; r < ds.RowCount(); ++r) {
    Occupancy::Counts c;
    if (const Occupancy::Counts* found = status.Find(ds.At(r, fId).toInt())) {
      c = *found;
    } else {  // stored after the counts were taken: nothing can book it yet
      c.billboardId = ds.At(r, fId).toInt();
      c.enabledState = 1;
      c.subPositionCount = fSon >= 0 ? ds.At(r, fSon).toInt() : 0;
      c.freeCount = c.subPositionCount;
    }
    if (fAct >= 0) ds.Set(r, fAct, static_cast<int>(c.state));
    if (fFB >= 0) ds.Set(r, fFB, c.publishingCount);
    if (fKX >= 0) ds.Set(r, fKX, c.freeCount);
    if (fYD >= 0) ds.Set(r, fYD, c.bookedCount);
    if (!keep || keep(c)) kept.push_back(r);
  }
  if (!orderBy.isEmpty()) {
    // The keys are taken out once: converting them in every comparison costs
    // more than the sort itself. Empty values come first, as NULL in SQL.
    std::vector<int> fields;
    // Names the query does not have are skipped. If none is left, width is 0, the comparison finds
    // no difference and the stable sort keeps the query's order.
    for (const QString& f : orderBy)
      if (const int i = ds.FieldIndex(f); i >= 0) fields.push_back(i);
    const size_t width = fields.size();
    // One flat table addressed by original row number: with four fields, the keys of row 2 start
    // at index 8. Entries of rejected rows stay empty.
    std::vector<QString> keys(static_cast<size_t>(ds.RowCount()) * width);
    for (const int r : kept)
      for (size_t k = 0; k < width; ++k)
        keys[static_cast<size_t>(r) * width + k] = ds.At(r, fields[k]).toString();
    std::stable_sort(kept.begin(), kept.end(), [&keys, width](int a, int b) {
      const QString* x = keys.data() + static_cast<size_t>(a) * width;
      const QString* y = keys.data() + static_cast<size_t>(b) * width;
      for (size_t k = 0; k < width; ++k)
        if (const int c = x[k].compare(y[k]); c != 0) return c < 0;
      return false;
    });
  }
  if (static_cast<int>(kept.size()) != ds.RowCount() || !orderBy.isEmpty()) ds.KeepRows(kept);
}

std::function<bool(const Occupancy::Counts&)> ListFilter(int reserveFilter, int stateFilter) {
  // An empty function tells MergeCounts to keep the rows without asking.
  if (reserveFilter == ReserveIncluded && stateFilter == StateAll) return {};
  return [reserveFilter, stateFilter](const Occupancy::Counts& c) {
    return PassesReserve(reserveFilter, c) && PassesState(stateFilter, c);
  };
}

QStringList ListOrder() {
  return {QStringLiteral("AreaClass"), QStringLiteral("DRoute"), QStringLiteral("DPosition"),
          QStringLiteral("GGPCode")};
}

bool LoadWithCounts(const QSqlDatabase& db, const GridQuery& query,
                    const std::function<bool(const Occupancy::Counts&)>& keep,
                    const QStringList& orderBy, GridDataset* rows, QString* error) {
  // Loading into a local dataset is what leaves *rows untouched when either read fails.
  GridDataset ds;
  if (!ds.Load(db, query, error)) return false;
  const Occupancy::Status status = Occupancy::CurrentStatus(db);
  if (!status.ok) {
    if (error) *error = status.error;
    return false;
  }
  MergeCounts(&ds, status, keep, orderBy);
  *rows = std::move(ds);
  return true;
}

QColor StateColor(int state) {
  switch (static_cast<Occupancy::State>(state)) {
    case Occupancy::State::Publishing:
      return QColor(0xA6, 0xCA, 0xF0);  // sky blue
    case Occupancy::State::Booked:
      return QColor(0xFF, 0xFF, 0xE1);  // the tooltip yellow
    case Occupancy::State::Free:
      break;
  }
  return QColor(Qt::white);
}

}  // namespace BillboardStatus

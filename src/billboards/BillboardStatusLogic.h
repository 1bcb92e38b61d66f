#pragma once

#include <QColor>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "billboards/BillboardFilter.h"
#include "billboards/Occupancy.h"
#include "common/grid/DataGridData.h"

// What the billboard lists (management, status query, idle alarms) share
// beyond their selects, which BillboardStore holds: the reservation and state
// filters applied to the counts of the moment, the merge of those counts into
// the rows, the list order and the state colours.
namespace BillboardStatus {

// The entries of the two in-memory filter lists, in their order (the stored
// indexes).
QStringList ReserveItems();  // "包含预留", "不含预留", "仅预留"
QStringList StateItems();    // "全部", "空闲", "预定", "发布中"
enum ReserveFilter { ReserveIncluded = 0, ReserveExcluded = 1, ReserveOnly = 2 };
enum StateFilter { StateAll = 0, StateFree = 1, StateBooked = 2, StatePublishing = 3 };

// Whether a board with these counts passes the two lists: "不含预留" and
// "仅预留" by the reservation; "空闲" a free sub-position (a board publishing
// on one of three faces is free too), "预定" YDCount >= 1, "发布中" FBCount >= 1.
bool PassesReserve(int reserveFilter, const Occupancy::Counts& c);
bool PassesState(int stateFilter, const Occupancy::Counts& c);

// The filters and the class node of the list (BillboardStore's lists).
using Filters = BillboardFilter;
using ClassScope = BillboardScope;

// ---- pieces every billboard list shares

// The reservation and state lists as a MergeCounts filter (none when both
// keep every row).
std::function<bool(const Occupancy::Counts&)> ListFilter(int reserveFilter, int stateFilter);
// The order of the billboard lists: AreaClass, DRoute, DPosition, GGPCode, so
// that the columns hiding repeated values read as groups.
QStringList ListOrder();
// Runs query (rows with an ID field), then one occupancy computation, and
// merges the counts with MergeCounts. False with the database's text in
// *error; *rows is then left as it was.
bool LoadWithCounts(const QSqlDatabase& db, const GridQuery& query,
                    const std::function<bool(const Occupancy::Counts&)>& keep,
                    const QStringList& orderBy, GridDataset* rows, QString* error);

// Puts the state (ActStu), FBCount, KXCount and YDCount of status into the
// rows that have those fields and keeps the rows keep accepts (all without keep); rows are matched
// by their ID field. With orderBy the kept rows are sorted on those fields by
// code point, empty values first, as an SQL "order by" would: sorting here is
// several times faster than the engine's sorter on rows this wide.
// A row stored after the counts were taken gets a board nothing books.
void MergeCounts(GridDataset* rows, const Occupancy::Status& status,
                 const std::function<bool(const Occupancy::Counts&)>& keep,
                 const QStringList& orderBy = {});

// The row colour of a state: sky blue publishing, light yellow booked, white
// free.
QColor StateColor(int state);

}  // namespace BillboardStatus

#pragma once

#include <QColor>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "billboards/Occupancy.h"
#include "common/grid/DataGridData.h"

class Database;

// The widget-free half of the billboard status window (BillboardStatusWindow in
// billboards/BillboardStatusWindow.h): the enabled billboards of a class with their current
// counts and state, their newest contract and newest repair, and the filters.
// The idle-board alarms build on the same pieces.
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

struct Filters {
  // Contains-matches on typed text; empty adds nothing.
  QString code;           // "编码": GGPCode
  QString addressOrName;  // "位置/名称": Address, GGPName, AreaClass or their pinyin initials
  QString type;           // "类型": MideaType
  QString style;          // "样式": MideaStyle
  QString position;       // "方位": DPosition
  QString route;          // "线路": DRoute
  QString size;           // "尺寸": Size
  QString saler;          // "业务员": the salesperson's name
  QString client;         // "顾客": a client of any contract with a line for the board
  int reserve = 0;        // ReserveItems() index
  int state = 0;          // StateItems() index
};

// The tree node: an empty code is "全部". With children every class whose
// code starts with the code counts; without, the code itself only (so "全部"
// then lists the billboards that have no class).
struct ClassScope {
  QString code;
  bool withChildren = true;
};

// The select of the list: the enabled billboards with the salesperson's name,
// the newest contract line (its contract's period, content and client, and
// whether it is a gift, IsZS 0/1) and the newest repair, and zero
// placeholders for ActStu (the Occupancy::State code) and FBCount, unordered
// (LoadList orders them). customColumns
// names the SelfDField<n> columns to read (the others are not selected).
GridQuery ListQuery(const ClassScope& scope, const Filters& filters,
                    const QList<int>& customColumns);

// Runs the select, fills the count fields of every row from one occupancy
// computation, keeps the rows the reservation and state filters pass and
// orders them by AreaClass, DRoute, DPosition, GGPCode.
// False with the database's text in *error; *rows is then left as it was.
bool LoadList(const QSqlDatabase& db, const ClassScope& scope, const Filters& filters,
              const QList<int>& customColumns, GridDataset* rows, QString* error = nullptr);

// ---- pieces the idle-board alarms share

// The suggestion lists of the filter boxes: the distinct stored values.
struct Suggestions {
  QStringList types, styles, areas, sizes, positions, routes;
};
Suggestions LoadSuggestions(Database& dm);

// " and column LIKE ?" with the typed text as a contains-match; nothing when
// the text is empty.
void AddContains(GridQuery& q, const QString& column, const QString& typed);
// "位置/名称": Address, GGPName, AreaClass or the pinyin initials of the
// address or area (AddressPY, AreaClassPY) contain the typed text; boardAlias
// is the alias of TGGP in the select.
void AddAddressOrName(GridQuery& q, const QString& boardAlias, const QString& typed);
// The salesperson filter: the billboard's SalerID belongs to a staff member
// whose name contains the typed text.
void AddSalerFilter(GridQuery& q, const QString& salerIdColumn, const QString& typed);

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
QColor StateColor(int actStu);

}  // namespace BillboardStatus

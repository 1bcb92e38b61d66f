#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "billboards/BillboardStatusLogic.h"
#include "billboards/ChosenBoardsFile.h"
#include "billboards/Occupancy.h"
#include "common/grid/DataGridData.h"

class Database;

// The widget-free half of the billboard management window (BillboardsWindow in
// billboards/BillboardsWindow.h): the list with its current counts and filters, the
// remembered settings, the writes of its commands and batch changes, and the
// collected list of the list multi-select mode.
namespace BillboardList {

// How the window was opened.
enum class Mode {
  Maintenance,  // "管理广告位" from the menu: every command, no "选中(&S)"
  TickedMulti,  // chosen billboards get SelectStu = 1
  ListMulti,    // chosen billboards are collected into contract lines
  Single,       // one billboard
};
inline bool IsSelection(Mode m) { return m != Mode::Maintenance; }
inline bool IsMulti(Mode m) { return m == Mode::TickedMulti || m == Mode::ListMulti; }

// The entries of the three filter lists, in their order (the stored indexes).
QStringList UseStuItems();   // "禁用", "启用", "暂时停用", "全部"
QStringList ReserveItems();  // "包含预留", "不含预留", "仅预留"
QStringList StateItems();    // "全部", "空闲", "预订", "发布中"
enum UseStuFilter { UseDisabled = 0, UseEnabled = 1, UseSuspended = 2, UseAll = 3 };
// The two in-memory filters mean what they mean in the status window.
using BillboardStatus::ReserveExcluded;
using BillboardStatus::ReserveIncluded;
using BillboardStatus::ReserveOnly;
using BillboardStatus::StateAll;
using BillboardStatus::StateBooked;
using BillboardStatus::StateFree;
using BillboardStatus::StatePublishing;

struct Filters {
  // Contains-matches on typed text; empty adds nothing.
  QString code;           // "广告位编码": GGPCode
  QString type;           // "类别": MideaType
  QString style;          // "样式": MideaStyle
  QString addressOrName;  // "地址/名称": Address, GGPName, AreaClass or their pinyin initials
  QString size;           // "尺寸": Size
  QString position;       // "方位": DPosition
  QString route;          // "线路": DRoute
  QString area;           // "区域": AreaClass
  int useStu = UseEnabled;
  int reserve = ReserveIncluded;
  int state = StateAll;
};

// The tree node the list shows: every class (the node "全部"), or one class
// with its whole subtree (codes are prefixes of their descendants' codes).
struct ClassScope {
  bool all = true;
  QString code;

  static ClassScope All() { return {}; }
  static ClassScope Subtree(const QString& code) { return {false, code}; }
};

// The select of the list: TGGP with SalerName, PosBandName and zero
// placeholders for the counts, restricted by the class and the SQL filters,
// unordered (LoadList orders the rows). Typed text is bound.
// Of the custom columns SelfDField1..24 only the numbers in customColumns are
// read (the ones in use: the others are hidden and cost a third of the time).
GridQuery ListQuery(const ClassScope& scope, const Filters& filters,
                    const QList<int>& customColumns = {});

// The computed columns the list adds to the TGGP row.
QStringList CountFields();  // FBCount, KXCount, YDCount

// Runs the select, fills FBCount, KXCount and YDCount from the occupancy
// module (one computation for all rows at one moment), orders the rows by
// AreaClass, DRoute, DPosition, GGPCode and keeps the rows the
// reservation and state filters pass. False with the database's text in
// *error; *rows is then left as it was.
bool LoadList(const QSqlDatabase& db, const ClassScope& scope, const Filters& filters,
              const QList<int>& customColumns, GridDataset* rows, QString* error = nullptr);

// The suggestion lists of the filter boxes: the distinct stored values.
struct Suggestions {
  QStringList types, styles, areas, sizes, positions, routes;
};
Suggestions LoadSuggestions(Database& dm);
// The area filter's list for a node: the areas of billboards attached
// directly to the class (not its subtree), or of all billboards.
QStringList AreaList(Database& dm, const ClassScope& scope);

// ---------------------------------------------------------------- settings

// DB/GGPMainRem.txt: four lines, the state filter's index, the use-state
// filter's index, the area filter's text and the grid's row height.
struct Remembered {
  int state = StateAll;
  int useStu = UseEnabled;
  QString area;
  int rowHeight = 0;  // 0: not remembered
};
QString RememberedPath(const QString& appDir);
// Missing file: nullopt. Indexes out of range and row heights that are no
// number or outside 12..200 pixels are taken as not given (the defaults).
std::optional<Remembered> LoadRemembered(const QString& path);
bool SaveRemembered(const QString& path, const Remembered& r);

// ---------------------------------------------------------------- writes

// Result of a write over several billboards, row by row: rows before a
// failing row stay changed.
struct WriteResult {
  int written = 0;
  bool failed = false;
  QString error;
  bool Ok() const { return !failed; }
};

enum class DeleteCheck { Allowed, UsedInContracts, ReadError };
// A billboard named in any contract line, past ones included, stays.
DeleteCheck CheckDelete(Database& dm, int ggpId, QString* error = nullptr);
// Deletes the billboard (not its attachments, repairs or reservations) unless
// a contract line names it.
bool DeleteBoard(Database& dm, int ggpId, QString* error = nullptr);

// "批量删除": each billboard without contract lines is deleted, the others are
// kept silently; written counts the deleted ones.
WriteResult BatchDelete(Database& dm, const QList<int>& ids);

WriteResult SetClass(Database& dm, const QList<int>& ids, const QString& classCode);
WriteResult SetSaler(Database& dm, const QList<int>& ids, int salerId);
bool SetPositionBinding(Database& dm, int ggpId, int boundToId);  // 0 unbinds
// SelectStu of one billboard (the tick column) and of many ("选中(&S)").
bool SetSelectStu(Database& dm, int ggpId, bool on);
WriteResult MarkSelected(Database& dm, const QList<int>& ids);
// The multi-select protocol's start: no billboard is marked.
bool ResetSelectStu(Database& dm);
// Marked billboards, ordered by GGPCode (what ticked callers read).
QList<int> MarkedBoards(Database& dm, bool* ok = nullptr);

// Ctrl+F9: each billboard's ID appended to its GGPCode. All or nothing, so
// that running it again after a failure cannot append twice to some codes.
WriteResult RepairCodes(Database& dm, const QList<int>& ids);

// ---------------------------------------------------------------- batch changes

enum class BatchInput {
  Delete,  // confirmation only
  Region,  // the area chooser: "province\city\district"
  Text,    // input box titled and prompted with prompt; empty writes nothing
  Number,  // decimal dialog with prompt and mask
  Date,    // date dialog
};

struct BatchEntry {
  QString caption;  // menu entry
  BatchInput input = BatchInput::Text;
  QString prompt;
  QString mask;    // decimal dialog
  QString field;   // the TGGP column written ("" for Delete and Region)
  int custom = 0;  // 1..24 for "批量修改自定义列<n>"
};

// The entries of "批量修改" in menu order, the 24 custom columns last.
const std::vector<BatchEntry>& BatchEntries();
const BatchEntry* FindBatchEntry(const QString& caption);

// The question every entry but "批量删除" asks first, and the one it asks.
QString BatchWarning();
QString BatchDeleteWarning();

// The starting value of an entry's dialog, from the current row's values.
double BatchInitialNumber(const BatchEntry& e, const QVariant& current);
QDate BatchInitialDate(const QVariant& currentJSDate);  // today when below 100

// Writes an entry's value into the billboards, row by row, stopping at the
// first failing row:
// - Text: the text; an empty text writes nothing. "批量修改区域" also renews
//   the pinyin search column AreaClassPY.
// - Number: Price, CBPrice as typed; GWidth, GHeight with AreaCount = width x
//   height of each row; SonPosCount rounded; Unit rounded, above 2 nothing.
// - Date: JSDate, the date without time.
// - Region: Province, City, Area from the backslash-separated text (missing
//   parts empty); an empty text writes nothing.
WriteResult WriteBatch(Database& dm, const BatchEntry& e, const QList<int>& ids,
                       const QVariant& value);

// ---------------------------------------------------------------- collected list

// The contract line the list multi-select mode collects for a billboard row
// (values by TGGP field name).
ChosenBoardLine LineFromBoard(const QVariantMap& board);

// The fields of the collected list as the grid holds them.
QStringList CollectedFields();
QVariantMap LineValues(const ChosenBoardLine& l);
ChosenBoardLine LineFromValues(const QVariantMap& values);

// An edit of the collected list: "单价" (Price) sets the discount to price /
// list price, "折扣" (PriceZK) the price to discount x list price; with a list
// price of 0 only the typed value changes. "子位置数" (UseSonPos) takes whole
// numbers from 1. False refuses the value (the line is unchanged).
bool ApplyLineEdit(ChosenBoardLine* line, const QString& field, const QVariant& value);

}  // namespace BillboardList

#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "billboards/BillboardFilter.h"
#include "billboards/BillboardStatusLogic.h"
#include "billboards/ChosenBoardsFile.h"
#include "billboards/Occupancy.h"
#include "common/grid/DataGridData.h"

// The widget-free half of the billboard management window (BillboardsWindow in
// billboards/BillboardsWindow.h): its modes and filter lists, the remembered
// settings, the batch-change entries and the collected list of the list
// multi-select mode. BillboardStore runs the list and the writes.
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
QStringList EnabledStateItems();  // "禁用", "启用", "暂时停用", "全部"
QStringList ReserveItems();       // "包含预留", "不含预留", "仅预留"
QStringList StateItems();         // "全部", "空闲", "预订", "发布中"
enum EnabledStateFilter { UseDisabled = 0, UseEnabled = 1, UseSuspended = 2, UseAll = 3 };
// The two in-memory filters mean what they mean in the status window.
using BillboardStatus::ReserveExcluded;
using BillboardStatus::ReserveIncluded;
using BillboardStatus::ReserveOnly;
using BillboardStatus::StateAll;
using BillboardStatus::StateBooked;
using BillboardStatus::StateFree;
using BillboardStatus::StatePublishing;

// The filters and the class node of the list (BillboardStore's lists).
using Filters = BillboardFilter;
using ClassScope = BillboardScope;

// The computed columns the list adds to the TGGP row.
QStringList CountFields();  // FBCount, KXCount, YDCount

// ---------------------------------------------------------------- settings

// DB/GGPMainRem.txt: four lines, the state filter's index, the use-state
// filter's index, the area filter's text and the grid's row height.
struct Remembered {
  int state = StateAll;
  int enabledState = UseEnabled;
  QString area;
  int rowHeight = 0;  // 0: not remembered
};
QString RememberedPath(const QString& appDir);
// Missing file: nullopt. Indexes out of range and row heights that are no
// number or outside 12..200 pixels are taken as not given (the defaults).
std::optional<Remembered> LoadRemembered(const QString& path);
bool SaveRemembered(const QString& path, const Remembered& r);

// Result of a write over several billboards (BillboardStore), row by row:
// rows before a failing row stay changed.
struct WriteResult {
  int written = 0;
  bool failed = false;
  QString error;
  bool Ok() const { return !failed; }
};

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
QDate BatchInitialDate(const QVariant& currentBuiltOn);  // today when below 100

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

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "billboards/BillboardEditorLogic.h"
#include "billboards/BillboardFilter.h"
#include "billboards/BillboardListLogic.h"
#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "datastore/References.h"
#include "datastore/RowWriter.h"

class Database;

// The distinct stored values the filter boxes suggest.
struct BillboardSuggestions {
  QStringList types, styles, areas, sizes, positions, routes;
};

// A billboard as other records show it beside their own fields.
struct BillboardRef {
  int id = 0;
  QString code, areaClass, address;
};

// What a contract line copies from its billboard, and what the printed
// contract shows beside it.
struct BoardForLine {
  int id = 0;
  QString code;              // GGPCode
  QString address;           // Address
  QString name;              // GGPName
  QString type;              // MideaType
  QString style;             // MideaStyle
  QString areaClass;         // AreaClass
  QString size;              // Size
  QString position;          // DPosition
  QString route;             // DRoute
  int unit = 0;              // 0 天, 1 月, 2 年; empty reads as 0
  double price = 0;          // list price; empty reads as 0
  int subPositionCount = 0;  // empty reads as 0

  // CBPrice, what the site costs the company (the rent of a lease); empty reads as 0.
  double costPrice = 0;
};

// The billboards (TGGP), their attachments (TGGPFJ), the map-position
// bindings (PosBandID) and the multi-select marks (SelectStu): every
// statement on them. The lists add the occupancy counts of the moment.
class BillboardStore {
 public:
  using WriteResult = BillboardList::WriteResult;

  explicit BillboardStore(Database& db) : db_(db) {}

  // ---- lists
  // The management list: TGGP with SalerName, PosBandName and zero
  // placeholders for FBCount, KXCount, YDCount, restricted by the class and
  // the text and use-state filters, unordered. Of the custom columns
  // SelfDField1..24 only the numbers in customColumns are read.
  static GridQuery ManagementQuery(const BillboardScope& scope, const BillboardFilter& filter,
                                   const QList<int>& customColumns = {});
  // How the status list's client filter finds the boards: through the lines
  // of the matching clients' contracts (fast when few contracts match), or
  // board by board until one line's contract matches (fast when most do).
  enum class ClientMatch { ThroughLines, BoardByBoard };
  // The status list: the enabled billboards with the salesperson's name, the
  // newest contract line (its contract's period, content and client, IsZS)
  // and the newest repair, zero placeholders for ActStu and FBCount. Custom
  // columns left empty (stored as one blank) read as empty.
  static GridQuery StatusQuery(const BillboardScope& scope, const BillboardFilter& filter,
                               const QList<int>& customColumns = {},
                               ClientMatch clientMatch = ClientMatch::ThroughLines);
  // The idle alarms: the enabled billboards passing the text filters.
  static GridQuery IdleAlarmQuery(const BillboardFilter& filter);

  // Each runs its select, fills the counts from one occupancy computation,
  // keeps the rows the reservation and state filters pass and orders them
  // (AreaClass, DRoute, DPosition, GGPCode; the idle alarms by AreaClass,
  // GGPCode and only the boards with a free sub-position now). False with
  // the database's text in *error; *rows is then left as it was.
  bool LoadManagementList(const BillboardScope& scope, const BillboardFilter& filter,
                          const QList<int>& customColumns, GridDataset* rows,
                          QString* error = nullptr) const;
  bool LoadStatusList(const BillboardScope& scope, const BillboardFilter& filter,
                      const QList<int>& customColumns, GridDataset* rows,
                      QString* error = nullptr) const;
  bool LoadIdleAlarms(const BillboardFilter& filter, GridDataset* rows,
                      QString* error = nullptr) const;

  BillboardSuggestions FilterSuggestions() const;
  // The management window's area list for a node: the areas of billboards
  // attached directly to the class (not its subtree), or of all billboards.
  QStringList AreasOf(const BillboardScope& scope) const;
  // Marked billboards (SelectStu = 1), ordered by GGPCode.
  QList<int> MarkedBoards(bool* ok = nullptr) const;

  // ---- what contract lines copy
  // The billboards with these IDs in the order asked; IDs without a row are
  // left out. False with the database's text in *error.
  bool BoardsForLines(const QList<int>& ids, std::vector<BoardForLine>* boards,
                      QString* error = nullptr) const;
  // Every billboard attached to the class itself, ordered by code.
  bool BoardsOfClassForLines(const QString& classCode, std::vector<BoardForLine>* boards,
                             QString* error = nullptr) const;

  // ---- one billboard
  // The billboard with its salesperson's name. Texts stored as " " read as "".
  ReadResult Read(int id, BillboardRecord* record) const;
  // Copy-add: everything of the source but its ID, attachments and map
  // marking; false (record unchanged) when the source cannot be read.
  bool CopyFrom(int sourceId, BillboardRecord* record) const;
  bool ReadAttachments(int billboardId, QList<BillboardAttachment>* rows, QString* error) const;
  // The billboard with exactly this code (the lowest ID when several carry
  // it); false when there is none or it cannot be read.
  bool FindByCode(const QString& code, BillboardRef* board) const;
  bool FindById(int id, BillboardRef* board) const;
  // The code for a typed prefix: prefix + one more than the greatest
  // 4-character tail among codes beginning with it (text order), or prefix +
  // "0001" when there is none or that tail is no number. Unchanged text on a
  // read error.
  QString NextCode(const QString& typed) const;
  BillboardEditing::Suggestions EditorSuggestions() const;

  // ---- writes
  // The billboard, its attachments and its name in its contract lines
  // (GGPNameNew) in one transaction. On success record->id is the stored ID
  // and the attachments are taken as saved (removed files are deleted); on
  // failure nothing is written, nothing changes in memory and *error holds
  // the reason: kRecordChanged when another user changed the billboard or
  // its attachments since Read, kRecordGone when it was deleted meanwhile.
  bool Save(BillboardRecord* record, PendingAttachments* attachments, QString* error);

  // "Still used?": a billboard named in any contract line, past ones
  // included, stays.
  References::Check CheckDelete(int id) const;
  // Deletes the billboard (not its attachments, repairs or reservations)
  // unless something still uses it.
  bool Delete(int id, QString* error = nullptr);

  // Writes over several billboards go row by row: the rows before a failing
  // row stay changed; a row deleted meanwhile is passed over.
  // "批量删除": the unused billboards go, the others stay silently.
  WriteResult BatchDelete(const QList<int>& ids);
  WriteResult SetClass(const QList<int>& ids, const QString& classCode);
  WriteResult SetSalesperson(const QList<int>& ids, int salespersonId);
  bool SetPositionBinding(int id, int boundToId);  // 0 unbinds
  // SelectStu of one billboard (the tick column) and of many ("选中(&S)").
  bool SetChosen(int id, bool on);
  WriteResult MarkSelected(const QList<int>& ids);
  // The multi-select protocol's start: no billboard is marked.
  bool ClearChosen();
  // Ctrl+F9: each billboard's ID appended to its GGPCode. All or nothing, so
  // that running it again after a failure cannot append twice to some codes.
  WriteResult RepairCodes(const QList<int>& ids);
  // A batch change's value (see BillboardList::BatchEntry):
  // - Text: the text; an empty text writes nothing. "批量修改区域" also renews
  //   the pinyin search column AreaClassPY.
  // - Number: Price, CBPrice as typed; GWidth, GHeight with AreaCount = width
  //   x height of each row; SonPosCount rounded; Unit rounded, above 2 nothing.
  // - Date: JSDate, the date without time.
  // - Region: Province, City, Area from the backslash-separated text (missing
  //   parts empty); an empty text writes nothing.
  WriteResult WriteBatch(const BillboardList::BatchEntry& entry, const QList<int>& ids,
                         const QVariant& value);

 private:
  // The billboard's row and its attachment rows, as a stamp sees them.
  static const RecordRows& Rows();

  // The faster way for the typed client text: most contracts matching make
  // the walk board by board the shorter one.
  ClientMatch ClientMatchFor(const QString& typed) const;
  QStringList DistinctValues(const QString& column, const QString& where = {},
                             const QVariantList& params = {}) const;
  bool ReadBoard(const QString& where, const QVariant& key, BillboardRef* board) const;
  bool WriteAttachments(int billboardId, const PendingAttachments& attachments, QList<int>* newIds,
                        QString* error);
  using RowValues = std::function<bool(int id, ColumnValues* row)>;
  WriteResult EachRow(const QList<int>& ids, const RowValues& values);

  Database& db_;
};

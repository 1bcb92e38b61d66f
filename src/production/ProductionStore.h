#pragma once

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "common/grid/DataGridData.h"
#include "datastore/ReadResult.h"
#include "production/ProductionRecords.h"
#include "production/ProductionStages.h"

class Database;

// The filters of the order list. Empty texts filter nothing; texts match
// anywhere in the value.
struct ProductionOrderFilter {
  QDate from, to;      // 制单日期, both days included; always applied when valid
  QString billId;      // 单号
  QString client;      // 顾客名称: the client's name
  QString contractNo;  // 合同单号: the related publishing contract's number
};

// The filters of the item lists (the overview and the item picker).
struct ProductionItemFilter {
  bool periodOn = false;  // 登记期间: items of orders dated from .. to
  QDate from, to;
  QString billId;      // 单号: the order's number
  int clientId = 0;    // a client chosen in the chooser: that client's items
  QString clientName;  // else typed: the client's name contains it
  QString supplier;    // 外加工单位: the supplier's name contains it
  QString state;       // a condition of ProductionStages (empty: none)
};

// The store of production orders: their rows of TContract (BillType 1), their
// items (TWXDetail) with the items' stages, and their schedule rows of
// TContractDetailSK, written through the contract store's schedule code.
class ProductionStore {
 public:
  explicit ProductionStore(Database& db) : db_(db) {}

  // ---- orders

  // Orders with SalerName and ClientName, newest number first.
  GridQuery OrderListQuery(const ProductionOrderFilter& filter) const;
  // The order with the names of its client and handler. NotFound also for a
  // record of TContract that is not a production order.
  ReadResult Read(int id, ProductionOrderHeader* header) const;
  // The order's items (TWXDetail with its ID in ZZMainID) in the order stored.
  bool ReadItems(int orderId, std::vector<ProductionItem>* items, QString* error = nullptr) const;
  bool ReadSchedule(int orderId, std::vector<ScheduleItem>* items) const;

  // The pick lists: distinct non-blank values in order.
  enum class OrderSuggestion { DeliveryNotes, InstallNotes };
  QStringList Suggestions(OrderSuggestion which) const;
  enum class ItemSuggestion { Type, Material, Format, Content, Requirement };
  QStringList Suggestions(ItemSuggestion which) const;

  // BillType of a TContract record: 0 sales contract, 1 production order;
  // nullopt when there is no such record or it cannot be read (*ok false).
  std::optional<int> BillTypeOf(int id, bool* ok = nullptr) const;

  struct SaveResult {
    bool ok = false;
    QString error;
    bool renumbered = false;  // the proposed number was taken meanwhile
    QString previousBillId;
  };
  // Writes the order in one transaction, all or nothing: the header (BillType
  // 1, TotalDX the total in capitals), the items (removed, new, changed; every
  // item gets the order's ID and number) and the schedule. A new order keeps
  // its proposed number unless another record took it meanwhile. On success
  // the IDs and the number are set in *content; on failure it is as it was.
  // An order another user changed or deleted since Read (its row, items or
  // schedule) fails with kRecordChanged or kRecordGone.
  SaveResult Save(ProductionOrderContent* content);

  // "删除" of the list: discards (1) or restores (0) the order.
  bool SetDiscarded(int id, bool discarded, QString* error = nullptr);

  // ---- items and their stages

  // Items with their order's number and date, the client, handler, supplier
  // and step persons' names; newest first. Items reach their order by its ID.
  GridQuery ItemListQuery(const ProductionItemFilter& filter) const;

  bool ReadFlags(int itemId, ItemFlags* flags, QString* error = nullptr) const;
  QString ClientName(int clientId) const;
  // The client of the item's order (0 when it has none).
  bool ClientOfItem(int itemId, int* clientId, QString* clientName) const;

  // What a stage command writes besides its flag.
  struct StageValues {
    int personId = 0;    // the assigned person
    double date = 0;     // the agreed date (assignments, outside processing)
    int supplierId = 0;  // outside processing
  };
  struct StageResult {
    bool ok = false;
    QString error;
    QList<int> changed;  // the items the command changed, in the order given
  };
  // Runs the command on the items in one transaction, skipping those its rule
  // leaves (ProductionStages::SkipCondition). Nothing changes on failure.
  StageResult ApplyStage(ProductionStages::Command command, const QList<int>& itemIds,
                         bool bySelection, const StageValues& values);

  // The items of the list (in its order, once each) that meet a condition
  // of the program's own on the TWXDetail columns of w (empty: all that exist).
  bool ItemsWhere(const QList<int>& itemIds, const QString& condition, QList<int>* found,
                  QString* error = nullptr) const;
  // The items the command would change (empty also on a read error).
  QList<int> Eligible(ProductionStages::Command command, const QList<int>& itemIds,
                      bool bySelection, QString* error = nullptr) const;

  enum class UndoOutcome { Done, Blocked, Gone, Failed };
  // "反向撤消": sets one flag of the item back to 0 (外加工 also forgets the
  // supplier), unless a later stage rests on it (*blocking names them).
  UndoOutcome Undo(ProductionStages::UndoField field, int itemId, QStringList* blocking,
                   QString* error = nullptr);

  // The delivery note's data: the client row and the items (ItemTypeName,
  // ItemStyle, UnitName, Qty, FinGoods) in the order of the list.
  bool DeliveryNote(int clientId, const QList<int>& itemIds, QSqlRecord* client,
                    QList<QVariantMap>* items, QString* error = nullptr) const;

  // The design picture of an item: DB/FJImage/Design<ID>.JPG.
  static QString DesignPicturePath(const QString& appDir, int itemId);

 private:
  // The order's row with its items and schedule, as a stamp sees them.
  static const RecordRows& Rows();

  Database& db_;
};

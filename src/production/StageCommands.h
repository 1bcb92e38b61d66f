#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "production/ProductionStore.h"

class Database;
class QWidget;

// What the buttons and the menu of the item overview do: checks,
// confirmations, the small dialogs, then one write through ProductionStore.
// The dialogs are replaceable functions, so that every command runs in tests
// on a real database.
class StageCommands {
 public:
  explicit StageCommands(Database& db);

  // A command acts on the highlighted items, or on the current one when none
  // is highlighted.
  struct Targets {
    int current = 0;  // 0: no current item
    QList<int> selected;
  };

  // The button's command; true when something was written.
  bool Run(QWidget* parent, ProductionStages::Command command, const Targets& targets);
  // "反向撤消" on the current item.
  bool Undo(QWidget* parent, ProductionStages::UndoField field, int current);
  // "补打送货单".
  bool ReprintDeliveryNote(QWidget* parent, const Targets& targets);
  // "查看设计图".
  void ShowDesignPicture(QWidget* parent, int current);

  // The items of the last command that collected a list: the item picker's
  // preselection.
  const QList<int>& LastList() const { return lastList_; }

  // ---- the dialogs (replaceable in tests)
  // The assignment dialog: mode 0 设计, 1 加工, 2 后期制作, 3 送货安装.
  std::function<bool(QWidget*, int mode, int* personId, double* date)> assign;
  std::function<bool(QWidget*, int* supplierId, double* date)> outsideProcessing;
  // The item picker at a stage of ProductionStages::PickerStates(), with a
  // preselection and a fixed client (0: any); the ticked items, or none.
  std::function<QList<int>(QWidget*, int stage, const QList<int>& preselected, int clientId)> pick;
  std::function<void(QWidget*, int clientId, const QList<int>& itemIds)> printDeliveryNote;
  std::function<void(const QString& path)> openFile;

 private:
  bool Apply(QWidget* parent, ProductionStages::Command command, const QList<int>& ids,
             bool bySelection, const ProductionStore::StageValues& values,
             QList<int>* changed = nullptr);
  bool DesignDone(QWidget* parent, const Targets& t);
  bool OutsideOrder(QWidget* parent, const Targets& t);
  bool InstallOut(QWidget* parent, const Targets& t);

  Database& db_;
  QList<int> lastList_;
};

// The index of a stage in ProductionStages::PickerStates().
int PickerStage(const QString& caption);

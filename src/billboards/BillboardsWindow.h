#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "billboards/BillboardListLogic.h"
#include "billboards/ChosenBoardsFile.h"

class DataGrid;
class BillboardClassTree;
class BillboardFilterBar;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;

// ---------------------------------------------------------------------------
// The billboard chooser entries. Each opens the management window modally in
// its mode; none shows anything when the class tree cannot be read (the read
// error is reported) and each returns false then.
//
//   // "管理广告位" (menu "广告位信息维护"): all commands, no choosing.
//   ManageBillboards(this);
//
//   // One billboard (contract lines, repairs, map, detail view, follow-up,
//   // demonstration boards, lease lines). The state filter starts at "空闲".
//   int id; QString code, address;
//   if (ChooseOneBillboard(this, &id, &code, &address)) ...
//
//   // Several billboards as contract lines (contract editing "批量增加"): the
//   // user collects them in "多选广告位选择列表" (list price, discount, unit
//   // price, sub-positions editable). The lines are also left in
//   // DB/SelectGGP.Dat (billboards/ChosenBoardsFile.h) for readers of the file.
//   std::vector<ChosenBoardLine> lines;
//   if (ChooseBillboardLines(this, &lines)) ...
//
//   // Several billboards by tick or highlight (follow-up, lease editing):
//   // their IDs ordered by GGPCode.
//   QList<int> ids;
//   if (ChooseTickedBillboards(this, &ids)) ...
//
// The two multi-select entries carry out the selection protocol themselves:
// they set SelectStu = 0 on every billboard before the window opens; "选中(&S)"
// sets SelectStu = 1 on the highlighted (and ticked) billboards and writes
// DB/SelectGGP.Dat (empty in the ticked mode). A caller that follows the
// protocol by hand uses BillboardStore::ClearChosen, OpenBillboardsWindow and
// BillboardStore::MarkedBoards / ChosenBoardsFile::Load.
// ---------------------------------------------------------------------------

void ManageBillboards(QWidget* parent);
bool ChooseOneBillboard(QWidget* parent, int* id, QString* code = nullptr,
                        QString* address = nullptr);
bool ChooseBillboardLines(QWidget* parent, std::vector<ChosenBoardLine>* lines);
bool ChooseTickedBillboards(QWidget* parent, QList<int>* ids);

// "管理广告位": the class tree, the filter bar, the billboards of the selected
// class with their current counts, the commands and batch changes, and in the
// selection modes the choosing. The logic is in billboards/BillboardListLogic.h.
class BillboardsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit BillboardsWindow(QWidget* parent = nullptr);

  // Set before ReadyTree.
  void SetMode(BillboardList::Mode mode);
  BillboardList::Mode Mode() const { return mode_; }

  // Loads the tree and the filter suggestions, selects the first class and
  // loads its list. False after a read error of the classes (shown).
  bool ReadyTree();
  bool ReadyData() { return ReadyTree(); }

  // Window state.
  bool IsCancel = true;  // false once "选中(&S)" closed the window
  bool IsMulti = false;
  int SelID = 0;
  QString SelCode;
  QString SelAddress;

  // The collected list of the list multi-select mode.
  std::vector<ChosenBoardLine> SelectedLines() const;
  BillboardList::Filters CurrentFilters() const;
  BillboardList::ClassScope CurrentScope() const;
  bool HasScope() const;  // a tree node is selected

  // ---- commands
  void NodeClicked();  // a tree node or any filter change: area list, then the list
  void Reload();       // the list again, the current row kept on its billboard
  void Add();
  void CopyAdd();
  void Edit();              // "修改(&E)"
  void RowDoubleClicked();  // edits, or chooses in the selection modes
  void ShowSchedule();      // "排期状态"
  void ShowRepairs();       // "休整情况": the current code, or every repair without a row
  void Delete();
  void ChangeClass();
  void RunBatch(const QString& caption);
  void BindPosition();
  void UnbindPosition();
  void AssignSalesperson();  // "指定业务员"
  void Choose();             // "选中(&S)"
  void AddCurrentToSelection();
  void AddHighlightedToSelection();  // "批量加入选择"
  void RemoveFromSelection();        // "删除选中"
  void LocateSelectedLine();         // double-click on the collected list
  void RepairCodes();                // Ctrl+F9
  void ExportToExcel();
  void Print();

  // ---- controls
  BillboardClassTree* classTree;
  QWidget* pnlClassCommands;
  BillboardFilterBar* filterBar;  // the boxes below are its boxes
  QLineEdit* EditCode;
  QComboBox *cmbType, *cmbStyle, *cmbAddress, *cmbSize, *cmbPosition, *cmbRoute, *cmbArea;
  QComboBox *cmbEnabledState, *cmbReserve, *cmbState;
  QCheckBox* chkMulti;  // "支持打勾多选"
  QPushButton* cmdFilter;
  DataGrid* listGrid;
  QGroupBox* grpSelected;  // "多选广告位选择列表"
  DataGrid* collectedGrid;
  QPushButton* cmdRemoveSelected;
  QPushButton *cmdAdd, *cmdCopyAdd, *cmdEdit, *cmdDelete, *cmdChgClass, *cmdBatch;
  QPushButton *cmdSchedule, *cmdBind, *cmdRepair, *cmdShow, *cmdSalesperson, *cmdSelect, *cmdExit;
  QMenu *mnuBatch, *mnuBind, *mnuGrid;
  QAction *actExcel, *actPrint, *actAddSelection;
  QList<QAction*> actBatchCustom;  // "批量修改自定义列1" .. 24

 protected:
  void done(int result) override;

 private:
  void BuildFilters(QWidget* parent);
  void BuildCommands(QWidget* bar);
  void DeclareColumns();
  void DeclareCollectedColumns();
  void ApplyMode();
  void ApplyRemembered();
  void UpdateButtons();
  void ShowRows(GridDataset rows, int keepId, const QList<int>& keepHighlighted);
  QVariantMap CurrentBoard() const;
  QList<int> HighlightedIds() const;
  bool CollectedHas(int billboardId) const;
  void AppendLine(const ChosenBoardLine& line);
  bool OnTicked(int row, const QVariant& value);
  bool OnLineEdited(int row, const QString& field, const QVariant& value);

  BillboardList::Mode mode_ = BillboardList::Mode::Maintenance;
  QList<int> customShown_;  // the custom columns in use, the only ones read
  bool treeReady_ = false;
};

// Opens the window in a mode without the selection protocol; the window's
// outputs are handed to done (called before it is freed) when it was
// closed by "选中(&S)". False when the classes could not be read or the user
// left without choosing.
bool OpenBillboardsWindow(QWidget* parent, BillboardList::Mode mode,
                          const std::function<void(BillboardsWindow&)>& done = {});

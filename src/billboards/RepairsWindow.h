#pragma once

#include <QString>
#include <functional>

#include "billboards/Repairs.h"
#include "common/grid/ListWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// ---------------------------------------------------------------------------
// "修整情况表", the repair list, opened modally:
//
//   // "休整情况" of a billboard window: the repairs of billboards whose code
//   // contains that billboard's code, registered in the last 30 days (the
//   // user can widen the filters). 0 (no current billboard) lists them all.
//   ShowRepairList(this, billboardId);
//
// The menu entry "维护修整情况管理" opens it unfiltered. New repairs made from
// a list opened for a billboard start with that billboard.
// ---------------------------------------------------------------------------
void ShowRepairList(QWidget* parent, int billboardId = 0);
// The same by billboard code (may be empty).
void ShowRepairListForCode(QWidget* parent, const QString& boardCode);

class RepairsWindow : public ListDialog {
  Q_OBJECT
 public:
  explicit RepairsWindow(QWidget* parent = nullptr);

  // The code the list was opened with; set before ReadyData. It fills the
  // code filter and is the default billboard of "新增".
  QString SelBillboardCode;
  // Fills the code filter and runs the query; false after a read error (shown).
  bool ReadyData();

  Repairs::ListFilters Filters() const;

  // ---- commands
  void Add();               // "新增"
  void CopyAdd();           // "复制新增"
  void Edit();              // "查看/跟踪", double-click
  void Delete();            // "删除"
  void ShowBillboard();     // "广告位详情"
  void ChooseContractor();  // the button beside "受托单位"

  // ---- controls
  QLineEdit *EditCode, *EditAddress, *EditProv, *EditContent;
  QToolButton* cmdSelProv;
  QComboBox* cmbWorkType;
  DateRangeFilter period;  // "登记期间"
  QPushButton *cmdAdd, *cmdCopyAdd, *cmdEdit, *cmdDelete, *cmdBillboard;

 protected:
  GridQuery BuildQuery() override;
  // Opens the repair editor (id -1 for a new repair, with a default code or a
  // copy source); true when saved, the saved ID in *saved. Tests stand in.
  virtual bool OpenEditor(int id, const QString& defaultCode, int copyFromId, int* saved);

 private:
  void UpdateButtons();
  void Reload(int locateId = 0);
};

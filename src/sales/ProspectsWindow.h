#pragma once

#include <QWidget>

#include "common/grid/ListWindow.h"
#include "sales/ProspectRecords.h"

class ChooserEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "潜在顾客跟踪": the clients being followed up, with their latest note,
// and below them the follow-up records of the current client.
class ProspectsWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit ProspectsWindow(QWidget* parent = nullptr);

  ProspectFilter CurrentFilter() const;

  void AddClient();     // "新增"
  void OpenClient();    // "查看/跟踪", double-click
  void DeleteClient();  // "删除": with its follow-ups and reservations
  void NewContract();   // "开销售合同"

  QComboBox *cmbState, *cmbLevel;
  QCheckBox* chkDueNow;
  DateRangeFilter received;
  ChooserEdit* editSalesperson;
  QLineEdit* editClient;
  QPushButton *cmdAdd, *cmdOpen, *cmdDelete, *cmdContract;
  QGroupBox* followUpBox;
  DataGrid* followUpGrid;

 protected:
  GridQuery BuildQuery() override;
  QSize sizeHint() const override;

 private:
  void ShowFollowUps();
  void UpdateCommands();
};

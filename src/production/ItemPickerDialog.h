#pragma once

#include <QList>
#include <QSet>

#include "common/grid/ListWindow.h"

class ClientFilterField;
class QComboBox;
class QLineEdit;
class QPushButton;

// "制作项目选择": items of production orders at a stage, each with a tick
// ("选中"). The ticks live in this window only; nothing is written.
class ItemPickerDialog : public ListDialog {
  Q_OBJECT
 public:
  // stage: an index of ProductionStages::PickerStates(); clientId > 0 fixes
  // the client.
  ItemPickerDialog(int stage, const QList<int>& preselected, int clientId,
                   QWidget* parent = nullptr);

  void Select();  // "选中(&S)"
  // The ticked items among the rows loaded, in the list's order.
  QList<int> Picked() const;
  void SetTicked(int itemId, bool ticked);

  QLineEdit* editBillId;
  ClientFilterField* client;
  QComboBox* cmbState;
  QPushButton* cmdSelect;

 protected:
  GridQuery BuildQuery() override;
  bool LoadRows(GridDataset* rows, QString* error) override;

 private:
  QSet<int> ticked_;
};

// The ticked items, empty when cancelled.
QList<int> PickItems(QWidget* parent, int stage, const QList<int>& preselected, int clientId);

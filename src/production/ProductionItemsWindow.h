#pragma once

#include <QHash>

#include "common/grid/ListWindow.h"
#include "production/StageCommands.h"

class ClientFilterField;
class QComboBox;
class QLineEdit;
class QPushButton;

// "设计制作明细一览表": every item of the production orders with its stages,
// moved on by the stage buttons, one item or the highlighted ones at a time.
class ProductionItemsWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit ProductionItemsWindow(QWidget* parent = nullptr);

  StageCommands& Commands() { return commands_; }
  // The highlighted items, or the current one.
  StageCommands::Targets Targets() const;
  QPushButton* Button(ProductionStages::Command c) const { return buttons_.value(c); }
  void RunCommand(ProductionStages::Command c);
  void ViewOrder();  // "查看单据(&L)", double-click

  DateRangeFilter period;
  QLineEdit *editBillId, *editSupplier;
  ClientFilterField* client;
  QComboBox* cmbState;
  QPushButton* cmdViewOrder;

 protected:
  GridQuery BuildQuery() override;

 private:
  void BuildColumns();
  void BuildMenu();
  void UpdateButtons();
  void AfterCommand(bool changed);

  StageCommands commands_;
  QHash<ProductionStages::Command, QPushButton*> buttons_;
};

// Opens the overview (or brings it to the front), maximised.
void ShowProductionItems();

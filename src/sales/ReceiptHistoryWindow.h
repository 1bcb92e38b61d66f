#pragma once

#include "common/grid/ListWindow.h"

class QLineEdit;
class QPushButton;

// "合同回款历程": every receipt with its contract's client.
class ReceiptHistoryWindow : public ListWindow {
  Q_OBJECT
 public:
  explicit ReceiptHistoryWindow(QWidget* parent = nullptr);
  // The size it opens at in the main window's area.
  QSize sizeHint() const override { return {1000, 640}; }

  void ViewContract();  // "查看合同"
  void ViewReceipt();   // "查看回款", double-click

  DateRangeFilter period;
  QLineEdit *editContract, *editClient;
  QPushButton *cmdViewContract, *cmdViewReceipt;

 protected:
  GridQuery BuildQuery() override;
};

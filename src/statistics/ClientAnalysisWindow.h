#pragma once

#include "statistics/TurnoverWindow.h"

// "客户分析": the clients who signed business in a period and for how much, with their contracts.
class ClientAnalysisWindow : public TurnoverWindow {
  Q_OBJECT
 public:
  explicit ClientAnalysisWindow(QWidget* parent = nullptr);

  QPushButton* cmdClientFile;

 protected:
  bool LoadRows(GridDataset* rows, QString* error) override;
};

void ShowClientAnalysis();

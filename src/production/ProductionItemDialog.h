#pragma once

#include <QDialog>

#include "production/ProductionRecords.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 单件数量 from the unit (area of width × height, the length, or as typed),
// 金额 = 单件数量 × 件数 × 单价, and 实收金额 = 金额 unless chargedTyped: an
// amount the user typed survives until they ask for the computed one.
void ComputeItemAmounts(ProductionItem* item, bool chargedTyped);

// "设计制作明细记录修改": one item of a production order. It writes nothing;
// the order editor keeps the item.
class ProductionItemDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ProductionItemDialog(QWidget* parent = nullptr);

  void SetItem(const ProductionItem& item);
  ProductionItem Item() const;
  bool ReadyData() { return true; }
  bool IsCancel = true;

  // Leaving a size, quantity or piece count, or changing the price.
  void Compute();
  // "按金额": 实收金额 follows 金额 again.
  void ChargeComputedAmount();

  QComboBox *cmbType, *cmbMaterial, *cmbFormat, *cmbContent, *cmbRequirement, *cmbUnit;
  QLabel *lblWidth, *lblHeight;
  QLineEdit *editWidth, *editHeight, *editQuantity, *editPieces, *editPrice, *editAmount,
      *editCharged;
  QPushButton *cmdChargeAmount, *cmdEnsure, *cmdCancel;

 private:
  void ShowUnit();
  void ShowAmounts();
  bool Save();

  ProductionItem item_;
  bool chargedTyped_ = false;
  bool showing_ = false;
};

// Runs the dialog; *item goes in and, when confirmed, comes back.
bool EditProductionItem(QWidget* parent, ProductionItem* item);

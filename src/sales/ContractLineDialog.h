#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// One contract line as the line dialog takes and gives it.
struct LineEntry {
  int billboardId = 0;  // 0: none chosen yet
  QString code, address, type, style;
  int unit = 0;  // 0 天, 1 月, 2 年
  int gift = 0;  // 0 否, 1 是
  int subPositions = 1;
  double price = 0;
  double quantity = 1;
  double publishFee = 0;
  double makeFee = 0;
  double total = 0;  // 实付金额, the line's amount
};

// "新增/修改合同发布广告位明细记录": one line of a contract. It writes nothing;
// the contract editor keeps the line. The list price comes from the billboard
// as it is now; the ratio is kept at full precision and only shown rounded.
class ContractLineDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ContractLineDialog(QWidget* parent = nullptr);

  // The line to edit and the contract period's length, before ReadyData.
  void SetEntry(const LineEntry& entry, int defaultDays);
  // A new line (no billboard yet) opens the billboard chooser first and takes
  // its quantity from the period. Always true.
  bool ReadyData();
  LineEntry Entry() const;
  double Ratio() const { return ratio_; }

  bool IsCancel = true;

  // Commands, also run by the field events.
  void ChooseBillboard();
  void Forward();  // 原总价 and 实付金额 from price, quantity, sub-positions, fees
  // Leaving a typed 折扣: the unit price from the list price; leaving a typed
  // 单价: the ratio from it; leaving a typed 实付金额: the unit price back
  // from the amount.
  void RatioChanged();
  void PriceChanged();
  void AmountChanged();
  void MakeFeeChanged();  // leaving 制作费: whole yuan, as stored

  QLineEdit *editCode, *editAddress, *editType, *editStyle, *editListPrice, *editRatio;
  QLineEdit *editPrice, *editQuantity, *editPublishFee, *editMakeFee, *editGross, *editTotal;
  QToolButton* cmdChooseBillboard;
  QComboBox *cmbUnit, *cmbGift, *cmbSubPositions;
  QPushButton *cmdEnsure, *cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyBillboard(int id, const QString& code, const QString& address, bool newChoice);
  void FillSubPositions(int offered, int selected);
  void ShowRatio(int decimals);
  bool Save();

  int billboardId_ = 0;
  int defaultDays_ = 0;
  double ratio_ = 1;  // full precision; the box shows it rounded
};

// Runs the dialog; *entry goes in and, when saved, comes back. True when saved.
bool EditContractLine(QWidget* parent, LineEntry* entry, int defaultDays);

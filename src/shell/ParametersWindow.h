#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include "datastore/Parameters.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

// Colours are stored as Windows colour values: red in the lowest byte, then
// green, then blue.
QColor ColorFromWin(int value);
int WinFromColor(const QColor& color);

// "参数设置": the program-wide settings kept in the parameter row.
class ParametersWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ParametersWindow(QWidget* parent = nullptr);

  bool ReadyData();
  bool SaveData();
  bool IsCancel = true;

  Parameters Values() const;  // what the controls show
  void ChooseColor(QLineEdit* box);

  QLineEdit *EditEntName, *EditEntAddress, *EditEntTele, *EditSysTitle, *EditContractTitle,
      *EditGetBillID;
  QComboBox* cmbMapLink;
  QSpinBox *spinUpPictureHintDays, *spinExpiryHintDays, *spinCollectionHintDays, *spinRentHintDays,
      *spinPictureChangeHintDays;
  QComboBox* cmbMapPictureType;
  QComboBox* cmbMapVer;
  QLineEdit *EditNoteFontColor, *EditBZBackColor;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowColor(QLineEdit* box, int winColor);

  Parameters asRead_;  // saving checks nobody saved other settings meanwhile
};
